#include "AddFieldRowLook.h"

#include "SemanticColors.h"
#include "text/ColorHelpers.h"

namespace {

constexpr double darkFillOpacity = 0.08;
constexpr double lightFillOpacity = 0.05;
constexpr double borderOpacity = 0.45;

} // namespace

bool AddFieldRowLook::canAdd(const QString &text)
{
    // trimmed() also drops line breaks: a lone line break would otherwise add a blank name.
    return !text.trimmed().isEmpty();
}

AddFieldRowLook AddFieldRowLook::resolve(const Theme &theme, ColorScheme scheme, bool canAdd)
{
    return {withOpacity(theme.accent, scheme == ColorScheme::dark ? darkFillOpacity : lightFillOpacity),
            withOpacity(theme.accent, borderOpacity),
            canAdd ? theme.readableAccent(scheme) : SemanticColors::of(scheme).secondaryLabel};
}
