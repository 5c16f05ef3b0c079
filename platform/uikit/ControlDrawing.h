#pragma once

// Small helpers with which controls draw their own parts into their render
// node, in the control's bounds coordinates.

#include "platform/render/Node.h"
#include "platform/uikit/Geometry.h"

#include <optional>
#include <string>

namespace platform::drawing {

// A node covering `rect` of its parent's space.
inline render::Node box(CGRect rect, std::optional<render::Color> fill = std::nullopt, double cornerRadius = 0)
{
    rect = CGRectStandardize(rect);
    render::Node node;
    node.bounds = { 0, 0, rect.size.width, rect.size.height };
    node.centerX = rect.origin.x + rect.size.width / 2;
    node.centerY = rect.origin.y + rect.size.height / 2;
    node.backgroundColor = fill;
    node.cornerRadius = cornerRadius;
    return node;
}

// One line of text, centred vertically in `rect`, clipped to it.
inline render::Node text(CGRect rect, std::string string, render::Font font, render::Color color,
    render::TextAlignment alignment = render::TextAlignment::Center)
{
    render::Node node = box(rect);
    node.kind = render::Node::Kind::Label;
    node.text = std::move(string);
    node.font = font;
    node.textColor = color;
    node.alignment = alignment;
    node.clipsToBounds = true;
    return node;
}

inline render::Color rgba(double r, double g, double b, double a = 1) { return { r, g, b, a }; }

}
