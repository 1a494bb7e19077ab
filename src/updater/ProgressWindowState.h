#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <optional>

// What the updater's progress window shows: the steps, the running one, and the download's bytes.
class ProgressWindowState : public QObject
{
    Q_OBJECT

public:
    ProgressWindowState(QStringList stepTitles, int currentStepIndex, QObject *parent = nullptr);

    qint64 bytesWritten() const { return m_bytesWritten; }
    qint64 totalBytes() const { return m_totalBytes; }
    const QStringList &stepTitles() const { return m_stepTitles; }
    int currentStepIndex() const { return m_currentStepIndex; }

    void setBytes(qint64 written, qint64 total);
    void setCurrentStepIndex(int index);

    // Empty when the index lies outside the titles.
    QString currentStepTitle() const;
    // 0 without a total (below 1), else written / total clamped to 0…1.
    double fractionCompleted() const;
    // The fraction as a whole percent, halves rounded away from zero ("13%" for 0.125).
    QString percentText() const;
    // A byte count as file sizes are shown: decimal units ("2.5 MB").
    static QString byteCount(qint64 bytes);
    // `format`'s two "%@" filled in order with the formatted byte counts.
    QString bytesText(const QString &format) const;
    // Whether byte progress is shown: during `byteStep` and with a known total.
    bool showsBytes(std::optional<int> byteStep) const;
    bool isWaitingForSize(std::optional<int> byteStep) const;

signals:
    void changed();

private:
    qint64 m_bytesWritten = 0;
    qint64 m_totalBytes = 0;
    QStringList m_stepTitles;
    int m_currentStepIndex;
};
