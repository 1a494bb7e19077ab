#pragma once

#include "ui/theme/CentredOverWindow.h"

#include <QDialog>
#include <QPointer>
#include <QTest>
#include <QWidget>

// A panel (a frameless window) on the screen and a window-modal question made over it, kept centred
// over it, not shown yet; it deletes itself once closed.
struct QuestionOverPanel {
    QWidget panel{nullptr, Qt::Window | Qt::FramelessWindowHint};
    QPointer<QDialog> question;

    // False when the panel never shows.
    [[nodiscard]] bool show()
    {
        panel.setGeometry(400, 60, 360, 420);
        panel.show();
        if (!QTest::qWaitForWindowExposed(&panel))
            return false;
        question = new QDialog(&panel);
        question->setAttribute(Qt::WA_DeleteOnClose);
        question->setFixedSize(320, 140);
        question->setWindowModality(Qt::WindowModal);
        keepCentredOverItsWindow(*question);
        return true;
    }
};
