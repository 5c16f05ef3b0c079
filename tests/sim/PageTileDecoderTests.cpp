// The page decodes the live screen with a decoder of its own, in JavaScript:
// run under node on every code read from the screen seeds, it must give the
// pixels the C++ decoder gives.

#include "sim/state/TileCode.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace tilecode = sim::tilecode;

namespace {

struct TileCase {
    std::string what;
    std::string code;
    std::size_t width;
    std::size_t count;
};

std::string hex(const std::string& bytes)
{
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (unsigned char byte : bytes) {
        out += digits[byte >> 4];
        out += digits[byte & 15];
    }
    return out;
}

std::string hexPixels(const std::vector<std::uint32_t>& pixels)
{
    std::string out;
    char word[10];
    for (auto pixel : pixels) {
        std::snprintf(word, sizeof word, "%s%08x", out.empty() ? "" : " ", pixel);
        out += word;
    }
    return out;
}

// The page's decoder on one code, through node; its one line of output.
std::string decodeInPage(const TileCase& tile)
{
    std::string command = std::string(NODE_PROGRAM) + " " + PAGE_DECODER_SCRIPT + " " + LIVE_PAGE + " " + std::to_string(tile.width) + " "
        + std::to_string(tile.count) + " '" + hex(tile.code) + "'";
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe)
        return "node did not start";
    std::string out;
    char buffer[4096];
    while (size_t n = std::fread(buffer, 1, sizeof buffer, pipe))
        out.append(buffer, n);
    int status = ::pclose(pipe);
    if (status != 0)
        return "node failed: " + out;
    if (!out.empty() && out.back() == '\n')
        out.pop_back();
    return out;
}

// The codes a seed holds, read as the screen fuzzer reads it: the bytes after
// the first two as one tile's code (the first two give its width and rows),
// the same bytes as a frame's tiles, and the same bytes as opaque pixels,
// coded. Only codes the C++ decoder takes are kept: the supervisor refuses
// the others before they reach the page.
std::vector<TileCase> codesOfSeed(const std::string& name, const std::string& data)
{
    std::vector<TileCase> cases;
    if (data.size() < 3)
        return cases;
    const std::size_t width = 1 + static_cast<unsigned char>(data[0]) % 64, rows = 1 + static_cast<unsigned char>(data[1]) % 64;
    const std::string rest = data.substr(2);
    auto keep = [&](std::string what, std::string code, std::size_t w, std::size_t count) {
        std::vector<std::uint32_t> pixels(count);
        if (count && tilecode::decode(code.data(), code.size(), pixels.data(), w, count))
            cases.push_back({ name + ": " + what, std::move(code), w, count });
    };

    keep("as a tile's code", rest, width, width * rows);

    const std::size_t tiles = static_cast<unsigned char>(data[0]) % 5;
    const std::size_t headerBytes = tilecode::tileHeaderWords * 4;
    for (std::size_t i = 0, at = 0; i < tiles && at + headerBytes <= rest.size(); ++i) {
        const std::uint32_t w = tilecode::readWord(&rest[at + 8]), h = tilecode::readWord(&rest[at + 12]), length = tilecode::readWord(&rest[at + 16]);
        at += headerBytes;
        if (length > rest.size() - at || std::uint64_t(w) * h > 1u << 20)
            break;
        keep("as tile " + std::to_string(i) + " of a frame", rest.substr(at, length), w, std::size_t(w) * h);
        at += tilecode::paddedCodeBytes(length);
    }

    std::vector<std::uint32_t> opaque(rest.size() / 3);
    for (std::size_t i = 0; i < opaque.size(); ++i)
        opaque[i] = 0xff000000u | std::uint32_t(static_cast<unsigned char>(rest[3 * i])) | std::uint32_t(static_cast<unsigned char>(rest[3 * i + 1])) << 8
            | std::uint32_t(static_cast<unsigned char>(rest[3 * i + 2])) << 16;
    std::vector<std::uint8_t> coded(tilecode::maximumCodeBytes(opaque.size()));
    std::size_t used = tilecode::encode(opaque.data(), width, opaque.size(), coded.data());
    keep("as pixels, coded", std::string(reinterpret_cast<const char*>(coded.data()), used), width, opaque.size());
    return cases;
}

}

TEST(PageTileDecoder, DecodesEveryScreenSeedAsTheCodeDoes)
{
    std::size_t seeds = 0;
    for (const auto& entry : std::filesystem::directory_iterator(SCREEN_SEEDS)) {
        std::ifstream file(entry.path(), std::ios::binary);
        std::string data((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        auto cases = codesOfSeed(entry.path().filename().string(), data);
        EXPECT_FALSE(cases.empty()) << entry.path() << " holds no code the decoder takes";
        for (const auto& tile : cases) {
            std::vector<std::uint32_t> pixels(tile.count);
            ASSERT_TRUE(tilecode::decode(tile.code.data(), tile.code.size(), pixels.data(), tile.width, tile.count));
            EXPECT_EQ(decodeInPage(tile), hexPixels(pixels)) << tile.what << ", code " << hex(tile.code);
        }
        ++seeds;
    }
    EXPECT_GT(seeds, 0u);
}
