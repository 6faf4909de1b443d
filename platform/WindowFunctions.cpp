/*
 * X11 helpers for borderless dialogs and for fast drawing. Two of them set the Motif hints and
 * bring back a minimised modal window. putPixels blits RGB32 pictures through a pixmap kept on the
 * server. One static Target caches the last window drawn to; a new window frees the old graphics
 * contexts and pixmap, checks the visual with takesRgb32 and makes two graphics contexts. A change
 * of picture size makes a new pixmap and sends the whole picture. Each call may first scroll the
 * pixmap, then uploads the changed parts through putPart in bands that fit one request, and copies
 * their union onto the window once.
 */
#include "platform/WindowFunctions.h"

#include <QEvent>
#include <QGuiApplication>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QTimer>
#include <QWidget>

#include <algorithm>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>
#include <xcb/xcb.h>

void allowOnlyMoveAndClose(QWidget* window)
{
    // The native interface is null when the application does not run on the xcb platform.
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (x11 == nullptr || x11->connection() == nullptr)
        return;
    xcb_connection_t* connection = x11->connection();
    static constexpr char name[] = "_MOTIF_WM_HINTS";
    // This is a round trip to the server; only_if_exists = 0 makes the atom if it does not exist
    // yet.
    xcb_intern_atom_reply_t* atom =
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, std::strlen(name), name), nullptr);
    if (atom == nullptr)
        return;
    // flags (functions and decorations given), functions (move, close),
    // decorations (none), input mode, status.
    constexpr std::uint32_t functionsAndDecorations = 1 | 2;
    constexpr std::uint32_t moveAndClose = 4 | 32;
    // Five 32-bit words in the order given above; by the Motif convention, the property's type is
    // the hints atom itself.
    const std::array<std::uint32_t, 5> hints{functionsAndDecorations, moveAndClose, 0, 0, 0};
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, static_cast<xcb_window_t>(window->winId()), atom->atom,
                        atom->atom, 32, hints.size(), hints.data());
    // xcb allocates replies with malloc, so free releases them.
    std::free(atom);
    // The flush makes the property reach the server before the window is mapped.
    xcb_flush(connection);
}

void undoMinimise(QWidget* window, const QEvent* event)
{
    if (event->type() != QEvent::WindowStateChange || !window->isMinimized())
        return;
    // After the window manager has finished minimising.
    QTimer::singleShot(0, window, [window] {
        // The state is checked again because the window may have been hidden or restored in the
        // meantime.
        if (window->isVisible() && window->isMinimized()) {
            window->showNormal();
            window->raise();
            window->activateWindow();
        }
    });
}

namespace {

// What putPixels needs of one window, looked up once, and the server's
// copy of the picture last put there.
struct Target {
    xcb_connection_t* connection = nullptr;
    xcb_window_t window = 0;
    xcb_gcontext_t gc = 0;
    bool usable = false;
    xcb_pixmap_t copy = 0;
    // The server validates a graphics context again whenever it is used on
    // another drawable: the copy has one of its own.
    xcb_gcontext_t copyGc = 0;
    int copyWidth = 0;
    int copyHeight = 0;
    // A part narrower than the picture is packed here first.
    std::vector<std::uint32_t> packed;
};

// Whether the window's pixels are 32-bit little-endian words of 8-bit red,
// green and blue, the layout of QImage::Format_RGB32.
bool takesRgb32(xcb_connection_t* connection, xcb_window_t window)
{
    const xcb_setup_t* setup = xcb_get_setup(connection);
    // The pixel words are sent as they lie in QImage's memory, so the server must read images
    // least significant byte first.
    if (setup->image_byte_order != XCB_IMAGE_ORDER_LSB_FIRST)
        return false;
    xcb_get_geometry_reply_t* geometry =
        xcb_get_geometry_reply(connection, xcb_get_geometry(connection, window), nullptr);
    xcb_get_window_attributes_reply_t* attributes =
        xcb_get_window_attributes_reply(connection, xcb_get_window_attributes(connection, window), nullptr);
    // A failed reply leaves this false; both replies are freed below in any case.
    bool usable = geometry != nullptr && attributes != nullptr && geometry->depth == 24;
    if (usable) {
        bool format = false;
        for (auto it = xcb_setup_pixmap_formats_iterator(setup); it.rem > 0; xcb_format_next(&it))
            format = format || (it.data->depth == 24 && it.data->bits_per_pixel == 32 && it.data->scanline_pad == 32);
        bool visual = false;
        for (auto screen = xcb_setup_roots_iterator(setup); screen.rem > 0; xcb_screen_next(&screen)) {
            for (auto depth = xcb_screen_allowed_depths_iterator(screen.data); depth.rem > 0; xcb_depth_next(&depth)) {
                for (auto v = xcb_depth_visuals_iterator(depth.data); v.rem > 0; xcb_visualtype_next(&v)) {
                    // The window's visual must be true colour with masks matching QImage's
                    // 0x00RRGGBB words.
                    if (v.data->visual_id == attributes->visual)
                        visual = v.data->_class == XCB_VISUAL_CLASS_TRUE_COLOR && v.data->red_mask == 0xFF0000u &&
                                 v.data->green_mask == 0xFF00u && v.data->blue_mask == 0xFFu;
                }
            }
        }
        usable = format && visual;
    }
    std::free(geometry);
    std::free(attributes);
    return usable;
}

} // namespace

