#pragma once

#include <Qt>
#include <optional>

// How a scrolling area shows its scroll bars: overlay bars that appear while scrolling and lie over
// the content, or classic ones beside it.
enum class ScrollerStyle { overlay, legacy };

// The scroll bar policies that carry out a choice. The vertical bar follows `showsVertical` (none
// leaves it, false hides it, true shows it when needed); classic bars hide when not needed, so a
// bar shown always becomes one shown when needed.
struct NativeScrollbarChoice {
    ScrollerStyle style = ScrollerStyle::overlay;
    std::optional<bool> showsVertical;

    struct Policies {
        Qt::ScrollBarPolicy horizontal;
        Qt::ScrollBarPolicy vertical;
        bool operator==(const Policies &) const = default;
    };
    Policies policies(const Policies &current) const;

    bool operator==(const NativeScrollbarChoice &) const = default;
};
