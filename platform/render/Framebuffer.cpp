/*
 * Keeps a screen-sized Cairo ARGB32 surface and paints frames of node roots into it through
 * Painter. A whole frame is clear or drawFirst followed by draw for each further root. redrawFrame
 * asks Damage for the changed pixels, blacks them out and repaints every root clipped to them.
 * m_showsScrollingText collects what each painter reports and is reset by every clear.
 */
#include "platform/render/Framebuffer.h"

#include "platform/render/Damage.h"
#include "platform/render/Node.h"
#include "platform/render/Painter.h"

#include <cairo.h>

#include <algorithm>
#include <fstream>
#include <cmath>

namespace render {

namespace {

// Example: 390 points at scale 3 give 1170 pixels. Non-finite counts, counts under 1 and counts
// over this limit all fall back to 1.
constexpr int maxPixels = 16384;

int pixelCount(double points, double scale)
{
    double pixels = std::round(points * scale);
    if (!std::isfinite(pixels) || pixels < 1 || pixels > maxPixels)
        return 1;
    return int(pixels);
}

double unit(double value)
{
    // NaN and infinities become 0.
    return std::isfinite(value) ? std::clamp(value, 0.0, 1.0) : 0.0;
}

cairo_status_t appendBytes(void* closure, const unsigned char* data, unsigned int length)
{
    // Cairo's PNG stream writer: the closure is the output byte vector.
    static_cast<std::vector<std::uint8_t>*>(closure)->insert(static_cast<std::vector<std::uint8_t>*>(closure)->end(), data, data + length);
    return CAIRO_STATUS_SUCCESS;
}

}

Framebuffer::Framebuffer(const Screen& screen)
    : m_screen(screen)
{
    // A scale outside (0, 16] becomes 1 before it sizes the surface.
    if (!std::isfinite(m_screen.scale) || m_screen.scale <= 0 || m_screen.scale > 16)
        m_screen.scale = 1;
    m_surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, pixelCount(screen.width, m_screen.scale),
        pixelCount(screen.height, m_screen.scale));
    clear();
}

Framebuffer::~Framebuffer()
{
    cairo_surface_destroy(m_surface);
}

void Framebuffer::clear(Color color)
{
    m_showsScrollingText = false;
    double a = unit(color.a);
    auto channel = [a](double value) { return std::uint32_t(std::lround(unit(value) * a * 255)); };
    // Channels are premultiplied by alpha. Example: red at alpha 0.5 gives lround(127.5) = 128 for
    // both alpha and red, so the word is 0x80800000.
    std::uint32_t pixel = (std::uint32_t(std::lround(a * 255)) << 24) | (channel(color.r) << 16) | (channel(color.g) << 8) | channel(color.b);
    fill(pixel, 0, 0, pixelWidth(), pixelHeight());
}

void Framebuffer::fill(std::uint32_t pixel, int x0, int y0, int x1, int y1)
{
    // The flush comes before the data is written by hand, and mark_dirty tells Cairo afterwards
    // that the pixels changed.
    cairo_surface_flush(m_surface);
    std::uint8_t* data = cairo_image_surface_get_data(m_surface);
    int stride = cairo_image_surface_get_stride(m_surface);
    for (int y = y0; y < y1; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(data + std::size_t(y) * stride);
        std::fill(row + x0, row + x1, pixel);
    }
    cairo_surface_mark_dirty(m_surface);
}

void Framebuffer::draw(const Node& root)
{
    Painter painter(m_surface, m_screen.scale);
    painter.paintRoot(root);
    // Once set, the flag stays set until the next clear.
    m_showsScrollingText = m_showsScrollingText || painter.drewScrollingText();
    cairo_surface_flush(m_surface);
}

void Framebuffer::drawFirst(const Node& root)
{
    // A covering root hides everything beneath, so the clear can be skipped; the flag is still
    // reset as a clear would.
    if (Painter(m_surface, m_screen.scale).coversTarget(root))
        m_showsScrollingText = false;
    else
        clear();
    draw(root);
}

