/*
 * Sends Qt's process-wide log messages to the living capture through a file-level pointer, because
 * the installed handler is a plain function that carries no object.
 */
#include "LogCapture.h"

namespace {
LogCapture *current = nullptr;
}

LogCapture::LogCapture()
{
    current = this;
    m_previous = qInstallMessageHandler(&LogCapture::handle);
}

LogCapture::~LogCapture()
{
    qInstallMessageHandler(m_previous);
    current = nullptr;
}

QString LogCapture::allText() const
{
    QString text;
    for (const auto &line : m_lines)
        text += line.category + QLatin1String(": ") + line.message + QLatin1Char('\n');
    return text;
}

void LogCapture::handle(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    // A null category is kept as an empty string, so its line in `allText` begins with ": ".
    if (current)
        current->m_lines.append({type, QString::fromUtf8(context.category ? context.category : ""), message});
}
