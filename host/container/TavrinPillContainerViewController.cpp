/*
 * Defines the runtime class of the pill container: a view controller whose view holds a container
 * view for the active module's pill and a platter view with a blurred backdrop. It binds each
 * selector the class answers to its C++ method. init registers the shared instance, reads scale
 * and dimming, builds the views, starts a repeating refresh timer and subscribes to two
 * notifications. requestPillForIdentifier, sacrificePillForIdentifier and resetActivePill change
 * the primary or temporary identifier and then call updatePillForChangeOfIdentifier. That method
 * swaps the container's content for the active module's view, plays a bounce, and closes editing
 * mode if it is open.
 */
#include "TavrinPillContainerViewController.h"

#include "framework/TavrinContentModule.h"
#include "framework/TavrinMetrics.h"
#include "framework/TavrinNotifications.h"
#include "framework/TavrinSettings.h"
#include "host/registry/TavrinModuleInstanceManager.h"
#include "platform/outside/TavrinModuleRepository.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/NSTimer.h"
#include "platform/uikit/CALayer.h"
#include "platform/uikit/UIColor.h"
#include "platform/uikit/UISwipeGestureRecognizer.h"
#include "platform/uikit/UITapGestureRecognizer.h"
#include "platform/uikit/_UIBackdropView.h"
#include "platform/uikit/_UIBackdropViewSettings.h"

namespace {

// Held strongly from init onward, so the singleton outlives any caller's reference. sharedInstance
// returns nullptr until init has run.
rt::Ref<TavrinPillContainerViewController> s_sharedInstance;
// Scale and dimming are read from settings once, in init. Later setting changes reach them only
// when another instance initialises.
float s_pillScale = 1.0f;
bool s_dimming = true;

// Seconds between repeats of the refresh timer; each fire posts updatePill.
constexpr double refreshInterval = 60.0;
// Duration of each half of the bounce: first the shrink, then the restore.
constexpr double bounceDuration = 0.2;

using namespace tavrin::metrics;

}

namespace Container = TavrinPillContainer;
using Self = TavrinPillContainerViewController;

