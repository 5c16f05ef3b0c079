/*
 * Implements the base pill view controller. Registration binds every selector to its member, and
 * the class's own code reaches most of them through rt::send, so an implementation a subclass
 * registers is the one that runs. init reads the background style into the process-wide global,
 * builds the backdrop, adds a tap recognizer and subscribes to pill-update notifications, plus
 * status-bar style changes for the Dynamic style only. Layout refreshes the pill's data and shapes
 * the view and backdrop into a capsule; a tap either requests this pill while the container is
 * editing or opens the platter. The backdrop exists only once init has run.
 */
#include "TavrinContentModule.h"

#include "TavrinContentModuleDelegate.h"
#include "TavrinMetrics.h"
#include "TavrinNotifications.h"
#include "TavrinPillContainer.h"
#include "TavrinSettings.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/uikit/CALayer.h"
#include "platform/uikit/UIColor.h"
#include "platform/uikit/UITapGestureRecognizer.h"
#include "platform/uikit/_UIBackdropView.h"
#include "platform/uikit/_UIBackdropViewSettings.h"

#include <cstdint>

// Resolved from the audio services of the process when it has them.
extern "C" void AudioServicesPlaySystemSound(uint32_t soundID) __attribute__((weak));

// Starts as Dynamic; every init overwrites it, so the controller initialised last decides the
// value for every module in the process.
int backgroundStyle = static_cast<int>(tavrin::BackgroundStyle::Dynamic);

namespace {

using tavrin::BackgroundStyle;
using namespace tavrin::metrics;

// The system sound played as a platter opens.
constexpr uint32_t platterSound = 1519;

// Compares against the shared global, so it reflects the latest init rather than this controller's
// own.
bool backgroundStyleIs(BackgroundStyle style)
{
    return backgroundStyle == static_cast<int>(style);
}

}

RT_DEFINE_CLASS(TavrinContentModule, UIViewController)
{
    rt::addMethod(cls, NSObject::sel_init, &TavrinContentModule::init);
    rt::addMethod(cls, UIViewController::sel_viewDidLayoutSubviews, &TavrinContentModule::viewDidLayoutSubviews);
    rt::addMethod(cls, sel_tapGestureFired, &TavrinContentModule::tapGestureFired);
    rt::addMethod(cls, sel_didBecomeActive, &TavrinContentModule::didBecomeActive);
    rt::addMethod(cls, sel_didResignActive, &TavrinContentModule::didResignActive);
    rt::addMethod(cls, sel_hasExpandableContent, &TavrinContentModule::hasExpandableContent);
    rt::addMethod(cls, sel_userSelectable, &TavrinContentModule::userSelectable);
    rt::addMethod(cls, sel_expandedContentHeight, &TavrinContentModule::expandedContentHeight);
    rt::addMethod(cls, sel_pillDataNotificationFired, &TavrinContentModule::pillDataNotificationFired);
    rt::addMethod(cls, sel_applyStatusBarStyleNotification, &TavrinContentModule::applyStatusBarStyleNotification);
    rt::addMethod(cls, sel_setDarkModeEnabled, &TavrinContentModule::setDarkModeEnabled);
    rt::addMethod(cls, sel_updatePillData, &TavrinContentModule::updatePillData);
    // A lambda rather than the member pointer: identifier returns a const reference while the
    // selector yields std::string, and the lambda's deduced return type copies the string.
    rt::addMethod(cls, sel_identifier, [](rt::Object* self, rt::SEL) { return static_cast<TavrinContentModule*>(self)->identifier(); });
    rt::addMethod(cls, sel_setIdentifier, &TavrinContentModule::setIdentifier);
    rt::addMethod(cls, sel_active, &TavrinContentModule::active);
    rt::addMethod(cls, sel_platterViewController, &TavrinContentModule::platterViewController);
    rt::addMethod(cls, sel_pillBackdropView, &TavrinContentModule::pillBackdropView);
}

TavrinContentModule::TavrinContentModule() = default;
TavrinContentModule::~TavrinContentModule() = default;

rt::Ref<_UIBackdropViewSettings> TavrinContentModule::backdropSettings(long style)
{
    auto settings = _UIBackdropViewSettings::settingsForStyle(style, backdropGraphicsQuality);
    settings->setBlurRadius(backdropBlurRadius);
    return settings;
}

rt::Ref<_UIBackdropView> TavrinContentModule::pillBackdropView() const
{
    return m_pillBackdropView;
}

