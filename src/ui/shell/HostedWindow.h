#pragma once

#include "core/AppWindow.h"

#include <QWidget>
#include <functional>

class QVBoxLayout;

// One application window: a themed top-level window around content that a factory builds as its
// child, so the content meets the window's theme from its first line on. With
// `rebuildsOnStoreSwap` the content is built anew whenever the model's open store is replaced.
// Closing only hides it; the window object stays for the next opening. Assistive technology meets
// it as a window named by its title.
class HostedWindow : public QWidget
{
    Q_OBJECT

public:
    using ContentFactory = std::function<QWidget *(QWidget *host)>;

    // Without a factory the window stays empty until `setContentFactory`.
    HostedWindow(AppWindow window, ContentFactory factory, QWidget *parent = nullptr);

    AppWindow window() const { return m_window; }
    QWidget *content() const { return m_content; }
    // Replaces the factory and builds the content again.
    void setContentFactory(ContentFactory factory);
    void rebuildContent();
    // The main window's menu bar sits above the content.
    void setMenuBar(QWidget *menuBar);

signals:
    void hidden();

protected:
    void hideEvent(QHideEvent *event) override;

private:
    AppWindow m_window;
    ContentFactory m_factory;
    QVBoxLayout *m_layout = nullptr;
    QWidget *m_content = nullptr;
};