RT_DEFINE_CLASS(TavrinPillContainerViewController, UIViewController)
{
    // Bound on the metaclass, so sending sharedInstance to the class returns the instance
    // registered in init.
    rt::addMethod(meta, NSObject::sel_sharedInstance, [](rt::Object*, rt::SEL) {
        return rt::Ref<rt::Object>(Self::sharedInstance());
    });
    rt::addMethod(cls, NSObject::sel_init, &Self::init);
    rt::addMethod(cls, UIViewController::sel_viewWillAppear, &Self::viewWillAppear);
    rt::addMethod(cls, UIViewController::sel_viewDidLayoutSubviews, &Self::viewDidLayoutSubviews);
    rt::addMethod(cls, Container::sel_activePillIdentifier, &Self::activePillIdentifier);
    // These getters go through lambdas that cast the receiver to Self; the lambda for the static
    // colorFromHexString ignores the receiver instead.
    rt::addMethod(cls, Container::sel_primaryPillIdentifier, [](rt::Object* self, rt::SEL) { return static_cast<Self*>(self)->primaryPillIdentifier(); });
    rt::addMethod(cls, Container::sel_setPrimaryPillIdentifier, &Self::setPrimaryPillIdentifier);
    rt::addMethod(cls, Container::sel_choiceNotice, [](rt::Object* self, rt::SEL) { return static_cast<Self*>(self)->choiceNotice(); });
    rt::addMethod(cls, Container::sel_temporaryPillIdentifier, [](rt::Object* self, rt::SEL) { return static_cast<Self*>(self)->temporaryPillIdentifier(); });
    rt::addMethod(cls, Container::sel_setTemporaryPillIdentifier, &Self::setTemporaryPillIdentifier);
    rt::addMethod(cls, Container::sel_requestPillForIdentifier_primary, &Self::requestPillForIdentifier);
    rt::addMethod(cls, Container::sel_sacrificePillForIdentifier, &Self::sacrificePillForIdentifier);
    rt::addMethod(cls, Container::sel_resetActivePill, &Self::resetActivePill);
    rt::addMethod(cls, Container::sel_updatePillForChangeOfIdentifier, &Self::updatePillForChangeOfIdentifier);
    rt::addMethod(cls, Container::sel_updateTimerFired, &Self::updateTimerFired);
    rt::addMethod(cls, Container::sel_foregroundColor, &Self::foregroundColor);
    rt::addMethod(cls, Container::sel_setForegroundColor, &Self::setForegroundColor);
    rt::addMethod(cls, Container::sel_containerView, &Self::containerView);
    rt::addMethod(cls, Container::sel_bluetoothIdentifiers, &Self::bluetoothIdentifiers);
    rt::addMethod(cls, Container::sel_platterView, &Self::platterView);
    rt::addMethod(cls, Container::sel_pillFrame, &Self::pillFrame);
    rt::addMethod(cls, Container::sel_textColor, &Self::textColor);
    rt::addMethod(cls, Container::sel_colorFromHexString, [](rt::Object*, rt::SEL, std::string string) { return Self::colorFromHexString(string); });
    rt::addMethod(cls, Container::sel_editing, &Self::editing);
    rt::addMethod(cls, Container::sel_setEditing, &Self::setEditing);
    rt::addMethod(cls, Container::sel_presentingPlatter, &Self::presentingPlatter);
    rt::addMethod(cls, Container::sel_setPresentingPlatter, &Self::setPresentingPlatter);
    rt::addMethod(cls, Container::sel_presentPlatterViewController_forHeight, &Self::presentPlatterViewController);
    rt::addMethod(cls, Container::sel_dismissPlatterViewControllerAnimated, &Self::dismissPlatterViewControllerAnimated);
    rt::addMethod(cls, Container::sel_dismissOverlay, &Self::dismissOverlay);
    rt::addMethod(cls, Container::sel_presentPillsForSelection, &Self::presentPillsForSelection);
    rt::addMethod(cls, Container::sel_dismissEditingMode, &Self::dismissEditingMode);
    rt::addMethod(cls, Container::sel_swipeUpGestureFired, &Self::swipeUpGestureFired);
    rt::addMethod(cls, Container::sel_unhide, &Self::unhide);
    rt::addMethod(cls, Container::sel_frontMostApplicationChanged, &Self::frontMostApplicationChanged);
    rt::addMethod(cls, Container::sel_canShowWhileLocked, &Self::canShowWhileLocked);
}

TavrinPillContainerViewController::TavrinPillContainerViewController() = default;
TavrinPillContainerViewController::~TavrinPillContainerViewController() = default;

TavrinPillContainerViewController* TavrinPillContainerViewController::sharedInstance()
{
    return s_sharedInstance.get();
}

float TavrinPillContainerViewController::pillScale() { return s_pillScale; }
bool TavrinPillContainerViewController::dimming() { return s_dimming; }

rt::Ref<UIView> TavrinPillContainerViewController::containerView() const { return m_containerView; }
rt::Ref<UIView> TavrinPillContainerViewController::platterView() const { return m_platterView; }
rt::Ref<_UIBackdropView> TavrinPillContainerViewController::platterBackdropView() const { return m_platterBackdropView; }
rt::Ref<UIColor> TavrinPillContainerViewController::foregroundColor() const { return m_foregroundColor; }
void TavrinPillContainerViewController::setForegroundColor(UIColor* color) { m_foregroundColor = rt::Ref<UIColor>(color); }

