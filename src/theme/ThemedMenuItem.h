#pragma once

#include <QColor>
#include <QList>
#include <QString>
#include <QUuid>
#include <functional>
#include <optional>

// One row of a context menu, menu button, pop-up choice or the tray's menu, described as a value
// and built afresh at every opening. Which fields a row uses depends on its kind: a header uses
// only its title, a separator nothing, a submenu never runs its handler.
struct ThemedMenuItem {
    enum class Kind { action, sectionHeader, separator, submenu };

    QUuid id = QUuid::createUuid();
    Kind kind = Kind::action;
    QString title;
    // A symbol name of theme/SymbolIcons; an unknown one draws nothing and takes no room.
    std::optional<QString> systemImage;
    // A project's colour, drawn as a dot in the icon's place (it wins over the icon).
    std::optional<QColor> projectColor;
    bool isDestructive = false;
    bool isEnabled = true;
    bool isChecked = false;
    std::function<void()> handler;
    QList<ThemedMenuItem> children;

    static ThemedMenuItem action(const QString &title, std::function<void()> handler);
    static ThemedMenuItem sectionHeader(const QString &title);
    static ThemedMenuItem separator();
    static ThemedMenuItem submenu(const QString &title, QList<ThemedMenuItem> children);

    // Setters on a fresh row, so a row reads as one expression:
    //   ThemedMenuItem::action(title, handler).withImage(QStringLiteral("trash")).destructive()
    ThemedMenuItem withImage(const QString &symbol) &&;
    ThemedMenuItem withProjectColor(const QColor &color) &&;
    ThemedMenuItem destructive(bool on = true) &&;
    ThemedMenuItem enabled(bool on) &&;
    ThemedMenuItem checked(bool on = true) &&;

    // An action's handler runs on the next pass of the event loop, after the menu has closed and
    // its tracking has ended; never for a disabled row, a header, a separator or a submenu.
    void scheduleHandler() const;
};
