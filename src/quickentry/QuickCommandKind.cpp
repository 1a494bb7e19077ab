/*
 * Keeps the title key, symbol and window of every command in one table, which the functions below
 * read through a shared lookup by kind. Titles are stored as keys and localized at each call, so
 * the table holds no translated text.
 */
#include "QuickCommandKind.h"

#include "platform/LocalizedText.h"

#include <vector>

namespace {

struct KindTexts {
    QuickCommandKind kind;
    QString titleKey;
    const char *symbol;
    std::optional<QuickCommandWindow> window;
};

const KindTexts &textsOf(QuickCommandKind kind)
{
    // Built at the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const std::vector<KindTexts> table{
        {QuickCommandKind::switchProfile, textKey("quick_command.switch_profile"), "arrow.left.arrow.right",
         std::nullopt},
        {QuickCommandKind::today, textKey("common.today"), "list.bullet", QuickCommandWindow::main},
        {QuickCommandKind::projects, textKey("window.projects.title"), "suitcase", QuickCommandWindow::projects},
        {QuickCommandKind::stats, textKey("quick_command.weekly_overview"), "chart.bar", QuickCommandWindow::stats},
        {QuickCommandKind::settings, textKey("window.settings.title"), "gearshape", QuickCommandWindow::settings},
        {QuickCommandKind::stop, textKey("entry.action.stop_timer"), "stop.circle", std::nullopt},
        {QuickCommandKind::sync, textKey("sync.action.now"), "arrow.trianglehead.2.clockwise.rotate.90", std::nullopt},
        {QuickCommandKind::quit, textKey("quick_command.quit"), "power", std::nullopt},
    };
    for (const KindTexts &texts : table) {
        if (texts.kind == kind)
            return texts;
    }
    // A kind without a row in the table ends up here, which is undefined behaviour: a new command
    // needs its row.
    Q_UNREACHABLE();
}

} // namespace

QString quickCommandTitle(QuickCommandKind kind)
{
    return localizedText(textsOf(kind).titleKey);
}

QString quickCommandUsage(QuickCommandKind kind)
{
    if (kind == QuickCommandKind::switchProfile)
        return localizedText(textKey("quick_command.switch_profile.usage"));
    // Built from the keyword, so "stop" gives "/stop" in every language.
    return u'/' + quickCommandKeyword(kind);
}

QString quickCommandSymbol(QuickCommandKind kind)
{
    return QString::fromLatin1(textsOf(kind).symbol);
}

std::optional<QuickCommandWindow> quickCommandWindow(QuickCommandKind kind)
{
    return textsOf(kind).window;
}
