// The live screen's code: a whole-screen change (the selection mode fading
// in or out) coded in SpringBoard and taken in by the supervisor, beside
// copying the screen's pixels once.
#include "sim/live/ScreenMirror.h"
#include "sim/springboard/ScreenStream.h"
#include "sim/state/TileCode.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <vector>

namespace {

// 1170 by 2532 pixels, four bytes each: 2,962,440 pixels and 11,849,760 bytes per copy.
constexpr int width = 1170, height = 2532;

// A home screen as drawn: a vertical gradient, rows of flat icons, and a
// band of label text under each row.
std::vector<std::uint32_t> homeScreen()
{
    std::vector<std::uint32_t> pixels(std::size_t(width) * height);
    // The fixed seed gives the same icon colours and label noise on every run, so coded sizes and
    // times compare across runs.
    std::mt19937 random(3);
    for (int y = 0; y < height; ++y) {
        // Alpha is always 0xff; with integer division red runs from 20 at the top to 59 at y 2531,
        // green from 30 to 49, and blue stays 60.
        std::uint32_t row = 0xff000000u | std::uint32_t(20 + y * 40 / height) << 16 | std::uint32_t(30 + y * 20 / height) << 8 | 60;
        for (int x = 0; x < width; ++x)
            pixels[std::size_t(y) * width + x] = row;
    }
    // Five rows by four columns of 180-pixel squares on a 270-pixel pitch; the last square spans x
    // 900 to 1079 and y 1290 to 1469, inside the screen.
    for (int row = 0; row < 5; ++row) {
        int top = 210 + row * 270;
        for (int column = 0; column < 4; ++column) {
            int left = 90 + column * 270;
            std::uint32_t colour = 0xff000000u | random();
            for (int y = top; y < top + 180; ++y)
                for (int x = left; x < left + 180; ++x)
                    pixels[std::size_t(y) * width + x] = colour;
            // The label band lies 195 to 234 pixels below each icon's top and reaches 20 pixels
            // past each side (x 70 to 1099 at most); about one pixel in three gets a random
            // colour, so the bands are noisy rather than flat.
            for (int y = top + 195; y < top + 235; ++y)
                for (int x = left - 20; x < left + 200; ++x)
                    if (random() % 3 == 0)
                        pixels[std::size_t(y) * width + x] = 0xff000000u | (random() & 0xffffff);
        }
    }
    return pixels;
}

// Codes every tile as SpringBoard does, into a frame's payload.
std::size_t codeScreen(const std::vector<std::uint32_t>& pixels, std::vector<std::uint8_t>& payload, std::vector<std::uint32_t>& tile)
{
    const int tileWidth = sim::ScreenStream::tileWidth, tileHeight = sim::ScreenStream::tileHeight;
    std::size_t used = 0;
    for (int ty = 0; ty < height; ty += tileHeight) {
        for (int tx = 0; tx < width; tx += tileWidth) {
            // appendTile writes at offset used and returns the new end; the last column and row
            // are clipped by std::min when the screen is not a whole number of tiles, and the tile
            // buffer is scratch reused for every tile.
            used = sim::tilecode::appendTile(payload, used, &pixels[std::size_t(ty) * width + tx], width, tx, ty,
                std::min(tileWidth, width - tx), std::min(tileHeight, height - ty), tile);
        }
    }
    // The count of bytes written, which callers use in place of payload.size().
    return used;
}

void BM_CodeWholeScreen(benchmark::State& state)
{
    auto pixels = homeScreen();
    std::vector<std::uint8_t> payload;
    std::vector<std::uint32_t> tile;
    std::size_t bytes = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(bytes = codeScreen(pixels, payload, tile));
    // Every iteration codes the same pixels, so the last iteration's size stands for all.
    state.counters["codedKB"] = double(bytes) / 1024;
}
BENCHMARK(BM_CodeWholeScreen)->Unit(benchmark::kMillisecond);

void BM_MirrorTakesWholeScreen(benchmark::State& state)
{
    auto pixels = homeScreen();
    std::vector<std::uint8_t> payload;
    std::vector<std::uint32_t> tile;
    std::size_t used = codeScreen(pixels, payload, tile);
    // Only the first used bytes of the payload become the frame body handed to the mirror.
    std::string bytes(reinterpret_cast<const char*>(payload.data()), used);
    const int tileWidth = sim::ScreenStream::tileWidth, tileHeight = sim::ScreenStream::tileHeight;
    // The tile count rounds up in each axis, so a partial last column or row counts as a whole
    // tile; for instance, 100-pixel tiles would give (1170 + 99) / 100 = 12 columns.
    nlohmann::json header { { "type", "frame" }, { "width", width }, { "height", height },
        { "tiles", ((width + tileWidth - 1) / tileWidth) * ((height + tileHeight - 1) / tileHeight) } };
    sim::ScreenMirror mirror;
    for (auto _ : state) {
        // A refused frame marks the run with an error instead of timing refusals as if they were
        // work.
        if (!mirror.apply(header, bytes))
            state.SkipWithError("the frame was refused");
    }
}
BENCHMARK(BM_MirrorTakesWholeScreen)->Unit(benchmark::kMillisecond);

// The floor: the screen's pixels copied once.
void BM_CopyWholeScreen(benchmark::State& state)
{
    auto pixels = homeScreen();
    std::vector<std::uint32_t> copy(pixels.size());
    for (auto _ : state) {
        // Four bytes per pixel; ClobberMemory makes the copy count as observed so it is not
        // dropped.
        std::memcpy(copy.data(), pixels.data(), pixels.size() * 4);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_CopyWholeScreen)->Unit(benchmark::kMillisecond);

}

BENCHMARK_MAIN();
