/*
 * Runs the time pill. init reads the combined setting and builds the time label, plus a date label
 * when combined. It then starts the clock and subscribes to the sync, status-bar-style and
 * time-change notifications. syncroniseTimer stops any running timer, redraws, waits for the next
 * whole minute, then starts a repeating 60 s timer that calls updatePillData. updatePillData
 * formats the time from the current settings and, in combined mode, has updateDate write the date
 * a quarter-second later.
 */
#include "TavrinTimeModuleViewController.h"

#include "framework/TavrinModule.h"
#include "framework/TavrinNotifications.h"
#include "framework/TavrinPillContainer.h"
#include "framework/TavrinSettings.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/NSCalendar.h"
#include "platform/foundation/NSDateFormatter.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/NSRunLoop.h"
#include "platform/foundation/NSTimer.h"
#include "platform/uikit/UIColor.h"
#include "platform/uikit/UIFont.h"
#include "platform/uikit/UILabel.h"

#include <cmath>
#include <cstdint>

// Module-wide: whether the pill shows the date below the time. Written each
// time a view controller is created; a later change needs a restart.
namespace {
bool combined = false;
}

namespace {

constexpr double minute = 60.0;
constexpr double dateDelay = 0.25;
constexpr unsigned secondUnit = 128;

rt::Ref<UILabel> makeLabel(double fontSize)
{
    auto label = rt::make<UILabel>();
    label->setTextAlignment(NSTextAlignmentCenter);
    label->setTextColor(rt::send(TavrinPillContainer::sharedInstance(), TavrinPillContainer::sel_textColor).get());
    label->setFont(UIFont::systemFontOfSize(fontSize, UIFontWeightSemibold));
    return label;
}

// leadingZero picks the padded hour and fullFormat the 24-hour one: hh:mm shows 21:05 as "09:05",
// while H:mm shows 9:05 as "9:05".
const char* timePattern(bool leadingZero, bool fullFormat)
{
    if (leadingZero)
        return fullFormat ? "HH:mm" : "hh:mm";
    return fullFormat ? "H:mm" : "h:mm";
}

}

using Self = TavrinTimeModuleViewController;

RT_DEFINE_CLASS(TavrinTimeModuleViewController, TavrinContentModule)
{
}

TavrinTimeModuleViewController::TavrinTimeModuleViewController() = default;
TavrinTimeModuleViewController::~TavrinTimeModuleViewController() = default;

rt::Object* TavrinTimeModuleViewController::init()
{
    if (!rt::sendSuper(this, classObject(), NSObject::sel_init))
        return nullptr;

    // The flag is file-wide, so the value read here is what every instance's later updates and
    // layouts see.
    combined = tavrin::readBool(tavrin::key::combined);

    m_timeLabel = makeLabel(14);
    rt::send(view(), UIView::sel_addSubview, static_cast<UIView*>(m_timeLabel.get()));

    if (combined) {
        // In combined mode both lines use 9 pt, so two of them fit in the pill's height.
        m_timeLabel->setFont(UIFont::systemFontOfSize(9, UIFontWeightSemibold));
        m_dateLabel = makeLabel(9);
        rt::send(view(), UIView::sel_addSubview, static_cast<UIView*>(m_dateLabel.get()));
    }

    rt::send(this, sel_syncroniseTimer);

    auto* center = NSNotificationCenter::defaultCenter();
    center->addObserver(this, sel_syncroniseTimer, std::string(TavrinNotification::syncTime), nullptr);
    center->addObserver(this, TavrinContentModule::sel_updatePillData, std::string(TavrinNotification::updateForStatusBarStyle), nullptr);
    center->addObserver(this, TavrinContentModule::sel_updatePillData, std::string(TavrinNotification::timeChanged), nullptr);
    return this;
}

void TavrinTimeModuleViewController::replaceTimer(rt::Ref<NSTimer> timer)
{
    // Only one minute timer runs: the one replaced stops.
    if (m_timer)
        m_timer->invalidate();
    m_timer = std::move(timer);
}

