/*
 * Shrinks a premultiplied ARGB32 region by averaging blocks, then blurs the shrunk copy in place.
 * shrinkFactorForBlur picks the block size from the blur's standard deviation, and shrink packs
 * the averaged blocks into a ShrunkImage. boxBlur then runs three rounds of a horizontal and a
 * vertical running-sum pass through a scratch buffer.
 */
#include "platform/render/Blur.h"

#include <algorithm>
#include <cmath>

namespace render {

namespace {

// One box pass over `count` pixels spaced `step` apart, from `in` to `out`.
void boxPass(const std::uint32_t* in, std::uint32_t* out, int count, int step, int radius)
{
    // sum holds one running total per byte of the word, over the window centred on the output
    // pixel.
    int window = 2 * radius + 1;
    std::uint32_t sum[4] = { 0, 0, 0, 0 };
    // Indices past either end read the end pixel, so edges repeat outward and every window counts
    // exactly `window` pixels.
    auto at = [&](int i) { return in[std::size_t(std::clamp(i, 0, count - 1)) * step]; };
    auto add = [&](std::uint32_t pixel, int sign) {
        for (int c = 0; c < 4; ++c)
            sum[c] += sign * int((pixel >> (8 * c)) & 0xff);
    };
    for (int i = -radius; i <= radius; ++i)
        add(at(i), 1);
    // Each output is the rounded mean of the window, which then slides one place: it takes in the
    // pixel at i + radius + 1 and drops the one at i - radius.
    for (int i = 0; i < count; ++i) {
        std::uint32_t pixel = 0;
        for (int c = 0; c < 4; ++c)
            pixel |= ((sum[c] + window / 2) / window) << (8 * c);
        out[std::size_t(i) * step] = pixel;
        add(at(i + radius + 1), 1);
        add(at(i - radius), -1);
    }
}

}

// Example: a 22-point blur at scale 3 is sigma 66, which gives factor 22 and leaves a sigma of 3
// on the shrunk copy. The cap of 32 keeps shrink's packed 16-bit sums within range.
int shrinkFactorForBlur(double sigmaPixels)
{
    if (!std::isfinite(sigmaPixels) || sigmaPixels < 6)
        return 1;
    return std::clamp(int(sigmaPixels / 3), 1, 32);
}

ShrunkImage shrink(const std::uint8_t* pixels, int stride, int width, int height, int factor)
{
    ShrunkImage result;
    if (width <= 0 || height <= 0 || factor < 1)
        return result;
    // Rounded up, so partial edge blocks still get a pixel: width 100 at factor 3 gives 34
    // columns, and the last one covers a single source column.
    result.width = (width + factor - 1) / factor;
    result.height = (height + factor - 1) / factor;
    result.pixels.assign(std::size_t(result.width) * result.height, 0);
    std::vector<std::uint32_t> sums(std::size_t(result.width) * 4);
    for (int row = 0; row < result.height; ++row) {
        std::fill(sums.begin(), sums.end(), 0);
        int y0 = row * factor, y1 = std::min(height, y0 + factor);
        for (int y = y0; y < y1; ++y) {
            auto* line = reinterpret_cast<const std::uint32_t*>(pixels + std::size_t(y) * stride);
            // Column by column. Within a row of a block, two channels add up
            // side by side in each word: at most 32 pixels of 255 fit in 16 bits.
            for (int column = 0, x = 0; column < result.width; ++column) {
                // The mask keeps bytes 0 and 2 (blue, red), and shifting by 8 first gives green
                // and alpha. Each half then goes to the sum whose index c matches its byte at 8 *
                // c.
                std::uint32_t blueRed = 0, greenAlpha = 0;
                for (const int end = std::min(width, x + factor); x < end; ++x) {
                    std::uint32_t pixel = line[x];
                    blueRed += pixel & 0x00ff00ff;
                    greenAlpha += (pixel >> 8) & 0x00ff00ff;
                }
                std::uint32_t* sum = &sums[std::size_t(column) * 4];
                sum[0] += blueRed & 0xffff;
                sum[1] += greenAlpha & 0xffff;
                sum[2] += blueRed >> 16;
                sum[3] += greenAlpha >> 16;
            }
        }
        for (int column = 0; column < result.width; ++column) {
            int x0 = column * factor, x1 = std::min(width, x0 + factor);
            // The pixels the block really covers, which is fewer at the right and bottom edges.
            std::uint32_t count = std::uint32_t((x1 - x0) * (y1 - y0));
            const std::uint32_t* sum = &sums[std::size_t(column) * 4];
            std::uint32_t pixel = 0;
            for (int c = 0; c < 4; ++c)
                pixel |= ((sum[c] + count / 2) / count) << (8 * c);
            result.pixels[std::size_t(row) * result.width + column] = pixel;
        }
    }
    return result;
}

void boxBlur(ShrunkImage& image, double sigma)
{
    if (image.pixels.empty() || !std::isfinite(sigma) || sigma < 0.5)
        return;
    // Three passes of a box of width w have a variance of (w^2 - 1) / 4.
    int radius = std::max(1, int(std::lround((std::sqrt(4 * sigma * sigma + 1) - 1) / 2)));
    // Rows go from the image into scratch, and columns come back into the image. Example: sigma 2
    // gives (sqrt(17) - 1) / 2, about 1.56, so radius 2.
    std::vector<std::uint32_t> scratch(image.pixels.size());
    int width = image.width, height = image.height;
    for (int pass = 0; pass < 3; ++pass) {
        for (int y = 0; y < height; ++y)
            boxPass(&image.pixels[std::size_t(y) * width], &scratch[std::size_t(y) * width], width, 1, radius);
        for (int x = 0; x < width; ++x)
            boxPass(&scratch[x], &image.pixels[x], height, width, radius);
    }
}

}
