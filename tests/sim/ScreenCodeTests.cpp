#include "sim/live/ScreenMirror.h"
#include "sim/springboard/ScreenStream.h"
#include "sim/state/TileCode.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

using nlohmann::json;
namespace tilecode = sim::tilecode;

namespace {

std::string encode(const std::vector<std::uint32_t>& pixels, std::size_t width)
{
    std::vector<std::uint8_t> bytes(tilecode::maximumCodeBytes(pixels.size()));
    std::size_t used = tilecode::encode(pixels.data(), width, pixels.size(), bytes.data());
    EXPECT_LE(used, bytes.size());
    return std::string(reinterpret_cast<const char*>(bytes.data()), used);
}

std::string bytes(std::initializer_list<std::uint8_t> values)
{
    return std::string(values.begin(), values.end());
}

std::string words(std::initializer_list<std::uint32_t> values)
{
    std::string out;
    for (auto value : values)
        tilecode::appendWord(out, value);
    return out;
}

// One frame message as SpringBoard sends it: tiles of one colour each.
struct Frame {
    json header;
    std::string payload;
};

Frame frame(int width, int height, std::initializer_list<std::array<std::uint32_t, 5>> tiles)
{
    Frame f { { { "type", "frame" }, { "width", width }, { "height", height }, { "tiles", tiles.size() } }, {} };
    for (const auto& [x, y, w, h, colour] : tiles) {
        std::string code = encode(std::vector<std::uint32_t>(std::size_t(w) * h, tilecode::rgbaFromOpaqueARGB(colour)), w);
        f.payload += words({ x, y, w, h, std::uint32_t(code.size()) }) + code + std::string(tilecode::paddedCodeBytes(code.size()) - code.size(), '\0');
    }
    f.header["bytes"] = f.payload.size();
    return f;
}

// A pixel of the copy, its colour without its (opaque) alpha.
std::uint32_t pixelAt(const std::vector<std::uint8_t>& rgba, int width, int x, int y)
{
    std::uint32_t word;
    std::memcpy(&word, &rgba[(std::size_t(y) * width + x) * 4], 4);
    return word & 0xffffffu;
}

}

// Whatever the pixels, they come back as they went, in at most the bytes
// the bound promises: flat runs short and long, noise, colours that come
// back, small and larger steps between neighbours, and rows that repeat the
// row above whole, in part, or across several rows.
TEST(TileCode, PixelsComeBackWhateverTheyAre)
{
    std::mt19937 random(7);
    auto opaque = [](std::uint32_t p) { return p | 0xff000000u; };
    std::vector<std::uint32_t> noise(4096), steps(4096), palette(4096);
    for (auto& p : noise)
        p = opaque(random());
    for (std::size_t i = 0; i < steps.size(); ++i)
        steps[i] = opaque(std::uint32_t(i * 0x010203 + (random() % 3) * 0x0101));
    for (auto& p : palette)
        p = opaque(0x102030u * (random() % 5));
    std::vector<std::uint32_t> pairs, triples, mixed;
    for (std::uint32_t i = 0; i < 600; ++i) {
        pairs.insert(pairs.end(), 2, opaque(i));
        triples.insert(triples.end(), 3, opaque(i * 77));
        mixed.insert(mixed.end(), 1 + i % 40 * (i % 7), opaque(i * 1000));
    }
    // A shape on a gradient: rows of noise repeated, some changed in places.
    std::vector<std::uint32_t> shapes(64 * 64);
    for (std::size_t y = 0; y < 64; ++y) {
        for (std::size_t x = 0; x < 64; ++x) {
            if (y % 8 == 0 || x < 3)
                shapes[y * 64 + x] = opaque(random());
            else if (x > 40)
                shapes[y * 64 + x] = opaque(std::uint32_t(y / 4));
            else
                shapes[y * 64 + x] = shapes[(y - 1) * 64 + x] + (x == 20 && y % 3 == 0);
        }
    }
    const std::uint32_t black = 0xff000000u, grey = 0xff336699u;
    const std::vector<std::pair<std::vector<std::uint32_t>, std::size_t>> cases = {
        { { grey }, 1 }, { { black }, 1 }, { { black, grey }, 2 }, { { grey, grey, grey }, 3 }, { std::vector<std::uint32_t>(4096, grey), 64 },
        { std::vector<std::uint32_t>(200000, black), 4096 }, { noise, 64 }, { noise, 1 }, { steps, 64 }, { palette, 64 }, { pairs, 64 },
        { triples, 64 }, { mixed, 64 }, { mixed, 7 }, { mixed, 1000 }, { { grey, black, grey, black, grey, black, grey, black, grey }, 2 },
        { shapes, 64 }, { shapes, 32 },
    };
    for (const auto& [pixels, width] : cases) {
        std::string code = encode(pixels, width);
        std::vector<std::uint32_t> back(pixels.size());
        ASSERT_TRUE(tilecode::decode(code.data(), code.size(), back.data(), width, back.size())) << pixels.size() << " in rows of " << width;
        // ARGB in, RGBA out.
        std::vector<std::uint32_t> rgba(pixels.size());
        std::transform(pixels.begin(), pixels.end(), rgba.begin(), tilecode::rgbaFromOpaqueARGB);
        EXPECT_EQ(back, rgba) << pixels.size() << " in rows of " << width;
        EXPECT_TRUE(tilecode::covers(code.data(), code.size(), width, pixels.size()));
        EXPECT_FALSE(tilecode::covers(code.data(), code.size(), width, pixels.size() + 1));
        EXPECT_FALSE(tilecode::covers(code.data(), code.size(), width, pixels.size() - 1));
    }
    // A flat tile is a colour and a run; rows that repeat the first one cost
    // a few bytes more than that row.
    EXPECT_EQ(encode(std::vector<std::uint32_t>(4096, grey), 64).size(), 7u);
    std::vector<std::uint32_t> repeated(64 * 64);
    for (std::size_t i = 0; i < repeated.size(); ++i)
        repeated[i] = noise[i % 64];
    EXPECT_LE(encode(repeated, 64).size(), encode(std::vector<std::uint32_t>(noise.begin(), noise.begin() + 64), 64).size() + 4);
}

