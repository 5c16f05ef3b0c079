/*
 * Date pill: init builds a centred 10-point semibold label, attaches the date platter, observes
 * the calendar day change notification and runs updateDate once. updateDate reads the stored
 * format pattern at once, but formats and sets the label only after a 0.25-second delay. At each
 * layout pass the label fills the view's bounds, and hasExpandableContent reports that the pill
 * has expandable content.
 */
#include "TavrinDateModuleViewController.h"

#include "TavrinDatePlatterViewController.h"

#include "framework/TavrinModule.h"
#include "framework/TavrinPillContainer.h"
#include "framework/TavrinSettings.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/NSDateFormatter.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/uikit/UIColor.h"
#include "platform/uikit/UIFont.h"
#include "platform/uikit/UILabel.h"

#include <optional>
#include <string>

using Self = TavrinDateModuleViewController;

namespace {

constexpr double dateDelay = 0.25;
constexpr double dateFontSize = 10;
constexpr const char* dayChangedNotification = "NSCalendarDayChangedNotification";

}

RT_DEFINE_CLASS(TavrinDateModuleViewController, TavrinContentModule)
{
}

TavrinDateModuleViewController::TavrinDateModuleViewController() = default;
TavrinDateModuleViewController::~TavrinDateModuleViewController() = default;

rt::Object* TavrinDateModuleViewController::init()
{
    // The superclass init must succeed first; otherwise init returns nullptr and nothing is built.
    if (!rt::sendSuper(this, classObject(), NSObject::sel_init))
        return nullptr;

    m_dateLabel = rt::make<UILabel>();
    m_dateLabel->setTextAlignment(NSTextAlignmentCenter);
    m_dateLabel->setTextColor(rt::send(TavrinPillContainer::sharedInstance(), TavrinPillContainer::sel_textColor).get());
    m_dateLabel->setFont(UIFont::systemFontOfSize(dateFontSize, UIFontWeightSemibold).get());
    rt::send(view(), UIView::sel_addSubview, static_cast<UIView*>(m_dateLabel.get()));

    setPlatterViewController(create<TavrinDatePlatterViewController>());

    // This observer is the only trigger after init, so the label changes only when the day
    // changes.
    NSNotificationCenter::defaultCenter()->addObserver(this, sel_updateDate, std::string(dayChangedNotification), nullptr);
    rt::send(this, sel_updateDate);
    return this;
}

void TavrinDateModuleViewController::updateDate()
{
    // The format is the one stored when the day changed; the date is the one
    // current when the label is set.
    std::optional<std::string> pattern = tavrin::readString(tavrin::key::dateFormat);
    // The Ref copy captured by the block keeps the controller alive until the delayed block has
    // run.
    rt::Ref<Self> self(this);
    platform::dispatch::after(dateDelay, [self, pattern] {
        auto formatter = rt::make<NSDateFormatter>();
        // A stored pattern becomes the date format. Without one, the formatter uses the short date
        // style with no time part.
        if (pattern) {
            formatter->setDateFormat(*pattern);
        } else {
            formatter->setDateStyle(NSDateFormatterShortStyle);
            formatter->setTimeStyle(NSDateFormatterNoStyle);
        }
        self->m_dateLabel->setText(formatter->stringFromDate(platform::now()));
    });
}

void TavrinDateModuleViewController::setDarkModeEnabled(bool enabled)
{
    m_dateLabel->setTextColor(tavrin::applyPillDarkMode(this, enabled));
}

void TavrinDateModuleViewController::viewWillLayoutSubviews()
{
    // The label takes the whole bounds, and its centred alignment does the horizontal placement.
    rt::send(static_cast<UIView*>(m_dateLabel.get()), UIView::sel_setFrame, view()->bounds());
}

bool TavrinDateModuleViewController::hasExpandableContent()
{
    return true;
}

// The bundle's principal class: hands the host this one pill view controller.
TAVRIN_MODULE_PRINCIPAL_CLASS(TavrinDateModule, TavrinDateModuleViewController);
