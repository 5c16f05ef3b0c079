#pragma once

// The look of the settings rows: grouped rows on a light grey list, as in the
// platform's own Settings app. Every size and colour of the row library is
// written here once.

namespace prx::metrics {

// The list.
inline constexpr double groupInset = 16;      // left and right of each group
inline constexpr double groupSpacing = 35;    // above each group
inline constexpr double groupCornerRadius = 10;
inline constexpr double listBottomPadding = 35;
inline constexpr double listBackground[] = { 0.949, 0.949, 0.969 };

// Rows.
inline constexpr double rowMargin = 16;       // text from a row's left edge
inline constexpr double defaultRowHeight = 44;
inline constexpr double titledRowHeight = 60; // a title with a subtitle below it
inline constexpr double sliderRowHeight = 80;
inline constexpr double colorRowHeight = 50;
inline constexpr double headerViewHeight = 110;
inline constexpr double titleFontSize = 17;
inline constexpr double subtitleFontSize = 13;
inline constexpr double headerFontSize = 34;
inline constexpr double headerSubtitleFontSize = 15;
inline constexpr double valueLabelWidth = 56;
inline constexpr double colorSwatchSize = 28;
inline constexpr double subtitleGray[] = { 0.557, 0.557, 0.576 };
inline constexpr double separatorGray[] = { 0.776, 0.776, 0.784 };
inline constexpr double separatorThickness = 0.5;

}
