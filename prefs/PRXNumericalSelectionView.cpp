/*
 * Builds a preference row around a segmented control and keeps the stored preference and the
 * selected segment in step. initWithItemArray creates the control, wires its value-changed action
 * to segmentedControlChanged and starts it at segment 0. Each selection writes the index under the
 * specifier key in the identifier domain, and loadValue reads it back. Both paths use the
 * specifier and identifier as they are at the time of the call.
 */
#include "PRXNumericalSelectionView.h"

#include "platform/outside/TavrinUI/PRXPreferencesStore.h"
#include "platform/uikit/UISegmentedControl.h"

namespace {
// Row height handed to setHeight:, which also sets the control's insets in layoutSubviews.
constexpr long rowHeight = 35;
}

using Self = PRXNumericalSelectionView;

RT_DEFINE_CLASS(PRXNumericalSelectionView, PRXPreferencesSection)
{
    rt::addMethod(cls, sel_initWithItemArray, &Self::initWithItemArray);
    rt::addMethod(cls, sel_segmentedControl, &Self::segmentedControl);
    rt::addMethod(cls, sel_setSegmentedControl, &Self::setSegmentedControl);
    rt::addMethod(cls, sel_specifier, [](rt::Object* self, rt::SEL) { return static_cast<Self*>(self)->specifier(); });
    rt::addMethod(cls, sel_setSpecifier, &Self::setSpecifier);
    rt::addMethod(cls, sel_identifier, [](rt::Object* self, rt::SEL) { return static_cast<Self*>(self)->identifier(); });
    rt::addMethod(cls, sel_setIdentifier, &Self::setIdentifier);
    rt::addMethod(cls, sel_segmentedControlAction, &Self::segmentedControlChanged);
    rt::addMethod(cls, sel_changePreferencesForSpecificer_viaIdentifier_withValue, &Self::changePreferences);
    rt::addMethod(cls, sel_loadValue, &Self::loadValue);
    rt::addMethod(cls, UIView::sel_layoutSubviews, &Self::layoutSubviews);
}

PRXNumericalSelectionView::PRXNumericalSelectionView() = default;
PRXNumericalSelectionView::~PRXNumericalSelectionView() = default;

rt::Object* PRXNumericalSelectionView::initWithItemArray(std::vector<std::string> items)
{
    // A failed init returns null before any subview is made.
    if (!rt::send(this, NSObject::sel_init))
        return nullptr;
    auto control = rt::make<UISegmentedControl>();
    rt::send(control.get(), UISegmentedControl::sel_initWithItems, std::move(items));
    rt::send(control.get(), UIView::sel_setFrame, bounds());
    control->addTarget(this, sel_segmentedControlAction, UIControlEventValueChanged);
    // Index 0 is the default that loadValue keeps when nothing usable is stored.
    rt::send(control.get(), UISegmentedControl::sel_setSelectedSegmentIndex, 0L);
    m_segmentedControl = control;
    rt::send(this, UIView::sel_addSubview, static_cast<UIView*>(control.get()));
    rt::send(this, sel_setHeight, rowHeight);
    return this;
}

void PRXNumericalSelectionView::setSegmentedControl(UISegmentedControl* control)
{
    m_segmentedControl = rt::Ref<UISegmentedControl>(control);
}

void PRXNumericalSelectionView::segmentedControlChanged(UISegmentedControl* control)
{
    long index = rt::send(control, UISegmentedControl::sel_selectedSegmentIndex);
    // Dispatched through the runtime selector, with the specifier as key and the identifier as
    // domain; the long index is narrowed to int.
    rt::send(this, sel_changePreferencesForSpecificer_viaIdentifier_withValue, m_specifier, m_identifier, int(index));
}

void PRXNumericalSelectionView::changePreferences(std::string key, std::string domain, int value)
{
    prx::writePreference(domain, key, Value(value));
}

void PRXNumericalSelectionView::loadValue()
{
    Dictionary preferences = prx::readPreferences(m_identifier);
    auto stored = prx::integerFrom(platform::valueForKey(preferences, m_specifier));
    // A missing or non-integer value leaves the selection as it is.
    if (!stored)
        return;
    long index = *stored;
    long count = long(rt::send(m_segmentedControl.get(), UISegmentedControl::sel_numberOfSegments));
    // Example: with 3 items, a stored 3 or -1 shows no segment selected.
    if (index < 0 || index >= count)
        index = UISegmentedControlNoSegment;
    rt::send(m_segmentedControl.get(), UISegmentedControl::sel_setSelectedSegmentIndex, index);
}

void PRXNumericalSelectionView::layoutSubviews()
{
    CGRect frame = rt::send(this, UIView::sel_frame);
    double w = frame.size.width;
    double h = frame.size.height;
    // Insets the control by a quarter of the height on each side and a twelfth at top and bottom.
    // A 320×35 row gives x 8.75, y about 2.92, width 302.5 and height about 29.17.
    rt::send(m_segmentedControl.get(), UIView::sel_setFrame, CGRectMake(h * 0.25, h / 12, w - h * 0.5, h - h / 6));
}
