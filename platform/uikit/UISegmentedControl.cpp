/*
 * Holds an ordered list of titled segments, each enabled or not, and one selected index or
 * UISegmentedControlNoSegment. Segments share the bounds in equal widths, and rectForSegment
 * drives both hit testing on lift and drawing. Insertion and removal shift the selected index so
 * it keeps naming the same segment. A lift on an enabled segment selects it and sends a
 * value-changed event; when momentary, the control only sends the event.
 */
#include "platform/uikit/UISegmentedControl.h"

#include "platform/render/Text.h"
#include "platform/uikit/ControlDrawing.h"
#include "platform/uikit/UIColor.h"
#include "platform/uikit/UIFont.h"
#include "platform/uikit/UITouch.h"

#include <algorithm>
#include <cmath>

RT_DEFINE_CLASS(UISegmentedControl, UIControl)
{
    // initWithItems: runs setUpWithItems, which the static initWithItems also reaches through the
    // runtime.
    rt::addMethod(cls, sel_initWithItems, &UISegmentedControl::setUpWithItems);
    rt::addMethod(cls, sel_numberOfSegments, &UISegmentedControl::numberOfSegments);
    rt::addMethod(cls, sel_selectedSegmentIndex, &UISegmentedControl::selectedSegmentIndex);
    rt::addMethod(cls, sel_setSelectedSegmentIndex, &UISegmentedControl::setSelectedSegmentIndex);
    rt::addMethod(cls, sel_titleForSegmentAtIndex, &UISegmentedControl::titleForSegmentAtIndex);
    rt::addMethod(cls, sel_setTitle_forSegmentAtIndex, &UISegmentedControl::setTitle);
    rt::addMethod(cls, sel_insertSegmentWithTitle_atIndex_animated, &UISegmentedControl::insertSegmentWithTitle);
    rt::addMethod(cls, sel_removeSegmentAtIndex_animated, &UISegmentedControl::removeSegmentAtIndex);
    rt::addMethod(cls, sel_removeAllSegments, &UISegmentedControl::removeAllSegments);
    rt::addMethod(cls, sel_setEnabled_forSegmentAtIndex, &UISegmentedControl::setEnabledForSegment);
    rt::addMethod(cls, sel_isEnabledForSegmentAtIndex, &UISegmentedControl::isEnabledForSegmentAtIndex);
    rt::addMethod(cls, sel_isMomentary, &UISegmentedControl::isMomentary);
    rt::addMethod(cls, sel_setMomentary, &UISegmentedControl::setMomentary);
    rt::addMethod(cls, sel_selectedSegmentTintColor, &UISegmentedControl::selectedSegmentTintColor);
    rt::addMethod(cls, sel_setSelectedSegmentTintColor, &UISegmentedControl::setSelectedSegmentTintColor);
    rt::addMethod(cls, UIView::sel_sizeThatFits, &UISegmentedControl::sizeThatFits);
}

UISegmentedControl::UISegmentedControl() = default;
UISegmentedControl::~UISegmentedControl() = default;

static render::Font titleFont(bool selected)
{
    return { 13, selected ? render::FontWeight::Semibold : render::FontWeight::Regular };
}

rt::Ref<UISegmentedControl> UISegmentedControl::initWithItems(const std::vector<std::string>& items)
{
    auto control = rt::make<UISegmentedControl>();
    rt::send(control.get(), sel_initWithItems, items);
    return control;
}

rt::Object* UISegmentedControl::setUpWithItems(std::vector<std::string> items)
{
    // Initialises the view with a zero frame, then sizes it to fit the new titles; every segment
    // starts enabled.
    rt::send(this, UIView::sel_initWithFrame, CGRectZero);
    m_segments.clear();
    for (auto& item : items)
        m_segments.push_back({ std::move(item), true });
    CGSize size = rt::send(this, UIView::sel_sizeThatFits, CGSizeZero);
    rt::send(this, UIView::sel_setFrame, CGRectMake(0, 0, size.width, size.height));
    return this;
}

void UISegmentedControl::setSelectedSegmentIndex(long index)
{
    // Indices past the last segment or below UISegmentedControlNoSegment are ignored;
    // UISegmentedControlNoSegment itself clears the selection.
    if (index < UISegmentedControlNoSegment || index >= static_cast<long>(m_segments.size()))
        return;
    m_selectedIndex = index;
}

std::optional<std::string> UISegmentedControl::titleForSegmentAtIndex(unsigned long index) const
{
    if (index >= m_segments.size())
        return std::nullopt;
    return m_segments[index].title;
}

void UISegmentedControl::setTitle(std::optional<std::string> title, unsigned long index)
{
    if (index < m_segments.size())
        m_segments[index].title = title.value_or("");
}

void UISegmentedControl::insertSegmentWithTitle(std::optional<std::string> title, unsigned long index, bool)
{
    // An index past the end appends. A selection at or after the insertion point moves up, so
    // selected 2 with an insert at 1 becomes 3.
    index = std::min<unsigned long>(index, m_segments.size());
    m_segments.insert(m_segments.begin() + static_cast<long>(index), { title.value_or(""), true });
    if (m_selectedIndex >= static_cast<long>(index))
        ++m_selectedIndex;
}

void UISegmentedControl::removeSegmentAtIndex(unsigned long index, bool)
{
    if (index >= m_segments.size())
        return;
    m_segments.erase(m_segments.begin() + static_cast<long>(index));
    // Removing the selected segment leaves none selected; a selection after it moves down by one.
    if (m_selectedIndex == static_cast<long>(index))
        m_selectedIndex = UISegmentedControlNoSegment;
    else if (m_selectedIndex > static_cast<long>(index))
        --m_selectedIndex;
}

