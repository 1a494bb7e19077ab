/*
 * Shows the progress of the initial import in a window-modal sheet that the user can't dismiss by
 * Escape or by closing the window. InitialImportSheetModel supplies the texts, progress and
 * buttons, and its changed signal runs refresh(). The sheet ends when the model is no longer
 * presented or when endFromOutside() is called. Both ways set m_ending before done(), because
 * closeEvent() refuses to close until that flag is set.
 */
#include "InitialImportSheet.h"

#include "SyncFormRows.h"
#include "ui/theme/SymbolView.h"
#include "ui/theme/ThemeRoot.h"
#include "ui/theme/ThemedButton.h"
#include "ui/theme/ThemedLabel.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QProgressBar>
#include <QVBoxLayout>

namespace {

constexpr int inset = 28;
constexpr int spacing = 20;
constexpr int textSpacing = 8;
constexpr double symbolSide = 36;

} // namespace

InitialImportSheet::InitialImportSheet(SyncModel &sync, QWidget *parent)
    : QDialog(parent),
      m_model(new InitialImportSheetModel(sync, this)),
      m_symbol(new SymbolView(QString(), symbolSide)),
      m_title(new ThemedLabel(TextStyle::title2)),
      m_status(new ThemedLabel(TextStyle::body, TextLevel::secondary)),
      m_progress(new QProgressBar),
      m_buttonRow(new QHBoxLayout)
{
    setObjectName(QStringLiteral("sync.initialImport"));
    setWindowModality(Qt::WindowModal);
    setFixedWidth(fixedWidth);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(inset, inset, inset, inset);
    layout->setSpacing(spacing);
    layout->addWidget(m_symbol, 0, Qt::AlignHCenter);

    m_title->setWeight(FontWeight::bold);
    m_title->setAlignment(Qt::AlignCenter);
    m_title->setWordWrap(true);
    m_title->setTextFormat(Qt::PlainText);
    m_status->setObjectName(QStringLiteral("sync.initialImport.status"));
    m_status->setAlignment(Qt::AlignCenter);
    m_status->setWordWrap(true);
    m_status->setTextFormat(Qt::PlainText);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(textSpacing);
    texts->addWidget(m_title);
    texts->addWidget(m_status);
    layout->addLayout(texts);

    m_progress->setObjectName(QStringLiteral("sync.initialImport.progress"));
    m_progress->setTextVisible(false);
    layout->addWidget(m_progress);
    m_buttonRow->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(m_buttonRow);

    connect(m_model, &InitialImportSheetModel::changed, this, &InitialImportSheet::refresh);
    refresh();
}

// Also runs at the end of the constructor, so a model that isn't presented ends the sheet before
// it has been filled.
void InitialImportSheet::refresh()
{
    if (!m_model->isPresented()) {
        m_ending = true;
        done(QDialog::Accepted);
        return;
    }
    m_symbol->setSymbol(m_model->symbol());
    tintSymbol();
    m_title->setText(m_model->title());
    setWindowTitle(m_model->title());
    setAccessibleName(m_model->title());
    m_status->setText(m_model->status());
    m_status->setAccessibleName(m_model->status());
    const auto progress = m_model->progress();
    m_progress->setVisible(progress.has_value());
    if (progress) {
        // The range is set before the value, because QProgressBar ignores a value outside its
        // current range.
        m_progress->setRange(0, progress->total);
        m_progress->setValue(progress->value);
    }
    // Rebuilding only on a real difference keeps the buttons, and with them the keyboard focus,
    // through plain progress updates.
    if (m_model->buttons() != m_shownButtons)
        rebuildButtons();
    // Has to come last: the wrapped texts, the progress bar and the button row all affect the
    // height.
    fitHeight();
}

void InitialImportSheet::tintSymbol()
{
    const Theme theme = themeOf(this);
    m_symbol->setColor(m_model->isFailed() ? syncTintColor(this, SyncTint::red) : theme.readableAccent(theme.scheme()));
}

bool InitialImportSheet::event(QEvent *event)
{
    // Built before its window hands it the theme; the accent and the scheme can change while it shows.
    if (event->type() == themeChangeEvent())
        tintSymbol();
    return QDialog::event(event);
}

void InitialImportSheet::rebuildButtons()
{
    // deleteLater() is needed because a click can lead here through the model's changed signal,
    // while the clicked button is still delivering its signal.
    for (ThemedButton *button : std::as_const(m_buttons))
        button->deleteLater();
    m_buttons.clear();
    // takeAt() hands over ownership of the layout item. Deleting it frees the item or the stretch,
    // not the button, which is handled above.
    while (QLayoutItem *item = m_buttonRow->takeAt(0))
        delete item;
    m_shownButtons = m_model->buttons();
    // The stretches place the buttons. Without disconnect, a leading stretch moves them to the
    // trailing edge. With disconnect followed by another button, the stretch goes between the two,
    // one at each edge.
    const bool leadingDisconnect = m_shownButtons.contains(InitialImportSheetModel::Button::disconnect);
    if (!leadingDisconnect && !m_shownButtons.isEmpty())
        m_buttonRow->addStretch(1);
    for (const InitialImportSheetModel::Button kind : std::as_const(m_shownButtons)) {
        const bool destructive = kind == InitialImportSheetModel::Button::disconnect;
        auto *button = new ThemedButton(InitialImportSheetModel::buttonTitle(kind),
                                        destructive ? ThemedButtonStyle::destructive() : ThemedButtonStyle::prominent(),
                                        this);
        button->setObjectName(InitialImportSheetModel::buttonIdentifier(kind));
        if (!destructive)
            button->setFocusColor(ButtonFocusColor::onAccent());
        connect(button, &ThemedButton::clicked, m_model, [this, kind] { m_model->press(kind); });
        m_buttons.insert(kind, button);
        m_buttonRow->addWidget(button);
        if (destructive)
            m_buttonRow->addStretch(1);
    }
    // The default button takes the focus, so Return and Space both press it.
    if (!m_shownButtons.isEmpty())
        m_buttons.value(m_shownButtons.last())->setFocus(Qt::OtherFocusReason);
}

// The layout is activated first so that it works with the current contents. The height is then
// computed for the fixed width, so a status that wraps to a second line makes the sheet taller
// instead of being cut off.
void InitialImportSheet::fitHeight()
{
    layout()->activate();
    setFixedHeight(layout()->totalHeightForWidth(fixedWidth));
}

// An unmodified Return presses the last button even if the focus is elsewhere, matching the focus
// set in rebuildButtons(). It is swallowed when there are no buttons, so QDialog's own
// default-button handling doesn't see it.
void InitialImportSheet::keyPressEvent(QKeyEvent *event)
{
    const bool isReturn = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (isReturn && event->modifiers() == Qt::NoModifier) {
        if (!m_shownButtons.isEmpty())
            m_model->press(m_shownButtons.last());
        return;
    }
    QDialog::keyPressEvent(event);
}

void InitialImportSheet::reject()
{
    // Escape: the sheet closes only through its buttons.
}

// Refuses the window's close button until refresh() or endFromOutside() has decided that the sheet
// is ending.
void InitialImportSheet::closeEvent(QCloseEvent *event)
{
    if (!m_ending)
        event->ignore();
    else
        QDialog::closeEvent(event);
}

// Ends the sheet on the caller's behalf and tells the model before closing. The result is
// Rejected, whereas an ending through refresh() gives Accepted, so the two can be told apart.
void InitialImportSheet::endFromOutside()
{
    m_ending = true;
    m_model->dismissedFromOutside();
    done(QDialog::Rejected);
}
