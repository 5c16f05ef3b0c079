#include "platform/render/Shape.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace render {

namespace {

// A continuous corner begins this many radii before the corner, so that its
// curvature grows from zero instead of jumping to 1/r as a circular arc does.
constexpr double continuousExtent = 1.52866483;

struct Corner {
    double x, y;    // the corner of the rectangle
    double ux, uy;  // back along the edge that arrives at it
    double vx, vy;  // forward along the edge that leaves it
};

void appendContinuousCorner(cairo_t* cr, const Corner& corner, double r)
{
    auto px = [&](double p, double q) { return corner.x + (p * corner.ux + q * corner.vx) * r; };
    auto py = [&](double p, double q) { return corner.y + (p * corner.uy + q * corner.vy) * r; };
    auto curve = [&](double p1, double q1, double p2, double q2, double p3, double q3) {
        cairo_curve_to(cr, px(p1, q1), py(p1, q1), px(p2, q2), py(p2, q2), px(p3, q3), py(p3, q3));
    };
    cairo_line_to(cr, px(continuousExtent, 0), py(continuousExtent, 0));
    curve(1.08849323, 0, 0.86840689, 0, 0.66993427, 0.06549600);
    cairo_line_to(cr, px(0.63149399, 0.07491100), py(0.63149399, 0.07491100));
    curve(0.37282392, 0.16905899, 0.16905899, 0.37282392, 0.07491100, 0.63149399);
    cairo_line_to(cr, px(0.06549600, 0.66993427), py(0.06549600, 0.66993427));
    curve(0, 0.86840689, 0, 1.08849323, 0, continuousExtent);
}

}

void appendShape(cairo_t* cr, const Rect& bounds, double cornerRadius, bool continuousCorners)
{
    double x0 = bounds.x, y0 = bounds.y, x1 = bounds.x + bounds.width, y1 = bounds.y + bounds.height;
    double half = std::min(bounds.width, bounds.height) / 2;
    double r = std::isfinite(cornerRadius) ? std::clamp(cornerRadius, 0.0, half) : 0.0;
    if (r <= 0) {
        cairo_rectangle(cr, bounds.x, bounds.y, bounds.width, bounds.height);
        return;
    }
    cairo_new_sub_path(cr);
    // A continuous corner needs more room than the radius; where there is
    // none, the shape is a plain rounded rectangle (a capsule at most).
    if (continuousCorners && r * continuousExtent <= half) {
        const Corner corners[] = {
            { x1, y0, -1, 0, 0, 1 },
            { x1, y1, 0, -1, -1, 0 },
            { x0, y1, 1, 0, 0, -1 },
            { x0, y0, 0, 1, 1, 0 },
        };
        cairo_move_to(cr, x0 + r * continuousExtent, y0);
        for (const auto& corner : corners)
            appendContinuousCorner(cr, corner, r);
        cairo_close_path(cr);
        return;
    }
    constexpr double pi = std::numbers::pi;
    cairo_arc(cr, x1 - r, y0 + r, r, -pi / 2, 0);
    cairo_arc(cr, x1 - r, y1 - r, r, 0, pi / 2);
    cairo_arc(cr, x0 + r, y1 - r, r, pi / 2, pi);
    cairo_arc(cr, x0 + r, y0 + r, r, pi, 3 * pi / 2);
    cairo_close_path(cr);
}

}
