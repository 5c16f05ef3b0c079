// The temperature pill opens the system's own weather platter inside the
// pill's platter area, which already has a blurred backdrop of its own. The
// system draws that platter for a light material of its own; here it must
// read on the pill's dark backdrop. So, on platters the temperature module
// marked (and only on those), the platter's background goes, the header's
// labels turn opaque white without their vibrancy, and the hourly forecast's
// texts turn white (times half-transparent) without their layer filters.
// Every other use of the system weather views keeps the system's look.

#include "HookTable.h"

#include "framework/TavrinMetrics.h"
#include "framework/TavrinWeatherPlatter.h"
#include "platform/services/weather/WATodayHourlyForecastView.h"
#include "platform/services/weather/WAWeatherPlatterViewController.h"
#include "platform/uikit/CALayer.h"
#include "platform/uikit/UIColor.h"
#include "platform/uikit/UILabel.h"
#include "platform/uikit/UIView.h"
#include "platform/uikit/UIViewController.h"
#include "platform/uikit/UIVisualEffectView.h"

namespace {

constexpr double opaque = 1.0;
constexpr double hourlyTimeAlpha = 0.5;

bool isMarked(const rt::Object* platter)
{
    return rt::send(platter, TavrinWeatherPlatter::sel_tavrinView);
}

// A view belongs to a marked platter when the controller that owns it says so.
bool belongsToMarkedPlatter(UIView* view)
{
    return isMarked(rt::send(view, UIView::sel__viewControllerForAncestor));
}

bool isKindOfClassNamed(const rt::Object* object, const char* name)
{
    rt::Class* cls = rt::getClass(name);
    return cls && rt::send(object, NSObject::sel_isKindOfClass, cls);
}

void stripFilters(UILabel* label)
{
    rt::send(rt::send(static_cast<UIView*>(label), UIView::sel_layer), CALayer::sel_setFilters, std::vector<std::string> {});
}

}

TAVRIN_ADD_PROPERTY(SpringBoard, "WAWeatherPlatterViewController", "tavrinView", bool);

// The header recreates and restyles its labels at each content update, so
// they are made white again each time.
TAVRIN_HOOK(SpringBoard, "WATodayHeaderView", "_updateContent",
    [](const tavrin::Original<void()>& original, UIView* self) {
        original(self);
        if (!belongsToMarkedPlatter(self))
            return;
        for (const auto& subview : rt::send(self, UIView::sel_subviews)) {
            if (!isKindOfClassNamed(subview.get(), "UIVisualEffectView"))
                continue;
            UIView* content = rt::send(subview.get(), UIVisualEffectView::sel_contentView);
            for (const auto& inner : rt::send(content, UIView::sel_subviews)) {
                if (isKindOfClassNamed(inner.get(), "UILabel"))
                    rt::send(inner.get(), UILabel::sel_setTextColor, UIColor::colorWithWhite(1.0, opaque).get());
            }
            rt::send(subview.get(), UIVisualEffectView::sel_setEffect, static_cast<UIVisualEffect*>(nullptr));
        }
    });

TAVRIN_HOOK(SpringBoard, "WATodayHourlyForecastView", "layoutSubviews",
    [](const tavrin::Original<void()>& original, UIView* self) {
        original(self);
        if (!belongsToMarkedPlatter(self))
            return;
        auto temperature = rt::send(self, WATodayHourlyForecastView::sel_temperatureLabel);
        auto time = rt::send(self, WATodayHourlyForecastView::sel_timeLabel);
        rt::send(temperature.get(), UILabel::sel_setTextColor, UIColor::whiteColor());
        rt::send(time.get(), UILabel::sel_setTextColor, UIColor::colorWithWhite(1.0, hourlyTimeAlpha).get());
        stripFilters(temperature.get());
        stripFilters(time.get());
    });

TAVRIN_HOOK(SpringBoard, "WAWeatherPlatterViewController", "viewDidLayoutSubviews",
    [](const tavrin::Original<void()>& original, UIViewController* self) {
        original(self);
        if (!isMarked(self))
            return;
        if (!tavrin::systemIsBelow13()) {
            rt::send(rt::send(self, WAWeatherPlatterViewController::sel_backgroundView).get(), UIView::sel_setHidden, true);
            return;
        }
        const auto subviews = rt::send(rt::send(self, UIViewController::sel_view), UIView::sel_subviews);
        if (!subviews.empty())
            rt::send(subviews.front().get(), UIView::sel_setHidden, true);
    });
