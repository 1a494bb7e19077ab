/*
 * Creates each logging category on the first call of its accessor and keeps it until the program
 * ends, so the returned references stay usable. The first category also settles the subsystem name
 * for all the others.
 */
#include "Log.h"

#include "BundleInfo.h"

namespace {

QByteArray categoryName(const char *category)
{
    return (logSubsystem() + QLatin1Char('.') + QLatin1String(category)).toUtf8();
}

// QLoggingCategory keeps the pointer to its name, so the bytes live as long as the category.
struct NamedCategory {
    explicit NamedCategory(const char *category) : name(categoryName(category)), logCategory(name.constData()) {}
    // Must stay declared above logCategory: members are initialised in this order, and logCategory
    // takes a pointer into these bytes.
    QByteArray name;
    QLoggingCategory logCategory;
};

} // namespace

QString logSubsystem()
{
    static const QString subsystem = [] {
        // An identifier that is present but empty counts as none.
        const auto &identifier = BundleInfo::main().identifier;
        return identifier && !identifier->isEmpty() ? *identifier : QStringLiteral("com.marovane.tick-well");
    }();
    return subsystem;
}

const QLoggingCategory &Log::store()
{
    static const NamedCategory category("store");
    return category.logCategory;
}

const QLoggingCategory &Log::sync()
{
    static const NamedCategory category("sync");
    return category.logCategory;
}

const QLoggingCategory &Log::io()
{
    static const NamedCategory category("io");
    return category.logCategory;
}

const QLoggingCategory &Log::notifications()
{
    static const NamedCategory category("notifications");
    return category.logCategory;
}
