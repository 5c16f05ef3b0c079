/*
 * Draws and times the volume panel: one lazily built window holding a track view with a fill view
 * whose width follows the level. Each show resizes the fill, unhides the window and restarts a
 * one-shot timer that hides it. Reset hides the panel at once and cancels the timer. All of this
 * state lives in one function-local Indicator shared by these functions and the timer callback.
 */
#include "VolumeIndicator.h"

#include "platform/foundation/NSTimer.h"
#include "platform/uikit/CALayer.h"
#include "platform/uikit/UIColor.h"
#include "platform/uikit/UIScreen.h"
#include "platform/uikit/UIWindow.h"

#include <algorithm>

namespace platform::audio {

namespace {

constexpr double indicatorWidth = 160;
constexpr double indicatorHeight = 36;
constexpr double indicatorTop = 60;
constexpr double barInset = 14;
constexpr double barHeight = 6;
constexpr double indicatorWindowLevel = 2000;

// `window` stays null until the first show; `hideTimer` is set only while a hide is pending.
struct Indicator {
    rt::Ref<UIWindow> window;
    rt::Ref<UIView> track;
    rt::Ref<UIView> fill;
    rt::Ref<NSTimer> hideTimer;
};

Indicator& indicator()
{
    static Indicator shared;
    return shared;
}

void build(Indicator& hud)
{
    // Screen width is read once, when the panel is built. For a 390-point screen the panel sits at
    // x = 115.
    double screenWidth = UIScreen::mainScreen()->bounds().size.width;
    hud.window = rt::make<UIWindow>();
    hud.window->setWindowLevel(indicatorWindowLevel);
    rt::send(hud.window.get(), UIView::sel_setFrame, CGRectMake((screenWidth - indicatorWidth) / 2, indicatorTop, indicatorWidth, indicatorHeight));
    hud.window->setBackgroundColor(UIColor::colorWithWhite(0.15, 0.85));
    // A radius of half the height gives the panel fully rounded ends.
    hud.window->layer()->setCornerRadius(indicatorHeight / 2);
    hud.window->setClipsToBounds(true);
    hud.track = rt::make<UIView>();
    hud.track->setBackgroundColor(UIColor::colorWithWhite(1.0, 0.3));
    hud.track->layer()->setCornerRadius(barHeight / 2);
    hud.track->setClipsToBounds(true);
    // The track is 160 − 2·14 = 132 points wide at y = (36 − 6) / 2 = 15, centred in the panel.
    rt::send(hud.track.get(), UIView::sel_setFrame, CGRectMake(barInset, (indicatorHeight - barHeight) / 2, indicatorWidth - 2 * barInset, barHeight));
    rt::send(hud.window.get(), UIView::sel_addSubview, hud.track.get());
    hud.fill = rt::make<UIView>();
    hud.fill->setBackgroundColor(UIColor::whiteColor());
    rt::send(hud.track.get(), UIView::sel_addSubview, hud.fill.get());
}

}

void showVolumeIndicator(float volume)
{
    Indicator& hud = indicator();
    if (!hud.window)
        build(hud);
    // The fill is the track width times the clamped level; for example, 0.5 gives 66 points.
    double width = hud.track->frame().size.width * std::clamp(double(volume), 0.0, 1.0);
    rt::send(hud.fill.get(), UIView::sel_setFrame, CGRectMake(0, 0, width, barHeight));
    rt::send(hud.window.get(), UIView::sel_setHidden, false);
    // Cancelling the pending hide means repeated requests keep the panel up until the duration has
    // passed since the latest one.
    if (hud.hideTimer)
        hud.hideTimer->invalidate();
    hud.hideTimer = NSTimer::scheduledTimerWithTimeInterval(volumeIndicatorDuration, false, [](NSTimer*) {
        // The callback looks the indicator up again instead of capturing it, since the state is a
        // single static.
        Indicator& shown = indicator();
        rt::send(shown.window.get(), UIView::sel_setHidden, true);
        // Clearing the timer stops a later show or reset from invalidating a timer that has
        // already fired.
        shown.hideTimer = nullptr;
    });
}

bool volumeIndicatorShowing()
{
    const Indicator& hud = indicator();
    // False before the first show, while no window exists.
    return hud.window && !hud.window->isHidden();
}

void resetVolumeIndicator()
{
    Indicator& hud = indicator();
    if (hud.hideTimer)
        hud.hideTimer->invalidate();
    hud.hideTimer = nullptr;
    // Only hides; the built window is kept and reused by the next show.
    if (hud.window)
        rt::send(hud.window.get(), UIView::sel_setHidden, true);
}

}
