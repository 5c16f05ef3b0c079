/*
 * Keeps a global stack of animation contexts and turns each animatable property change either into
 * a timed animation or into an interruption of the running one. Views call propertyChanged after
 * changing a model value. presentationValue later works out the drawn value from the stored start
 * value, the current model value and the clock. Each group counts its live animations. popContext
 * either completes an empty group on the next dispatch turn or schedules finishGroup at the
 * group's latest end time on the main run loop. finishGroup clears the slots that still hold the
 * group's animations and runs its completion once.
 */
#include "ViewAnimator.h"

#include "platform/foundation/Clock.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/NSRunLoop.h"
#include "platform/uikit/LayoutEngine.h"
#include "platform/uikit/UIColor.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace platform {

namespace {

// One pushed block. beginCommit marks beginAnimations contexts, which are the only ones
// setTopDuration, setTopDelay and setTopCurve alter.
struct Context {
    double duration { 0 };
    double delay { 0 };
    AnimationCurve curve { AnimationCurve::EaseInOut };
    std::shared_ptr<AnimationGroup> group;
    bool beginCommit { false };
};

// The stack holds nested blocks with the innermost last. animatingUntil only grows: it is the
// latest end time of any animation or backdrop fade.
struct State {
    std::vector<Context> stack;
    bool enabled { true };
    double animatingUntil { 0 };
};

State& state()
{
    // Created on first use and never deleted.
    static State* const s_state = new State;
    return *s_state;
}

struct Bezier {
    double x1, y1, x2, y2;

