/*
 * Turns PNG data, files written by Framebuffer::writePixels, and straight RGBA bytes into shared
 * immutable Images backed by ARGB32 Cairo surfaces. PNG input is checked for its signature, IHDR
 * chunk and dimensions before Cairo decodes it from memory through readChunk, and asARGB32
 * converts any other format. Images own one surface reference each and release it when destroyed.
 */
#include "platform/render/Image.h"

#include "platform/render/CairoHandles.h"

#include <cairo.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

namespace render {

namespace {

constexpr std::uint8_t pngSignature[8] = { 0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n' };
// 256 << 20 bytes, that is 256 MiB.
constexpr std::uintmax_t maxFileSize = 256u << 20;

std::uint32_t readBigEndian32(const std::uint8_t* p)
{
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | std::uint32_t(p[3]);
}

// Checks the signature and the declared size before the decoder allocates anything.
bool plausiblePNG(const std::uint8_t* data, std::size_t size)
{
    // 33 bytes is the 8-byte signature plus a complete IHDR chunk: length, type, 13 data bytes and
    // CRC.
    if (size < 33 || std::memcmp(data, pngSignature, sizeof pngSignature) != 0)
        return false;
    if (std::memcmp(data + 12, "IHDR", 4) != 0)
        return false;
    // Width and height are the first two big-endian words of IHDR's data.
    std::uint32_t width = readBigEndian32(data + 16);
    std::uint32_t height = readBigEndian32(data + 20);
    return width > 0 && height > 0 && width <= std::uint32_t(maxImageDimension) && height <= std::uint32_t(maxImageDimension);
}

struct Reader {
    const std::uint8_t* data;
    std::size_t size;
    std::size_t offset = 0;
};

cairo_status_t readChunk(void* closure, unsigned char* out, unsigned int length)
{
    auto* reader = static_cast<Reader*>(closure);
    // Written as a subtraction so the check cannot overflow; offset never passes size.
    if (reader->size - reader->offset < length)
        return CAIRO_STATUS_READ_ERROR;
    std::memcpy(out, reader->data + reader->offset, length);
    reader->offset += length;
    return CAIRO_STATUS_SUCCESS;
}

// Every image is kept as ARGB32, so masks and tints treat them alike.
CairoSurface asARGB32(CairoSurface surface)
{
    if (cairo_image_surface_get_format(surface.get()) == CAIRO_FORMAT_ARGB32)
        return surface;
    CairoSurface converted(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, cairo_image_surface_get_width(surface.get()),
        cairo_image_surface_get_height(surface.get())));
    CairoContext cr(cairo_create(converted.get()));
    cairo_set_source_surface(cr.get(), surface.get(), 0, 0);
    // SOURCE copies the pixels, alpha included, instead of blending them over the new surface.
    cairo_set_operator(cr.get(), CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr.get());
    if (cairo_surface_status(converted.get()) != CAIRO_STATUS_SUCCESS)
        return nullptr;
    return converted;
}

}

Image::Image(cairo_surface_t* surface)
    : m_surface(surface)
{
}

Image::~Image()
{
    cairo_surface_destroy(m_surface);
}

int Image::width() const
{
    return cairo_image_surface_get_width(m_surface);
}

int Image::height() const
{
    return cairo_image_surface_get_height(m_surface);
}

const std::uint8_t* Image::data() const
{
    return cairo_image_surface_get_data(m_surface);
}

int Image::stride() const
{
    return cairo_image_surface_get_stride(m_surface);
}

Size imageSize(const Image& image)
{
    return { double(image.width()), double(image.height()) };
}

std::shared_ptr<const Image> decodePNG(const void* data, std::size_t size)
{
    if (!data || !plausiblePNG(static_cast<const std::uint8_t*>(data), size))
        return nullptr;
    Reader reader { static_cast<const std::uint8_t*>(data), size };
    CairoSurface surface(cairo_image_surface_create_from_png_stream(readChunk, &reader));
    // Cairo reports a failed decode as an error surface, not as null, so the status is checked.
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS)
        return nullptr;
    surface = asARGB32(std::move(surface));
    if (!surface)
        return nullptr;
    // release hands the single surface reference over to the Image.
    return std::make_shared<const Image>(surface.release());
}

std::shared_ptr<const Image> loadPNG(const std::string& hostPath)
{
    std::error_code error;
    // The error_code overloads report failures instead of throwing.
    if (hostPath.empty() || !std::filesystem::is_regular_file(hostPath, error))
        return nullptr;
    std::uintmax_t size = std::filesystem::file_size(hostPath, error);
    // The size is checked before the buffer is allocated.
    if (error || size > maxFileSize)
        return nullptr;
    std::ifstream file(hostPath, std::ios::binary);
    std::vector<char> bytes(size);
    if (!file.read(bytes.data(), std::streamsize(size)))
        return nullptr;
    return decodePNG(bytes.data(), bytes.size());
}

std::shared_ptr<const Image> loadPixels(const std::string& hostPath)
{
    std::ifstream file(hostPath, std::ios::binary);
    std::uint32_t header[4] {};
    if (!file.read(reinterpret_cast<char*>(header), sizeof header) || header[0] != 0x58505654)
        return nullptr;
    if (header[1] == 0 || header[2] == 0 || header[1] > std::uint32_t(maxImageDimension) || header[2] > std::uint32_t(maxImageDimension))
        return nullptr;
    int width = int(header[1]), height = int(header[2]);
    // The stride must equal Cairo's own stride for the width, so the rows can be read straight
    // into the surface's data.
    if (header[3] != std::uint32_t(cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, width)))
        return nullptr;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS || cairo_image_surface_get_stride(surface) != int(header[3])) {
        cairo_surface_destroy(surface);
        return nullptr;
    }
    // The surface is flushed before its data is overwritten directly and marked dirty afterwards.
    cairo_surface_flush(surface);
    std::streamsize bytes = std::streamsize(std::size_t(header[3]) * std::size_t(height));
    // Trailing bytes after the rows reject the file, as a short file does.
    if (!file.read(reinterpret_cast<char*>(cairo_image_surface_get_data(surface)), bytes) || file.peek() != std::ifstream::traits_type::eof()) {
        cairo_surface_destroy(surface);
        return nullptr;
    }
    cairo_surface_mark_dirty(surface);
    return std::make_shared<Image>(surface);
}

std::shared_ptr<const Image> imageFromRGBA(int width, int height, const std::uint8_t* rgba)
{
    if (!rgba || width <= 0 || height <= 0 || width > maxImageDimension || height > maxImageDimension)
        return nullptr;
    CairoSurface surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS)
        return nullptr;
    cairo_surface_flush(surface.get());
    unsigned char* pixels = cairo_image_surface_get_data(surface.get());
    int stride = cairo_image_surface_get_stride(surface.get());
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(pixels + std::size_t(y) * stride);
        for (int x = 0; x < width; ++x) {
            const std::uint8_t* p = rgba + (std::size_t(y) * width + x) * 4;
            std::uint32_t a = p[3];
            // Rounded premultiply. Example: c = 255 at a = 128 gives (32640 + 127) / 255 = 128.
            auto premultiply = [a](std::uint32_t c) { return (c * a + 127) / 255; };
            // The R, G, B bytes move into bits 16, 8 and 0 of the ARGB word.
            row[x] = (a << 24) | (premultiply(p[0]) << 16) | (premultiply(p[1]) << 8) | premultiply(p[2]);
        }
    }
    cairo_surface_mark_dirty(surface.get());
    return std::make_shared<const Image>(surface.release());
}

}
