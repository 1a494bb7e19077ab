/*
 * Builds the shell's message boxes and runs them: two single-button notices about a running
 * instance, the two-step question before erasing, and the about dialog. Each make function returns
 * a finished box that its caller owns. The notices and the erase question wait in exec() for an
 * answer, while the about dialog returns at once and is deleted when it closes.
 */
#include "ShellAlerts.h"

#include "platform/LocalizedText.h"
#include "prefs/BundleInfo.h"
#include "ui/theme/AlertText.h"
#include "ui/theme/ApplicationIcon.h"
#include "ui/theme/CentredOverWindow.h"
#include "ui/theme/ThemeRoot.h"

#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QShortcut>

namespace ShellAlerts {

namespace {

// Links makeEraseAlert to confirmEraseAll, which recognises the erase button by this object name,
// as its label changes with the language.
const char *eraseButtonName = "eraseButton";
constexpr int aboutIconSide = 64;

std::unique_ptr<QMessageBox> makeRunningAlert(const QString &objectName, const QString &title, const QString &message)
{
    auto alert = std::make_unique<QMessageBox>(QMessageBox::Warning, title, QString());
    alert->setObjectName(objectName);
    setAlertText(*alert, title, message);
    alert->addButton(localizedText(QStringLiteral("common.ok")), QMessageBox::AcceptRole);
    widenAlert(*alert);
    return alert;
}

} // namespace

std::unique_ptr<QMessageBox> makeAlreadyRunning()
{
    const QStringList name{appDisplayName()};
    return makeRunningAlert(QStringLiteral("alreadyRunningAlert"),
                            localizedText(QStringLiteral("app.already_running.title"), name),
                            localizedText(QStringLiteral("app.already_running.message"), name));
}

std::unique_ptr<QMessageBox> makeRunningOnAnotherDisplay(const QString &display)
{
    const QStringList arguments{appDisplayName(), display};
    return makeRunningAlert(QStringLiteral("runningOnAnotherDisplayAlert"),
                            localizedText(QStringLiteral("app.already_running.other_display.title"), arguments),
                            localizedText(QStringLiteral("app.already_running.other_display.message"), arguments));
}

void showRunningOnAnotherDisplay(const QString &display)
{
    // The temporary owner lives until the end of the statement, so the box outlasts exec() and is
    // destroyed right after it.
    makeRunningOnAnotherDisplay(display)->exec();
}

void showAlreadyRunning()
{
    makeAlreadyRunning()->exec();
}

std::unique_ptr<QMessageBox> makeEraseAlert(EraseStep step, QWidget *parent)
{
    const bool first = step == EraseStep::first;
    const QString title =
        localizedText(first ? QStringLiteral("erase_all.first.title") : QStringLiteral("erase_all.second.title"));
    auto alert =
        std::make_unique<QMessageBox>(QMessageBox::Critical, title, QString(), QMessageBox::NoButton, parent);
    alert->setObjectName(first ? QStringLiteral("eraseAllFirstAlert") : QStringLiteral("eraseAllSecondAlert"));
    // Set before exec(), which keeps a modality already chosen: the box then blocks its parent's
    // window rather than the whole application.
    alert->setWindowModality(Qt::WindowModal);
    setAlertText(*alert, title,
                 localizedText(first ? QStringLiteral("erase_all.first.message")
                                     : QStringLiteral("erase_all.second.message"),
                               {appDisplayName()}));
    QPushButton *cancel = alert->addButton(localizedText(QStringLiteral("common.cancel")), QMessageBox::RejectRole);
    QPushButton *erase =
        alert->addButton(localizedText(QStringLiteral("erase_all.action")), QMessageBox::DestructiveRole);
    erase->setObjectName(QString::fromLatin1(eraseButtonName));
    // Cancel answers both Return and Escape, so a key pressed out of habit erases nothing.
    alert->setDefaultButton(cancel);
    alert->setEscapeButton(cancel);
    widenAlert(*alert);
    applyThemeRoot(alert.get(), themeOf(parent));
    keepCentredOverItsWindow(*alert);
    return alert;
}

// True only when the erase button was clicked in both steps. Cancel or Escape in the first returns
// false and the second is never shown; a box that ends with no clicked button counts as a refusal
// too.
bool confirmEraseAll(QWidget *parent)
{
    for (const EraseStep step : {EraseStep::first, EraseStep::second}) {
        const auto alert = makeEraseAlert(step, parent);
        alert->exec();
        if (!alert->clickedButton() || alert->clickedButton()->objectName() != QLatin1String(eraseButtonName))
            return false;
    }
    return true;
}

std::unique_ptr<QMessageBox> makeAbout(QWidget *over, const BundleInfo &bundle)
{
    // Of no parent: a question waiting over the window it shows over would block it, its Close
    // button and keys, though it answers nothing.
    auto about = std::make_unique<QMessageBox>();
    about->setObjectName(QStringLiteral("aboutDialog"));
    about->setWindowTitle(localizedText(QStringLiteral("menu.about"), {appDisplayName(bundle)}));
    about->setIconPixmap(applicationIcon().pixmap(aboutIconSide, aboutIconSide));
    about->setTextFormat(Qt::RichText);
    // The box shows rich text, so the values are escaped: a name like "A & B" goes in as "A &amp;
    // B". Both are passed to one arg() call, so a "%2" inside the name is not taken for the second
    // placeholder.
    QString text = QStringLiteral("<b>%1</b><br>%2")
                       .arg(appDisplayName(bundle).toHtmlEscaped(), appVersionDescription(bundle).toHtmlEscaped());
    // Without a website the link line is left out. With one, the link carries the full encoded
    // address while the visible text is just its host.
    if (const auto website = appWebsiteURL(bundle))
        text += QStringLiteral("<br><a href=\"%1\">%2</a>")
                    .arg(website->toString(QUrl::FullyEncoded).toHtmlEscaped(), website->host().toHtmlEscaped());
    about->setText(text);
    about->setStandardButtons(QMessageBox::Close);
    about->setEscapeButton(QMessageBox::Close);
    // A window of its own (not modal), so it closes with the key of every other window.
    QObject::connect(new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_W), about.get()), &QShortcut::activated, about.get(),
                     &QWidget::close);
    widenAlert(*about);
    applyThemeRoot(about.get(), themeOf(over));
    if (over)
        keepCentredOverWindow(*about, *over);
    return about;
}

void showAbout(QWidget *over)
{
    // One at a time, and not modal: the tray's menu opens it without any window of ours.
    static QPointer<QMessageBox> shown;
    // The box is released from its unique owner and deletes itself on closing, which clears the
    // QPointer, so the next call builds a new one. While it is still open, a further call ignores
    // `over` and brings the same box to the front.
    if (!shown) {
        shown = makeAbout(over).release();
        shown->setAttribute(Qt::WA_DeleteOnClose);
        shown->setModal(false);
    }
    shown->show();
    shown->raise();
    shown->activateWindow();
}

} // namespace ShellAlerts