    // Evaluates one coordinate of the curve with fixed end points 0 and 1; it serves for both x
    // and y.
    static double at(double p1, double p2, double t)
    {
        // Cubic Bezier from 0 to 1 with control values p1 and p2.
        double u = 1 - t;
        return 3 * u * u * t * p1 + 3 * u * t * t * p2 + t * t * t;
    }
    static double slope(double p1, double p2, double t)
    {
        double u = 1 - t;
        // Derivative of at with respect to t, used for the Newton steps in solve.
        return 3 * u * u * p1 + 6 * u * t * (p2 - p1) + 3 * t * t * (1 - p2);
    }
    // Finds the t whose x equals the input, then returns y at that t. For ease in and out at 0.5,
    // x(0.5) = 0.1575 + 0.2175 + 0.125 = 0.5 exactly, so the first step returns y(0.5) = 0.5.
    double solve(double x) const
    {
        double t = x;
        // Newton steps start from t = x and stop on a tiny error or a near-flat slope; otherwise
        // bisection below takes over.
        for (int i = 0; i < 16; ++i) {
            double error = at(x1, x2, t) - x;
            if (std::abs(error) < 1e-12)
                return at(y1, y2, t);
            double d = slope(x1, x2, t);
            if (std::abs(d) < 1e-6)
                break;
            t -= error / d;
        }
        double lo = 0, hi = 1;
        t = x;
        // Bisection restarts from t = x rather than the midpoint. Each step moves the bound on the
        // side where the value lies, for up to 60 halvings.
        for (int i = 0; i < 60; ++i) {
            double value = at(x1, x2, t);
            if (std::abs(value - x) < 1e-12)
                break;
            (value < x ? lo : hi) = t;
            t = (lo + hi) / 2;
        }
        return at(y1, y2, t);
    }
};

double lerp(double a, double b, double t) { return a + (b - a) * t; }

// Transforms interpolate as rotation, scale, shear and translation, so a
// rotation keeps its size on the way.
struct Decomposed {
    double angle, sx, sy, shear, tx, ty;
};

// Splits the 2×2 part into rotation, x scale, y scale and shear, so that recompose gives it back.
// A 90° rotation (a 0, b 1, c -1, d 0) gives angle π/2, sx 1, sy 1 and shear 0. A zero first
// column takes angle 0.
Decomposed decompose(const std::array<double, 6>& m)
{
    double a = m[0], b = m[1], c = m[2], d = m[3];
    double sx = std::hypot(a, b);
    double angle = sx > 0 ? std::atan2(b, a) : 0;
    double cs = std::cos(angle), sn = std::sin(angle);
    return { angle, sx, -c * sn + d * cs, c * cs + d * sn, m[4], m[5] };
}

std::array<double, 6> recompose(const Decomposed& p)
{
    double cs = std::cos(p.angle), sn = std::sin(p.angle);
    // R(angle) * [[sx, shear], [0, sy]] in column form.
    return { cs * p.sx, sn * p.sx, cs * p.shear - sn * p.sy, sn * p.shear + cs * p.sy, p.tx, p.ty };
}

AnimatedValue interpolate(ViewAnimator::Property property, const AnimatedValue& from, const AnimatedValue& to, double t)
{
    AnimatedValue result = to;
    if (property == ViewAnimator::Property::Transform) {
        Decomposed a = decompose(from.v), b = decompose(to.v);
        // Turns the short way round. From 3.0 to -3.0 radians the raw turn is -6, so 2π is added
        // to the target, giving a turn of about 0.28.
        double turn = b.angle - a.angle;
        if (turn > std::numbers::pi)
            b.angle -= 2 * std::numbers::pi;
        else if (turn < -std::numbers::pi)
            b.angle += 2 * std::numbers::pi;
        result.v = recompose({ lerp(a.angle, b.angle, t), lerp(a.sx, b.sx, t), lerp(a.sy, b.sy, t),
            lerp(a.shear, b.shear, t), lerp(a.tx, b.tx, t), lerp(a.ty, b.ty, t) });
        return result;
    }
    // Other properties blend component by component; unused components are zero at both ends.
    for (size_t i = 0; i < result.v.size(); ++i)
        result.v[i] = lerp(from.v[i], to.v[i], t);
    if (property == ViewAnimator::Property::BackgroundColor) {
        // The result starts as a copy of `to`. Each colour flag stays set only when both ends have
        // it.
        result.white = from.white && to.white;
        result.none = from.none && to.none;
    }
    return result;
}

// Runs at most once per group. completed guards against re-entry, and the completion is moved out
// before the call, so a nested call finds it empty.
void complete(const std::shared_ptr<AnimationGroup>& group)
{
    if (group->completed)
        return;
    group->completed = true;
    group->live = 0;
    if (group->completion) {
        auto completion = std::move(group->completion);
        completion(group->finished);
    }
}

void completeOnNextTurn(const std::shared_ptr<AnimationGroup>& group)
{
    // Deferred to the next dispatch turn, so the completion never runs inside the call that
    // changed a property or popped the context.
    dispatch::async([group] { complete(group); });
}

}

// Scheduled by popContext at the group's end time. Only slots still pointing at this group's
// animation are cleared, so an animation that replaced one keeps running. Views that are gone are
// skipped.
void ViewAnimator::finishGroup(const std::shared_ptr<AnimationGroup>& group)
{
    if (group->completed)
        return;
    for (const auto& entry : group->entries) {
        rt::Ref<UIView> view = entry.view.lock();
        if (!view)
            continue;
        auto& slot = view->m_animations[entry.property];
        if (slot.get() == entry.animation)
            slot.reset();
    }
    group->entries.clear();
    complete(group);
}

namespace {

// A running animation is stopped by a change made outside any animation:
// its group will not finish.
void interrupt(const std::shared_ptr<UIView::Animation>& animation)
{
    // The completion will receive false. A group that is still open is left to popContext, which
    // completes it once live has reached zero.
    auto& group = animation->group;
    if (!group || group->completed)
        return;
    group->finished = false;
    if (--group->live <= 0 && !group->open)
        completeOnNextTurn(group);
}

}

