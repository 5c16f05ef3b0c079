#pragma once

// Text measurement. Drawing a label goes through the same Pango engine and the
// same private font setup (Inter only, no hinting, unrounded glyph positions),
// so a label sized with measureText() draws exactly into that size, on every
// machine. Sizes are in points and are not rounded.
//
// Thread safety: any thread may measure; calls are serialised internally.
// If the Inter font files are missing, the first use throws std::runtime_error
// naming the missing package.

#include "platform/render/Types.h"

#include <string>

namespace render {

// Measures the text as a single line when maxWidth <= 0 (line breaks count as
// spaces), otherwise wrapped at word boundaries to maxWidth. Empty text
// measures (0, 0).
Size measureText(const std::string& text, const Font& font, double maxWidth = 0);

// The same, limited to numberOfLines lines (0 means no limit), the way a label
// with that many lines lays out its text.
Size measureText(const std::string& text, const Font& font, double maxWidth, int numberOfLines);

// The blank between the end of a scrolling (marquee) line and its repeat.
inline constexpr double marqueeGap = 30;

// The distance after which a marquee of this text repeats: its width plus the gap.
double marqueeCycleLength(const std::string& text, const Font& font);

}
