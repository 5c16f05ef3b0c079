/*
 * Encodes and decodes the tile code described in the header, and frames tiles for the wire. At
 * each position the encoder chooses between a stretch copied from the row above, a run of the last
 * pixel, and one pixel told by table index, small difference, luma difference or full colour. It
 * keeps a colour table and last pixel that the decoder mirrors step for step. One walker both
 * validates and decodes, writing pixels only when given a buffer, so covers and decode accept
 * exactly the same codes.
 */
#include "sim/state/TileCode.h"

#include <algorithm>

namespace sim::tilecode {

namespace {

// How many pixels from `a` on equal those from `b` on, up to `limit`.
std::size_t matching(const std::uint32_t* a, const std::uint32_t* b, std::size_t limit)
{
    std::size_t n = 0;
    // Four pixels at a time while they all match: most of a screen does.
    while (n + 4 <= limit) {
        // Two 64-bit words hold four pixels, copied with memcpy since the pointers need not be
        // eight-byte aligned; the ORed XORs are zero only when all four match, and the
        // single-pixel loop finds the mismatch.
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
std::size_t repeating(const std::uint32_t* a, std::uint32_t pixel, std::size_t limit)
{
    std::size_t n = 0;
    // The pixel repeated in both halves of a 64-bit word, so two pixels compare at once.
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

// Seven bits a byte, low bits first, high bit on all but the last: 300 becomes 0xac then 0x02.
std::uint8_t* writeCount(std::uint8_t* out, std::size_t count)
{
    while (count >= 0x80) {
        *out++ = std::uint8_t(count | 0x80);
        count >>= 7;
    }
    *out++ = std::uint8_t(count);
    return out;
}

// A stretch of `count` pixels told by a tag of the given kind.
std::uint8_t* writeStretch(std::uint8_t* out, std::uint8_t tag, std::size_t longestShort, std::size_t count)
{
    // Counts up to longestShort fit in the tag as count - 1; longer ones put longestShort in the
    // tag and the rest after it. A run of 40 is 0xdf then 8, and a stretch above of 40 is 0xfe
    // then 9.
    if (count <= longestShort) {
        *out++ = std::uint8_t(tag | (count - 1));
        return out;
    }
    *out++ = std::uint8_t(tag | longestShort);
    return writeCount(out, count - longestShort - 1);
}

int channel(std::uint32_t pixel, int shift)
{
    return int(pixel >> shift & 0xff);
}

// Reads a code; with `pixels`, decodes it there. False when the code is
// malformed or covers another count.
bool walk(const char* code, std::size_t size, std::size_t width, std::size_t count, std::uint32_t* pixels)
{
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(code);
    std::uint32_t table[64];
    // Table and last pixel start as the encoder's do; both sides must change them identically for
    // index and difference tags to mean the same colour.
    std::fill_n(table, 64, opaqueBlack);
    std::uint32_t last = opaqueBlack;
    std::size_t at = 0, filled = 0;
    auto readCount = [&](std::size_t& value) {
        value = 0;
        for (int shift = 0; shift < 35; shift += 7) {
            if (at == size)
                return false;
            const std::uint8_t byte = bytes[at++];
            value |= std::size_t(byte & 0x7f) << shift;
            if (!(byte & 0x80))
                return value <= 0xffffffffu;
        }
        return false;
    };
    // One pixel told by itself (the loop below runs only while one is due).
    auto told = [&](std::uint32_t value) {
        last = value;
        table[tableSlot(value)] = value;
        if (pixels)
            pixels[filled] = value;
        ++filled;
    };
    auto changed = [&](int dr, int dg, int db) {
        return opaqueBlack | std::uint32_t((channel(last, 0) + dr) & 0xff) | std::uint32_t((channel(last, 8) + dg) & 0xff) << 8
            | std::uint32_t((channel(last, 16) + db) & 0xff) << 16;
    };
    while (filled < count) {
        if (at == size)
            return false;
        const std::uint8_t tag = bytes[at++];
        if (tag == tagColour) {
            if (size - at < 3)
                return false;
            told(opaqueBlack | bytes[at] | std::uint32_t(bytes[at + 1]) << 8 | std::uint32_t(bytes[at + 2]) << 16);
            at += 3;
        } else if ((tag & 0xc0) == tagIndex) {
            told(table[tag & 0x3f]);
        } else if ((tag & 0xc0) == tagDiff) {
            told(changed((tag >> 4 & 3) - 2, (tag >> 2 & 3) - 2, (tag & 3) - 2));
        } else if ((tag & 0xc0) == tagLuma) {
            if (at == size)
                return false;
            const std::uint8_t second = bytes[at++];
            const int dg = (tag & 0x3f) - 32;
            told(changed(dg + (second >> 4) - 8, dg, dg + (second & 0x0f) - 8));
        } else {
            const bool isRun = (tag & 0xe0) == tagRun;
            const std::size_t longestShort = isRun ? longestShortRun : longestShortAbove;
            // The five low bits give 1 to 32; passing the short limit (31 for a run, 30 for above)
            // means a count follows.
            std::size_t n = std::size_t(tag & 0x1f) + 1;
            if (n > longestShort) {
                std::size_t more = 0;
                if (!readCount(more))
                    return false;
                n = longestShort + 1 + more;
            }
            // A stretch may not pass the tile's end, and a stretch above needs a row above it, so
            // it is refused in the first row or with no width.
            if (n > count - filled || (!isRun && (width == 0 || filled < width)))
                return false;
            if (pixels && isRun) {
                std::fill_n(pixels + filled, n, last);
            } else if (pixels) {
                // Pixel by pixel: a stretch longer than a row repeats what it wrote.
                for (std::size_t i = filled; i < filled + n; ++i)
                    pixels[i] = pixels[i - width];
                last = pixels[filled + n - 1];
            }
            filled += n;
        }
    }
    // Bytes left after the last pixel make the code malformed.
    return at == size;
}

}

bool decode(const char* code, std::size_t size, std::uint32_t* pixels, std::size_t width, std::size_t count)
{
    return walk(code, size, width, count, pixels);
}

bool covers(const char* code, std::size_t size, std::size_t width, std::size_t count)
{
    return walk(code, size, width, count, nullptr);
}

std::size_t encode(const std::uint32_t* pixels, std::size_t width, std::size_t count, std::uint8_t* out)
{
    std::uint8_t* start = out;
    std::uint32_t table[64];
    std::fill_n(table, 64, opaqueBlack);
    std::uint32_t last = opaqueBlack;
    std::size_t i = 0;
    while (i < count) {
        // run counts the pixel at i and its repeats after it; above counts pixels matching those
        // one row up, only from the second row on.
        const std::size_t run = 1 + repeating(pixels + i + 1, pixels[i], count - i - 1);
        const std::size_t above = width && i >= width ? matching(pixels + i, pixels + i - width, count - i) : 0;
        // A repeat of the row above of one pixel costs as much as most pixels.
        if (above >= 2 && above >= run) {
            out = writeStretch(out, tagAbove, longestShortAbove, above);
            i += above;
            last = pixels[i - 1];
            continue;
        }
        const std::uint32_t value = pixels[i];
        std::size_t again = run;
        // A pixel equal to the last one is all run; otherwise the first pixel is told alone and
        // the rest become a run.
        if (value != last) {
            // The pixels are ARGB: red is the third byte, blue the first.
            const unsigned slot = tableSlot(rgbaFromOpaqueARGB(value));
            const int dr = channel(value, 16) - channel(last, 16), dg = channel(value, 8) - channel(last, 8), db = channel(value, 0) - channel(last, 0);
            const int rg = dr - dg, bg = db - dg;
            // Cheapest first: index (1 byte), difference of -2 to 1 per channel (1 byte), luma (2
            // bytes), full colour (4). From (10,10,10) to (12,11,10), dr = 2 misses the difference
            // form, while dg = 1, rg = 1 and bg = -1 give luma bytes 0xa1 0x97.
            if (table[slot] == value) {
                *out++ = std::uint8_t(tagIndex | slot);
            } else if (dr >= -2 && dr <= 1 && dg >= -2 && dg <= 1 && db >= -2 && db <= 1) {
                *out++ = std::uint8_t(tagDiff | (dr + 2) << 4 | (dg + 2) << 2 | (db + 2));
            } else if (dg >= -32 && dg <= 31 && rg >= -8 && rg <= 7 && bg >= -8 && bg <= 7) {
                *out++ = std::uint8_t(tagLuma | (dg + 32));
                *out++ = std::uint8_t((rg + 8) << 4 | (bg + 8));
            } else {
                *out++ = tagColour;
                *out++ = std::uint8_t(channel(value, 16));
                *out++ = std::uint8_t(channel(value, 8));
                *out++ = std::uint8_t(channel(value, 0));
            }
            // Every told pixel enters the table and becomes last, as the walker's told does.
            table[slot] = value;
            last = value;
            --again;
        }
        if (again)
            out = writeStretch(out, tagRun, longestShortRun, again);
        i += run;
    }
    return std::size_t(out - start);
}

std::size_t appendTile(std::vector<std::uint8_t>& payload, std::size_t used, const std::uint32_t* origin, std::size_t stride,
    int x, int y, int w, int h, std::vector<std::uint32_t>& scratch)
{
    // A tile as wide as the screen lies in one piece already.
    const std::uint32_t* pixels = origin;
    if (stride != std::size_t(w)) {
        scratch.resize(std::size_t(w) * h);
        for (int row = 0; row < h; ++row)
            std::memcpy(&scratch[std::size_t(row) * w], origin + std::size_t(row) * stride, std::size_t(w) * 4);
        pixels = scratch.data();
    }
    // Room for the header and the worst-case code; growth at least doubles the buffer.
    const std::size_t room = tileHeaderWords * 4 + maximumCodeBytes(std::size_t(w) * h);
    if (payload.size() < used + room)
        payload.resize(std::max(used + room, payload.size() * 2));
    // The header pointer is taken only after resizing, which can move the buffer; the header words
    // are filled once the code's length is known.
    std::uint8_t* header = &payload[used];
    std::size_t bytes = encode(pixels, std::size_t(w), std::size_t(w) * h, header + tileHeaderWords * 4);
    writeWord(header, std::uint32_t(x));
    writeWord(header + 4, std::uint32_t(y));
    writeWord(header + 8, std::uint32_t(w));
    writeWord(header + 12, std::uint32_t(h));
    writeWord(header + 16, std::uint32_t(bytes));
    used += tileHeaderWords * 4 + bytes;
    // Zero padding to a whole word: used 0 plus 20 header bytes and a 13-byte code gives 33,
    // padded to 36.
    while (used % 4)
        payload[used++] = 0;
    return used;
}

}