void TavrinTimeModuleViewController::syncroniseTimer()
{
    // No timer runs while waiting for the minute boundary, so updates come only from the delayed
    // block until it installs the repeating one.
    replaceTimer(nullptr);
    rt::send(this, TavrinContentModule::sel_updatePillData);

    double now = platform::now();
    int second = NSCalendar::currentCalendar()->components(secondUnit, now).second;
    // Seconds to the next whole minute: at 37.4 s past the minute, second is 37 and the fraction
    // is 0.4, so the delay is 23 − 0.4 = 22.6 s.
    double delay = (minute - second) - (now - std::floor(now));
    auto nanoseconds = static_cast<int64_t>(delay * 1e9);

    // The strong reference keeps the controller alive until the delayed block has run.
    rt::Ref<Self> self(this);
    platform::dispatch::after(static_cast<double>(nanoseconds) / 1e9, [self] {
        rt::send(self.get(), TavrinContentModule::sel_updatePillData);
        // Starting the repeating 60 s timer on the boundary keeps its firings on whole minutes.
        self->replaceTimer(NSTimer::scheduledTimerWithTimeInterval(minute, self.get(), TavrinContentModule::sel_updatePillData, Value(), true));
    });
}

void TavrinTimeModuleViewController::updatePillData()
{
    // These settings are read at every update, so a change to either shows at the next refresh
    // without a restart.
    bool fullFormat = tavrin::readBool(tavrin::key::fullFormat);
    bool leadingZero = tavrin::readBool(tavrin::key::leadingZero);

    auto formatter = rt::make<NSDateFormatter>();
    formatter->setDateFormat(timePattern(leadingZero, fullFormat));
    m_timeLabel->setText(formatter->stringFromDate(platform::now()));

    if (combined)
        rt::send(this, sel_updateDate);
}

void TavrinTimeModuleViewController::updateDate()
{
    std::optional<std::string> pattern = tavrin::readString(tavrin::key::dateFormat);
    rt::Ref<Self> self(this);
    // The pattern is read now and captured; the label is written a quarter-second later. With no
    // stored pattern, the short date style with no time is used.
    platform::dispatch::after(dateDelay, [self, pattern] {
        auto formatter = rt::make<NSDateFormatter>();
        if (pattern) {
            formatter->setDateFormat(*pattern);
        } else {
            formatter->setDateStyle(NSDateFormatterShortStyle);
            formatter->setTimeStyle(NSDateFormatterNoStyle);
        }
        if (self->m_dateLabel)
            self->m_dateLabel->setText(formatter->stringFromDate(platform::now()));
    });
}

void TavrinTimeModuleViewController::setDarkModeEnabled(bool enabled)
{
    UIColor* colour = tavrin::applyPillDarkMode(this, enabled);
    m_timeLabel->setTextColor(colour);
    if (m_dateLabel)
        m_dateLabel->setTextColor(colour);
}

void TavrinTimeModuleViewController::viewWillLayoutSubviews()
{
    CGRect frame = view()->frame();
    double width = frame.size.width;
    double height = frame.size.height;
    if (combined) {
        // Time on the top half, date on the bottom: a 36-high pill gives each label 18.
        rt::send(static_cast<UIView*>(m_timeLabel.get()), UIView::sel_setFrame, CGRectMake(0, 0, width, height / 2));
        rt::send(static_cast<UIView*>(m_dateLabel.get()), UIView::sel_setFrame, CGRectMake(0, height / 2, width, height / 2));
    } else {
        rt::send(static_cast<UIView*>(m_timeLabel.get()), UIView::sel_setFrame, CGRectMake(0, 0, width, height));
    }
}

// The bundle's principal class: hands the host this one pill view controller.
TAVRIN_MODULE_PRINCIPAL_CLASS(TavrinTimeModule, TavrinTimeModuleViewController);
