#pragma once

// Decoded images. An Image is immutable once made and shared by everything
// that shows it; its pixels are premultiplied ARGB32 in a Cairo surface.
// Decoding never throws and never aborts: a missing, unreadable, corrupt or
// absurdly large file gives null.

#include "platform/render/Types.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

typedef struct _cairo_surface cairo_surface_t;

namespace render {

struct Image {
    // Takes over one reference to an ARGB32 image surface.
    explicit Image(cairo_surface_t*);
    ~Image();
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;

    cairo_surface_t* surface() const { return m_surface; }
    int width() const;
    int height() const;
    // Premultiplied ARGB32 words, stride() bytes a row.
    const std::uint8_t* data() const;
    int stride() const;

private:
    cairo_surface_t* m_surface;
};

std::shared_ptr<const Image> loadPNG(const std::string& hostPath);
std::shared_ptr<const Image> decodePNG(const void* data, std::size_t size);
// Pixels written by Framebuffer::writePixels; null for a file that is not one.
std::shared_ptr<const Image> loadPixels(const std::string& hostPath);

// From straight (not premultiplied) RGBA bytes, 4 per pixel, rows packed.
std::shared_ptr<const Image> imageFromRGBA(int width, int height, const std::uint8_t* rgba);

// In pixels.
Size imageSize(const Image&);

// Images larger than this in either direction are refused rather than decoded.
inline constexpr int maxImageDimension = 8192;

}
