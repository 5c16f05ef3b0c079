#pragma once

// The code in which the live screen travels, from SpringBoard to the
// supervisor and from the supervisor to the page: each changed tile of the
// screen as runs of one colour, stretches that repeat the row above, and
// single pixels told as briefly as their neighbours allow.
//
// A tile's code is a sequence of bytes; each operation starts with a tag.
// Pixels are opaque, the tile's rows top to bottom; "the last pixel" is the
// one written last (opaque black before the first), and the tile keeps a
// table of 64 colours seen, each at (r * 3 + g * 5 + b * 7 + 255 * 11) % 64,
// all opaque black at first.
//   00iiiiii          the colour at i in the table;
//   01rrggbb          the last pixel with each of red, green and blue changed
//                     by -2...1 (stored plus 2);
//   10gggggg rrrrbbbb the last pixel with green changed by -32...31 (stored
//                     plus 32), red and blue by that and -8...7 more (stored
//                     plus 8);
//   11111111 r g b    a colour in full;
//   110nnnnn          the last pixel again, n + 1 times; n = 31: 32 and the
//                     count that follows times;
//   111nnnnn          (n below 31) pixels each the same as the pixel one row of
//                     the tile above it, so a stretch longer than a row
//                     repeats rows, n + 1 of them; n = 30: 31 and the count
//                     that follows; never in a tile's first row.
// A count that follows is little-endian base 128, seven bits a byte, the high
// bit set on all but its last byte, at most five bytes and below 2^32. A pixel
// told by one of the first four kinds goes into the table. The code ends with
// the tile's last pixel.
//
// A screen is mostly flat colour, gradients along one axis and shapes whose
// rows repeat, with anti-aliased edges between them, so a whole screen codes
// to a few percent of its size; no pixel costs more than four bytes.
//
// A tile on the wire (a frame's payload, a page's update) is five 32-bit
// little-endian words, x, y, width, height and the code's length in bytes,
// then the code, then zero bytes up to a whole word.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace sim::tilecode {

// Words in a tile's wire header.
constexpr std::size_t tileHeaderWords = 5;

// The most bytes the code of `count` pixels takes.
constexpr std::size_t maximumCodeBytes(std::size_t count) { return 4 * count + 8; }

// A pixel as the code's word: RGBA bytes, red first.
constexpr std::uint32_t opaqueBlack = 0xff000000u;
constexpr unsigned tableSlot(std::uint32_t pixel)
{
    return ((pixel & 0xff) * 3 + (pixel >> 8 & 0xff) * 5 + (pixel >> 16 & 0xff) * 7 + 255 * 11) % 64;
}

// The tags' high bits, and the longest counts told in a tag alone.
constexpr std::uint8_t tagIndex = 0x00, tagDiff = 0x40, tagLuma = 0x80, tagRun = 0xc0, tagAbove = 0xe0, tagColour = 0xff;
constexpr std::size_t longestShortRun = 31, longestShortAbove = 30;

// Writes the code of `count` pixels of an opaque screen, drawn as
// premultiplied ARGB words, in rows of `width`, at `out`, which has room for
// maximumCodeBytes(count); answers the number of bytes written. (The code
// decodes to RGBA words: see rgbaFromOpaqueARGB.)
std::size_t encode(const std::uint32_t* pixels, std::size_t width, std::size_t count, std::uint8_t* out);

// Appends a tile's wire form to `payload` at byte `used` (growing it as
// needed, never shrinking it): the w x h pixels at `origin`, an opaque screen
// drawn as premultiplied ARGB words whose rows are `stride` words apart, at
// (x, y). `scratch` holds the tile's pixels while they are coded. Answers the
// new `used`, a multiple of four.
std::size_t appendTile(std::vector<std::uint8_t>& payload, std::size_t used, const std::uint32_t* origin, std::size_t stride,
    int x, int y, int w, int h, std::vector<std::uint32_t>& scratch);

// A pixel of an opaque screen drawn as premultiplied ARGB words, as the
// code's RGBA word.
constexpr std::uint32_t rgbaFromOpaqueARGB(std::uint32_t p)
{
    return (p >> 16 & 0xff) | (p & 0xff00) | (p & 0xff) << 16 | 0xff000000u;
}

// Decodes a code into exactly `count` RGBA words in rows of `width`; false, with
// `pixels` in an unspecified state, when the code is malformed or covers
// another count.
bool decode(const char* code, std::size_t size, std::uint32_t* pixels, std::size_t width, std::size_t count);

// Whether a code is well formed and covers exactly `count` pixels in rows of
// `width`, without decoding it.
bool covers(const char* code, std::size_t size, std::size_t width, std::size_t count);

// The bytes a tile's code takes on the wire, its padding included.
constexpr std::size_t paddedCodeBytes(std::size_t bytes) { return (bytes + 3) / 4 * 4; }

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

inline void writeWord(std::uint8_t* at, std::uint32_t value)
{
    at[0] = std::uint8_t(value);
    at[1] = std::uint8_t(value >> 8);
    at[2] = std::uint8_t(value >> 16);
    at[3] = std::uint8_t(value >> 24);
}

}
