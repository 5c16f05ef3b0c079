#pragma once

// The backdrop blur: a region is shrunk by an integer factor (averaging
// blocks), then blurred with three box passes each way, which together come
// close to a Gaussian. Working on the shrunk copy keeps a 22-point blur at
// scale 3 down to a few thousand pixels.

#include <cstdint>
#include <vector>

namespace render {

struct ShrunkImage {
    std::vector<std::uint32_t> pixels;  // premultiplied ARGB32, rows packed
    int width = 0, height = 0;
};

// The factor that leaves a blur of this standard deviation (in pixels) a few
// pixels wide on the shrunk copy.
int shrinkFactorForBlur(double sigmaPixels);

// Averages factor x factor blocks of a width x height region of premultiplied
// ARGB32 pixels (stride in bytes); partial blocks at the edges average what they cover.
ShrunkImage shrink(const std::uint8_t* pixels, int stride, int width, int height, int factor);

// Blurs in place with a Gaussian-like kernel of this standard deviation, in
// the image's own pixels; edges repeat outward.
void boxBlur(ShrunkImage&, double sigma);

}
