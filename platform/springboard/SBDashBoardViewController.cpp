/*
 * Builds the lock screen's view on demand: a 24-band gradient, then a date label above a large
 * time label, both filled at once from the device clock. updateClock can be called again later to
 * refresh the text, and does nothing until loadView has created the labels.
 */
#include "platform/springboard/SBDashBoardViewController.h"

#include "platform/foundation/Clock.h"
#include "platform/foundation/DeviceLocale.h"
#include "platform/foundation/NSDateFormatter.h"
#include "platform/uikit/UIColor.h"
#include "platform/uikit/UIFont.h"
#include "platform/uikit/UILabel.h"
#include "platform/uikit/UIScreen.h"

#include <cmath>

RT_DEFINE_CLASS(SBDashBoardViewController, UIViewController)
{
    rt::addMethod(cls, sel_loadView, &SBDashBoardViewController::loadView);
}

SBDashBoardViewController::~SBDashBoardViewController() = default;

void SBDashBoardViewController::loadView()
{
    CGRect screen = UIScreen::mainScreen()->bounds();
    double width = screen.size.width;
    double height = screen.size.height;
    auto root = create<UIView>();
    root->setFrame(screen);
    root->setBackgroundColor(UIColor::blackColor());

    constexpr int bands = 24;
    for (int i = 0; i < bands; ++i) {
        // t runs from 0 for the top band to 1 for the bottom one, and each colour channel grows
        // linearly with it.
        double t = i / double(bands - 1);
        auto band = create<UIView>();
        // Tops are floored and bottoms ceiled so neighbouring bands overlap by under a pixel
        // instead of leaving gaps: at height 844, band 0 ends at 36 and band 1 starts at 35.
        double top = std::floor(height * i / bands);
        band->setFrame(CGRect { { 0, top }, { width, std::ceil(height * (i + 1) / bands) - top } });
        band->setBackgroundColor(UIColor::colorWithRed(0.05 + 0.12 * t, 0.07 + 0.04 * t, 0.18 + 0.14 * t, 1).get());
        root->addSubview(band.get());
    }

    // Screens at least 800 points tall move the labels lower.
    double top = height >= 800 ? 90 : 50;
    m_dateLabel = create<UILabel>();
    m_dateLabel->setFrame(CGRect { { 0, top }, { width, 26 } });
    m_dateLabel->setFont(UIFont::systemFontOfSize(20, 0.23).get());
    m_dateLabel->setTextColor(UIColor::whiteColor());
    m_dateLabel->setTextAlignment(NSTextAlignmentCenter);
    root->addSubview(m_dateLabel.get());

    m_timeLabel = create<UILabel>();
    m_timeLabel->setFrame(CGRect { { 0, top + 26 }, { width, 96 } });
    m_timeLabel->setFont(UIFont::systemFontOfSize(84, 0.3).get());
    m_timeLabel->setTextColor(UIColor::whiteColor());
    m_timeLabel->setTextAlignment(NSTextAlignmentCenter);
    root->addSubview(m_timeLabel.get());

    setView(root.get());
    updateClock();
}

void SBDashBoardViewController::updateClock()
{
    if (!m_timeLabel)
        return;
    auto formatter = create<NSDateFormatter>();
    // Locales starting with "en" get a 12-hour clock without a leading zero; every other locale
    // gets a 24-hour one.
    bool twelveHour = platform::deviceLocale().rfind("en", 0) == 0;
    formatter->setDateFormat(twelveHour ? "h:mm" : "H:mm");
    m_timeLabel->setText(formatter->stringFromDate(platform::now()));
    // The same formatter is reused for the weekday, month name and day of the month.
    formatter->setDateFormat("EEEE, MMMM d");
    m_dateLabel->setText(formatter->stringFromDate(platform::now()));
}