double evaluateCurve(AnimationCurve curve, double progress)
{
    // Progress outside 0...1 is clamped, so a delay or an overrun never extrapolates.
    progress = std::clamp(progress, 0.0, 1.0);
    switch (curve) {
    case AnimationCurve::Linear:
        return progress;
    case AnimationCurve::EaseIn:
        return Bezier { 0.42, 0, 1, 1 }.solve(progress);
    case AnimationCurve::EaseOut:
        return Bezier { 0, 0, 0.58, 1 }.solve(progress);
    case AnimationCurve::EaseInOut:
        break;
    }
    // EaseInOut falls through to the ease in and out control points.
    return Bezier { 0.42, 0, 0.58, 1 }.solve(progress);
}

AnimationCurve curveForOptions(unsigned long options)
{
    // Bits 16 and 17 of the options choose the curve. For example, 0x20000 gives 2, which is ease
    // out, and 0 gives ease in and out.
    switch ((options >> 16) & 3) {
    case 1:
        return AnimationCurve::EaseIn;
    case 2:
        return AnimationCurve::EaseOut;
    case 3:
        return AnimationCurve::Linear;
    }
    return AnimationCurve::EaseInOut;
}

bool ViewAnimator::isAnimatingContext()
{
    auto& s = state();
    // A context of zero duration (a non-animating one, or one pushed with a non-finite duration)
    // counts as not animating. So does any context while animations are disabled.
    return s.enabled && !s.stack.empty() && s.stack.back().duration > 0;
}

AnimatedValue ViewAnimator::modelValue(const UIView* view, Property property)
{
    AnimatedValue value;
    switch (property) {
    case Property::Center:
        value.v = { view->m_center.x, view->m_center.y };
        break;
    case Property::Bounds:
        value.v = { view->m_bounds.origin.x, view->m_bounds.origin.y, view->m_bounds.size.width, view->m_bounds.size.height };
        break;
    case Property::Transform: {
        const auto& t = view->m_transform;
        value.v = { t.a, t.b, t.c, t.d, t.tx, t.ty };
        break;
    }
    case Property::Alpha:
        value.v = { view->m_alpha };
        break;
    case Property::BackgroundColor:
        if (UIColor* color = view->m_backgroundColor.get()) {
            // Components are read as red, green, blue and alpha whatever the colour's space; the
            // white flag records the space.
            color->getRed(&value.v[0], &value.v[1], &value.v[2], &value.v[3]);
            value.white = color->space() == UIColor::Space::White;
        } else {
            // No colour draws as clear.
            value.none = true;
            value.white = true;
        }
        break;
    case Property::Count:
        break;
    }
    return value;
}

AnimatedValue ViewAnimator::presentationValue(const UIView* view, Property property)
{
    // The slot is not cleared here. An ended animation just yields the model value until
    // finishGroup or a new change removes it.
    const auto& animation = view->m_animations[static_cast<size_t>(property)];
    AnimatedValue model = modelValue(view, property);
    if (!animation)
        return model;
    double t = platform::now();
    if (t >= animation->start + animation->duration)
        return model;
    // During the delay the start value shows.
    if (t <= animation->start)
        return animation->from;
    double progress = evaluateCurve(animation->curve, (t - animation->start) / animation->duration);
    // Example: a one-second linear fade from alpha 0 toward model 1, read 0.25 seconds in, gives
    // 0.25.
    return interpolate(property, animation->from, model, progress);
}

