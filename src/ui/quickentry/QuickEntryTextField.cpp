/*
 * Runs a frameless, wrapping plain-text editor that grows with its text up to a line limit and
 * scrolls beyond it. Changes of text, width and font meet in updateScroller, which counts the
 * wrapped lines, shows or hides the thin scroller and signals a new height. Keys pass through
 * event first, where Tab and the panel's shortcuts are claimed, and then keyPressEvent, which
 * offers them to the callbacks before the base editor. Text set by the program is flagged so that
 * it is not reported as a user edit, and focus requests wait while the field is hidden.
 */
#include "QuickEntryTextField.h"

#include "theme/SemanticColors.h"
#include "ui/theme/ThemeRoot.h"

#include <QFontMetricsF>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyleOptionSlider>
#include <QTextBlock>
#include <QTextLayout>
#include <cmath>

namespace {

// The room kept for the scroller and the width of its thumb.
constexpr int scrollerWidth = 8;
constexpr double thumbWidth = 4;
// Measuring a little narrower than the field keeps the count from falling short of the lines the
// editor draws (it reserves room for the caret).
constexpr int measuringSlack = 4;

// A scroller that draws only a thin rounded thumb: the field has no frame to put a full bar in.
class ThinScroller : public QScrollBar
{
public:
    explicit ThinScroller(QWidget *parent) : QScrollBar(Qt::Vertical, parent)
    {
        setObjectName(QStringLiteral("quickEntry.inputScroller"));
        setCursor(Qt::ArrowCursor);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QStyleOptionSlider option;
        initStyleOption(&option);
        const QRect slider = style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, this);
        // In the 8 pixel wide scroller the thumb starts at 8 - 4 - 2 = 2, leaving 2 pixels on each
        // side. A 40 pixel slider gives a 36 pixel thumb, and a very short one still gets 8.
        const QRectF thumb(width() - thumbWidth - 2, slider.top() + 2, thumbWidth, std::max(slider.height() - 4, 8));
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(SemanticColors::of(themeOf(this).scheme()).tertiaryLabel);
        painter.drawRoundedRect(thumb, thumbWidth / 2, thumbWidth / 2);
    }
};

} // namespace

QuickEntryTextField::QuickEntryTextField(QWidget *parent) : QPlainTextEdit(parent), m_scroller(new ThinScroller(this))
{
    setObjectName(QStringLiteral("quickEntry.field"));
    setFrameShape(QFrame::NoFrame);
    viewport()->setAutoFillBackground(false);
    document()->setDocumentMargin(0);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    // Tab goes to the panel; when the panel has no use for it, focus moves on as in any field.
    setTabChangesFocus(true);
    // The built-in bar is never shown but still holds the real range and position; the thin
    // scroller mirrors it.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The room is kept even while the scroller is hidden. Otherwise showing it would narrow the
    // text, rewrap it and change the very line count that decided to show it.
    setViewportMargins(0, 0, scrollerRoom(), 0);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);

    m_scroller->hide();
    QScrollBar *inner = verticalScrollBar();
    connect(inner, &QScrollBar::rangeChanged, m_scroller, [this, inner](int minimum, int maximum) {
        m_scroller->setRange(minimum, maximum);
        // The thumb's length depends on the page step as well as the range, so both are copied
        // together.
        m_scroller->setPageStep(inner->pageStep());
    });
    // The two bars drive each other without looping, because setValue emits nothing when the value
    // is unchanged.
    connect(inner, &QScrollBar::valueChanged, m_scroller, &QScrollBar::setValue);
    connect(m_scroller, &QScrollBar::valueChanged, inner, &QScrollBar::setValue);
    connect(this, &QPlainTextEdit::textChanged, this, &QuickEntryTextField::textChangedByUser);
}

int QuickEntryTextField::scrollerRoom()
{
    return scrollerWidth;
}

void QuickEntryTextField::setText(const QString &text)
{
    if (text == toPlainText())
        return;
    // setPlainText emits textChanged while it runs. The flag lets the scroller and height follow
    // but holds back textEdited.
    m_settingText = true;
    setPlainText(text);
    moveCursor(QTextCursor::End);
    m_settingText = false;
}

void QuickEntryTextField::setPlaceholder(const QString &placeholder)
{
    if (placeholder == m_placeholder)
        return;
    m_placeholder = placeholder;
    viewport()->update();
}