namespace {

void putPart(Target& target, const QImage& picture, const QRect& part)
{
    xcb_connection_t* connection = target.connection;
    const auto width = static_cast<std::size_t>(part.width());
    const std::uint32_t* pixels = nullptr;
    std::size_t stride = 0;
    if (part.width() == picture.width()) {
        // A full-width part starts at x = 0, so its rows are sent straight from the picture,
        // stride apart.
        pixels = reinterpret_cast<const std::uint32_t*>(picture.constScanLine(part.y()));
        stride = static_cast<std::size_t>(picture.bytesPerLine()) / 4;
    } else {
        // A narrower part is copied row by row so that its rows lie back to back: a part 10 wide
        // and 3 high becomes 30 contiguous words.
        target.packed.resize(width * static_cast<std::size_t>(part.height()));
        for (int y = 0; y < part.height(); ++y)
            std::memcpy(&target.packed[static_cast<std::size_t>(y) * width],
                        reinterpret_cast<const std::uint32_t*>(picture.constScanLine(part.y() + y)) + part.x(),
                        width * 4);
        pixels = target.packed.data();
        stride = width;
    }
    // Large parts go in bands of rows that fit in one request.
    constexpr std::size_t requestHeader = 32;
    // The maximum request length is given in four-byte units. At 65535 units that is 262140 bytes,
    // minus 32 gives 262108, so rows 1000 pixels wide go 65 to a band.
    const std::size_t requestBytes = xcb_get_maximum_request_length(connection) * std::size_t{4} - requestHeader;
    // At least one row per band, even when a single row would exceed the limit.
    const int band = static_cast<int>(std::max<std::size_t>(1, requestBytes / (stride * 4)));
    for (int y = 0; y < part.height(); y += band) {
        const int rows = std::min(band, part.height() - y);
        // The image is drawn into the server-side pixmap, not the window; the window is updated
        // from the pixmap afterwards.
        xcb_put_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, target.copy, target.copyGc,
                      static_cast<std::uint16_t>(stride), static_cast<std::uint16_t>(rows),
                      static_cast<std::int16_t>(part.x()), static_cast<std::int16_t>(part.y() + y), 0, 24,
                      static_cast<std::uint32_t>(stride * 4 * static_cast<std::size_t>(rows)),
                      reinterpret_cast<const std::uint8_t*>(pixels + static_cast<std::size_t>(y) * stride));
    }
}

} // namespace

