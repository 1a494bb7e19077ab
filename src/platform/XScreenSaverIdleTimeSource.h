#pragma once

#include "IdleTimeSource.h"

struct _XDisplay;

// The XScreenSaver extension on the application's own X connection: one round trip per reading.
// Unavailable outside X11 or without the extension.
class XScreenSaverIdleTimeSource final : public IdleTimeSource
{
    Q_OBJECT

public:
    explicit XScreenSaverIdleTimeSource(QObject *parent = nullptr);

    bool isAvailable() const override { return m_display != nullptr; }
    QCoro::Task<std::optional<double>> idleSeconds() override;

private:
    _XDisplay *m_display = nullptr;
};