QString QuickEntryTextField::shownPlaceholder() const
{
    const int margin = int(document()->documentMargin());
    return fontMetrics().elidedText(m_placeholder, Qt::ElideRight, viewport()->width() - 2 * margin);
}

void QuickEntryTextField::requestFocus(int counter, bool atStart)
{
    // The last counter is an optional, so the first request passes whatever its number, even 0.
    if (m_lastFocusRequest == counter)
        return;
    m_lastFocusRequest = counter;
    m_focusAtStart = atStart;
    if (isVisible())
        focusNow();
    else
        m_focusWhenShown = true;
}

void QuickEntryTextField::focusNow()
{
    m_focusWhenShown = false;
    setFocus(Qt::OtherFocusReason);
    moveCursor(m_focusAtStart ? QTextCursor::Start : QTextCursor::End);
    ensureCursorVisible();
}

int QuickEntryTextField::lineHeight() const
{
    // Rounded up so that whole lines fit: a spacing of 16.3 becomes 17.
    return int(std::ceil(QFontMetricsF(font()).lineSpacing()));
}

// Lays out each paragraph separately with the editor's font and wrap mode, without touching the
// document, so it can answer for widths the field does not have yet.
int QuickEntryTextField::lineCount(int viewportWidth) const
{
    QTextOption option = document()->defaultTextOption();
    option.setWrapMode(wordWrapMode());
    const qreal measure = std::max(viewportWidth - measuringSlack, 1);
    int lines = 0;
    // An empty text is one empty line, and a trailing line break starts another.
    for (const QString &paragraph : toPlainText().split(QLatin1Char('\n'))) {
        QTextLayout layout(paragraph, font());
        layout.setTextOption(option);
        layout.beginLayout();
        int count = 0;
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(measure);
            ++count;
        }
        layout.endLayout();
        // "a", a line break and nothing after it split into two paragraphs; the empty one still
        // counts as a line, which makes 2.
        lines += std::max(count, 1);
    }
    return lines;
}

int QuickEntryTextField::heightForWidth(int width) const
{
    // With no frame, a width of 408 leaves a viewport of 400, measured at 396 after the slack.
    // Nine lines of 17 pixels are capped at six, giving a height of 102.
    const int viewportWidth = std::max(width - scrollerRoom() - 2 * frameWidth(), 1);
    return std::min(lineCount(viewportWidth), maximumLines) * lineHeight() + 2 * frameWidth();
}

QSize QuickEntryTextField::sizeHint() const
{
    // Before the first layout there may be no width to wrap at, so 400 stands in.
    const int width = this->width() > 0 ? this->width() : 400;
    return {width, heightForWidth(width)};
}

QSize QuickEntryTextField::minimumSizeHint() const
{
    return {scrollerRoom() + 40, lineHeight()};
}

void QuickEntryTextField::textChangedByUser()
{
    updateScroller();
    if (!m_settingText)
        emit textEdited(toPlainText());
}

void QuickEntryTextField::updateScroller()
{
    // Uses the uncapped count: a seventh line shows the scroller while the height stays at six
    // lines.
    m_scroller->setVisible(lineCount(viewport()->width()) > maximumLines);
    const int height = reportedHeight();
    // updateGeometry can lead to a resize, which comes back here; stopping at an unchanged height
    // ends that round. The initial -1 makes the first height count as new.
    if (height == m_lastReportedHeight)
        return;
    m_lastReportedHeight = height;
    updateGeometry();
    emit reportedHeightChanged(height);
}

bool QuickEntryTextField::caretInNotes() const
{
    const qsizetype notes = toPlainText().indexOf(QStringLiteral("//"));
    // The caret has to be past both slashes. In "ab //x" they start at 3, so position 5 is in the
    // notes and position 4, between them, is not.
    return notes >= 0 && textCursor().position() >= notes + 2;
}

void QuickEntryTextField::insertLineBreak()
{
    textCursor().insertText(QStringLiteral("\n"));
    ensureCursorVisible();
}

std::optional<int> QuickEntryTextField::commandNumber(const QKeyEvent &event)
{
    // The keypad flag is masked out so that Ctrl with a keypad digit works too, while Ctrl+Shift
    // with a digit does not.
    if ((event.modifiers() & ~Qt::KeypadModifier) != Qt::ControlModifier)
        return std::nullopt;
    if (event.key() < Qt::Key_1 || event.key() > Qt::Key_9)
        return std::nullopt;
    return event.key() - Qt::Key_0;
}

