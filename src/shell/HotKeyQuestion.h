#pragma once

#include "InstanceMessage.h"
#include "core/HotKeyRegistering.h"
#include "prefs/HotKeyCombo.h"

#include <QByteArray>
#include <QString>
#include <chrono>
#include <optional>

// Whether the running instance holds the quick-entry hot key, asked over the instance channel: a
// start that finds its key taken blames another Tickwell only when that one says it holds the
// key on the same X display, and another program when it says no.
struct HotKeyQuestion {
    static constexpr auto question = "holdsHotKey";
    // A busy instance answers within this; longer, and the start cannot tell who holds the key.
    static constexpr std::chrono::milliseconds answerWindow{1000};

    HotKeyCombo combo;
    QString display;

    InstanceMessage message() const;
    // None for a message that asks something else or is malformed.
    static std::optional<HotKeyQuestion> fromMessage(const InstanceMessage &message);

    // The running instance's answer: it holds the key when `held` (the combination it registered)
    // is the one asked about, on the display asked about.
    QByteArray answer(const std::optional<HotKeyCombo> &held, const QString &ownDisplay) const;
    enum class Reply {
        holds,
        doesNotHold,
        // Nothing listens on the channel in that folder.
        noInstance,
        // The folder cannot be used, or what listens did not answer in time.
        noAnswer,
    };
    // Asks the instance listening in `folder`.
    Reply askRunningInstance(const QString &folder, const QString &name) const;
    // Who holds the key, from the instance's reply. Only its answer names it or clears it; that
    // nothing listens clears it only for a start that could claim the single instance (`guarded`):
    // one that could not may run beside a copy that could not listen either.
    static HotKeyHolder holder(Reply reply, bool guarded);
};
