#pragma once

// The render tree: what a window looks like at one instant, built from
// presentation values. The renderer reads it and keeps nothing of it.
//
// Geometry follows the layer model. A node's own coordinate space is its
// `bounds`; the node sits in its parent's space so that the middle of its
// bounds lands on (centerX, centerY), and `transform` applies about that
// middle. Children are in the node's own space, back to front.
//
// A node draws, in order: backdrop (Backdrop kind), background colour, its
// text or image, its children, then its border on top. Corner radius shapes
// the background, backdrop and border always, and clips text, image and
// children only with clipsToBounds. A node with alpha below 1 and more than
// one thing to draw is composited as a group. A destOut node's pixels erase
// what lies beneath it within its group: the nearest ancestor composited as a
// group, or else its window.
//
// Nothing is drawn for a hidden node, an alpha below 0.01, or a node whose
// geometry is not finite or whose transform cannot be inverted (its children
// included). A zero-sized node draws nothing of its own, but its children
// still show unless it clips, as with views.

#include "platform/render/Types.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace render {

struct Image;

struct Node {
    Rect bounds;
    double centerX = 0, centerY = 0;
    Affine transform;

    double alpha = 1;
    bool hidden = false;
    bool clipsToBounds = false;
    double cornerRadius = 0;
    bool continuousCorners = false;
    std::optional<Color> backgroundColor;
    double borderWidth = 0;
    Color borderColor;
    bool destOut = false;

    enum class Kind { Plain, Label, Image, Backdrop } kind = Kind::Plain;

    // Label: centred vertically in the bounds, aligned horizontally, wrapped
    // to the bounds' width. It shows at most numberOfLines lines (0: no limit)
    // and no more than fit its height (but always one), the last one
    // truncated with an ellipsis. A marquee is a single line that, when wider
    // than the bounds, is shifted left by marqueeOffset, repeats after
    // marqueeGap (see Text.h) and is cut at the bounds.
    std::string text;
    Font font;
    Color textColor { 0, 0, 0, 1 };
    TextAlignment alignment = TextAlignment::Left;
    int numberOfLines = 1;
    bool marquee = false;
    double marqueeOffset = 0;

    // Image: drawn into the bounds per contentMode (0 scale to fill, 1 aspect
    // fit, 2 aspect fill, any other value centred at its size in points,
    // pixels / imageScale). A template image is its alpha filled with the tint
    // colour, or the system blue without one.
    std::shared_ptr<const Image> image;
    double imageScale = 1;
    bool templateImage = false;
    std::optional<Color> tintColor;
    int contentMode = 0;

    // Backdrop: blurs what lies beneath its bounds, then tints it (see
    // backdropTint). The blur is Gaussian-like with a standard deviation of
    // blurRadius / 2 points.
    int backdropStyle = 2030;
    double blurRadius = 22;

    std::vector<Node> children;
};

// The tint laid over a backdrop's blur: 2030 is dark (black at 0.5), 2020 is
// light (white at 0.6); other styles are dark.
Color backdropTint(int style);

}
