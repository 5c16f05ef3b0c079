/*
 * Converts between PNG files and straight-RGBA Picture buffers through cairo, and compares two
 * pictures pixel by pixel over the larger of their sizes. readPicture decodes and hands the
 * surface to pictureFrom, which redraws it as ARGB32 and undoes premultiplied alpha; writePicture
 * premultiplies again and encodes. comparePictures and differencePicture both judge each position
 * through differsAt, so the pixels counted and the pixels drawn red follow one rule,
 * channelTolerance included.
 */
#include "sim/supervisor/SnapshotComparison.h"

#include "platform/render/CairoHandles.h"

#include <cairo.h>

#include <algorithm>
#include <cstdlib>

namespace sim {

namespace {

using Surface = render::CairoSurface;

// Whatever format the file decoded to, drawn into straight RGBA.
Picture pictureFrom(cairo_surface_t* decoded)
{
    Picture picture;
    picture.width = cairo_image_surface_get_width(decoded);
    picture.height = cairo_image_surface_get_height(decoded);
    // Drawing with the SOURCE operator into a fresh ARGB32 surface copies the decoded pixels as
    // they are, whatever format the PNG decoded to, so the loop below has only one layout to read.
    Surface surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, picture.width, picture.height));
    {
        render::CairoContext cr(cairo_create(surface.get()));
        cairo_set_operator(cr.get(), CAIRO_OPERATOR_SOURCE);
        cairo_set_source_surface(cr.get(), decoded, 0, 0);
        cairo_paint(cr.get());
    }
    // Cairo needs a flush before its pixel memory is read directly.
    cairo_surface_flush(surface.get());

    const unsigned char* data = cairo_image_surface_get_data(surface.get());
    int stride = cairo_image_surface_get_stride(surface.get());
    picture.rgba.resize(std::size_t(picture.width) * picture.height * 4);
    std::uint8_t* out = picture.rgba.data();
    for (int y = 0; y < picture.height; ++y) {
        // Rows are stride bytes apart, which may be more than width * 4; each pixel is one
        // native-endian 32-bit word with alpha in the top byte, so the shifts read it the same on
        // any byte order.
        const auto* row = reinterpret_cast<const std::uint32_t*>(data + std::size_t(y) * stride);
        for (int x = 0; x < picture.width; ++x, out += 4) {
            std::uint32_t word = row[x];
            unsigned alpha = word >> 24;
            auto straight = [alpha](unsigned channel) {
                // Undoes premultiplied alpha with rounding: a channel of 64 at alpha 128 gives (64
                // * 255 + 64) / 128 = 128. A fully transparent pixel keeps no colour and becomes
                // 0, and min keeps the result within a byte.
                return std::uint8_t(alpha ? std::min(255u, (channel * 255 + alpha / 2) / alpha) : 0);
            };
            out[0] = straight((word >> 16) & 0xFF);
            out[1] = straight((word >> 8) & 0xFF);
            out[2] = straight(word & 0xFF);
            out[3] = std::uint8_t(alpha);
        }
    }
    return picture;
}

bool channelsDiffer(const std::uint8_t* a, const std::uint8_t* b)
{
    for (int channel = 0; channel < 4; ++channel) {
        // The tolerance applies to each channel, alpha included: with channelTolerance 2, values
        // 100 and 102 match while 100 and 103 differ.
        if (std::abs(int(a[channel]) - int(b[channel])) > channelTolerance)
            return true;
    }
    return false;
}

bool inside(const Picture& picture, int x, int y)
{
    return x < picture.width && y < picture.height;
}

// Whether the pixel at (x, y) differs, over the larger of the two sizes.
bool differsAt(const Picture& actual, const Picture& expected, int x, int y)
{
    bool inActual = inside(actual, x, y);
    bool inExpected = inside(expected, x, y);
    // A position inside only one picture counts as differing, so a change of size alone makes the
    // pictures differ.
    if (inActual != inExpected)
        return true;
    return inActual && channelsDiffer(actual.pixel(x, y), expected.pixel(x, y));
}

}

std::optional<Picture> readPicture(const std::filesystem::path& file, std::string& error)
{
    // Cairo reports a missing or corrupt PNG through the status of the surface it returns, not
    // through a null pointer, so the status decides.
    Surface decoded(cairo_image_surface_create_from_png(file.c_str()));
    if (cairo_surface_status(decoded.get()) != CAIRO_STATUS_SUCCESS) {
        error = cairo_status_to_string(cairo_surface_status(decoded.get()));
        return std::nullopt;
    }
    return pictureFrom(decoded.get());
}

