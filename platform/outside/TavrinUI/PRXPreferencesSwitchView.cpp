/*
 * A switch row bound to one boolean key. Set the identifier and specifier before loadValue, which
 * reads the domain file and shows the stored boolean or else m_defaultValue. Every value-changed
 * event of the switch, whether from a tap or from setOnByUser, reaches switchChanged through the
 * target added at init, and switchChanged writes the switch state under the key. setValue: changes
 * only the default and the shown state; it writes nothing.
 */
#include "PRXPreferencesSwitchView.h"

#include "PRXPreferencesStore.h"
#include "PRXRowParts.h"

#include "platform/uikit/UISlider.h"
#include "platform/uikit/UISwitch.h"

using namespace prx;

namespace {
// Private selector, the action that the switch sends to this row.
const rt::Sel<void()> sel_switchChanged { "_switchChanged" };
constexpr double switchTrailing = 16;
}

RT_DEFINE_CLASS(PRXPreferencesSwitchView, PRXPreferencesSection)
{
    rt::addMethod(cls, UIView::sel_initWithFrame, &PRXPreferencesSwitchView::initWithFrame);
    // The lambdas return the identifier as a std::string by value, because the accessor returns a
    // reference and lambda return deduction drops it.
    rt::addMethod(cls, sel_identifier, [](rt::Object* self, rt::SEL) { return static_cast<PRXPreferencesSwitchView*>(self)->identifier(); });
    rt::addMethod(cls, sel_setIdentifier, &PRXPreferencesSwitchView::setIdentifier);
    rt::addMethod(cls, sel_specifier, [](rt::Object* self, rt::SEL) { return static_cast<PRXPreferencesSwitchView*>(self)->specifier(); });
    rt::addMethod(cls, sel_setSpecifier, &PRXPreferencesSwitchView::setSpecifier);
    // Registered under the slider's setValue: selector, so that switch rows and slider rows answer
    // one shared message.
    rt::addMethod(cls, UISlider::sel_setValue, &PRXPreferencesSwitchView::setValue);
    rt::addMethod(cls, sel_setHeaderText, &PRXPreferencesSwitchView::setHeaderText);
    rt::addMethod(cls, sel_setSubtitleText, &PRXPreferencesSwitchView::setSubtitleText);
    rt::addMethod(cls, sel_loadValue, &PRXPreferencesSwitchView::loadValue);
    rt::addMethod(cls, UIView::sel_layoutSubviews, &PRXPreferencesSwitchView::layoutSubviews);
    rt::addMethod(cls, sel_switchChanged, &PRXPreferencesSwitchView::switchChanged);
}

PRXPreferencesSwitchView::PRXPreferencesSwitchView() = default;
PRXPreferencesSwitchView::~PRXPreferencesSwitchView() = default;

rt::Object* PRXPreferencesSwitchView::initWithFrame(CGRect frame)
{
    if (!rt::sendSuper(this, classObject(), UIView::sel_initWithFrame, frame))
        return nullptr;
    setHeight(long(metrics::titledRowHeight));
    m_headerLabel = makeTitleLabel();
    m_subtitleLabel = makeSubtitleLabel();
    m_switch = create<UISwitch>();
    // Connects value-changed events of the switch to switchChanged, which stores them.
    m_switch->addTarget(this, sel_switchChanged, UIControlEventValueChanged);
    for (UIView* view : { static_cast<UIView*>(m_headerLabel.get()), static_cast<UIView*>(m_subtitleLabel.get()), static_cast<UIView*>(m_switch.get()) })
        rt::send(this, UIView::sel_addSubview, view);
    return this;
}

void PRXPreferencesSwitchView::setValue(float value)
{
    // Any nonzero value is on: 0.5 gives on, while 0 and -0.0 give off.
    m_defaultValue = value != 0;
    m_switch->setOn(m_defaultValue);
}

void PRXPreferencesSwitchView::setHeaderText(std::string text)
{
    m_headerLabel->setText(std::move(text));
}

void PRXPreferencesSwitchView::setSubtitleText(std::string text)
{
    m_subtitleLabel->setText(std::move(text));
    setNeedsLayout();
}

void PRXPreferencesSwitchView::loadValue()
{
    Dictionary preferences = readPreferences(m_identifier);
    auto stored = booleanFrom(platform::valueForKey(preferences, m_specifier));
    // A stored "0" shows off; an absent key or an array falls back to the default.
    m_switch->setOn(stored.value_or(m_defaultValue));
}

void PRXPreferencesSwitchView::setOnByUser(bool on)
{
    // Leaves early when the switch already has that state, so no event fires and nothing is
    // written.
    if (m_switch->isOn() == on)
        return;
    m_switch->setOn(on, true);
    // The explicit send runs the registered target, switchChanged, so the change is stored as a
    // tap would store it.
    m_switch->sendActionsForControlEvents(UIControlEventValueChanged);
}

void PRXPreferencesSwitchView::switchChanged()
{
    writePreference(m_identifier, m_specifier, Value(m_switch->isOn()));
}

void PRXPreferencesSwitchView::layoutSubviews()
{
    CGRect b = bounds();
    // For a bounds width of 320 and a switch W wide, x is 304 - W, which leaves 16 points at the
    // right.
    double x = b.size.width - switchTrailing - UISwitch::size.width;
    m_switch->setFrame(CGRectMake(x, (b.size.height - UISwitch::size.height) / 2, UISwitch::size.width, UISwitch::size.height));
    // Passing width - x + 8, that is W + 24, ends the labels 8 points left of the switch.
    layoutTitleAndSubtitle(m_headerLabel.get(), m_subtitleLabel.get(), b, b.size.width - x + 8);
}