TEST(TileCode, MalformedCodesAreRefused)
{
    std::vector<std::uint32_t> pixels(4);
    const std::vector<std::pair<std::string, std::string>> cases = {
        { "empty", "" },
        { "too few pixels", bytes({ 0xc2, 0, 0, 0 }) },
        { "a run past the end", bytes({ 0xc4, 0, 0, 0 }) },
        { "a pixel past the end", bytes({ 0xc3, 0x00, 0, 0 }) },
        { "a colour cut short", bytes({ 0xc2, 0xff, 0x01, 0x02 }) },
        { "a step cut short", bytes({ 0xc0, 0xc0, 0xc0, 0x80 }) },
        { "a count cut short", bytes({ 0xdf, 0x80, 0x80, 0x80 }) },
        { "a count too long", bytes({ 0xdf, 0xff, 0xff, 0xff, 0xff, 0x7f, 0, 0 }) },
        { "the row above in the first row", bytes({ 0xc0, 0xe2, 0, 0 }) },
        { "the row above past the end", bytes({ 0xc1, 0xe2, 0, 0 }) },
        { "bytes left over", bytes({ 0xc3, 0 }) },
    };
    for (const auto& [what, code] : cases) {
        EXPECT_FALSE(tilecode::covers(code.data(), code.size(), 2, pixels.size())) << what;
        EXPECT_FALSE(tilecode::decode(code.data(), code.size(), pixels.data(), 2, pixels.size())) << what;
    }
    // The same stretch from above, once the first row is whole, is sound.
    std::string sound = bytes({ 0xc1, 0xe1 });
    EXPECT_TRUE(tilecode::decode(sound.data(), sound.size(), pixels.data(), 2, pixels.size()));
    EXPECT_EQ(pixels, std::vector<std::uint32_t>(4, 0xff000000u));
}

namespace {

// A screen a little wider than a tile and two tiles and a bit high: six
// tiles, the right and bottom ones cut short.
constexpr std::uint32_t tileW = sim::ScreenStream::tileWidth, tileH = sim::ScreenStream::tileHeight;
constexpr int screenW = tileW + 4, screenH = 2 * tileH + 6;

Frame everyTile(std::uint32_t first)
{
    return frame(screenW, screenH,
        { { 0, 0, tileW, tileH, first }, { tileW, 0, 4, tileH, first + 1 }, { 0, tileH, tileW, tileH, first + 2 },
            { tileW, tileH, 4, tileH, first + 3 }, { 0, 2 * tileH, tileW, 6, first + 4 }, { tileW, 2 * tileH, 4, 6, first + 5 } });
}

}

// The mirror keeps the screen from SpringBoard's frames and hands each page
// the tiles changed since the update it has, as they came.
TEST(ScreenMirror, UpdatesHoldWhatChangedSinceThePagesUpdate)
{
    sim::ScreenMirror mirror;
    Frame first = everyTile(1);
    ASSERT_TRUE(mirror.apply(first.header, first.payload));
    Frame second = frame(screenW, screenH, { { tileW, 2 * tileH, 4, 6, 9 } });
    ASSERT_TRUE(mirror.apply(second.header, second.payload));

    std::string update;
    ASSERT_TRUE(mirror.updateSince(1, mirror.epoch(), std::chrono::milliseconds(0), update));
    EXPECT_EQ(update.substr(0, 4), "TVF4");
    EXPECT_EQ(tilecode::readWord(&update[4]), 2u);
    EXPECT_EQ(tilecode::readWord(&update[20]), 1u);
    EXPECT_EQ(update.substr(24), second.payload);

    // From nothing, or from another epoch: every tile.
    ASSERT_TRUE(mirror.updateSince(2, mirror.epoch() + 1, std::chrono::milliseconds(0), update));
    EXPECT_EQ(tilecode::readWord(&update[20]), 6u);
    // Up to date: nothing until something changes.
    EXPECT_FALSE(mirror.updateSince(2, mirror.epoch(), std::chrono::milliseconds(0), update));

    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;
    ASSERT_TRUE(mirror.copy(width, height, rgba));
    EXPECT_EQ(width, screenW);
    EXPECT_EQ(pixelAt(rgba, width, 0, 0), 1u);
    EXPECT_EQ(pixelAt(rgba, width, screenW - 1, 0), 2u);
    EXPECT_EQ(pixelAt(rgba, width, tileW - 1, tileH), 3u);
    EXPECT_EQ(pixelAt(rgba, width, tileW - 1, screenH - 1), 5u);
    EXPECT_EQ(pixelAt(rgba, width, screenW - 1, screenH - 1), 9u);
}

