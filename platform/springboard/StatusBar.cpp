/*
 * Builds the status bar views for each system generation and keeps them up to date. Building adds
 * the container, the foreground view and four items. It then registers the bar in a process-wide
 * list and applies the current overrides. Overrides, when set, take the place of the clock's time,
 * the charging state and the signal levels, and showOverridesInEveryStatusBar reapplies them to
 * every live bar. The clock reschedules itself at each minute boundary. The style colours the
 * items, and the capsule is added or removed on demand.
 */
#include "platform/springboard/StatusBar.h"

#include "platform/springboard/StatusBarOverrides.h"

#include "platform/foundation/Clock.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/ProcessInfo.h"
#include "platform/uikit/CALayer.h"
#include "platform/uikit/UIColor.h"

#include <algorithm>
#include <cmath>

RT_DEFINE_CLASS(UIStatusBar_Base, UIView)
{
    // Both selectors reach C++ members: requestStyle: sets the style, and _requestStyle returns
    // the one last set.
    rt::addMethod(cls, sel_requestStyle, &UIStatusBar_Base::requestStyle);
    rt::addMethod(cls, sel__requestStyle, &UIStatusBar_Base::requestedStyle);
}

RT_DEFINE_CLASS(UIStatusBar_Modern, UIStatusBar_Base) { }
RT_DEFINE_CLASS(UIStatusBar, UIStatusBar_Base) { }
RT_DEFINE_CLASS(_UIStatusBar, UIView) { }




namespace {

// Every status bar of the process, so that an override reaches them all.
std::vector<UIStatusBar_Base*>& liveStatusBars()
{
    // Never destroyed: a status bar may outlive the static objects at exit.
    static auto* statusBars = new std::vector<UIStatusBar_Base*>;
    return *statusBars;
}

}

// Unregisters the bar so that later override passes no longer reach it.
UIStatusBar_Base::~UIStatusBar_Base()
{
    auto& statusBars = liveStatusBars();
    statusBars.erase(std::remove(statusBars.begin(), statusBars.end(), this), statusBars.end());
}
UIStatusBar_Modern::UIStatusBar_Modern() = default;
UIStatusBar_Modern::~UIStatusBar_Modern() = default;
UIStatusBar::~UIStatusBar() = default;
_UIStatusBar::~_UIStatusBar() = default;

namespace {

// Any other generation number builds the modern bar.
constexpr int olderGeneration = 12;

// Only sizes the view and makes it follow the parent's size; adding it is left to the caller.
void placeViewFillingBounds(UIView* view, UIView* parent)
{
    CGRect bounds = parent->bounds();
    view->setFrame(CGRect { { 0, 0 }, bounds.size });
    view->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
}

}

rt::Ref<UIStatusBar_Base> UIStatusBar_Base::statusBarForCurrentSystem(CGRect frame)
{
    int major = NSProcessInfo::processInfo()->operatingSystemVersion().major;
    // For example, major 12 builds generation 12; 13, 16 or any higher builds generation 13.
    return statusBarOfGeneration(major < 13 ? olderGeneration : 13, frame);
}

rt::Ref<UIStatusBar_Base> UIStatusBar_Base::statusBarOfGeneration(int generation, CGRect frame)
{
    if (generation == olderGeneration) {
        auto statusBar = create<UIStatusBar>();
        statusBar->setFrame(frame);
        statusBar->build(UIView::classObject(), UIStatusBarForegroundView::classObject());
        return statusBar;
    }
    auto statusBar = create<UIStatusBar_Modern>();
    statusBar->setFrame(frame);
    statusBar->build(_UIStatusBar::classObject(), _UIStatusBarForegroundView::classObject());
    // The provider keeps a raw back pointer to its bar; the bar owns the provider.
    statusBar->m_visualProvider = create<_UIStatusBarVisualProvider_Split>();
    statusBar->m_visualProvider->m_statusBar = statusBar.get();
    return statusBar;
}

void UIStatusBar_Base::build(rt::Class* containerClass, rt::Class* foregroundClass)
{
    // The bar and its subviews take no touches.
    setUserInteractionEnabled(false);
    rt::Ref<UIView> container = rt::createObject(containerClass);
    placeViewFillingBounds(container.get(), this);
    addSubview(container.get());
    m_foregroundView = rt::createObject(foregroundClass);
    placeViewFillingBounds(m_foregroundView.get(), container.get());
    container->addSubview(m_foregroundView.get());

    // Each item is in its place before it joins the foreground view, so
    // whoever watches items arrive sees where they will show.
    using Kind = UIStatusBarItemView::Kind;
    // The items always go in this order: time, signal, Wi-Fi, battery.
    for (Kind kind : { Kind::Time, Kind::Signal, Kind::Wifi, Kind::Battery }) {
        auto item = UIStatusBarItemView::itemWithKind(kind);
        item->setFrame(platform::statusBarItemFrame(kind, m_foregroundView->bounds()));
        // Added through the runtime, so any registered addSubview: implementation runs.
        rt::send(m_foregroundView.get(), UIView::sel_addSubview, item.get());
    }
    // Registration comes after the items exist, so showOverrides finds them right away.
    liveStatusBars().push_back(this);
    showOverrides();
}