bool writePicture(const Picture& picture, const std::filesystem::path& file, std::string& error)
{
    Surface surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, picture.width, picture.height));
    // Creation fails on a size cairo cannot make, and its status string becomes the error.
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) {
        error = cairo_status_to_string(cairo_surface_status(surface.get()));
        return false;
    }
    // Cairo needs a flush before its memory is written directly and mark_dirty after, so that it
    // sees the new pixels.
    cairo_surface_flush(surface.get());
    unsigned char* data = cairo_image_surface_get_data(surface.get());
    int stride = cairo_image_surface_get_stride(surface.get());
    for (int y = 0; y < picture.height; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(data + std::size_t(y) * stride);
        for (int x = 0; x < picture.width; ++x) {
            const std::uint8_t* p = picture.pixel(x, y);
            // Premultiplies with rounding: channel 128 at alpha 128 gives (128 * 128 + 127) / 255
            // = 64, the reverse of pictureFrom's conversion.
            auto premultiplied = [alpha = unsigned(p[3])](unsigned channel) { return (channel * alpha + 127) / 255; };
            row[x] = (std::uint32_t(p[3]) << 24) | (premultiplied(p[0]) << 16) | (premultiplied(p[1]) << 8) | premultiplied(p[2]);
        }
    }
    cairo_surface_mark_dirty(surface.get());
    cairo_status_t status = cairo_surface_write_to_png(surface.get(), file.c_str());
    if (status != CAIRO_STATUS_SUCCESS) {
        error = cairo_status_to_string(status);
        return false;
    }
    return true;
}

Picture cropPicture(const Picture& picture, const PixelBox& box)
{
    Picture result;
    result.width = box.width;
    result.height = box.height;
    result.rgba.resize(std::size_t(box.width) * box.height * 4);
    for (int y = 0; y < box.height; ++y)
        std::copy_n(picture.pixel(box.x, box.y + y), std::size_t(box.width) * 4, result.rgba.data() + std::size_t(y) * box.width * 4);
    return result;
}

PictureDifference comparePictures(const Picture& actual, const Picture& expected)
{
    PictureDifference difference;
    int width = std::max(actual.width, expected.width);
    int height = std::max(actual.height, expected.height);
    // The total counts every position over the larger size, so share() is measured against that
    // area.
    difference.total = (long long)width * height;
    // The edges start past the opposite sides, and each differing pixel pulls them in: differing
    // pixels at (3,2) and (5,4) give the box {3, 2, 3, 3}.
    int left = width, top = height, right = -1, bottom = -1;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            if (!differsAt(actual, expected, x, y))
                continue;
            ++difference.differing;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    // With no differing pixel the box keeps its default of zeros.
    if (difference.differing)
        difference.box = { left, top, right - left + 1, bottom - top + 1 };
    return difference;
}

Picture differencePicture(const Picture& actual, const Picture& expected)
{
    // Faded far enough that red stands out on any picture, yet the layout shows.
    constexpr double fade = 0.75;
    Picture result;
    result.width = std::max(actual.width, expected.width);
    result.height = std::max(actual.height, expected.height);
    // Filled with 255 so that every pixel is opaque; the loop below writes only the colour
    // channels.
    result.rgba.assign(std::size_t(result.width) * result.height * 4, 255);
    for (int y = 0; y < result.height; ++y) {
        for (int x = 0; x < result.width; ++x) {
            std::uint8_t* out = result.rgba.data() + (std::size_t(y) * result.width + x) * 4;
            if (differsAt(actual, expected, x, y)) {
                out[0] = 255, out[1] = 0, out[2] = 0;
                continue;
            }
            const std::uint8_t* in = actual.pixel(x, y);
            for (int channel = 0; channel < 3; ++channel) {
                // Over white, as the picture would show on a light page.
                double shown = in[channel] * in[3] / 255.0 + 255.0 * (1 - in[3] / 255.0);
                // An opaque black pixel shows as 0 over white and becomes 0 + 255 * 0.75 + 0.5,
                // stored as 191; a fully transparent pixel shows as 255 and stays 255.
                out[channel] = std::uint8_t(shown + (255.0 - shown) * fade + 0.5);
            }
        }
    }
    return result;
}

}
