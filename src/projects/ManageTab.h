#pragma once

#include "text/RawValueEnum.h"

#include <QString>

// The tabs of the projects window, in their order in the tab bar.
enum class ManageTab { clients, projects };

template <>
struct RawValues<ManageTab> {
    static constexpr std::array cases{
        std::pair{ManageTab::clients, "clients"},
        std::pair{ManageTab::projects, "projects"},
    };
};

// The tab's localized title.
QString manageTabTitle(ManageTab tab);
// The tab's symbol name.
QString manageTabSymbol(ManageTab tab);
