#pragma once

// Points, sizes, rectangles and affine transforms, as plain values.
//
// A rectangle's size may be given negative; the helpers read such a rectangle
// as the standardised one (origin at the smaller corner), as the platform does.
// Non-finite numbers are kept out of views: platform::sanitized() turns them
// into zero where a view takes a value (a transform with one becomes the
// identity), so a bad frame never spreads NaN into layout or drawing.

#include <cmath>

using CGFloat = double;

struct CGPoint {
    double x { 0 };
    double y { 0 };
    friend bool operator==(const CGPoint&, const CGPoint&) = default;
};

struct CGSize {
    double width { 0 };
    double height { 0 };
    friend bool operator==(const CGSize&, const CGSize&) = default;
};

struct CGRect {
    CGPoint origin;
    CGSize size;
    friend bool operator==(const CGRect&, const CGRect&) = default;
};

// a b 0 / c d 0 / tx ty 1, applied to row vectors: x' = a x + c y + tx, y' = b x + d y + ty.
// Default-constructed as the identity.
struct CGAffineTransform {
    double a { 1 };
    double b { 0 };
    double c { 0 };
    double d { 1 };
    double tx { 0 };
    double ty { 0 };
    friend bool operator==(const CGAffineTransform&, const CGAffineTransform&) = default;
};

inline constexpr CGPoint CGPointZero {};
inline constexpr CGSize CGSizeZero {};
inline constexpr CGRect CGRectZero {};
inline constexpr CGAffineTransform CGAffineTransformIdentity {};

inline CGPoint CGPointMake(double x, double y) { return { x, y }; }
inline CGSize CGSizeMake(double width, double height) { return { width, height }; }
inline CGRect CGRectMake(double x, double y, double width, double height) { return { { x, y }, { width, height } }; }

CGRect CGRectStandardize(CGRect);
double CGRectGetMinX(CGRect);
double CGRectGetMinY(CGRect);
double CGRectGetMidX(CGRect);
double CGRectGetMidY(CGRect);
double CGRectGetMaxX(CGRect);
double CGRectGetMaxY(CGRect);
double CGRectGetWidth(CGRect);
double CGRectGetHeight(CGRect);
bool CGRectIsEmpty(CGRect);
bool CGRectIsNull(CGRect);
CGRect CGRectInset(CGRect, double dx, double dy);
CGRect CGRectOffset(CGRect, double dx, double dy);
CGRect CGRectIntegral(CGRect);
CGRect CGRectUnion(CGRect, CGRect);
CGRect CGRectIntersection(CGRect, CGRect);
bool CGRectIntersectsRect(CGRect, CGRect);
bool CGRectContainsPoint(CGRect, CGPoint);
bool CGRectContainsRect(CGRect, CGRect);
bool CGRectEqualToRect(CGRect, CGRect);
bool CGPointEqualToPoint(CGPoint, CGPoint);
bool CGSizeEqualToSize(CGSize, CGSize);

CGAffineTransform CGAffineTransformMake(double a, double b, double c, double d, double tx, double ty);
CGAffineTransform CGAffineTransformMakeScale(double sx, double sy);
CGAffineTransform CGAffineTransformMakeRotation(double angle);
CGAffineTransform CGAffineTransformMakeTranslation(double tx, double ty);
// t1 then t2.
CGAffineTransform CGAffineTransformConcat(CGAffineTransform t1, CGAffineTransform t2);
CGAffineTransform CGAffineTransformScale(CGAffineTransform, double sx, double sy);
CGAffineTransform CGAffineTransformRotate(CGAffineTransform, double angle);
CGAffineTransform CGAffineTransformTranslate(CGAffineTransform, double tx, double ty);
// The inverse; a singular transform is returned unchanged.
CGAffineTransform CGAffineTransformInvert(CGAffineTransform);
bool CGAffineTransformIsIdentity(CGAffineTransform);
bool CGAffineTransformEqualToTransform(CGAffineTransform, CGAffineTransform);
CGPoint CGPointApplyAffineTransform(CGPoint, CGAffineTransform);
CGSize CGSizeApplyAffineTransform(CGSize, CGAffineTransform);
// The bounding box of the transformed rectangle.
CGRect CGRectApplyAffineTransform(CGRect, CGAffineTransform);

// The x scale of a transform, hypot(a, b).
double scaleOf(CGAffineTransform);

namespace platform {

inline double sanitized(double value) { return std::isfinite(value) ? value : 0.0; }
CGPoint sanitized(CGPoint);
CGSize sanitized(CGSize);
// Finite components; a negative size is standardised.
CGRect sanitized(CGRect);
CGAffineTransform sanitized(CGAffineTransform);

}
