#pragma once

#include "InstanceMessage.h"
#include "prefs/HotKeyCombo.h"

#include <QByteArray>
#include <QString>
#include <chrono>
#include <optional>

// Whether the running instance holds the quick-entry hot key, asked over the instance channel: a
// start that finds its key taken blames another Tickwell only when that one says it holds the
// key on the same X display, and another program otherwise.
struct HotKeyQuestion {
    static constexpr auto question = "holdsHotKey";
    // A busy instance answers within this; longer, and the start blames another program.
    static constexpr std::chrono::milliseconds answerWindow{1000};

    HotKeyCombo combo;
    QString display;

    InstanceMessage message() const;
    // None for a message that asks something else or is malformed.
    static std::optional<HotKeyQuestion> fromMessage(const InstanceMessage &message);

    // The running instance's answer: it holds the key when `held` (the combination it registered)
    // is the one asked about, on the display asked about.
    QByteArray answer(const std::optional<HotKeyCombo> &held, const QString &ownDisplay) const;
    // Asks the instance listening in `folder`; false when none answers, or it does not hold the key.
    bool askRunningInstance(const QString &folder, const QString &name) const;
};
