#include "X11HotKeyRegistrar.h"

#include "DesktopSession.h"

#include <QGuiApplication>
#include <QVarLengthArray>
#include <qguiapplication_platform.h>

#include <cstdlib>
#include <memory>
#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

namespace {

constexpr quint32 storedSuper = 0x100;
constexpr quint32 storedShift = 0x200;
constexpr quint32 storedAlt = 0x800;
constexpr quint32 storedControl = 0x1000;

constexpr xcb_keysym_t numLockSym = 0xff7f;
constexpr xcb_keysym_t superLeftSym = 0xffeb;
constexpr xcb_keysym_t altLeftSym = 0xffe9;

// Modifier state bits only (the rest are pointer buttons).
constexpr quint16 modifierBits = 0xff;

// How often the server's keyboard state is read while a grabbed key is held: a release that went
// to another client is noticed within this.
constexpr int heldCheckMs = 40;

template <typename T>
struct FreeDeleter {
    void operator()(T *pointer) const { std::free(pointer); }
};
template <typename T>
using XcbReply = std::unique_ptr<T, FreeDeleter<T>>;

// The modifier bit whose keys include one that types `symbol`; 0 when none does.
quint16 modifierOf(xcb_key_symbols_t *symbols, const xcb_get_modifier_mapping_reply_t *mapping, xcb_keysym_t symbol)
{
    const XcbReply<xcb_keycode_t> codes(xcb_key_symbols_get_keycode(symbols, symbol));
    if (!codes)
        return 0;
    const xcb_keycode_t *mapped = xcb_get_modifier_mapping_keycodes(mapping);
    const int perModifier = mapping->keycodes_per_modifier;
    for (int modifier = 0; modifier < 8; ++modifier) {
        for (int slot = 0; slot < perModifier; ++slot) {
            const xcb_keycode_t code = mapped[modifier * perModifier + slot];
            for (const xcb_keycode_t *wanted = codes.get(); code != 0 && *wanted != XCB_NO_SYMBOL; ++wanted) {
                if (*wanted == code)
                    return quint16(1u << modifier);
            }
        }
    }
    return 0;
}

} // namespace

X11HotKeyRegistrar::X11HotKeyRegistrar(QObject *parent) : HotKeyRegistrar(parent)
{
    const auto *x11 = DesktopSession::isX11() ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t *connection = x11 ? x11->connection() : nullptr;
    if (!connection)
        return;
    const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    if (!screen)
        return;
    m_connection = connection;
    m_root = screen->root;
    readModifierMapping();
    m_heldCheck.setInterval(heldCheckMs);
    connect(&m_heldCheck, &QTimer::timeout, this, &X11HotKeyRegistrar::checkHeldKeys);
    qGuiApp->installNativeEventFilter(this);
}

X11HotKeyRegistrar::~X11HotKeyRegistrar()
{
    if (!isSupported())
        return;
    for (Grab &grab : m_grabs)
        ungrab(grab);
    if (qGuiApp)
        qGuiApp->removeNativeEventFilter(this);
}

HotKeyRegistrar::Result X11HotKeyRegistrar::registerKey(quint32 id, quint32 keyCode, quint32 modifiers)
{
    unregisterKey(id);
    if (!isSupported())
        return Result::unsupported;
    // X11 keycodes run from 8 to 255; anything else cannot be grabbed.
    if (keyCode < 8 || keyCode > 255)
        return Result::inUse;
    Grab grab{quint8(keyCode), modifiers, x11Modifiers(modifiers)};
    if (!m_paused && !this->grab(grab))
        return Result::inUse;
    m_grabs.insert(id, grab);
    return Result::registered;
}

void X11HotKeyRegistrar::unregisterKey(quint32 id)
{
    auto found = m_grabs.find(id);
    if (found == m_grabs.end())
        return;
    ungrab(*found);
    m_grabs.erase(found);
}

void X11HotKeyRegistrar::setPaused(bool paused)
{
    if (paused == m_paused || !isSupported())
        return;
    m_paused = paused;
    for (Grab &grab : m_grabs) {
        if (paused)
            ungrab(grab);
        else if (!this->grab(grab))
            qInfo("Hot key: keycode %d is held by another application now", grab.keyCode);
    }
}

quint16 X11HotKeyRegistrar::x11Modifiers(quint32 stored) const
{
    quint16 result = 0;
    if (stored & storedShift)
        result |= XCB_MOD_MASK_SHIFT;
    if (stored & storedControl)
        result |= XCB_MOD_MASK_CONTROL;
    if (stored & storedAlt)
        result |= m_masks.alt;
    if (stored & storedSuper)
        result |= m_masks.super;
    return result;
}

quint16 X11HotKeyRegistrar::lockMask() const
{
    return XCB_MOD_MASK_LOCK | m_masks.numLock;
}

