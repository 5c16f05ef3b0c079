/*
 * Implements the rectangle and affine-transform helpers declared in the header. Most rectangle
 * functions standardise their inputs first, so a negative size is read from the smaller corner. A
 * rectangle with an infinite origin is the null result of CGRectInset and CGRectIntersection;
 * CGRectUnion skips it and CGRectApplyAffineTransform passes it through. Transforms follow the
 * row-vector convention, and the platform::sanitized overloads strip non-finite values.
 */
#include "Geometry.h"

#include <algorithm>
#include <limits>

// Moves the origin to the smaller corner: x 10 with width -4 becomes x 6 with width 4.
CGRect CGRectStandardize(CGRect r)
{
    if (r.size.width < 0) {
        r.origin.x += r.size.width;
        r.size.width = -r.size.width;
    }
    if (r.size.height < 0) {
        r.origin.y += r.size.height;
        r.size.height = -r.size.height;
    }
    return r;
}

double CGRectGetMinX(CGRect r) { return CGRectStandardize(r).origin.x; }
double CGRectGetMinY(CGRect r) { return CGRectStandardize(r).origin.y; }
// No standardising is needed here: x 10 with width -4 gives 8, the same as x 6 with width 4.
double CGRectGetMidX(CGRect r) { return r.origin.x + r.size.width / 2; }
double CGRectGetMidY(CGRect r) { return r.origin.y + r.size.height / 2; }
double CGRectGetMaxX(CGRect r)
{
    r = CGRectStandardize(r);
    return r.origin.x + r.size.width;
}
double CGRectGetMaxY(CGRect r)
{
    r = CGRectStandardize(r);
    return r.origin.y + r.size.height;
}
double CGRectGetWidth(CGRect r) { return std::abs(r.size.width); }
double CGRectGetHeight(CGRect r) { return std::abs(r.size.height); }

// Only an infinite origin marks null; a NaN origin does not.
bool CGRectIsNull(CGRect r)
{
    return std::isinf(r.origin.x) || std::isinf(r.origin.y);
}

bool CGRectIsEmpty(CGRect r)
{
    // A negative size with no zero component is not empty.
    return CGRectIsNull(r) || r.size.width == 0 || r.size.height == 0;
}

CGRect CGRectInset(CGRect r, double dx, double dy)
{
    r = CGRectStandardize(r);
    r.origin.x += dx;
    r.origin.y += dy;
    r.size.width -= 2 * dx;
    r.size.height -= 2 * dy;
    // Shrinking past zero yields the null rectangle: a 10-wide rectangle inset by 6 would be -2
    // wide. Negative insets grow the rectangle.
    if (r.size.width < 0 || r.size.height < 0)
        return CGRectMake(std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity(), 0, 0);
    return r;
}

CGRect CGRectOffset(CGRect r, double dx, double dy)
{
    r.origin.x += dx;
    r.origin.y += dy;
    return r;
}

CGRect CGRectIntegral(CGRect r)
{
    r = CGRectStandardize(r);
    // Floors the minimum edge and ceils the maximum edge: x 0.5 with width 1 spans 0.5 to 1.5 and
    // becomes x 0 with width 2.
    double minX = std::floor(r.origin.x), minY = std::floor(r.origin.y);
    double maxX = std::ceil(r.origin.x + r.size.width), maxY = std::ceil(r.origin.y + r.size.height);
    return CGRectMake(minX, minY, maxX - minX, maxY - minY);
}

CGRect CGRectUnion(CGRect a, CGRect b)
{
    // A null operand is ignored, so folding a list starting from the null rectangle gives the
    // union of the rest.
    if (CGRectIsNull(a))
        return b;
    if (CGRectIsNull(b))
        return a;
    a = CGRectStandardize(a);
    b = CGRectStandardize(b);
    double minX = std::min(a.origin.x, b.origin.x), minY = std::min(a.origin.y, b.origin.y);
    double maxX = std::max(CGRectGetMaxX(a), CGRectGetMaxX(b)), maxY = std::max(CGRectGetMaxY(a), CGRectGetMaxY(b));
    return CGRectMake(minX, minY, maxX - minX, maxY - minY);
}

CGRect CGRectIntersection(CGRect a, CGRect b)
{
    a = CGRectStandardize(a);
    b = CGRectStandardize(b);
    double minX = std::max(a.origin.x, b.origin.x), minY = std::max(a.origin.y, b.origin.y);
    double maxX = std::min(CGRectGetMaxX(a), CGRectGetMaxX(b)), maxY = std::min(CGRectGetMaxY(a), CGRectGetMaxY(b));
    // Rectangles that only touch give a zero-size rectangle, not null. It still counts as empty,
    // so CGRectIntersectsRect reports false for them.
    if (maxX < minX || maxY < minY)
        return CGRectMake(std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity(), 0, 0);
    return CGRectMake(minX, minY, maxX - minX, maxY - minY);
}

bool CGRectIntersectsRect(CGRect a, CGRect b)
{
    return !CGRectIsEmpty(CGRectIntersection(a, b));
}

bool CGRectContainsPoint(CGRect r, CGPoint p)
{
    r = CGRectStandardize(r);
    // Half-open: the minimum edges belong to the rectangle and the maximum edges do not, so (10,
    // 0) lies outside a rectangle spanning 0 to 10.
    return p.x >= r.origin.x && p.x < r.origin.x + r.size.width && p.y >= r.origin.y && p.y < r.origin.y + r.size.height;
}

