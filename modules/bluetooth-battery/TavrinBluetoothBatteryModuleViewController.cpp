/*
 * Shows an accessory's battery as a pill. Each bluetoothBatteryStatus notification is unpacked
 * into an image, a percentage and a low-power flag. These are forwarded through the runtime to
 * presentPillForDeviceImage:percent:lowPower:, which recolours and fills the bar, sets the label,
 * lays out and asks the pill container for a place. A non-repeating timer then calls
 * resignNotification to give the place back. layOut centres image, bar and label as one row, and
 * it reads the sizes already set on the bar and the label, so those are sized before it is called.
 */
#include "TavrinBluetoothBatteryModuleViewController.h"

#include "framework/TavrinModule.h"
#include "framework/TavrinNotifications.h"
#include "framework/TavrinPillContainer.h"
#include "framework/TavrinProgressBarView.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/NSTimer.h"
#include "platform/uikit/UIColor.h"
#include "platform/uikit/UIFont.h"
#include "platform/uikit/UIImage.h"
#include "platform/uikit/UIImageView.h"
#include "platform/uikit/UILabel.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

// Module-wide: the timer that gives the place back.
namespace {
// Lives at namespace scope, so it is shared by every instance: a new update from any instance
// cancels the dismissal that is still pending.
rt::Ref<NSTimer> dismissTimer;
}

namespace {

// Seconds for which each pill holds the place.
constexpr double showDuration = 5.0;
// A level of exactly 20 is not above it and shows red; 21 shows green.
constexpr double lowLevel = 20.0;
constexpr double labelFontSize = 8;
constexpr double barWidth = 3;

// p truncated toward zero, kept within an int for text that no level reaches.
int wholePercent(double percent)
{
    // NaN gives 0. Other values are truncated, so 57.9 shows as 57. Infinite or huge values are
    // clamped to the int range first, so the cast stays defined.
    if (std::isnan(percent))
        return 0;
    return int(std::clamp(std::trunc(percent), double(std::numeric_limits<int>::min()), double(std::numeric_limits<int>::max())));
}

}

RT_DEFINE_CLASS(TavrinBluetoothBatteryModuleViewController, TavrinContentModule)
{
}

TavrinBluetoothBatteryModuleViewController::TavrinBluetoothBatteryModuleViewController() = default;
TavrinBluetoothBatteryModuleViewController::~TavrinBluetoothBatteryModuleViewController() = default;

rt::Object* TavrinBluetoothBatteryModuleViewController::init()
{
    if (!rt::sendSuper(this, classObject(), NSObject::sel_init))
        return nullptr;

    m_imageView = rt::make<UIImageView>();
    m_imageView->setContentMode(1);
    m_imageView->setTintColor(UIColor::whiteColor());

    // The bar starts green; each update recolours it.
    m_progressView = TavrinProgressBarView::createByName(UIColor::greenColor());
    rt::send(m_progressView.get(), TavrinProgressBarView::sel_setVertical, true);

    m_percentLabel = rt::make<UILabel>();
    m_percentLabel->setTextAlignment(NSTextAlignmentCenter);
    m_percentLabel->setTextColor(UIColor::whiteColor());
    m_percentLabel->setFont(UIFont::systemFontOfSize(labelFontSize, UIFontWeightSemibold).get());

    rt::send(view(), UIView::sel_addSubview, static_cast<UIView*>(m_imageView.get()));
    rt::send(view(), UIView::sel_addSubview, m_progressView.get());
    rt::send(view(), UIView::sel_addSubview, static_cast<UIView*>(m_percentLabel.get()));

    // A nullptr object means notifications with this name are taken from any sender.
    NSNotificationCenter::defaultCenter()->addObserver(this, sel_significantDeviceBatteryUpdate, std::string(TavrinNotification::bluetoothBatteryStatus), nullptr);
    return this;
}

void TavrinBluetoothBatteryModuleViewController::significantDeviceBatteryUpdate(NSNotification* notification)
{
    // A missing notification is read as an empty dictionary, so every key below looks up nothing.
    Dictionary userInfo = notification ? notification->userInfo() : Dictionary();
    const Value& image = platform::valueForKey(userInfo, "deviceImage");
    // The image is used only when the value is an object that casts to UIImage; otherwise it stays
    // null.
    auto* deviceImage = image.isObject() ? rt::cast<UIImage>(image.object().get()) : nullptr;
    double percent = platform::valueForKey(userInfo, "devicePercent").floatValue();
    bool lowPower = platform::valueForKey(userInfo, "lowPower").boolValue();
    rt::send(this, sel_presentPillForDeviceImage_percent_lowPower, deviceImage, percent, lowPower);
}