rt::Object* TavrinPillContainerViewController::init()
{
    // If the superclass init fails, nothing is registered and nullptr is returned.
    if (!rt::sendSuper(this, classObject(), NSObject::sel_init))
        return nullptr;
    // Modules may look the container up while it is still being created.
    s_sharedInstance = rt::Ref<TavrinPillContainerViewController>(this);

    m_bluetoothIdentifiers = NSMutableArray::array();
    // The primary identifier starts from the stored choice.
    m_primaryPillIdentifier = tavrin::readActivePill();

    Dictionary settings = tavrin::readSettingsDictionary();
    s_pillScale = tavrin::settingFrom(settings, tavrin::key::pillScale).floatValue();
    s_dimming = tavrin::settingFrom(settings, tavrin::key::dimming).boolValue();

    auto backdropSettings = TavrinContentModule::backdropSettings(darkBackdropStyle);

    // The platter view is added before the container view, so the container is drawn above an open
    // platter.
    m_platterView = rt::make<UIView>();
    rt::send(view(), UIView::sel_addSubview, m_platterView.get());

    m_platterBackdropView = _UIBackdropView::initWithSettings(backdropSettings);
    m_platterBackdropView->layer()->setCornerRadius(platterCornerRadius);
    m_platterBackdropView->setClipsToBounds(true);
    // The backdrop stays hidden until a platter is presented.
    rt::send(m_platterBackdropView.get(), UIView::sel_setHidden, true);
    rt::send(m_platterView.get(), UIView::sel_addSubview, m_platterBackdropView.get());

    m_containerView = rt::make<UIView>();
    m_containerView->setClipsToBounds(false);
    rt::send(view(), UIView::sel_addSubview, m_containerView.get());

    // A repeating timer that targets this controller, which keeps it in m_updateTimer.
    m_updateTimer = NSTimer::scheduledTimerWithTimeInterval(refreshInterval, this, Container::sel_updateTimerFired, Value(), true);

    auto* center = NSNotificationCenter::defaultCenter();
    // deviceSlept triggers unhide, and updateForStatusBarStyle re-runs the front-most application
    // check.
    center->addObserver(this, Container::sel_unhide, std::string(TavrinNotification::deviceSlept), nullptr);
    center->addObserver(this, Container::sel_frontMostApplicationChanged, std::string(TavrinNotification::updateForStatusBarStyle), nullptr);

    // Both the upward swipe and the tap end in dismissOverlay, which closes editing mode or an
    // open platter, whichever is active.
    auto swipeUp = UISwipeGestureRecognizer::initWithTarget(this, Container::sel_dismissOverlay);
    swipeUp->setDirection(UISwipeGestureRecognizerDirectionUp);
    view()->addGestureRecognizer(swipeUp);
    view()->addGestureRecognizer(UITapGestureRecognizer::initWithTarget(this, Container::sel_dismissOverlay));

    // The container is the pill frame grown by containerMargin on every side, and the pill sits at
    // (containerMargin, containerMargin) inside it. With margin m, a pill at (8, 10) sized 61.667
    // by 21.333 gives a container at (8 - m, 10 - m) sized 61.667 + 2m by 21.333 + 2m.
    CGRect pill = pillFrame();
    rt::send(m_containerView.get(), UIView::sel_setFrame,
        CGRectMake(pill.origin.x - containerMargin, pill.origin.y - containerMargin,
            pill.size.width + 2 * containerMargin, pill.size.height + 2 * containerMargin));

    // The first refresh puts the active module's pill into the container.
    rt::send(this, Container::sel_updatePillForChangeOfIdentifier);
    return this;
}

void TavrinPillContainerViewController::storeActivePill(const std::string& identifier)
{
    // The tap shows its pill at once; the file follows without holding it.
    rt::Ref<TavrinPillContainerViewController> self(this);
    // The write finishes later. The notice appears only if it failed and the identifier is still
    // primary, so a newer choice silences an older failure.
    tavrin::writeActivePillBehind(identifier, [self, identifier](bool stored) {
        if (!stored && self->m_primaryPillIdentifier == identifier)
            self->showChoiceNotStored(identifier);
    });
}

void TavrinPillContainerViewController::requestPillForIdentifier(std::string identifier, bool primary)
{
    if (primary) {
        // A primary request replaces the stored choice, writes it and clears any temporary pill.
        m_primaryPillIdentifier = identifier;
        storeActivePill(identifier);
        m_temporaryPillIdentifier.reset();
        rt::send(this, Container::sel_updatePillForChangeOfIdentifier);
        return;
    }
    // First come, first served; a refused module is not told.
    if (m_editing || m_temporaryPillIdentifier)
        return;
    // With enableDynamic off the request is dropped, though the container still refreshes.
    if (tavrin::readBool(tavrin::key::enableDynamic))
        m_temporaryPillIdentifier = identifier;
    rt::send(this, Container::sel_updatePillForChangeOfIdentifier);
}

