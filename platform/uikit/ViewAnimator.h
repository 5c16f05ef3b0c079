#pragma once

// Internal to the library: the block animations of views.
//
// A block (animateWithDuration:…, or beginAnimations:/commitAnimations)
// pushes a context; every animatable property that a view changes while the
// context is on top, with a positive duration, gets an animation in the
// context's group that runs from the property's presentation value at that
// moment to its new model value. A view keeps at most one animation per
// property: a new one replaces the running one, and so does a change made
// outside any animating context (which animates nothing). A group finishes
// when the last of its animations ended; its completion then runs on the run
// loop, with false if any of them was replaced.

#include "platform/uikit/UIView.h"

#include <array>
#include <functional>
#include <memory>
#include <vector>

namespace platform {

enum class AnimationCurve { EaseInOut, EaseIn, EaseOut, Linear };

// Progress along the curve for a linear progress in 0...1.
double evaluateCurve(AnimationCurve, double progress);
AnimationCurve curveForOptions(unsigned long options);

struct AnimationGroup {
    std::function<void(bool)> completion;
    double endTime { 0 };
    int live { 0 };
    bool finished { true };
    bool open { true };
    bool completed { false };
    struct Entry {
        rt::Weak<UIView> view;
        int property;
        const void* animation;
    };
    std::vector<Entry> entries;
};

// A property value as numbers: center (x, y), bounds (x, y, w, h),
// transform (a, b, c, d, tx, ty), alpha, colour (r, g, b, a).
struct AnimatedValue {
    std::array<double, 6> v {};
    // Colours: whether the value is in the white space, and null-ness.
    bool white { false };
    bool none { false };
};

class ViewAnimator {
public:
    using Property = UIView::Property;

    static bool isAnimatingContext();
    // The value of a property as drawn now.
    static AnimatedValue presentationValue(const UIView*, Property);
    static AnimatedValue modelValue(const UIView*, Property);
    // A property's model value was just changed from what `before` shows.
    static void propertyChanged(UIView*, Property, const AnimatedValue& before);

    static void pushContext(double duration, double delay, AnimationCurve, std::function<void(bool)> completion);
    static void pushNonAnimatingContext();
    // beginAnimations:context: — 0.2 seconds, ease in and out, until commitAnimations.
    static void pushBeginCommitContext();
    static void popContext();
    static void setTopDuration(double);
    static void setTopDelay(double);
    static void setTopCurve(AnimationCurve);
    static bool hasOpenBeginAnimations();

    static bool enabled();
    static void setEnabled(bool);

    // The time up to which some animation may still move; for redraw decisions.
    static double animatingUntil();
    static void extendAnimatingUntil(double time);

private:
    static void finishGroup(const std::shared_ptr<AnimationGroup>&);
};

}

// One running animation of one property.
struct UIView::Animation {
    platform::AnimatedValue from;
    double start { 0 };
    double duration { 0 };
    platform::AnimationCurve curve { platform::AnimationCurve::EaseInOut };
    std::shared_ptr<platform::AnimationGroup> group;
};
