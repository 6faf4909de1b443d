#include "platform/WindowFunctions.h"

#include <QEvent>
#include <QGuiApplication>
#include <QTimer>
#include <QWidget>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <xcb/xcb.h>

void allowOnlyMoveAndClose(QWidget* window)
{
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (x11 == nullptr || x11->connection() == nullptr)
        return;
    xcb_connection_t* connection = x11->connection();
    static constexpr char name[] = "_MOTIF_WM_HINTS";
    xcb_intern_atom_reply_t* atom =
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, std::strlen(name), name), nullptr);
    if (atom == nullptr)
        return;
    // flags (functions and decorations given), functions (move, close),
    // decorations (none), input mode, status.
    constexpr std::uint32_t functionsAndDecorations = 1 | 2;
    constexpr std::uint32_t moveAndClose = 4 | 32;
    const std::array<std::uint32_t, 5> hints{functionsAndDecorations, moveAndClose, 0, 0, 0};
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, static_cast<xcb_window_t>(window->winId()), atom->atom,
                        atom->atom, 32, hints.size(), hints.data());
    std::free(atom);
    xcb_flush(connection);
}

void undoMinimise(QWidget* window, const QEvent* event)
{
    if (event->type() != QEvent::WindowStateChange || !window->isMinimized())
        return;
    // After the window manager has finished minimising.
    QTimer::singleShot(0, window, [window] {
        if (window->isVisible() && window->isMinimized()) {
            window->showNormal();
            window->raise();
            window->activateWindow();
        }
    });
}