void TavrinPillContainerViewController::sacrificePillForIdentifier(std::string identifier)
{
    // Only the module holding the temporary slot can free it; any call still refreshes the
    // container.
    if (m_temporaryPillIdentifier == identifier)
        m_temporaryPillIdentifier.reset();
    rt::send(this, Container::sel_updatePillForChangeOfIdentifier);
}

void TavrinPillContainerViewController::resetActivePill()
{
    // The temporary identifier is left as it is.
    m_primaryPillIdentifier = timePillIdentifier;
    storeActivePill(m_primaryPillIdentifier);
    rt::send(this, Container::sel_updatePillForChangeOfIdentifier);
}

void TavrinPillContainerViewController::updatePillForChangeOfIdentifier()
{
    // Copy: removing a subview changes the list being walked.
    auto shown = m_containerView->subviews();
    // Each outgoing pill's controller is sent didResignActive, if it answers that selector, before
    // its view is removed.
    for (auto& subview : shown) {
        auto controller = rt::send(subview.get(), UIView::sel__viewControllerForAncestor);
        if (rt::respondsTo(controller, TavrinContentModule::sel_didResignActive))
            rt::send(controller, TavrinContentModule::sel_didResignActive);
        rt::send(subview.get(), UIView::sel_removeFromSuperview);
    }

    std::string active = activePillIdentifier();
    // One read of the settings serves the pill's size and "hideBackground".
    Dictionary settings = tavrin::readSettingsDictionary();
    CGRect frame = pillFrameFrom(settings);
    bool hideBackground = tavrin::settingFrom(settings, tavrin::key::hideBackground).boolValue();
    if (auto* registry = TavrinModuleInstanceManager::sharedInstance()) {
        for (auto& instance : registry->moduleInstances()) {
            auto* metadata = instance->metadata();
            // Every instance whose identifier matches the active one is added. Instances without
            // metadata or a content controller are skipped.
            if (!metadata || metadata->identifier() != active)
                continue;
            auto pill = instance->contentViewController();
            if (!pill)
                continue;
            UIView* pillView = pill->view();
            rt::send(m_containerView.get(), UIView::sel_addSubview, pillView);
            rt::send(pill.get(), TavrinContentModule::sel_didBecomeActive);
            // During editing the selection code owns the pill's frame, so it is not reset here.
            if (!m_editing)
                rt::send(pillView, UIView::sel_setFrame, CGRectMake(containerMargin, containerMargin, frame.size.width, frame.size.height));
            // Alpha is restored because dismissing editing mode fades non-active pills to 0.
            rt::send(pillView, UIView::sel_setAlpha, 1.0);
            if (hideBackground)
                rt::send(rt::send(pill.get(), TavrinContentModule::sel_pillBackdropView).get(), UIView::sel_setHidden, true);
        }
    }

    // Both targets are built from the identity, so overlapping bounces never
    // accumulate scale.
    rt::Ref<UIView> containerView = m_containerView;
    double scale = s_pillScale;
    // The bounce shrinks to scale minus 0.2 and returns to scale; with scale 1 the container goes
    // to 0.8 and back to 1.
    UIView::animateWithDuration(bounceDuration, [containerView, scale] {
        rt::send(containerView.get(), UIView::sel_setTransform, CGAffineTransformMakeScale(scale - 0.2, scale - 0.2));
    }, [containerView, scale](bool) {
        UIView::animateWithDuration(bounceDuration, [containerView, scale] {
            rt::send(containerView.get(), UIView::sel_setTransform, CGAffineTransformMakeScale(scale, scale));
        }, nullptr);
    });

    // A refresh during selection, such as a pill chosen in the column, closes editing mode.
    if (m_editing)
        rt::send(this, Container::sel_dismissEditingMode);
}

void TavrinPillContainerViewController::updateTimerFired()
{
    // The container only posts updatePill; what gets refreshed depends on the observers.
    NSNotificationCenter::defaultCenter()->postNotificationName(TavrinNotification::updatePill, nullptr);
}
