// The live screen as SpringBoard streams it to the supervisor: the tile code
// read as the supervisor reads it (any bytes, any tile), pixels coded and
// read back, and whole frames taken into the supervisor's copy.

#include "FuzzSupport.h"

#include "sim/live/ScreenMirror.h"
#include "sim/springboard/ScreenStream.h"
#include "sim/state/TileCode.h"

#include <cstring>
#include <vector>

namespace tilecode = sim::tilecode;

namespace {

void roundTrip(const std::vector<std::uint32_t>& pixels, std::size_t width)
{
    std::vector<std::uint8_t> code(tilecode::maximumCodeBytes(pixels.size()));
    std::size_t used = tilecode::encode(pixels.data(), width, pixels.size(), code.data());
    FUZZ_CHECK(used <= code.size(), std::to_string(used));
    std::vector<std::uint32_t> back(pixels.size());
    const char* bytes = reinterpret_cast<const char*>(code.data());
    FUZZ_CHECK(tilecode::covers(bytes, used, width, pixels.size()), std::to_string(pixels.size()));
    FUZZ_CHECK(tilecode::decode(bytes, used, back.data(), width, back.size()), std::to_string(pixels.size()));
    for (std::size_t i = 0; i < pixels.size(); ++i)
        FUZZ_CHECK(back[i] == tilecode::rgbaFromOpaqueARGB(pixels[i]), std::to_string(pixels.size()) + " in rows of " + std::to_string(width));
}

}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 3)
        return 0;
    const std::size_t width = 1 + data[0] % 64, rows = 1 + data[1] % 64;
    const char* code = reinterpret_cast<const char*>(data + 2);
    const std::size_t codeSize = size - 2;

    // Any bytes as a tile's code: read without decoding and decoded agree,
    // and what decodes codes again to the same pixels.
    std::vector<std::uint32_t> pixels(width * rows);
    const bool covers = tilecode::covers(code, codeSize, width, pixels.size());
    const bool decoded = tilecode::decode(code, codeSize, pixels.data(), width, pixels.size());
    FUZZ_CHECK(covers == decoded, std::string(code, codeSize));
    if (decoded) {
        // Decoded as RGBA; coded again as the screen's ARGB.
        for (auto& pixel : pixels)
            pixel = tilecode::rgbaFromOpaqueARGB(pixel);
        roundTrip(pixels, width);
    }

    // Any bytes as opaque pixels.
    std::vector<std::uint32_t> opaque(codeSize / 3);
    for (std::size_t i = 0; i < opaque.size(); ++i)
        opaque[i] = 0xff000000u | std::uint32_t(data[2 + 3 * i]) | std::uint32_t(data[3 + 3 * i]) << 8 | std::uint32_t(data[4 + 3 * i]) << 16;
    if (!opaque.empty())
        roundTrip(opaque, width);

    // Any bytes as a frame's payload: taken whole or refused whole.
    sim::ScreenMirror mirror;
    const int screenWidth = int(width) * 3, screenHeight = int(rows) * 2;
    nlohmann::json header { { "type", "frame" }, { "frame", 1 }, { "width", screenWidth }, { "height", screenHeight }, { "tiles", data[0] % 5 } };
    std::string payload(reinterpret_cast<const char*>(data + 2), codeSize);
    if (mirror.apply(header, payload)) {
        std::string update;
        FUZZ_CHECK(mirror.updateSince(0, mirror.epoch(), std::chrono::milliseconds(0), update), payload);
        int w = 0, h = 0;
        std::vector<std::uint8_t> rgba;
        FUZZ_CHECK(mirror.copy(w, h, rgba) && w == screenWidth && h == screenHeight, payload);
    } else {
        FUZZ_CHECK(mirror.update() == 0, payload);
    }
    return 0;
}
