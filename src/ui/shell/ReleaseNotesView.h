#pragma once

#include "shell/ReleaseNotesPage.h"

#include <QWidget>

class QScrollArea;

// The What's New page: a header over a scrolling, selectable page of release notes, one section
// per version with its groups and entries, or the unavailable text. The window is the shell's;
// Escape closes it.
class ReleaseNotesView : public QWidget
{
    Q_OBJECT

public:
    static constexpr int headerHeight = 42;
    static constexpr int pageInset = 28;

    explicit ReleaseNotesView(const ReleaseNotesPage &page, QWidget *parent = nullptr);

    QScrollArea *scrollArea() const { return m_scroll; }
    QSize minimumSizeHint() const override { return {440, 360}; }
    QSize sizeHint() const override { return {600, 640}; }

protected:
    bool event(QEvent *event) override;

private:
    void build(const ReleaseNotesPage &page);

    ReleaseNotesPage m_page;
    QScrollArea *m_scroll;
};
