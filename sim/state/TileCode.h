#pragma once

// The code in which the live screen travels, from SpringBoard to the
// supervisor and from the supervisor to the page: each changed tile of the
// screen as runs of one colour and stretches of literal pixels.
//
// A tile's code is a sequence of 32-bit little-endian words. Each stretch
// starts with a word (count << 2) | kind:
//   kind 0, literals: followed by `count` pixels;
//   kind 1, a run: followed by one pixel, repeated `count` times;
//   kind 2, from above: `count` pixels, each the same as the pixel one row of
//           the tile above it (so a stretch longer than a row repeats rows);
//           never in a tile's first row.
// Pixels are RGBA bytes (red first), the tile's rows top to bottom. A screen
// is mostly flat colour, gradients along one axis and shapes whose rows
// repeat, so a whole screen codes to a few percent of its pixels; a tile that
// does not repeat costs one word more than its pixels.
//
// A tile on the wire (a frame's payload, a page's update) is five words,
// x, y, width, height and the code's length in bytes, then the code.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace sim::tilecode {

// Words in a tile's wire header.
constexpr std::size_t tileHeaderWords = 5;

// The kinds of stretch, in a head's low two bits.
constexpr std::uint32_t literalStretch = 0, runStretch = 1, fromAboveStretch = 2;
constexpr std::uint32_t head(std::size_t count, std::uint32_t kind) { return std::uint32_t(count << 2) | kind; }

// The most words the code of `count` pixels takes.
constexpr std::size_t maximumCodeWords(std::size_t count) { return count + 2; }

// Writes the code of `count` pixels, in rows of `width`, at `out`, which has
// room for maximumCodeWords(count) words; answers the number of words
// written. `convert` turns each source pixel into its RGBA word; runs and
// repeats are found among the pixels as they are given.
template<typename Convert>
std::size_t encode(const std::uint32_t* pixels, std::size_t width, std::size_t count, std::uint32_t* out, Convert convert);

// Appends a tile's wire form to `payload` at word `used` (growing it as
// needed, never shrinking it): the w x h pixels at `origin`, whose rows are
// `stride` words apart, at (x, y). `scratch` holds the tile's pixels while
// they are coded. Answers the new `used`.
template<typename Convert>
std::size_t appendTile(std::vector<std::uint32_t>& payload, std::size_t used, const std::uint32_t* origin, std::size_t stride,
    int x, int y, int w, int h, std::vector<std::uint32_t>& scratch, Convert convert);

// A pixel of an opaque screen drawn as premultiplied ARGB words, as the
// code's RGBA word.
constexpr std::uint32_t rgbaFromOpaqueARGB(std::uint32_t p)
{
    return (p >> 16 & 0xff) | (p & 0xff00) | (p & 0xff) << 16 | 0xff000000u;
}

// Decodes a code into exactly `count` pixels in rows of `width`; false, with
// `pixels` in an unspecified state, when the code is malformed or covers
// another count.
bool decode(const char* code, std::size_t size, std::uint32_t* pixels, std::size_t width, std::size_t count);

// Whether a code is well formed and covers exactly `count` pixels in rows of
// `width`, without decoding it.
bool covers(const char* code, std::size_t size, std::size_t width, std::size_t count);

// Appends one little-endian word.
inline void appendWord(std::string& out, std::uint32_t value)
{
    const char bytes[4] = { char(value), char(value >> 8), char(value >> 16), char(value >> 24) };
    out.append(bytes, 4);
}

inline std::uint32_t readWord(const char* at)
{
    const auto* bytes = reinterpret_cast<const unsigned char*>(at);
    return std::uint32_t(bytes[0]) | std::uint32_t(bytes[1]) << 8 | std::uint32_t(bytes[2]) << 16 | std::uint32_t(bytes[3]) << 24;
}

// How many pixels from `a` on equal those from `b` on, up to `limit`.
inline std::size_t matching(const std::uint32_t* a, const std::uint32_t* b, std::size_t limit)
{
    std::size_t n = 0;
    // Four pixels at a time while they all match: most of a screen does.
    while (n + 4 <= limit) {
        std::uint64_t a0, a1, b0, b1;
        std::memcpy(&a0, a + n, 8);
        std::memcpy(&a1, a + n + 2, 8);
        std::memcpy(&b0, b + n, 8);
        std::memcpy(&b1, b + n + 2, 8);
        if ((a0 ^ b0) | (a1 ^ b1))
            break;
        n += 4;
    }
    while (n < limit && a[n] == b[n])
        ++n;
    return n;
}

// How many pixels from `a` on are `pixel`, up to `limit`.
inline std::size_t repeating(const std::uint32_t* a, std::uint32_t pixel, std::size_t limit)
{
    std::size_t n = 0;
    const std::uint64_t pair = std::uint64_t(pixel) << 32 | pixel;
    while (n + 4 <= limit) {
        std::uint64_t a0, a1;
        std::memcpy(&a0, a + n, 8);
        std::memcpy(&a1, a + n + 2, 8);
        if ((a0 ^ pair) | (a1 ^ pair))
            break;
        n += 4;
    }
    while (n < limit && a[n] == pixel)
        ++n;
    return n;
}

template<typename Convert>
std::size_t encode(const std::uint32_t* pixels, std::size_t width, std::size_t count, std::uint32_t* out, Convert convert)
{
    // Runs shorter than this cost more as a run than as literals; a repeat
    // of one pixel would cost as much as a literal and end the stretch.
    constexpr std::size_t shortestRun = 3, shortestRepeat = 2;
    std::uint32_t* start = out;
    auto literals = [&](std::size_t from, std::size_t to) {
        if (from == to)
            return;
        *out++ = head(to - from, literalStretch);
        for (std::size_t i = from; i < to; ++i)
            *out++ = convert(pixels[i]);
    };
    std::size_t literalStart = 0, i = 0;
    while (i < count) {
        const std::size_t run = 1 + repeating(pixels + i + 1, pixels[i], count - i - 1);
        const std::size_t above = width && i >= width ? matching(pixels + i, pixels + i - width, count - i) : 0;
        if (above >= shortestRepeat && above >= run) {
            literals(literalStart, i);
            *out++ = head(above, fromAboveStretch);
            i += above;
            literalStart = i;
        } else if (run >= shortestRun) {
            literals(literalStart, i);
            *out++ = head(run, runStretch);
            *out++ = convert(pixels[i]);
            i += run;
            literalStart = i;
        } else {
            ++i;
        }
    }
    literals(literalStart, count);
    return std::size_t(out - start);
}

template<typename Convert>
std::size_t appendTile(std::vector<std::uint32_t>& payload, std::size_t used, const std::uint32_t* origin, std::size_t stride,
    int x, int y, int w, int h, std::vector<std::uint32_t>& scratch, Convert convert)
{
    scratch.resize(std::size_t(w) * h);
    for (int row = 0; row < h; ++row)
        std::memcpy(&scratch[std::size_t(row) * w], origin + std::size_t(row) * stride, std::size_t(w) * 4);
    const std::size_t room = tileHeaderWords + maximumCodeWords(scratch.size());
    if (payload.size() < used + room)
        payload.resize(std::max(used + room, payload.size() * 2));
    std::uint32_t* header = &payload[used];
    std::size_t words = encode(scratch.data(), std::size_t(w), scratch.size(), header + tileHeaderWords, convert);
    header[0] = std::uint32_t(x);
    header[1] = std::uint32_t(y);
    header[2] = std::uint32_t(w);
    header[3] = std::uint32_t(h);
    header[4] = std::uint32_t(words * 4);
    return used + tileHeaderWords + words;
}

}