bool putPixels(QWidget* window, const QImage& picture, std::span<const QRect> parts, const QPoint& place,
               int scrolledLeft)
{
    // The application's one connection, asked for once: a frame off the GUI
    // thread would find the native interface cold every time.
    static xcb_connection_t* const connection = [] {
        const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
        return x11 != nullptr ? x11->connection() : nullptr;
    }();
    // Coordinates and sizes go into 16-bit request fields, hence the 32767 limit.
    if (connection == nullptr || window == nullptr || picture.format() != QImage::Format_RGB32 || picture.isNull() ||
        picture.width() > 32767 || picture.height() > 32767)
        return false;
    for (const QRect& part : parts) {
        // Empty parts are allowed and skipped later; any part outside the picture rejects the
        // whole call before anything is sent.
        if (!part.isEmpty() && !picture.rect().contains(part))
            return false;
    }
    // Only one window is cached, so alternating between two windows rebuilds the target on every
    // call.
    static Target target;
    const auto id = static_cast<xcb_window_t>(window->winId());
    if (target.connection != connection || target.window != id) {
        // Ids from another connection mean nothing on this one, so old resources are freed only
        // when the connection is the same.
        if (target.connection == connection) {
            for (const xcb_gcontext_t gc : {target.gc, target.copyGc}) {
                if (gc != 0)
                    xcb_free_gc(connection, gc);
            }
            if (target.copy != 0)
                xcb_free_pixmap(connection, target.copy);
        }
        target = Target{connection, id, 0, takesRgb32(connection, id), 0, 0, 0, 0, {}};
        if (target.usable) {
            const std::uint32_t noExposures = 0;
            target.gc = xcb_generate_id(connection);
            // Graphics exposures are off so that copy_area sends no GraphicsExpose or NoExpose
            // events back.
            xcb_create_gc(connection, target.gc, id, XCB_GC_GRAPHICS_EXPOSURES, &noExposures);
            target.copyGc = xcb_generate_id(connection);
            xcb_create_gc(connection, target.copyGc, id, XCB_GC_GRAPHICS_EXPOSURES, &noExposures);
        }
    }
    if (!target.usable)
        return false;
    const QRect whole = picture.rect();
    const QRect single[] = {whole};
    // A new pixmap holds undefined pixels, so the whole picture is sent and any scroll is ignored.
    if (target.copy == 0 || target.copyWidth != picture.width() || target.copyHeight != picture.height()) {
        if (target.copy != 0)
            xcb_free_pixmap(connection, target.copy);
        target.copy = xcb_generate_id(connection);
        target.copyWidth = picture.width();
        target.copyHeight = picture.height();
        xcb_create_pixmap(connection, 24, target.copy, id, static_cast<std::uint16_t>(target.copyWidth),
                          static_cast<std::uint16_t>(target.copyHeight));
        parts = single;
        scrolledLeft = 0;
    }
    QRect shown;
    // Only a scroll of 1 to width − 1 pixels is done on the server. For a picture 500 wide
    // scrolled by 20, columns 20–499 move to 0–479, and the caller's parts must cover 480–499.
    if (scrolledLeft > 0 && scrolledLeft < whole.width()) {
        // The server moves what it holds; only what scrolled in is sent.
        xcb_copy_area(connection, target.copy, target.copy, target.copyGc, static_cast<std::int16_t>(scrolledLeft), 0,
                      0, 0, static_cast<std::uint16_t>(whole.width() - scrolledLeft),
                      static_cast<std::uint16_t>(whole.height()));
        // Everything moved in the pixmap must reach the window, so the whole picture is shown.
        shown = whole;
    }
    for (const QRect& part : parts) {
        if (part.isEmpty())
            continue;
        putPart(target, picture, part);
        // This is the bounding rectangle of the parts; the columns between them come from the
        // pixmap, which already holds them.
        shown |= part;
    }
    if (!shown.isEmpty())
        xcb_copy_area(connection, target.copy, id, target.gc, static_cast<std::int16_t>(shown.x()),
                      static_cast<std::int16_t>(shown.y()), static_cast<std::int16_t>(place.x() + shown.x()),
                      static_cast<std::int16_t>(place.y() + shown.y()), static_cast<std::uint16_t>(shown.width()),
                      static_cast<std::uint16_t>(shown.height()));
    // True only means the requests were sent; replies and errors are not checked.
    xcb_flush(connection);
    return true;
}
