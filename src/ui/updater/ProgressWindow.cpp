/*
 * Shows a running task's step and byte progress, and governs when that window exists.
 * ProgressWindow builds its widgets once, and refresh reads the state again whenever it signals a
 * change. The controller creates the window at the first showing, reuses it until close and can
 * delay it with a timer. Both show and close stop that timer, so a pending reveal cannot bring a
 * closed window back. The state is held by reference and must outlive both classes.
 */
#include "ProgressWindow.h"

#include "SecondaryLabel.h"
#include "WindowPlacement.h"
#include "updater/ProgressWindowState.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>
#include <cmath>

namespace {

constexpr int windowWidth = 480;
constexpr int imageSize = 46;
constexpr int progressAreaHeight = 34;
constexpr int barSteps = 1000;

QLabel *secondaryLabel(const QString &name, QWidget *parent)
{
    auto *label = new SecondaryLabel(parent);
    label->setObjectName(name);
    return label;
}

} // namespace

// The flags ask for a title bar without the usual close button, as CustomizeWindowHint drops the
// default set and only the title is added back.
ProgressWindow::ProgressWindow(ProgressWindowState &state, Texts texts, QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      m_state(state),
      m_texts(std::move(texts))
{
    setObjectName(QStringLiteral("KelVersadrop.ProgressWindow"));
    setWindowTitle(m_texts.title);
    setAccessibleName(m_texts.title);
    setFixedWidth(windowWidth);

    auto *image = new QLabel(this);
    image->setPixmap(QIcon(QStringLiteral(":/icons/tickwell.svg")).pixmap(imageSize, imageSize));
    image->setFixedSize(imageSize, imageSize);
    auto *title = new QLabel(m_texts.title, this);
    title->setObjectName(QStringLiteral("progressTitle"));
    QFont headline = title->font();
    headline.setBold(true);
    title->setFont(headline);
    m_step = secondaryLabel(QStringLiteral("progressStep"), this);
    m_bar = new QProgressBar(this);
    m_bar->setObjectName(QStringLiteral("progressBar"));
    m_bar->setTextVisible(false);
    m_bar->setAccessibleName(m_texts.title);
    m_bytes = secondaryLabel(QStringLiteral("progressBytes"), this);
    m_percent = secondaryLabel(QStringLiteral("progressPercent"), this);
    QFont digits = m_percent->font();
    // Digits of equal width keep the percentage from shifting as it counts up.
    digits.setStyleHint(QFont::Monospace);
    digits.setFamily(QStringLiteral("monospace"));
    digits.setWeight(QFont::DemiBold);
    m_percent->setFont(digits);
    m_waiting = secondaryLabel(QStringLiteral("progressWaiting"), this);
    m_waiting->setText(m_texts.waitingForSize);

    auto *caption = new QHBoxLayout;
    caption->addWidget(m_bytes);
    caption->addStretch();
    caption->addWidget(m_percent);
    auto *progress = new QVBoxLayout;
    progress->setSpacing(8);
    progress->addWidget(m_bar);
    progress->addLayout(caption);
    progress->addWidget(m_waiting);
    auto *progressArea = new QWidget(this);
    progressArea->setLayout(progress);
    // Holds the space when the caption's labels are hidden.
    progressArea->setMinimumHeight(progressAreaHeight);
    progress->setContentsMargins(0, 0, 0, 0);
    auto *column = new QVBoxLayout;
    column->setSpacing(4);
    column->addWidget(title);
    column->addWidget(m_step);
    column->addSpacing(10);
    column->addWidget(progressArea);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(24, 24, 24, 24);
    row->setSpacing(16);
    row->addWidget(image, 0, Qt::AlignTop);
    row->addLayout(column, 1);

    connect(&m_state, &ProgressWindowState::changed, this, &ProgressWindow::refresh);
    // Fills the labels from the present state, as changed may not come for a while.
    refresh();
}

void ProgressWindow::refresh()
{
    const QString step = m_state.currentStepTitle();
    // The text's width is what the margins, image and spacing leave: 480 - 48 - 46 - 16 = 370
    // pixels. The 24 and 16 repeat the row's margins and spacing in the constructor and must
    // change with them.
    m_step->setText(m_step->fontMetrics().elidedText(step, Qt::ElideMiddle, windowWidth - 24 * 2 - imageSize - 16));
    const bool bytes = m_state.showsBytes(m_texts.byteProgressStep);
    if (bytes) {
        // Set each time, since the other branch may have left the bar in its busy state. A
        // fraction of 0.4237 becomes step 424 of 1000.
        m_bar->setRange(0, barSteps);
        m_bar->setValue(int(std::lround(m_state.fractionCompleted() * barSteps)));
        m_bytes->setText(m_state.bytesText(m_texts.byteCountFormat));
        m_percent->setText(m_state.percentText());
    } else {
        // A range of 0 to 0 makes QProgressBar show a busy indicator.
        m_bar->setRange(0, 0);
    }
    m_bytes->setVisible(bytes);
    m_percent->setVisible(bytes);
    m_waiting->setVisible(m_state.isWaitingForSize(m_texts.byteProgressStep));
}

ProgressWindowController::ProgressWindowController(ProgressWindowState &state, ProgressWindow::Texts texts,
                                                   QObject *parent)
    : QObject(parent), m_state(state), m_texts(std::move(texts))
{
    m_reveal.setSingleShot(true);
    connect(&m_reveal, &QTimer::timeout, this, &ProgressWindowController::show);
}

ProgressWindowController::~ProgressWindowController()
{
    // The window is created without a parent, so no QObject parent deletes it; deleting null does
    // nothing.
    delete m_window;
}

void ProgressWindowController::show()
{
    m_reveal.stop();
    if (!m_window) {
        m_window = new ProgressWindow(m_state, m_texts);
        // Sized before it is placed, so that centring works with the final size.
        m_window->adjustSize();
    }
    m_window->show();
    WindowPlacement::placeCentredRaised(*m_window);
    m_window->raise();
    m_window->activateWindow();
}

void ProgressWindowController::showAfterDelay(double seconds)
{
    m_reveal.stop();
    // Written as a negation so that NaN, like zero and negative delays, shows the window at once.
    if (!(seconds > 0)) {
        show();
        return;
    }
    // Capped at 86,400 seconds, so a huge or infinite delay still fits the conversion to whole
    // milliseconds; 1.5 seconds gives 1500.
    m_reveal.start(std::chrono::milliseconds(qint64(std::min(seconds, 86'400.0) * 1000)));
}

void ProgressWindowController::close()
{
    m_reveal.stop();
    if (m_window) {
        m_window->close();
        // Deletion waits for the event loop, in case the call comes from within the window's own
        // event handling. The pointer is cleared at once, so the next show builds a new window.
        m_window->deleteLater();
        m_window = nullptr;
    }
}
