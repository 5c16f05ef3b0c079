#pragma once

// Plain value types of the renderer. Geometry is in points; the framebuffer
// multiplies by the screen scale. Colours are straight (not premultiplied)
// components in 0..1.

#include <cstdint>

namespace render {

struct Color {
    double r = 0, g = 0, b = 0, a = 0;
    bool operator==(const Color&) const = default;
};

struct Rect {
    double x = 0, y = 0, width = 0, height = 0;
    bool operator==(const Rect&) const = default;
};

struct Size {
    double width = 0, height = 0;
    bool operator==(const Size&) const = default;
};

// Same meaning as CGAffineTransform: x' = a*x + c*y + tx, y' = b*x + d*y + ty.
struct Affine {
    double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
    bool operator==(const Affine&) const = default;
};

// The system font's weights, drawn with Inter 400, 500, 600 and 700.
enum class FontWeight { Regular, Medium, Semibold, Bold };

struct Font {
    double size = 17;
    FontWeight weight = FontWeight::Regular;
    bool operator==(const Font&) const = default;
};

enum class TextAlignment { Left = 0, Center = 1, Right = 2 };

}
