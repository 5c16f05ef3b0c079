#pragma once

// What a live SpringBoard pushes to its supervisor on a descriptor of its
// own, unasked: the screen as it changes, and the product's notifications as
// they are posted. Used on the real clock only; the scenario runner asks for
// pictures instead.
//
// The stream is a sequence of messages, each a JSON line, some followed by
// binary data whose length the line gives:
//   {"type":"frame","frame":N,"width":W,"height":H,"tiles":T,"bytes":B}
//       then B bytes: T tiles, each in the tile code of
//       sim/state/TileCode.h (its place and size in device pixels, then its
//       pixels, opaque). The first frame holds every tile.
//   {"type":"notification","time":T,"name":NAME,"object":CLASS|null,"userInfo":[keys]}
// The supervisor answers on the same descriptor with JSON lines
//   {"type":"shown","frame":N}
// when its pages have shown every frame up to N.
//
// A frame is drawn only when something that is drawn changed (the layout
// engine's display generation moved) or while an animation or marquee runs,
// at most once per frame interval, and not before the pages have shown the
// last one (0.1 s at most); an idle screen costs nothing. Tiles are compared
// with the previous frame and only those that differ are sent.
//
// Main thread only, apart from notifications posted on other threads, which
// are written under the stream's lock, and the supervisor's answers, read on
// a thread of their own.

namespace sim {

class ScreenStream {
public:
    // Starts streaming to the descriptor; the first frame follows at once.
    static void start(int fd);

    // Frames per second at most, while something animates.
    static constexpr double framesPerSecond = 60;
    // Tiles are bands this many device pixels high, as wide as any screen
    // (both smaller at the edges): a page puts what changed on its canvas in
    // a few wide strokes rather than in many small ones.
    static constexpr int tileWidth = 4096, tileHeight = 32;
};

}
