#pragma once

#include "SteadyReading.h"
#include "XServerProbe.h"

#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <QString>
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <optional>
#include <qguiapplication_platform.h>
#include <utility>
#include <xcb/xcb.h>

// The window manager's frame around `window` as it shows on the screen: its ancestor just below
// the root window (the window itself where nothing frames it).
inline std::optional<QRect> shownFrame(const XServerProbe &server, quint32 window)
{
    xcb_connection_t *connection = qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
    for (int depth = 0; window && depth < 8; ++depth) {
        xcb_query_tree_reply_t *tree = xcb_query_tree_reply(connection, xcb_query_tree(connection, window), nullptr);
        if (!tree)
            return std::nullopt;
        const bool top = tree->parent == tree->root;
        const quint32 parent = tree->parent;
        std::free(tree);
        if (top)
            return server.viewableRect(window);
        window = parent;
    }
    return std::nullopt;
}

// The frames of a window and of the dialog over it once both rest where the user sees them.
inline std::optional<std::pair<QRect, QRect>> shownFrames(XServerProbe &server, quint32 owner,
                                                          const std::function<quint32()> &dialog)
{
    return waitForSteady([&]() -> std::optional<std::pair<QRect, QRect>> {
        server.catchUp();
        const auto ownerFrame = shownFrame(server, owner);
        const quint32 dialogWindow = dialog();
        const auto dialogFrame = dialogWindow ? shownFrame(server, dialogWindow) : std::nullopt;
        if (!ownerFrame || !dialogFrame)
            return std::nullopt;
        return std::pair(*ownerFrame, *dialogFrame);
    });
}

inline QString describeRect(const QRect &rect)
{
    return QStringLiteral("%1,%2 %3×%4").arg(rect.x()).arg(rect.y()).arg(rect.width()).arg(rect.height());
}

// Why the dialog's frame is not centred over its window's frame, or as near that as keeps it whole
// inside the screen's available area; empty when it is.
inline QString offCentre(const QRect &ownerFrame, const QRect &dialogFrame)
{
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    const QString where = QStringLiteral("The dialog's frame is at %1 over its window's frame at %2 on %3")
                              .arg(describeRect(dialogFrame), describeRect(ownerFrame), describeRect(available));
    if (!available.contains(dialogFrame))
        return where;
    // Twice the coordinates, so that an odd size is no half pixel off.
    const auto nearest = [](int ownerStart, int ownerLength, int length, int areaStart, int areaLength) {
        return std::clamp(ownerStart * 2 + ownerLength - length, areaStart * 2, (areaStart + areaLength - length) * 2);
    };
    const QPoint off =
        dialogFrame.topLeft() * 2
        - QPoint(nearest(ownerFrame.x(), ownerFrame.width(), dialogFrame.width(), available.x(), available.width()),
                 nearest(ownerFrame.y(), ownerFrame.height(), dialogFrame.height(), available.y(), available.height()));
    return std::abs(off.x()) <= 2 && std::abs(off.y()) <= 2 ? QString() : where;
}
