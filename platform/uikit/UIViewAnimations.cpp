/*
 * The class-level animation calls of UIView, each a thin wrapper over the ViewAnimator's context
 * stack. The block forms push a context, run the block and pop it, so property changes made inside
 * the block are the ones the animator takes up. beginAnimations: and commitAnimations split that
 * push and pop over two calls, and the setAnimation calls in between adjust the topmost context.
 */
#include "UIView.h"

#include "platform/uikit/ViewAnimator.h"

#include <algorithm>

using platform::ViewAnimator;

// MARK: Animations

void UIView::animateWithDuration(double duration, std::function<void()> animations, std::function<void(bool)> completion)
{
    // Zero delay and the ease-in-out curve.
    animateWithDuration(duration, 0, UIViewAnimationOptionCurveEaseInOut, std::move(animations), std::move(completion));
}

void UIView::animateWithDuration(double duration, double delay, UIViewAnimationOptions options, std::function<void()> animations, std::function<void(bool)> completion)
{
    // A null block still pushes and pops a context, so its completion is still handed to the
    // animator.
    ViewAnimator::pushContext(duration, delay, platform::curveForOptions(options), std::move(completion));
    if (animations)
        animations();
    ViewAnimator::popContext();
}

// The animation ID and context are ignored.
void UIView::beginAnimations(std::optional<std::string>, void*)
{
    ViewAnimator::pushBeginCommitContext();
}

void UIView::setAnimationDuration(double duration)
{
    ViewAnimator::setTopDuration(duration);
}

void UIView::setAnimationDelay(double delay)
{
    ViewAnimator::setTopDelay(delay);
}

void UIView::setAnimationCurve(long curve)
{
    // The curve is clamped to 0...3 and shifted into the option bits: 3 becomes 3 << 16, the
    // linear option, and an out-of-range 7 also becomes linear.
    ViewAnimator::setTopCurve(platform::curveForOptions(static_cast<unsigned long>(std::clamp(curve, 0L, 3L)) << 16));
}

void UIView::commitAnimations()
{
    // A commit without an open begin does nothing, so it cannot pop a context pushed by a block
    // form.
    if (ViewAnimator::hasOpenBeginAnimations())
        ViewAnimator::popContext();
}

void UIView::performWithoutAnimation(std::function<void()> actions)
{
    ViewAnimator::pushNonAnimatingContext();
    if (actions)
        actions();
    ViewAnimator::popContext();
}

bool UIView::areAnimationsEnabled()
{
    return ViewAnimator::enabled();
}

void UIView::setAnimationsEnabled(bool enabled)
{
    ViewAnimator::setEnabled(enabled);
}