void UISegmentedControl::removeAllSegments()
{
    m_segments.clear();
    m_selectedIndex = UISegmentedControlNoSegment;
}

void UISegmentedControl::setEnabledForSegment(bool enabled, unsigned long index)
{
    // Out-of-range indices are ignored here and read as disabled below.
    if (index < m_segments.size())
        m_segments[index].enabled = enabled;
}

bool UISegmentedControl::isEnabledForSegmentAtIndex(unsigned long index) const
{
    return index < m_segments.size() && m_segments[index].enabled;
}

void UISegmentedControl::setSelectedSegmentTintColor(UIColor* color)
{
    m_selectedTint = rt::Ref<UIColor>(color);
}

CGRect UISegmentedControl::rectForSegment(unsigned long index) const
{
    CGRect area = CGRectStandardize(bounds());
    if (m_segments.empty() || index >= m_segments.size())
        return CGRectZero;
    // Equal shares: 300 points over 3 segments puts index 1 at x 100, 100 wide. An empty control
    // or an out-of-range index gives CGRectZero.
    double width = area.size.width / static_cast<double>(m_segments.size());
    return CGRectMake(area.origin.x + width * static_cast<double>(index), area.origin.y, width, area.size.height);
}

long UISegmentedControl::segmentIndexAtPoint(CGPoint point) const
{
    // Returns the first segment whose rect holds the point; outside all of them it returns
    // UISegmentedControlNoSegment.
    for (unsigned long index = 0; index < m_segments.size(); ++index) {
        if (CGRectContainsPoint(rectForSegment(index), point))
            return static_cast<long>(index);
    }
    return UISegmentedControlNoSegment;
}

CGSize UISegmentedControl::sizeThatFits(CGSize) const
{
    double widest = 0;
    for (const auto& segment : m_segments)
        widest = std::max(widest, render::measureText(segment.title, titleFont(true)).width);
    // Every segment is as wide as the widest semibold title plus 24 points, so the selected weight
    // still fits. A widest title of 40.3 gives 65 each, 130 for two.
    double segmentWidth = std::ceil(widest) + 24;
    return { segmentWidth * static_cast<double>(m_segments.size()), defaultHeight };
}

bool UISegmentedControl::beginTracking(UITouch*, UIEvent*)
{
    // Tracks every touch; the segment is chosen only at the lift.
    return true;
}

void UISegmentedControl::endTracking(UITouch* touch, UIEvent* event)
{
    UIControl::endTracking(touch, event);
    // The segment under the lift point counts; a lift outside every segment or on a disabled one
    // does nothing.
    long index = segmentIndexAtPoint(touch->locationInView(this));
    if (index == UISegmentedControlNoSegment || !m_segments[static_cast<size_t>(index)].enabled)
        return;
    // Momentary controls send the event without changing the selection.
    if (m_momentary) {
        sendActionsForControlEvents(UIControlEventValueChanged);
        return;
    }
    // A tap on the already selected segment sends no event.
    if (index == m_selectedIndex)
        return;
    // Set through the runtime so any method registered for the selector runs.
    rt::send(this, sel_setSelectedSegmentIndex, index);
    sendActionsForControlEvents(UIControlEventValueChanged);
}

void UISegmentedControl::fillRenderNode(render::Node& node) const
{
    using namespace platform::drawing;
    CGRect area = CGRectStandardize(bounds());
    // The corner radius is at most 9 and at most half the height; the default track is drawn only
    // when there is no background color.
    double radius = std::min(9.0, area.size.height / 2);
    if (!backgroundColor())
        node.children.push_back(box(area, rgba(0.46, 0.46, 0.5, 0.12), radius));
    if (m_selectedIndex >= 0) {
        // The thumb is the selected segment inset by 2 points, with a radius 2 smaller but never
        // below zero.
        CGRect selected = CGRectInset(rectForSegment(static_cast<unsigned long>(m_selectedIndex)), 2, 2);
        auto fill = m_selectedTint ? m_selectedTint->toRender() : rgba(1, 1, 1);
        auto thumb = box(selected, fill, std::max(0.0, radius - 2));
        thumb.borderWidth = 0.5;
        thumb.borderColor = rgba(0, 0, 0, 0.04);
        node.children.push_back(thumb);
    }
    double dim = isEnabled() ? 1 : 0.4;
    for (unsigned long index = 0; index < m_segments.size(); ++index) {
        bool selected = static_cast<long>(index) == m_selectedIndex;
        // Hairlines between two unselected segments.
        if (index > 0 && !selected && static_cast<long>(index) - 1 != m_selectedIndex) {
            CGRect rect = rectForSegment(index);
            node.children.push_back(box(CGRectMake(rect.origin.x - 0.5, rect.origin.y + rect.size.height * 0.25, 1,
                                            rect.size.height * 0.5),
                rgba(0.24, 0.24, 0.26, 0.3)));
        }
        // Disabled segments draw at 0.3 and a disabled control at 0.4, so both together give 0.12.
        double alpha = (m_segments[index].enabled ? 1 : 0.3) * dim;
        // Titles are inset 4 points on each side within their segment.
        node.children.push_back(text(CGRectInset(rectForSegment(index), 4, 0), m_segments[index].title,
            titleFont(selected), rgba(0, 0, 0, alpha)));
    }
}
