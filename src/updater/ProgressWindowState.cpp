/*
 * Holds the progress figures and derives the window's texts from them on demand. The setters emit
 * changed() only when a value differs, and the signal carries no data, so a listener reads what it
 * needs again.
 */
#include "ProgressWindowState.h"

#include <QLocale>
#include <algorithm>
#include <cmath>

ProgressWindowState::ProgressWindowState(QStringList stepTitles, int currentStepIndex, QObject *parent)
    : QObject(parent), m_stepTitles(std::move(stepTitles)), m_currentStepIndex(currentStepIndex)
{
}

void ProgressWindowState::setBytes(qint64 written, qint64 total)
{
    if (written == m_bytesWritten && total == m_totalBytes)
        return;
    m_bytesWritten = written;
    m_totalBytes = total;
    emit changed();
}

void ProgressWindowState::setCurrentStepIndex(int index)
{
    if (index == m_currentStepIndex)
        return;
    m_currentStepIndex = index;
    emit changed();
}

QString ProgressWindowState::currentStepTitle() const
{
    // value() returns an empty string for an index outside the list, negative ones included.
    return m_stepTitles.value(m_currentStepIndex);
}

double ProgressWindowState::fractionCompleted() const
{
    // A total below 1 counts as unknown; the test also keeps zero out of the division.
    if (m_totalBytes < 1)
        return 0;
    // More bytes than announced, such as 120 of 100, still give 1.
    return std::clamp(double(m_bytesWritten) / double(m_totalBytes), 0.0, 1.0);
}

QString ProgressWindowState::percentText() const
{
    return QStringLiteral("%1%").arg(std::lround(fractionCompleted() * 100));
}

QString ProgressWindowState::byteCount(qint64 bytes)
{
    return QLocale().formattedDataSize(bytes, 1, QLocale::DataSizeSIFormat);
}

QString ProgressWindowState::bytesText(const QString &format) const
{
    // Each pass fills the first placeholder left, the written count before the total. A format
    // with a single placeholder shows only the written count.
    QString text = format;
    for (const qint64 count : {m_bytesWritten, m_totalBytes}) {
        const qsizetype at = text.indexOf(QStringLiteral("%@"));
        if (at < 0)
            break;
        text.replace(at, 2, byteCount(count));
    }
    return text;
}

bool ProgressWindowState::showsBytes(std::optional<int> byteStep) const
{
    // An empty byteStep equals no index, so this and isWaitingForSize() are then both false.
    // During the byte step exactly one of them is true.
    return byteStep == m_currentStepIndex && m_totalBytes >= 1;
}

bool ProgressWindowState::isWaitingForSize(std::optional<int> byteStep) const
{
    return byteStep == m_currentStepIndex && m_totalBytes < 1;
}
