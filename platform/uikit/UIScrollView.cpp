/*
 * Scrolls vertically by moving the bounds origin. Offsets from code go through setContentOffset,
 * which clamps them; drags and the coasting timer use setOffsetY, which does not, so they can
 * leave the content past an end. A drag applies the rubber band to the translation from the offset
 * it started at. Its end hands the finger's velocity to startMotion, whose 60 Hz timer calls
 * stepMotion until the content rests and stopMotion drops it.
 */
#include "platform/uikit/UIScrollView.h"

#include "platform/foundation/NSRunLoop.h"
#include "platform/foundation/NSTimer.h"
#include "platform/uikit/UIScrollViewPanGestureRecognizer.h"

#include <algorithm>
#include <cmath>

RT_DEFINE_CLASS(UIScrollView, UIView)
{
    rt::addMethod(cls, sel_contentOffset, &UIScrollView::contentOffset);
    rt::addMethod(cls, sel_setContentOffset, [](rt::Object* self, rt::SEL, CGPoint offset) {
        static_cast<UIScrollView*>(self)->setContentOffset(offset);
    });
    rt::addMethod(cls, sel_setContentOffset_animated, [](rt::Object* self, rt::SEL, CGPoint offset, bool animated) {
        static_cast<UIScrollView*>(self)->setContentOffset(offset, animated);
    });
    rt::addMethod(cls, sel_contentSize, &UIScrollView::contentSize);
    rt::addMethod(cls, sel_setContentSize, &UIScrollView::setContentSize);
    rt::addMethod(cls, sel__handlePan, &UIScrollView::handlePan);
}

namespace {

// The platform's normal deceleration: the speed kept after a millisecond.
constexpr double decelerationRate = 0.998;
// Past an end the content follows the finger this much, less and less.
constexpr double rubberBandFactor = 0.55;
// Content left past an end goes back with this time constant, in seconds,
// and a coasting one past an end stops this fast.
constexpr double springBackTime = 0.08;
constexpr double overshootStopTime = 0.03;
// Below these the motion ends: a speed in points a second, a distance in points.
constexpr double restingSpeed = 10;
constexpr double restingDistance = 0.5;
constexpr double frameInterval = 1.0 / 60;

}

UIScrollView::UIScrollView()
{
    setClipsToBounds(true);
    // The recognizer's action is the selector registered above, so each of its state changes
    // arrives in handlePan.
    m_pan = UIScrollViewPanGestureRecognizer::initWithTarget(this, sel__handlePan);
    addGestureRecognizer(m_pan.get());
}

UIScrollView::~UIScrollView()
{
    if (m_motion)
        m_motion->invalidate();
}

CGPoint UIScrollView::maximumContentOffset() const
{
    CGSize size = bounds().size;
    // Content 1000 high in bounds 844 high allows offsets up to 156; content no larger than the
    // bounds gives 0.
    return { std::max(0.0, m_contentSize.width - size.width), std::max(0.0, m_contentSize.height - size.height) };
}

void UIScrollView::setContentOffset(CGPoint offset)
{
    CGPoint maximum = maximumContentOffset();
    if (!std::isfinite(offset.x))
        offset.x = 0;
    if (!std::isfinite(offset.y))
        offset.y = 0;
    offset.x = std::clamp(offset.x, 0.0, maximum.x);
    offset.y = std::clamp(offset.y, 0.0, maximum.y);
    CGRect b = bounds();
    // An unchanged offset sends nothing; otherwise the new bounds go through the runtime so any
    // method registered for setBounds: runs.
    if (b.origin.x == offset.x && b.origin.y == offset.y)
        return;
    b.origin = offset;
    rt::send(this, UIView::sel_setBounds, b);
}

void UIScrollView::setContentOffset(CGPoint offset, bool animated)
{
    if (!animated) {
        setContentOffset(offset);
        return;
    }
    UIView::animateWithDuration(0.3, [&] { setContentOffset(offset); });
}

void UIScrollView::setContentSize(CGSize size)
{
    if (!std::isfinite(size.width) || !std::isfinite(size.height))
        return;
    m_contentSize = { std::max(0.0, size.width), std::max(0.0, size.height) };
    // Re-applying the current offset clamps it to the new range, so shrinking the content pulls a
    // deep offset back to the new maximum.
    setContentOffset(contentOffset());
}

void UIScrollView::scrollBy(double dy)
{
    if (!std::isfinite(dy))
        return;
    setContentOffset({ contentOffset().x, contentOffset().y + dy });
}

