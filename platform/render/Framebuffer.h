#pragma once

// A screen's pixels. The framebuffer is an ARGB32 surface (premultiplied,
// native-endian 32-bit words) of the screen's size in points times its scale.
// It is kept across frames: clear() or draw a full-screen root to start a
// frame, then draw each window root in order over what is there.
// Not thread-safe; one thread draws into one framebuffer at a time.

#include "platform/render/Types.h"

#include <cstdint>
#include <string>
#include <vector>

typedef struct _cairo_surface cairo_surface_t;

namespace render {

struct Node;

struct Screen {
    double width = 390, height = 844, scale = 3;
};

class Framebuffer {
public:
    // A screen with a non-finite, non-positive or huge size or scale gets a 1x1 pixel buffer.
    explicit Framebuffer(const Screen&);
    ~Framebuffer();
    Framebuffer(const Framebuffer&) = delete;
    Framebuffer& operator=(const Framebuffer&) = delete;

    const Screen& screen() const { return m_screen; }

    void clear(Color = { 0, 0, 0, 1 });
    // Draws a root (a window, in screen points) over what is there.
    void draw(const Node& root);
    // Starts a frame with its bottom root: as clear() then draw(), but
    // without the clear when the root paints every pixel opaquely itself.
    void drawFirst(const Node& root);
    // Draws a frame of window roots, bottom first: drawFirst() the first,
    // draw() the others; clear() alone when there are none.
    void drawFrame(const std::vector<Node>& roots);
    // Draws a frame again over the last one, which was drawn from `before`
    // (by drawFrame or redrawFrame): only the pixels where the two can differ
    // (Damage.h) are cleared and painted, to the same picture as drawFrame.
    void redrawFrame(const std::vector<Node>& before, const std::vector<Node>& after);
    // Whether anything drawn since the last clear moves with time alone (a
    // scrolling marquee), so that drawing again would give another picture.
    bool showsScrollingText() const { return m_showsScrollingText; }

    bool writePNG(const std::string& hostPath) const;
    // The pixels as they are, uncompressed, for another process of the same
    // machine to show at once (render::loadPixels reads them back): a
    // header "TVPX", the width, the height and the stride in pixels'
    // native-endian 32-bit words, then the rows.
    bool writePixels(const std::string& hostPath) const;
    std::vector<std::uint8_t> encodePNG() const;

    const std::uint8_t* pixels() const;
    int stride() const;
    int pixelWidth() const;
    int pixelHeight() const;

    // The straight colour of the pixel under a point; transparent outside the screen.
    Color pixelAt(double xPoints, double yPoints) const;

    cairo_surface_t* surface() const { return m_surface; }

private:
    void fill(std::uint32_t pixel, int x0, int y0, int x1, int y1);

    Screen m_screen;
    cairo_surface_t* m_surface { nullptr };
    bool m_showsScrollingText { false };
};

}