void ViewAnimator::propertyChanged(UIView* view, Property property, const AnimatedValue& before)
{
    // Every change asks for a redraw, animated or not.
    platform::setNeedsDisplay();
    auto& s = state();
    auto& slot = view->m_animations[static_cast<size_t>(property)];
    const Context* context = isAnimatingContext() ? &s.stack.back() : nullptr;
    if (!context) {
        // A change outside an animating context drops the running animation at once and counts it
        // as interrupted for its group.
        if (slot) {
            auto previous = std::move(slot);
            slot.reset();
            interrupt(previous);
        }
        return;
    }
    auto animation = std::make_shared<UIView::Animation>();
    animation->from = before;
    animation->start = platform::now() + context->delay;
    animation->duration = context->duration;
    animation->curve = context->curve;
    animation->group = context->group;
    // A new animation takes over what is drawn from the running one, but
    // the running one's block still completes at its own end, finished, the
    // way the platform's additive animations behave.
    if (slot) {
        auto previous = std::move(slot);
        // In the same group, the new animation takes the old one's place in live, so live still
        // counts one per slot. Another group keeps its count and still ends at its scheduled time.
        if (previous->group == context->group)
            --context->group->live;
    }
    slot = animation;
    auto& group = *context->group;
    ++group.live;
    // The raw pointer is only compared with slots in finishGroup, never dereferenced.
    group.entries.push_back({ view, static_cast<int>(property), animation.get() });
    double end = animation->start + animation->duration;
    // endTime decides when popContext schedules finishGroup, and animatingUntil tells redraws how
    // long to keep going.
    group.endTime = std::max(group.endTime, end);
    s.animatingUntil = std::max(s.animatingUntil, end);
}

void ViewAnimator::pushContext(double duration, double delay, AnimationCurve curve, std::function<void(bool)> completion)
{
    auto group = std::make_shared<AnimationGroup>();
    group->completion = std::move(completion);
    Context context;
    // A non-finite duration becomes 0, which isAnimatingContext treats as no animation. A negative
    // or non-finite delay also becomes 0.
    context.duration = std::isfinite(duration) ? duration : 0;
    context.delay = std::isfinite(delay) && delay > 0 ? delay : 0;
    context.curve = curve;
    context.group = std::move(group);
    state().stack.push_back(std::move(context));
}

void ViewAnimator::pushNonAnimatingContext()
{
    // Changes made while this context is on top interrupt running animations instead of animating.
    pushContext(0, 0, AnimationCurve::Linear, {});
}

void ViewAnimator::pushBeginCommitContext()
{
    pushContext(0.2, 0, AnimationCurve::EaseInOut, {});
    // Only this flag lets the setTop setters change the values before the matching pop.
    state().stack.back().beginCommit = true;
}

void ViewAnimator::popContext()
{
    auto& s = state();
    // A pop with no context pushed is ignored.
    if (s.stack.empty())
        return;
    auto group = s.stack.back().group;
    s.stack.pop_back();
    group->open = false;
    // Nothing is left to wait for. A group with a completion reports on the next turn, with false
    // if its animations were interrupted. A group without one is just marked done.
    if (group->live <= 0) {
        if (group->completion)
            completeOnNextTurn(group);
        else
            group->completed = true;
        return;
    }
    // Scheduled for the latest end time seen while the context was open.
    NSRunLoop::mainRunLoop()->schedule(group->endTime, [group] { finishGroup(group); });
}

void ViewAnimator::setTopDuration(double duration)
{
    auto& s = state();
    // Only beginAnimations contexts accept changes; other blocks keep the values they were pushed
    // with.
    if (!s.stack.empty() && s.stack.back().beginCommit)
        s.stack.back().duration = std::isfinite(duration) ? duration : 0;
}

void ViewAnimator::setTopDelay(double delay)
{
    auto& s = state();
    if (!s.stack.empty() && s.stack.back().beginCommit)
        s.stack.back().delay = std::isfinite(delay) && delay > 0 ? delay : 0;
}

void ViewAnimator::setTopCurve(AnimationCurve curve)
{
    auto& s = state();
    if (!s.stack.empty() && s.stack.back().beginCommit)
        s.stack.back().curve = curve;
}

bool ViewAnimator::hasOpenBeginAnimations()
{
    auto& s = state();
    return !s.stack.empty() && s.stack.back().beginCommit;
}

bool ViewAnimator::enabled() { return state().enabled; }
void ViewAnimator::setEnabled(bool enabled) { state().enabled = enabled; }
double ViewAnimator::animatingUntil() { return state().animatingUntil; }
// Only moves forward; an earlier time leaves the value as it is.
void ViewAnimator::extendAnimatingUntil(double time) { state().animatingUntil = std::max(state().animatingUntil, time); }

}
