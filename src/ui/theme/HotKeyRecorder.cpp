/*
 * Draws and drives a key-combination field with a clear button beside it, both fed by one
 * HotKeyRecorderState that the outer widget owns. Clicks, key presses, focus loss, application
 * changes and hiding lead to the outer widget's methods, which change the state first, then
 * refresh both children through showState, then emit signals. The field keeps no recording state
 * of its own and asks the shared one whenever it sizes, paints or routes an event. A key travels
 * from the field's event() to pressKey, whose verdict picks between doing nothing, a repaint and
 * signals.
 */
#include "HotKeyRecorder.h"

#include "SymbolIconPainter.h"
#include "ThemeRoot.h"
#include "ThemedButton.h"
#include "platform/LocalizedText.h"
#include "text/ColorHelpers.h"
#include "theme/SemanticColors.h"

#include <QFontInfo>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <cmath>

namespace {

// The minimum width covers the whole field, padding included, while the minimum height covers the
// content only; vertical padding is added to it later.
constexpr double minimumFieldWidth = 270;
constexpr double minimumContentHeight = 22;
constexpr double horizontalPadding = 12;
constexpr double verticalPadding = 8;
constexpr double itemSpacing = 10;
constexpr double minimumHintGap = 12;
constexpr double cornerRadius = 8;
constexpr double recordingFillOpacity = 0.12;
constexpr double recordingBorderWidth = 2;
constexpr double keyCapHorizontalPadding = 8;
constexpr double keyCapVerticalPadding = 3;
constexpr double keyCapRadius = 5;
constexpr double keyCapFillOpacity = 0.12;
constexpr double symbolToTextRatio = 1.15;
constexpr int clearButtonSide = 22;
constexpr double clearButtonRadius = 6;

// Plain Tab and Shift+Tab move the focus even while recording.
bool movesFocus(const QKeyEvent &event)
{
    // Qt reports Shift+Tab as Key_Backtab, and Shift is left out of the mask below, so both
    // directions pass. Ctrl+Tab gives false and goes to the recorder like another key.
    const bool tab = event.key() == Qt::Key_Tab || event.key() == Qt::Key_Backtab;
    return tab && !(event.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
}

} // namespace

// The field: a plain themed button whose face shows the recorder's state and which takes the keys
// while recording.
class HotKeyRecorderField : public ThemedButton
{
public:
    // The recorder passes itself while still being constructed. That works because its m_state is
    // declared before m_field and so already exists.
    explicit HotKeyRecorderField(HotKeyRecorder &recorder)
        : ThemedButton(ThemedButtonStyle::plain(cornerRadius)), m_recorder(recorder)
    {
        setObjectName(QStringLiteral("hotKeyRecorder.field"));
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

    // Adds up the same pieces paintFace lays out, so the two must change together. With a 15 px
    // symbol, 50 px of plain text and a 60 px hint the sum is 12 + 15 + 10 + 50 + 12 + 60 + 12 =
    // 171, which the minimum raises to 270.
    QSize sizeHint() const override
    {
        const Faces faces = this->faces();
        const double width = horizontalPadding + symbolSide() + itemSpacing + mainWidth(faces) + minimumHintGap
                             + QFontMetricsF(faces.hint).horizontalAdvance(state().hint()) + horizontalPadding;
        const double height =
            std::max({minimumContentHeight, mainHeight(faces), symbolSide(), QFontMetricsF(faces.hint).height()});
        return {int(std::ceil(std::max(width, minimumFieldWidth))), int(std::ceil(height + 2 * verticalPadding))};
    }
    QSize minimumSizeHint() const override { return {int(minimumFieldWidth), sizeHint().height()}; }

protected:
    // Overrides event() rather than keyPressEvent because shortcut overrides and Tab traversal are
    // handled at this level. A break hands the event to the base class, which is how Tab still
    // leaves the field; the focus loss then ends the recording.
    bool event(QEvent *event) override
    {
        if (!state().isRecording() || !hasFocus())
            return ThemedButton::event(event);
        switch (event->type()) {
        case QEvent::ShortcutOverride:
            // Taken before any shortcut of the application sees it.
            if (movesFocus(*static_cast<QKeyEvent *>(event)))
                break;
            // Accepting the override makes Qt deliver the key as an ordinary KeyPress, which the
            // next case records.
            event->accept();
            return true;
        case QEvent::KeyPress: {
            auto *key = static_cast<QKeyEvent *>(event);
            if (movesFocus(*key))
                break;
            // Auto-repeats are swallowed without being recorded, so a key held down counts once.
            if (!key->isAutoRepeat())
                m_recorder.pressKey(key->key(), key->modifiers(), key->nativeScanCode());
            event->accept();
            return true;
        }
        // The base button never saw the press, so it does not get the release either.
        case QEvent::KeyRelease:
            event->accept();
            return true;
        default:
            break;
        }
        return ThemedButton::event(event);
    }

    void focusOutEvent(QFocusEvent *event) override
    {
        ThemedButton::focusOutEvent(event);
        m_recorder.stopRecording();
    }

    void paintFace(QPainter &painter, const QRectF &rect, const ThemedButtonLook &) override
    {
        const Theme theme = themeOf(this);
        const ColorScheme scheme = theme.scheme();
        const SemanticColors &colors = SemanticColors::of(scheme);
        const bool recording = state().isRecording();
        const QColor accent = theme.readableAccent(scheme);
        painter.save();

        // The pen straddles its path, so the outline moves in by half its width to stay inside the
        // rect. While recording, the width 2 gives an inset of 1 and a radius of 7; otherwise 1
        // gives 0.5 and 7.5.
        const double border = borderWidth();
        const double inset = border / 2;
        painter.setPen(QPen(recording ? accent : theme.fieldBorder(scheme), border));
        painter.setBrush(wellFill(theme));
        painter.drawRoundedRect(rect.adjusted(inset, inset, -inset, -inset), cornerRadius - inset,
                                cornerRadius - inset);

        const Faces faces = this->faces();
        const QRectF content = rect.adjusted(horizontalPadding, verticalPadding, -horizontalPadding, -verticalPadding);
        const QColor secondary = colors.secondaryLabel;
        const double side = symbolSide();
        SymbolIconPainter::paint(painter, QRectF(content.left(), content.center().y() - side / 2, side, side),
                                 state().symbol(), recording ? accent : secondary);

        const QString hint = state().hint();
        // The hint is given its full width first and the main text gets what remains, so a long
        // combination is elided before the hint is.
        const double hintWidth = QFontMetricsF(faces.hint).horizontalAdvance(hint);
        painter.setFont(faces.hint);
        painter.setPen(recording ? accent : secondary);
        painter.drawText(QRectF(content.right() - hintWidth, content.top(), hintWidth, content.height()),
                         Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine, hint);

        const double left = content.left() + side + itemSpacing;
        // In a field 270 wide the content runs from 12 to 258. With a 15 px symbol the text starts
        // at 37, and a 60 px hint leaves 258 - 60 - 12 - 37 = 149. The clamp keeps a very narrow
        // field from giving a negative width.
        const double available = std::max(0.0, content.right() - hintWidth - minimumHintGap - left);
        const QFontMetricsF metrics(faces.main);
        // For a key cap both side paddings come off first, so the cap as a whole fits: 149
        // available leaves 133 for the text.
        const QString text =
            metrics.elidedText(state().mainText(), Qt::ElideRight,
                               state().showsKeyCap() ? available - 2 * keyCapHorizontalPadding : available);
        painter.setFont(faces.main);
        if (state().showsKeyCap()) {
            const QSizeF cap(metrics.horizontalAdvance(text) + 2 * keyCapHorizontalPadding,
                             metrics.height() + 2 * keyCapVerticalPadding);
            const QRectF capRect(QPointF(left, content.center().y() - cap.height() / 2), cap);
            painter.setPen(Qt::NoPen);
            painter.setBrush(withOpacity(secondary, keyCapFillOpacity));
            painter.drawRoundedRect(capRect, keyCapRadius, keyCapRadius);
            painter.setPen(colors.label);
            painter.drawText(capRect, Qt::AlignCenter | Qt::TextSingleLine, text);
        } else {
            painter.setPen(colors.label);
            painter.drawText(QRectF(left, content.top(), available, content.height()),
                             Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
        }
        painter.restore();
    }

    // The ring runs inside the well's border, on its fill.
    QRectF focusRingRect() const override
    {
        const double border = borderWidth();
        return QRectF(rect()).adjusted(border, border, -border, -border);
    }
    QColor focusRingFill(const Theme &theme, const ThemedButtonLook &) const override { return wellFill(theme); }

private:
    struct Faces {
        QFont main;
        QFont hint;
    };

    // Reads the recorder's private state through friendship, by reference, so it is current at
    // each call.
    const HotKeyRecorderState &state() const { return m_recorder.m_state; }
    double borderWidth() const { return state().isRecording() ? recordingBorderWidth : 1; }
    QColor wellFill(const Theme &theme) const
    {
        return state().isRecording() ? withOpacity(theme.accent, recordingFillOpacity)
                                     : theme.fieldBackground(theme.scheme());
    }

    Faces faces() const
    {
        const bool emphasised = state().isRecording() || state().showsKeyCap();
        return {themeFont(this, TextStyle::callout, emphasised ? std::optional(FontWeight::semibold) : std::nullopt,
                          state().showsKeyCap()),
                themeFont(this, TextStyle::caption, FontWeight::semibold)};
    }

    double symbolSide() const
    {
        // Measured from the body font, not from faces(), so the symbol keeps its size when the
        // main text changes weight. QFontInfo resolves a pixel size even for a font set in points;
        // 14 px gives 16.1, rounded to 16.
        return std::round(QFontInfo(themeFont(this, TextStyle::body)).pixelSize() * symbolToTextRatio);
    }

    double mainWidth(const Faces &faces) const
    {
        const double text = QFontMetricsF(faces.main).horizontalAdvance(state().mainText());
        return state().showsKeyCap() ? text + 2 * keyCapHorizontalPadding : text;
    }

    double mainHeight(const Faces &faces) const
    {
        const double text = QFontMetricsF(faces.main).height();
        return state().showsKeyCap() ? text + 2 * keyCapVerticalPadding : text;
    }

    HotKeyRecorder &m_recorder;
};

// Both children start without a parent; adding them to the layout makes this widget their owner.
// showState runs last, once both exist and are set up.
HotKeyRecorder::HotKeyRecorder(QWidget *parent)
    : QWidget(parent),
      m_field(new HotKeyRecorderField(*this)),
      m_clear(new ThemedButton(ThemedButtonStyle::plain(clearButtonRadius)))
{
    const QString clearName = localizedText(QStringLiteral("hotkey.clear_shortcut"));
    m_clear->setObjectName(QStringLiteral("hotKeyRecorder.clear"));
    m_clear->setSymbol(QStringLiteral("xmark.circle.fill"));
    m_clear->setToolTip(clearName);
    m_clear->setAccessibleName(clearName);
    m_clear->setFixedSize(clearButtonSide, clearButtonSide);

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    layout->addWidget(m_field, 1);
    layout->addWidget(m_clear);

    connect(m_field, &QAbstractButton::clicked, this, &HotKeyRecorder::toggleRecording);
    connect(m_clear, &QAbstractButton::clicked, this, &HotKeyRecorder::clear);
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state != Qt::ApplicationActive)
            stopRecording();
    });
    showState();
}