rt::Object* TavrinContentModule::init()
{
    // The superclass init runs first; if it returns null, setup is skipped and null is returned.
    if (!rt::sendSuper(this, classObject(), NSObject::sel_init))
        return nullptr;

    // The tap reaches tapGestureFired through its selector, so a subclass's registered version
    // gets it.
    auto tap = UITapGestureRecognizer::initWithTarget(this, sel_tapGestureFired);
    view()->addGestureRecognizer(tap);

    backgroundStyle = tavrin::readInt(tavrin::key::backgroundStyle);
    // Below 13 the style is forced to Dark whatever the setting says.
    if (tavrin::systemIsBelow13())
        backgroundStyle = static_cast<int>(BackgroundStyle::Dark);
    bool hideBackground = tavrin::readBool(tavrin::key::hideBackground);

    // Only Dark starts with the dark backdrop; Dynamic and every other style start light, and
    // Dynamic changes later through the status-bar notification.
    m_pillBackdropView = _UIBackdropView::initWithSettings(backdropSettings(backgroundStyleIs(BackgroundStyle::Dark) ? darkBackdropStyle : lightBackdropStyle));
    // A hidden backdrop is still added, framed and restyled like a visible one.
    if (hideBackground)
        rt::send(m_pillBackdropView, UIView::sel_setHidden, true);
    rt::send(view(), UIView::sel_addSubview, m_pillBackdropView.get());

    auto* center = NSNotificationCenter::defaultCenter();
    center->addObserver(this, sel_pillDataNotificationFired, std::string(TavrinNotification::updatePill), nullptr);
    // Only Dynamic subscribes, so the other styles keep their starting backdrop.
    if (backgroundStyleIs(BackgroundStyle::Dynamic))
        center->addObserver(this, sel_applyStatusBarStyleNotification, std::string(TavrinNotification::updateForStatusBarStyle), nullptr);
    return this;
}

void TavrinContentModule::viewDidLayoutSubviews()
{
    // Sent through the runtime so a subclass's updatePillData runs; the base version does nothing.
    rt::send(this, sel_updatePillData);

    UIView* pill = view();
    // Half the height gives a capsule: a 21.333-point pill gets a radius of about 10.667.
    double radius = pill->frame().size.height / 2;
    pill->layer()->setCornerRadius(radius);
    pill->setClipsToBounds(true);

    // The backdrop fills the bounds (origin zero) with the same radius, so its corners follow the
    // clipped view.
    rt::send(m_pillBackdropView, UIView::sel_setFrame, pill->bounds());
    m_pillBackdropView->layer()->setCornerRadius(radius);
}

void TavrinContentModule::tapGestureFired()
{
    auto container = TavrinPillContainer::sharedInstance();
    // In selection mode a tap asks for this pill as the primary one and never opens the platter.
    if (rt::send(container, TavrinPillContainer::sel_editing)) {
        rt::send(container, TavrinPillContainer::sel_requestPillForIdentifier_primary, rt::send(this, sel_identifier), true);
        return;
    }
    if (!rt::send(this, sel_hasExpandableContent))
        return;
    // The weak symbol is null when the process lacks audio services, so it is checked before the
    // call.
    if (AudioServicesPlaySystemSound)
        AudioServicesPlaySystemSound(platterSound);
    // The height comes from expandedContentHeight, 100 unless a subclass overrides it.
    rt::send(container, TavrinPillContainer::sel_presentPlatterViewController_forHeight,
        rt::send(this, sel_platterViewController).get(), rt::send(this, sel_expandedContentHeight));
}

void TavrinContentModule::pillDataNotificationFired()
{
    auto container = TavrinPillContainer::sharedInstance();
    // Returns when there is no container yet.
    if (!container)
        return;
    // Only the active pill refreshes; the identifiers are compared as strings.
    if (rt::send(container, TavrinPillContainer::sel_activePillIdentifier) == rt::send(this, sel_identifier))
        rt::send(this, sel_updatePillData);
}

void TavrinContentModule::applyStatusBarStyleNotification()
{
    auto foreground = rt::send(TavrinPillContainer::sharedInstance(), TavrinPillContainer::sel_foregroundColor);
    // A white foreground selects the dark backdrop; a missing foreground or any other colour
    // selects the light one.
    bool white = foreground && rt::send(foreground.get(), NSObject::sel_isEqual, static_cast<rt::Object*>(UIColor::whiteColor()));
    rt::send(this, sel_setDarkModeEnabled, white);
}

void TavrinContentModule::setDarkModeEnabled(bool enabled)
{
    // Does nothing until init has created the backdrop.
    if (m_pillBackdropView)
        m_pillBackdropView->transitionToSettings(backdropSettings(enabled ? darkBackdropStyle : lightBackdropStyle));
}