// A page that asks with the latest update, or says it has shown it, has
// shown every frame: SpringBoard hears the number it gave the last one. A
// page behind, or of another epoch, says nothing.
TEST(ScreenMirror, APageThatHasEveryFrameSaysSo)
{
    sim::ScreenMirror mirror;
    std::vector<std::uint64_t> shown;
    mirror.onShown([&](std::uint64_t frame) { shown.push_back(frame); });
    Frame first = everyTile(1);
    first.header["frame"] = 7;
    ASSERT_TRUE(mirror.apply(first.header, first.payload));
    Frame second = frame(screenW, screenH, { { 0, 0, tileW, tileH, 9 } });
    second.header["frame"] = 8;
    ASSERT_TRUE(mirror.apply(second.header, second.payload));

    std::string update;
    EXPECT_TRUE(mirror.updateSince(1, mirror.epoch(), std::chrono::milliseconds(0), update));
    EXPECT_TRUE(mirror.updateSince(0, mirror.epoch(), std::chrono::milliseconds(0), update));
    EXPECT_TRUE(mirror.updateSince(2, mirror.epoch() + 1, std::chrono::milliseconds(0), update));
    EXPECT_TRUE(shown.empty());
    EXPECT_FALSE(mirror.updateSince(2, mirror.epoch(), std::chrono::milliseconds(0), update));
    EXPECT_EQ(shown, std::vector<std::uint64_t> { 8 });

    // A page the updates are pushed to says itself what it has shown.
    shown.clear();
    EXPECT_FALSE(mirror.nextUpdate(2, mirror.epoch(), std::chrono::milliseconds(0), update));
    mirror.pageShown(1, mirror.epoch());
    mirror.pageShown(2, mirror.epoch() + 1);
    EXPECT_TRUE(shown.empty());
    mirror.pageShown(2, mirror.epoch());
    EXPECT_EQ(shown, std::vector<std::uint64_t> { 8 });
}

// A frame that does not hold together is dropped whole: nothing of it
// reaches the copy or the pages.
TEST(ScreenMirror, FramesThatDoNotHoldTogetherChangeNothing)
{
    sim::ScreenMirror mirror;
    Frame good = everyTile(1);
    ASSERT_TRUE(mirror.apply(good.header, good.payload));

    std::vector<Frame> bad = {
        frame(screenW, screenH, { { 0, 0, tileW, tileH, 9 }, { tileW, 0, 8, tileH, 9 } }),         // wider than the screen
        frame(screenW, screenH, { { 0, 0, tileW, tileH, 9 }, { 0, tileH / 2, tileW, tileH, 9 } }), // not on the tile grid
        frame(screenW, screenH, { { 0, 0, tileW, tileH, 9 }, { 0, 4 * tileH, tileW, 6, 9 } }),     // below the screen
        frame(0, screenH, { { 0, 0, tileW, tileH, 9 } }),
    };
    Frame shortCode = frame(screenW, screenH, { { 0, 0, tileW, tileH, 9 } });
    shortCode.payload.resize(shortCode.payload.size() - 4);
    bad.push_back(shortCode);
    Frame extra = frame(screenW, screenH, { { 0, 0, tileW, tileH, 9 } });
    extra.payload += words({ 0 });
    bad.push_back(extra);
    Frame unpadded = frame(screenW, screenH, { { 0, 0, tileW, tileH, 9 } });
    unpadded.payload.back() = 1;    // padding that is not zero
    bad.push_back(unpadded);
    Frame moreTiles = frame(screenW, screenH, { { 0, 0, tileW, tileH, 9 } });
    moreTiles.header["tiles"] = 2;
    bad.push_back(moreTiles);
    Frame wrongSize = frame(screenW, screenH, { { 0, 0, tileW, tileH, 9 } });
    std::string code = encode(std::vector<std::uint32_t>(10, 9), tileW);
    wrongSize.payload = words({ 0, 0, tileW, tileH, std::uint32_t(code.size()) }) + code + std::string(tilecode::paddedCodeBytes(code.size()) - code.size(), '\0');
    bad.push_back(wrongSize);

    for (std::size_t i = 0; i < bad.size(); ++i)
        EXPECT_FALSE(mirror.apply(bad[i].header, bad[i].payload)) << "frame " << i;
    EXPECT_EQ(mirror.update(), 1u);
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;
    ASSERT_TRUE(mirror.copy(width, height, rgba));
    EXPECT_EQ(pixelAt(rgba, width, 0, 0), 1u);
}
