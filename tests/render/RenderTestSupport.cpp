/*
 * Compares rendered framebuffers for the render tests. samePixels demands identical bytes and
 * distance gives the largest channel gap between two colours. matchesGolden either rewrites the
 * golden PNG, when the update variable is set, or loads it and checks size first and then a pixel
 * tolerance. Every failed size or tolerance check leaves the picture beside the golden as
 * NAME.png.actual.
 */
#include "RenderTestSupport.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <numbers>

namespace rendertest {

using namespace render;

bool samePixels(const Framebuffer& a, const Framebuffer& b)
{
    // Sizes must match first, so each row comparison reads only width*4 bytes that exist in both
    // buffers.
    if (a.pixelWidth() != b.pixelWidth() || a.pixelHeight() != b.pixelHeight())
        return false;
    for (int y = 0; y < a.pixelHeight(); ++y) {
        // Rows are compared one at a time because the stride may exceed width*4, and bytes past
        // each row's pixels are left out; size_t offsets keep y*stride from overflowing int.
        if (std::memcmp(a.pixels() + std::size_t(y) * a.stride(), b.pixels() + std::size_t(y) * b.stride(), std::size_t(a.pixelWidth()) * 4))
            return false;
    }
    return true;
}

double distance(const Color& a, const Color& b)
{
    // For example, (1, 0, 0, 1) against (0.9, 0.05, 0, 1) gives 0.1, the red gap.
    return std::max({ std::fabs(a.r - b.r), std::fabs(a.g - b.g), std::fabs(a.b - b.b), std::fabs(a.a - b.a) });
}

::testing::AssertionResult matchesGolden(const Framebuffer& framebuffer, const std::string& name)
{
    std::string path = std::string(TAVRIN_RENDER_GOLDEN_DIR) + "/" + name + ".png";
    // Any non-empty value other than "0" turns on update mode, and the test then passes without
    // comparing anything.
    const char* update = std::getenv("TAVRIN_UPDATE_GOLDENS");
    if (update && *update && std::strcmp(update, "0") != 0) {
        if (!framebuffer.writePNG(path))
            return ::testing::AssertionFailure() << "cannot write " << path;
        return ::testing::AssertionSuccess() << "wrote " << path;
    }
    auto golden = loadPNG(path);
    if (!golden)
        return ::testing::AssertionFailure() << "no golden at " << path << " (run with TAVRIN_UPDATE_GOLDENS=1 to make it)";
    if (golden->width() != framebuffer.pixelWidth() || golden->height() != framebuffer.pixelHeight()) {
        // The picture is written even when sizes differ, and a failed write does not change the
        // failure reported.
        framebuffer.writePNG(path + ".actual");
        return ::testing::AssertionFailure() << name << ": golden is " << golden->width() << "x" << golden->height() << ", picture is "
                                             << framebuffer.pixelWidth() << "x" << framebuffer.pixelHeight();
    }

    // Antialiasing may move a little between library versions: a pixel counts
    // as different past 24/255 in any channel, and a few such pixels are allowed.
    long differing = 0;
    double totalDifference = 0;
    int width = framebuffer.pixelWidth(), height = framebuffer.pixelHeight();
    for (int y = 0; y < height; ++y) {
        auto* actualRow = reinterpret_cast<const std::uint32_t*>(framebuffer.pixels() + std::size_t(y) * framebuffer.stride());
        auto* goldenRow = reinterpret_cast<const std::uint32_t*>(golden->data() + std::size_t(y) * golden->stride());
        for (int x = 0; x < width; ++x) {
            int worst = 0;
            // Each 32-bit word holds four 8-bit channels; every channel gap adds to the total, and
            // the largest decides whether the pixel counts as differing.
            for (int shift = 0; shift < 32; shift += 8) {
                int difference = std::abs(int((actualRow[x] >> shift) & 0xff) - int((goldenRow[x] >> shift) & 0xff));
                worst = std::max(worst, difference);
                totalDifference += difference;
            }
            if (worst > 24)
                differing++;
        }
    }
    // Counts are doubles so large pictures cannot overflow: at 1170x2532, which is the phone at
    // scale 3, up to about 14,812 differing pixels (0.5%) are allowed, and the mean channel gap
    // must stay within 1.5 of 255.
    double pixels = double(width) * height;
    double meanDifference = totalDifference / (pixels * 4);
    if (differing > pixels * 0.005 || meanDifference > 1.5) {
        framebuffer.writePNG(path + ".actual");
        return ::testing::AssertionFailure() << name << ": " << differing << " of " << long(pixels) << " pixels differ, mean difference "
                                             << meanDifference << "; see " << path << ".actual";
    }
    return ::testing::AssertionSuccess();
}

}