bool QuickEntryTextField::event(QEvent *event)
{
    if (event->type() == QEvent::ShortcutOverride) {
        // Ctrl+digit and Escape are the panel's: no application shortcut takes them first.
        const auto *key = static_cast<QKeyEvent *>(event);
        if (commandNumber(*key) || (key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier)) {
            // Accepting a ShortcutOverride makes Qt deliver the key as an ordinary key press
            // instead of triggering a shortcut.
            event->accept();
            return true;
        }
    }
    if (event->type() == QEvent::KeyPress) {
        // Qt moves focus on Tab before the key reaches keyPressEvent.
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Tab && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier && onTab
            && onTab()) {
            event->accept();
            return true;
        }
    }
    return QPlainTextEdit::event(event);
}

void QuickEntryTextField::keyPressEvent(QKeyEvent *event)
{
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // The input method confirms its composition with Return: neither a submit nor a line break.
        if (m_composing) {
            event->ignore();
            return;
        }
        // Only Shift is tested, so Return with another modifier, such as Ctrl, submits as well.
        if (modifiers & Qt::ShiftModifier)
            insertLineBreak();
        else if (onSubmit)
            onSubmit();
        event->accept();
        return;
    case Qt::Key_Up:
    case Qt::Key_Down:
        // Breaking out of the switch hands the key to the base editor, which moves the caret.
        if (m_composing || modifiers != Qt::NoModifier || caretInNotes())
            break;
        if (onMoveSelection && onMoveSelection(event->key() == Qt::Key_Up ? -1 : 1)) {
            event->accept();
            return;
        }
        break;
    case Qt::Key_Backspace:
        if (modifiers == Qt::NoModifier && toPlainText().isEmpty() && onEmptyBackspace && onEmptyBackspace()) {
            event->accept();
            return;
        }
        break;
    case Qt::Key_Escape:
        if (onCancel)
            onCancel();
        event->accept();
        return;
    default:
        if (const auto number = commandNumber(*event)) {
            // A refused number is ignored, so it goes on to the parent widget and does not reach
            // the base editor.
            if (onCommandNumber && onCommandNumber(*number))
                event->accept();
            else
                event->ignore();
            return;
        }
        break;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void QuickEntryTextField::inputMethodEvent(QInputMethodEvent *event)
{
    // Set before the base class handles the event, so anything it triggers sees the current state.
    // A commit with no preedit text left ends the composition.
    m_composing = !event->preeditString().isEmpty();
    QPlainTextEdit::inputMethodEvent(event);
}

void QuickEntryTextField::showEvent(QShowEvent *event)
{
    QPlainTextEdit::showEvent(event);
    // The flag starts out true, so the first show takes the focus even if nobody asked for it,
    // with the caret at the end by default.
    if (m_focusWhenShown)
        focusNow();
}

void QuickEntryTextField::resizeEvent(QResizeEvent *event)
{
    QPlainTextEdit::resizeEvent(event);
    // Places the scroller over the margin reserved at the right edge, which the viewport does not
    // cover. The new width may also wrap the text differently, hence the recount that follows.
    m_scroller->setGeometry(width() - scrollerRoom(), 0, scrollerRoom(), height());
    updateScroller();
    // A field that grew or shrank keeps the caret's line in view.
    ensureCursorVisible();
}

void QuickEntryTextField::paintEvent(QPaintEvent *event)
{
    QPlainTextEdit::paintEvent(event);
    // Text being composed is not in the document yet, so the document can be empty while something
    // is shown; without the last test the placeholder would be drawn beneath it.
    if (m_placeholder.isEmpty() || !document()->isEmpty() || m_composing)
        return;
    QPainter painter(viewport());
    painter.setPen(palette().placeholderText().color());
    const int margin = int(document()->documentMargin());
    painter.drawText(QRectF(viewport()->rect()).adjusted(margin, margin, -margin, 0),
                     Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, shownPlaceholder());
}

void QuickEntryTextField::changeEvent(QEvent *event)
{
    QPlainTextEdit::changeEvent(event);
    // A new font changes both the line height and where lines wrap.
    if (event->type() == QEvent::FontChange)
        updateScroller();
}
