#pragma once

#include <QLoggingCategory>
#include <QString>

// The four log categories, each named "<logSubsystem>.<category>".
namespace Log {
const QLoggingCategory &store();
const QLoggingCategory &sync();
const QLoggingCategory &io();
const QLoggingCategory &notifications();
} // namespace Log

// The bundle identifier, or "com.marovane.tick-well" without one.
QString logSubsystem();
