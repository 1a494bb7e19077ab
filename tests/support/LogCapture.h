#pragma once

#include <QList>
#include <QString>
#include <QtGlobal>

// Collects every log message (with its category) while it lives, and restores the previous handler.
// One capture at a time.
class LogCapture
{
public:
    struct Line {
        QtMsgType type;
        QString category;
        QString message;
    };

    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture &) = delete;
    LogCapture &operator=(const LogCapture &) = delete;

    const QList<Line> &lines() const { return m_lines; }
    QString allText() const;
    bool contains(const QString &text) const { return allText().contains(text); }
    void clear() { m_lines.clear(); }

private:
    static void handle(QtMsgType type, const QMessageLogContext &context, const QString &message);

    QList<Line> m_lines;
    QtMessageHandler m_previous = nullptr;
};