void UIScrollView::boundsSizeChanged(CGSize oldSize)
{
    UIView::boundsSizeChanged(oldSize);
    setContentOffset(contentOffset());
}

void UIScrollView::setOffsetY(double y)
{
    // Not clamped: drags and motion use it to place the content past an end. Non-finite values are
    // ignored.
    CGRect b = bounds();
    if (b.origin.y == y || !std::isfinite(y))
        return;
    b.origin.y = y;
    rt::send(this, UIView::sel_setBounds, b);
}

double UIScrollView::draggedOffset(double dy) const
{
    double offset = m_dragStartOffset - dy;
    double maximum = maximumContentOffset().y;
    double height = std::max(1.0, bounds().size.height);
    // The rubber band: the further past the end, the less the content follows.
    auto band = [&](double past) { return (1 - 1 / (past * rubberBandFactor / height + 1)) * height; };
    // With bounds 844 high, 100 points past the end gives (1 - 1/(1 + 55/844)) * 844, about 52
    // points; however far the finger goes, the overhang stays below one bounds height.
    if (offset < 0)
        return -band(-offset);
    if (offset > maximum)
        return maximum + band(offset - maximum);
    return offset;
}

void UIScrollView::handlePan()
{
    switch (m_pan->state()) {
    case UIGestureRecognizerStateBegan:
        // A new drag stops any coast or spring-back and measures its translation from the offset
        // it grabbed; the fall-through applies the first translation at once.
        stopMotion();
        m_dragging = true;
        m_dragStartOffset = contentOffset().y;
        [[fallthrough]];
    case UIGestureRecognizerStateChanged:
        setOffsetY(draggedOffset(m_pan->translation().y));
        break;
    case UIGestureRecognizerStateEnded:
    // A cancelled drag passes no velocity, so it only springs back if it was left past an end.
    case UIGestureRecognizerStateCancelled:
        m_dragging = false;
        // The content moves the opposite way to the finger.
        startMotion(m_pan->state() == UIGestureRecognizerStateEnded ? -m_pan->velocity().y : 0);
        break;
    default:
        break;
    }
}

void UIScrollView::startMotion(double velocity)
{
    stopMotion();
    m_velocity = std::isfinite(velocity) ? velocity : 0;
    double offset = contentOffset().y;
    // No timer is needed when the speed is under 10 points a second and the content is inside the
    // range.
    if (std::fabs(m_velocity) < restingSpeed && offset >= 0 && offset <= maximumContentOffset().y)
        return;
    rt::Ref<UIScrollView> self(this);
    // The timer block holds a strong reference to the view for as long as the timer keeps it.
    m_motion = NSTimer::scheduledTimerWithTimeInterval(frameInterval, true, [self](NSTimer*) { self->stepMotion(frameInterval); });
}

void UIScrollView::stepMotion(double seconds)
{
    double offset = contentOffset().y;
    double maximum = maximumContentOffset().y;
    double edge = std::clamp(offset, 0.0, maximum);
    if (offset != edge) {
        // Past an end: a coasting content stops quickly, then springs back.
        if (std::fabs(m_velocity) >= restingSpeed && (offset < 0) == (m_velocity < 0)) {
            // While moving further out, each 1/60 s frame keeps exp(-0.0167/0.03), about 57
            // percent, of the speed until it falls below the resting speed and the spring-back
            // takes over.
            m_velocity *= std::exp(-seconds / overshootStopTime);
            setOffsetY(offset + m_velocity * seconds);
            return;
        }
        m_velocity = 0;
        // Each frame keeps exp(-0.0167/0.08), about 81 percent, of the overhang; under half a
        // point it snaps to the edge and the timer stops.
        double next = edge + (offset - edge) * std::exp(-seconds / springBackTime);
        setOffsetY(std::fabs(next - edge) < restingDistance ? edge : next);
        if (std::fabs(next - edge) < restingDistance)
            stopMotion();
        return;
    }
    // Inside the range, 0.998 a millisecond over one frame is about 0.967, so 1000 points a second
    // becomes about 967. A coast that crosses an end enters the branch above on the next frame.
    m_velocity *= std::pow(decelerationRate, seconds * 1000);
    if (std::fabs(m_velocity) < restingSpeed) {
        stopMotion();
        return;
    }
    setOffsetY(offset + m_velocity * seconds);
}

void UIScrollView::stopMotion()
{
    if (m_motion)
        m_motion->invalidate();
    m_motion = nullptr;
    m_velocity = 0;
}
