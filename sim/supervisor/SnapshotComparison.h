#pragma once

// Pictures of the screen compared with a reference picture, for
// `expect-snapshot`: reading and writing PNG files, cutting a region out,
// counting the pixels that differ and drawing where they do.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace sim {

// Straight (not premultiplied) RGBA, four bytes a pixel, rows packed.
struct Picture {
    int width { 0 };
    int height { 0 };
    std::vector<std::uint8_t> rgba;

    const std::uint8_t* pixel(int x, int y) const { return rgba.data() + (std::size_t(y) * width + x) * 4; }
};

struct PixelBox {
    int x { 0 }, y { 0 }, width { 0 }, height { 0 };
};

// Nothing, with the reason in `error`, for a missing, unreadable or corrupt file.
std::optional<Picture> readPicture(const std::filesystem::path&, std::string& error);
bool writePicture(const Picture&, const std::filesystem::path&, std::string& error);

// The part of a picture inside a box, which must lie within it.
Picture cropPicture(const Picture&, const PixelBox&);

// A pixel differs when one of its channels differs by more than this.
inline constexpr int channelTolerance = 2;

struct PictureDifference {
    long long differing { 0 };
    long long total { 0 };
    // The smallest box holding every differing pixel; empty when none differs.
    PixelBox box;

    // In percent of all pixels.
    double share() const { return total ? 100.0 * double(differing) / double(total) : 0.0; }
};

// Compares over the larger of the two sizes: a pixel that only one picture
// has counts as different.
PictureDifference comparePictures(const Picture& actual, const Picture& expected);

// The actual picture faded towards white, with every differing pixel red.
Picture differencePicture(const Picture& actual, const Picture& expected);

}