void TavrinBluetoothBatteryModuleViewController::presentPillForDeviceImage(UIImage* image, double percent, bool lowPower)
{
    // The earlier timer is cancelled before the new one starts, so each update gets the full 5
    // seconds from its own arrival.
    if (dismissTimer)
        dismissTimer->invalidate();
    dismissTimer = nullptr;

    rt::Ref<UIColor> colour = percent > lowLevel ? UIColor::colorWithRed(0.0, 0.78, 0.01, 1.0) : UIColor::colorWithRed(0.9, 0.21, 0.21, 1.0);
    // Low-power mode overrides the charge colour, so even a nearly empty accessory shows amber.
    if (lowPower)
        colour = UIColor::colorWithRed(1.0, 0.7, 0.0, 1.0);
    rt::send(m_progressView.get(), TavrinProgressBarView::sel_setProgressColor, colour.get());

    m_imageView->setImage(image);
    // The bar takes a fraction, so 57 % becomes 0.57.
    float level = float(percent) / 100.0f;
    rt::send(m_progressView.get(), TavrinProgressBarView::sel_setProgress, double(level));

    char text[24];
    std::snprintf(text, sizeof(text), "%i%%", wholePercent(percent));
    m_percentLabel->setText(text);
    // The label must be fitted to its new text before layOut, which reads its frame.
    rt::send(static_cast<UIView*>(m_percentLabel.get()), UIView::sel_sizeToFit);
    layOut();

    // Fires once after showDuration and sends resignNotification to this controller.
    dismissTimer = NSTimer::scheduledTimerWithTimeInterval(showDuration, this, sel_resignNotification, Value(), false);
    rt::send(TavrinPillContainer::sharedInstance(), TavrinPillContainer::sel_requestPillForIdentifier_primary, rt::send(this, TavrinContentModule::sel_identifier), false);
}

void TavrinBluetoothBatteryModuleViewController::resignNotification()
{
    // Asks the shared container to give up the place requested in presentPillForDeviceImage.
    rt::send(TavrinPillContainer::sharedInstance(), TavrinPillContainer::sel_sacrificePillForIdentifier, rt::send(this, TavrinContentModule::sel_identifier));
}

void TavrinBluetoothBatteryModuleViewController::setDarkModeEnabled(bool enabled)
{
    // The label and the image follow the status bar's colour; the bar keeps its charge colour.
    UIColor* colour = tavrin::applyPillDarkMode(this, enabled);
    m_percentLabel->setTextColor(colour);
    m_imageView->setTintColor(colour);
}

void TavrinBluetoothBatteryModuleViewController::viewWillLayoutSubviews()
{
    double height = view()->frame().size.height;
    // This sets the bar's width to barWidth before layOut reads it; the x given here is replaced
    // by layOut.
    rt::send(m_progressView.get(), UIView::sel_setFrame, CGRectMake(height + 2, 5, barWidth, height - 10));
    rt::send(static_cast<UIView*>(m_percentLabel.get()), UIView::sel_sizeToFit);
    layOut();
}

// Centres image, bar and label as one row, using the bar's width as it is now.
void TavrinBluetoothBatteryModuleViewController::layOut()
{
    CGRect frame = view()->frame();
    double width = frame.size.width;
    double height = frame.size.height;
    CGSize label = m_percentLabel->frame().size;
    double bar = m_progressView->frame().size.width;

    // What is left of the width after the bar, the square image (height - 10), the label and 9
    // points of gaps. For a width of 120, a height of 30 and a label 20 wide: 120 - 3 - 20 - 20 -
    // 9 = 68.
    double spare = width - bar - (height - 10) - label.width - 9;
    // Halving goes through an integer cast, which truncates toward zero, so a spare of 67 gives a
    // margin of 33. A non-finite spare gives 0.
    double margin = std::isfinite(spare) ? double(static_cast<long long>(spare) / 2) : 0;

    rt::send(static_cast<UIView*>(m_imageView.get()), UIView::sel_setFrame, CGRectMake(margin, 5, height - 10, height - 10));
    // The bar sits 3 points after the image. With a margin of 34 and a height of 30, the image
    // starts at 34 and the bar at 57.
    rt::send(m_progressView.get(), UIView::sel_setFrame, CGRectMake(margin + (height - 10) + 3, 5, barWidth, height - 10));
    // The label ends one margin short of the right edge, at 120 - 20 - 34 = 66 in the example
    // above, and is centred vertically.
    rt::send(static_cast<UIView*>(m_percentLabel.get()), UIView::sel_setFrame, CGRectMake(width - label.width - margin, height / 2 - label.height / 2, label.width, label.height));
}

bool TavrinBluetoothBatteryModuleViewController::userSelectable()
{
    // The user cannot select this pill.
    return false;
}

// The bundle's principal class: hands the host this one pill view controller.
TAVRIN_MODULE_PRINCIPAL_CLASS(TavrinBluetoothBatteryModule, TavrinBluetoothBatteryModuleViewController);