bool CGRectContainsRect(CGRect outer, CGRect inner)
{
    outer = CGRectStandardize(outer);
    inner = CGRectStandardize(inner);
    // Edges are inclusive here, so a rectangle contains itself.
    return inner.origin.x >= outer.origin.x && inner.origin.y >= outer.origin.y
        && CGRectGetMaxX(inner) <= CGRectGetMaxX(outer) && CGRectGetMaxY(inner) <= CGRectGetMaxY(outer);
}

bool CGRectEqualToRect(CGRect a, CGRect b) { return CGRectStandardize(a) == CGRectStandardize(b); }
bool CGPointEqualToPoint(CGPoint a, CGPoint b) { return a == b; }
bool CGSizeEqualToSize(CGSize a, CGSize b) { return a == b; }

CGAffineTransform CGAffineTransformMake(double a, double b, double c, double d, double tx, double ty)
{
    return { a, b, c, d, tx, ty };
}

CGAffineTransform CGAffineTransformMakeScale(double sx, double sy) { return { sx, 0, 0, sy, 0, 0 }; }

CGAffineTransform CGAffineTransformMakeRotation(double angle)
{
    // With row vectors, a positive angle takes (1, 0) to (cos, sin).
    double c = std::cos(angle), s = std::sin(angle);
    return { c, s, -s, c, 0, 0 };
}

CGAffineTransform CGAffineTransformMakeTranslation(double tx, double ty) { return { 1, 0, 0, 1, tx, ty }; }

CGAffineTransform CGAffineTransformConcat(CGAffineTransform t1, CGAffineTransform t2)
{
    // The product t1·t2 of row-vector matrices: a point gets t1 first, then t2.
    return {
        t1.a * t2.a + t1.b * t2.c,
        t1.a * t2.b + t1.b * t2.d,
        t1.c * t2.a + t1.d * t2.c,
        t1.c * t2.b + t1.d * t2.d,
        t1.tx * t2.a + t1.ty * t2.c + t2.tx,
        t1.tx * t2.b + t1.ty * t2.d + t2.ty,
    };
}

CGAffineTransform CGAffineTransformScale(CGAffineTransform t, double sx, double sy)
{
    // The scale is applied to points before t, in t's own space. Rotate and translate below use
    // the same order.
    return CGAffineTransformConcat(CGAffineTransformMakeScale(sx, sy), t);
}

CGAffineTransform CGAffineTransformRotate(CGAffineTransform t, double angle)
{
    return CGAffineTransformConcat(CGAffineTransformMakeRotation(angle), t);
}

CGAffineTransform CGAffineTransformTranslate(CGAffineTransform t, double tx, double ty)
{
    return CGAffineTransformConcat(CGAffineTransformMakeTranslation(tx, ty), t);
}

CGAffineTransform CGAffineTransformInvert(CGAffineTransform t)
{
    double det = t.a * t.d - t.b * t.c;
    // A zero or non-finite determinant, NaN included, returns the input unchanged.
    if (det == 0 || !std::isfinite(det))
        return t;
    return {
        t.d / det,
        -t.b / det,
        -t.c / det,
        t.a / det,
        (t.c * t.ty - t.d * t.tx) / det,
        (t.b * t.tx - t.a * t.ty) / det,
    };
}

bool CGAffineTransformIsIdentity(CGAffineTransform t) { return t == CGAffineTransformIdentity; }
bool CGAffineTransformEqualToTransform(CGAffineTransform a, CGAffineTransform b) { return a == b; }

CGPoint CGPointApplyAffineTransform(CGPoint p, CGAffineTransform t)
{
    return { t.a * p.x + t.c * p.y + t.tx, t.b * p.x + t.d * p.y + t.ty };
}

CGSize CGSizeApplyAffineTransform(CGSize s, CGAffineTransform t)
{
    // A size is treated as a vector, so the translation is left out.
    return { t.a * s.width + t.c * s.height, t.b * s.width + t.d * s.height };
}

CGRect CGRectApplyAffineTransform(CGRect r, CGAffineTransform t)
{
    if (CGRectIsNull(r))
        return r;
    r = CGRectStandardize(r);
    CGPoint corners[4] = {
        CGPointApplyAffineTransform(r.origin, t),
        CGPointApplyAffineTransform({ r.origin.x + r.size.width, r.origin.y }, t),
        CGPointApplyAffineTransform({ r.origin.x, r.origin.y + r.size.height }, t),
        CGPointApplyAffineTransform({ r.origin.x + r.size.width, r.origin.y + r.size.height }, t),
    };
    // Takes the box around all four transformed corners, so a 45-degree rotation yields a box
    // larger than the rectangle.
    double minX = corners[0].x, maxX = corners[0].x, minY = corners[0].y, maxY = corners[0].y;
    for (const CGPoint& p : corners) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    return CGRectMake(minX, minY, maxX - minX, maxY - minY);
}

// The length of the image of the x unit vector, so a rotation alone gives 1.
double scaleOf(CGAffineTransform t) { return std::hypot(t.a, t.b); }

namespace platform {

CGPoint sanitized(CGPoint p) { return { sanitized(p.x), sanitized(p.y) }; }
CGSize sanitized(CGSize s) { return { sanitized(s.width), sanitized(s.height) }; }

CGRect sanitized(CGRect r)
{
    // Sanitises the components before standardising, so a NaN width becomes 0 instead of spreading
    // into the origin.
    return CGRectStandardize({ sanitized(r.origin), sanitized(r.size) });
}

CGAffineTransform sanitized(CGAffineTransform t)
{
    // A single non-finite entry replaces the whole transform with the identity, not just that
    // entry.
    for (double v : { t.a, t.b, t.c, t.d, t.tx, t.ty }) {
        if (!std::isfinite(v))
            return CGAffineTransformIdentity;
    }
    return t;
}

}