std::vector<UIStatusBarItemView*> UIStatusBar_Base::items() const
{
    std::vector<UIStatusBarItemView*> result;
    // Empty before build creates the foreground view.
    if (!m_foregroundView)
        return result;
    // Keeps only subviews that are item views, so the capsule and other views are skipped.
    for (const auto& subview : m_foregroundView->subviews()) {
        if (auto* item = rt::cast<UIStatusBarItemView>(subview.get()))
            result.push_back(item);
    }
    return result;
}

UIStatusBarItemView* UIStatusBar_Base::item(UIStatusBarItemView::Kind kind) const
{
    // The first item of that kind, or null when there is none.
    for (auto* item : items()) {
        if (item->kind() == kind)
            return item;
    }
    return nullptr;
}

void UIStatusBar_Base::requestStyle(long style)
{
    m_style = style;
    // Style 3 gives black items; any other value gives white.
    UIColor* color = style == 3 ? UIColor::blackColor() : UIColor::whiteColor();
    for (auto* item : items())
        item->setItemColor(color);
}

int UIStatusBar_Base::generation() const
{
    return 13;
}

void UIStatusBar_Base::startClock()
{
    double now = platform::now();
    // This finds the next whole minute. For example, now = 125 gives floor(125/60) + 1 = 3, so
    // next = 180 and the update comes 55 seconds later.
    double next = (std::floor(now / 60) + 1) * 60;
    // The block holds a reference to the bar, so it stays alive for as long as the chain keeps
    // rescheduling.
    rt::Ref<UIStatusBar_Base> self(this);
    platform::dispatch::after(next - now, [self] {
        self->updateTime();
        self->startClock();
    });
}

void UIStatusBar_Base::updateTime()
{
    if (auto* time = item(UIStatusBarItemView::Kind::Time))
        time->setTimeText(platform::statusBarOverrides().time.value_or(platform::statusBarTimeText()));
    if (m_foregroundView)
        m_foregroundView->setNeedsLayout();
}

void UIStatusBar_Base::showBatteryCharging(bool charging)
{
    // The device's value is kept so that a later override pass can fall back to it once no
    // charging override is set.
    m_deviceCharging = charging;
    if (auto* battery = item(UIStatusBarItemView::Kind::Battery))
        battery->setShowsCharging(platform::statusBarOverrides().charging.value_or(charging));
}

void UIStatusBar_Base::showOverrides()
{
    using Kind = UIStatusBarItemView::Kind;
    // Unset overrides fall back to these values: battery 100, cellular 4, Wi-Fi 3, an empty
    // carrier, and the last charging state the device reported.
    const auto& overrides = platform::statusBarOverrides();
    if (auto* battery = item(Kind::Battery)) {
        battery->setShowsCharging(overrides.charging.value_or(m_deviceCharging));
        battery->setLevel(overrides.battery.value_or(100));
    }
    if (auto* signal = item(Kind::Signal)) {
        signal->setLevel(overrides.cellular.value_or(4));
        signal->setCarrierText(overrides.carrier.value_or(std::string()));
    }
    if (auto* wifi = item(Kind::Wifi))
        wifi->setLevel(overrides.wifi.value_or(3));
    updateTime();
}

void UIStatusBar_Base::showOverridesInEveryStatusBar()
{
    // Iterates over a copy of the list, so a bar created or destroyed during the pass does not
    // disturb the loop.
    for (auto* statusBar : std::vector(liveStatusBars()))
        statusBar->showOverrides();
}

void UIStatusBar_Base::setCapsuleShown(bool shown)
{
    // Does nothing before build, or when the capsule is already in the requested state.
    if (!m_foregroundView || shown == bool(m_capsule))
        return;
    if (!shown) {
        rt::send(m_capsule.get(), UIView::sel_removeFromSuperview);
        m_capsule = nullptr;
        return;
    }
    m_capsule = create<_UIStatusBarPillView>();
    m_capsule->setBackgroundColor(UIColor::colorWithRed(0.2, 0.78, 0.35, 1).get());
    // The corner radius is half the call frame's height, which rounds the capsule's ends.
    m_capsule->layer()->setCornerRadius(_UIStatusBarPillView::callFrame(m_foregroundView->bounds()).size.height / 2);
    m_capsule->setUserInteractionEnabled(false);
    rt::send(m_foregroundView.get(), UIView::sel_addSubview, m_capsule.get());
    // The frame is set after the capsule joins the foreground view, and the frame and layout both
    // go through the runtime.
    rt::send(m_capsule.get(), UIView::sel_setFrame, _UIStatusBarPillView::callFrame(m_foregroundView->bounds()));
    rt::send(m_capsule.get(), UIView::sel_layoutSubviews);
}

void UIStatusBar_Base::setBatteryCharging(bool charging)
{
    showBatteryCharging(charging);
    if (m_foregroundView)
        m_foregroundView->setNeedsLayout();
}

void UIStatusBar_Modern::setBatteryCharging(bool charging)
{
    // The modern bar hands the change to its visual provider instead of calling
    // showBatteryCharging itself.
    rt::send(m_visualProvider.get(), _UIStatusBarVisualProvider_Split::sel__updateDataForBatteryCharging, charging);
    if (m_foregroundView)
        m_foregroundView->setNeedsLayout();
}