bool X11HotKeyRegistrar::grab(Grab &grab)
{
    // Plain, CapsLock, NumLock, both (NumLock may carry no modifier: then two of them repeat).
    const quint16 variants[] = {0, XCB_MOD_MASK_LOCK, m_masks.numLock, quint16(XCB_MOD_MASK_LOCK | m_masks.numLock)};
    QVarLengthArray<xcb_void_cookie_t, 4> cookies;
    for (const quint16 extra : variants) {
        // Without owner events: with one of the application's windows focused the press would go
        // to that window instead of the root.
        cookies.append(xcb_grab_key_checked(m_connection, 0, m_root, grab.modifiers | extra, grab.keyCode,
                                            XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
    }
    bool refused = false;
    for (const xcb_void_cookie_t cookie : cookies) {
        if (xcb_generic_error_t *error = xcb_request_check(m_connection, cookie)) {
            refused = true;
            std::free(error);
        }
    }
    grab.grabbed = true;
    grab.held = false;
    if (refused)
        ungrab(grab);
    return !refused;
}

void X11HotKeyRegistrar::ungrab(Grab &grab)
{
    if (!grab.grabbed)
        return;
    const quint16 variants[] = {0, XCB_MOD_MASK_LOCK, m_masks.numLock, quint16(XCB_MOD_MASK_LOCK | m_masks.numLock)};
    // Only this client's grabs are released; another application's stay as they are.
    for (const quint16 extra : variants)
        xcb_ungrab_key(m_connection, grab.keyCode, m_root, grab.modifiers | extra);
    xcb_flush(m_connection);
    grab.grabbed = false;
    grab.held = false;
}

void X11HotKeyRegistrar::readModifierMapping()
{
    xcb_key_symbols_t *symbols = xcb_key_symbols_alloc(m_connection);
    const XcbReply<xcb_get_modifier_mapping_reply_t> mapping(
        xcb_get_modifier_mapping_reply(m_connection, xcb_get_modifier_mapping(m_connection), nullptr));
    Masks masks;
    if (symbols && mapping) {
        masks.numLock = modifierOf(symbols, mapping.get(), numLockSym);
        masks.super = modifierOf(symbols, mapping.get(), superLeftSym);
        masks.alt = modifierOf(symbols, mapping.get(), altLeftSym);
    }
    if (symbols)
        xcb_key_symbols_free(symbols);
    // The usual places when the keymap does not say.
    if (!masks.super)
        masks.super = XCB_MOD_MASK_4;
    if (!masks.alt)
        masks.alt = XCB_MOD_MASK_1;
    m_masks = masks;
}

bool X11HotKeyRegistrar::nativeEventFilter(const QByteArray &eventType, void *message, qintptr *)
{
    if (eventType != "xcb_generic_event_t" || !message)
        return false;
    const auto *event = static_cast<const xcb_generic_event_t *>(message);
    const quint8 type = event->response_type & 0x7f;
    if (type == XCB_KEY_PRESS || type == XCB_KEY_RELEASE) {
        const auto *key = static_cast<const xcb_key_press_event_t *>(message);
        const bool press = type == XCB_KEY_PRESS;
        const bool grabbed = handleKey(press, key->detail, key->state, key->time);
        if (key->event != m_root && !(press && grabbed))
            noteKeyTime(key->detail, press, key->time);
        // On the root only the grabs report. A window of the application sees the combination only
        // while the application holds the keyboard itself: the press is the hot key all the same,
        // and a release there is the window's too.
        return key->event == m_root || (press && grabbed);
    }
    if (type == XCB_MAPPING_NOTIFY) {
        // The keyboard was remapped: the locks and modifiers may sit elsewhere now.
        const bool paused = m_paused;
        setPaused(true);
        readModifierMapping();
        for (Grab &grab : m_grabs)
            grab.modifiers = x11Modifiers(grab.storedModifiers);
        setPaused(paused);
    }
    return false;
}

bool X11HotKeyRegistrar::handleKey(bool press, quint8 keyCode, quint16 state, quint32 time)
{
    const quint16 modifiers = state & modifierBits & ~lockMask();
    bool grabbed = false;
    QVarLengthArray<quint32, 2> pressedIDs;
    for (auto it = m_grabs.begin(); it != m_grabs.end(); ++it) {
        Grab &grab = it.value();
        if (!grab.grabbed || grab.keyCode != keyCode)
            continue;
        if (!press) {
            grab.held = false;
            grab.releasedAt = time;
            grabbed = true;
            continue;
        }
        if (grab.modifiers != modifiers)
            continue;
        grabbed = true;
        // A repeat comes as another press while held, or as a release and press at the same time.
        const bool repeat = grab.held || (grab.releasedAt != 0 && grab.releasedAt == time);
        grab.held = true;
        if (!m_heldCheck.isActive())
            m_heldCheck.start();
        if (!repeat)
            pressedIDs.append(it.key());
    }
    // Reported on the next turn of the loop, not from inside the filter: Qt reads a batch of
    // events at once and passes on the window system's news (a focus change) only after the batch,
    // so a handler called here would see the focus as it was before changes the user saw happen
    // ahead of the press. It also lets a handler register anew.
    KeyStreamMark mark{time, {}};
    if (m_keysAtLastTime.first == time)
        mark.earlierAtSameTime = m_keysAtLastTime.second;
    for (const quint32 id : pressedIDs) {
        emit pressRead(id, mark);
        QMetaObject::invokeMethod(
            this, [this, id] { emit pressed(id); }, Qt::QueuedConnection);
    }
    return grabbed;
}

void X11HotKeyRegistrar::checkHeldKeys()
{
    const XcbReply<xcb_query_keymap_reply_t> keymap(
        xcb_query_keymap_reply(m_connection, xcb_query_keymap(m_connection), nullptr));
    bool held = false;
    for (Grab &grab : m_grabs) {
        if (!grab.held)
            continue;
        // Without an answer the key counts as up: a lost press is worse than a repeated one.
        const bool down = keymap && (keymap->keys[grab.keyCode / 8] & (1u << (grab.keyCode % 8)));
        grab.held = down;
        held = held || down;
    }
    if (!held)
        m_heldCheck.stop();
}

void X11HotKeyRegistrar::noteKeyTime(quint8 keyCode, bool press, quint32 time)
{
    if (m_keysAtLastTime.first != time)
        m_keysAtLastTime = {time, {}};
    m_keysAtLastTime.second.append(KeyStreamMark::Key{keyCode, press});
}