// Emits nothing, so the owner can load a stored combination without hearing it back as a user
// edit.
void HotKeyRecorder::setCombo(const std::optional<HotKeyCombo> &combo)
{
    if (m_state.setCombo(combo))
        showState();
}

void HotKeyRecorder::startRecording()
{
    m_field->setFocus(Qt::OtherFocusReason);
    if (!m_state.startRecording())
        return;
    showState();
    emit recordingChanged(true);
}

void HotKeyRecorder::stopRecording()
{
    // Several triggers can arrive for one recording, such as a focus loss followed by hiding. Only
    // a call that really ends it gets past this check and emits.
    if (!m_state.stopRecording())
        return;
    showState();
    emit recordingChanged(false);
}

void HotKeyRecorder::toggleRecording()
{
    if (isRecording())
        stopRecording();
    else
        startRecording();
}

// Turns the state's verdict into signals. A refused key repaints but emits nothing, as the
// recording has not ended. For a recorded key comboChanged goes out before
// recordingChanged(false), so the owner has the new combination before it learns that the global
// grab may resume.
void HotKeyRecorder::pressKey(int key, Qt::KeyboardModifiers modifiers, quint32 keyCode)
{
    switch (m_state.pressKey(key, modifiers, keyCode)) {
    case HotKeyRecorderState::KeyVerdict::ignored:
        return;
    case HotKeyRecorderState::KeyVerdict::refused:
        showState();
        return;
    case HotKeyRecorderState::KeyVerdict::recorded:
        showState();
        emit comboChanged(m_state.combo());
        emit recordingChanged(false);
        return;
    case HotKeyRecorderState::KeyVerdict::cancelled:
        showState();
        emit recordingChanged(false);
        return;
    }
}

// The user's way to remove the combination: unlike the public setCombo it emits comboChanged, and
// only if the state reports a change.
void HotKeyRecorder::clear()
{
    // The focus stays in the recorder when its clear button goes.
    m_field->setFocus(Qt::OtherFocusReason);
    if (!m_state.setCombo(std::nullopt))
        return;
    showState();
    emit comboChanged(std::nullopt);
}

void HotKeyRecorder::showState()
{
    m_clear->setVisible(m_state.showsClearButton());
    // Named by what it shows, so a screen reader hears the combination or the prompt.
    m_field->setAccessibleName(m_state.mainText());
    m_field->setAccessibleDescription(m_state.hint());
    // The size hint depends on the texts, fonts and key cap of the current state, so the layout
    // has to ask again, not just repaint.
    m_field->updateGeometry();
    m_field->update();
}

void HotKeyRecorder::hideEvent(QHideEvent *event)
{
    // A hidden field gets no keys, so the recording ends here and the owner is told through
    // recordingChanged.
    stopRecording();
    QWidget::hideEvent(event);
}