void Framebuffer::drawFrame(const std::vector<Node>& roots)
{
    if (roots.empty()) {
        clear();
        return;
    }
    drawFirst(roots.front());
    for (std::size_t i = 1; i < roots.size(); ++i)
        draw(roots[i]);
}

void Framebuffer::redrawFrame(const std::vector<Node>& before, const std::vector<Node>& after)
{
    Painter::Box damage = damagedPixels(Painter(m_surface, m_screen.scale), before, after);
    // Nothing changed: the picture, and whether text scrolls in it, stay.
    if (damage.isEmpty())
        return;
    // The damage is already made of whole pixels, so these casts are exact.
    const int x0 = int(damage.x0), y0 = int(damage.y0), x1 = int(damage.x1), y1 = int(damage.y1);
    // Damage covering the whole target is simply a full frame.
    if (x0 == 0 && y0 == 0 && x1 == pixelWidth() && y1 == pixelHeight()) {
        drawFrame(after);
        return;
    }
    // Opaque black beneath, as a frame drawn from the start has wherever its
    // bottom root does not paint every pixel itself (where it does, what
    // lies beneath does not show).
    fill(0xff000000, x0, y0, x1, y1);
    m_showsScrollingText = false;
    for (const Node& root : after) {
        Painter painter(m_surface, m_screen.scale);
        // Each root is painted only within the damaged box.
        painter.clipTo(damage);
        painter.paintRoot(root);
        m_showsScrollingText = m_showsScrollingText || painter.drewScrollingText();
    }
    cairo_surface_flush(m_surface);
}

bool Framebuffer::writePNG(const std::string& hostPath) const
{
    return cairo_surface_write_to_png(m_surface, hostPath.c_str()) == CAIRO_STATUS_SUCCESS;
}

bool Framebuffer::writePixels(const std::string& hostPath) const
{
    cairo_surface_flush(m_surface);
    // Four native-endian words: the magic word that loadPixels checks, then the width, the height
    // and the stride.
    std::uint32_t header[4] { 0x58505654, std::uint32_t(pixelWidth()), std::uint32_t(pixelHeight()), std::uint32_t(stride()) };
    std::ofstream file(hostPath, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(header), sizeof header);
    file.write(reinterpret_cast<const char*>(pixels()), std::streamsize(std::size_t(stride()) * std::size_t(pixelHeight())));
    file.close();
    // The stream state after close reflects any failed write or close.
    return bool(file);
}

std::vector<std::uint8_t> Framebuffer::encodePNG() const
{
    std::vector<std::uint8_t> bytes;
    if (cairo_surface_write_to_png_stream(m_surface, appendBytes, &bytes) != CAIRO_STATUS_SUCCESS)
        return {};
    return bytes;
}

const std::uint8_t* Framebuffer::pixels() const
{
    return cairo_image_surface_get_data(m_surface);
}

int Framebuffer::stride() const
{
    return cairo_image_surface_get_stride(m_surface);
}

int Framebuffer::pixelWidth() const
{
    return cairo_image_surface_get_width(m_surface);
}

int Framebuffer::pixelHeight() const
{
    return cairo_image_surface_get_height(m_surface);
}

Color Framebuffer::pixelAt(double xPoints, double yPoints) const
{
    double x = std::floor(xPoints * m_screen.scale), y = std::floor(yPoints * m_screen.scale);
    // Written negated so that NaN coordinates also return transparent.
    if (!(x >= 0 && y >= 0 && x < pixelWidth() && y < pixelHeight()))
        return {};
    auto pixel = *reinterpret_cast<const std::uint32_t*>(pixels() + std::size_t(y) * stride() + std::size_t(x) * 4);
    double a = (pixel >> 24) / 255.0;
    // Transparent pixels return early, which also avoids dividing by zero below.
    if (a == 0)
        return {};
    // Un-premultiplies each channel; min caps rounding that would go past 1. Example: 0x80800000
    // gives a = 128/255 and red exactly 1.
    auto channel = [&](int shift) { return std::min(1.0, ((pixel >> shift) & 0xff) / 255.0 / a); };
    return { channel(16), channel(8), channel(0), a };
}

}
