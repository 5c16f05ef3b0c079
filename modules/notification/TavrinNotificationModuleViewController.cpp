/*
 * Runs the notification pill. Init builds the icon view and label, then subscribes to the host's
 * banner notification. Each banner fills them from its user info, restarts the dismiss timer and
 * asks the pill container for a non-primary place; when the timer fires, the place is given back.
 * A tap either launches the banner's application or posts an expansion notification, as the
 * tapToOpen setting says. The timer lives at file scope, so a new banner always replaces the
 * previous one's pending dismissal.
 */
#include "TavrinNotificationModuleViewController.h"

#include "framework/TavrinModule.h"
#include "framework/TavrinNotifications.h"
#include "framework/TavrinPillContainer.h"
#include "framework/TavrinSettings.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/NSString.h"
#include "platform/foundation/NSTimer.h"
#include "platform/springboard/SpringBoard.h"
#include "platform/uikit/UIApplication.h"
#include "platform/uikit/UIColor.h"
#include "platform/uikit/UIFont.h"
#include "platform/uikit/UIImage.h"
#include "platform/uikit/UIImageView.h"
#include "platform/uikit/UILabel.h"

#include <algorithm>
#include <cmath>

// Module-wide: the timer that gives the place back.
namespace {
// Kept so that a newer banner can invalidate it; at most one dismissal is pending.
rt::Ref<NSTimer> dismissTimer;
}

namespace {

constexpr double labelFontSize = 8;
// A timer is never scheduled for less than this, as the system's timers are not.
constexpr double shortestInterval = 0.0001;
// Caps the dismiss delay so that a huge setting still gives a finite timer.
constexpr double longestInterval = 1e9;
// How a missing identifier reads in the expansion notification's name.
constexpr const char* nilText = "(null)";

// A string of the user info (a string or a string object); nothing otherwise.
std::optional<std::string> stringFrom(const Dictionary& userInfo, const char* key)
{
    const Value& value = platform::valueForKey(userInfo, key);
    if (value.isString())
        return value.asString();
    if (auto* string = value.isObject() ? rt::cast<NSString>(value.object().get()) : nullptr)
        return string->string();
    return std::nullopt;
}

}

RT_DEFINE_CLASS(TavrinNotificationModuleViewController, TavrinContentModule)
{
}

TavrinNotificationModuleViewController::TavrinNotificationModuleViewController() = default;
TavrinNotificationModuleViewController::~TavrinNotificationModuleViewController() = default;

rt::Object* TavrinNotificationModuleViewController::init()
{
    if (!rt::sendSuper(this, classObject(), NSObject::sel_init))
        return nullptr;
    rt::Ref<UIColor> textColor = rt::send(TavrinPillContainer::sharedInstance(), TavrinPillContainer::sel_textColor);

    m_iconImageView = rt::make<UIImageView>();
    m_iconImageView->setContentMode(1);
    m_iconImageView->setTintColor(textColor.get());
    rt::send(view(), UIView::sel_addSubview, static_cast<UIView*>(m_iconImageView.get()));

    m_notificationLabel = rt::make<UILabel>();
    m_notificationLabel->setTextAlignment(NSTextAlignmentCenter);
    m_notificationLabel->setTextColor(textColor.get());
    m_notificationLabel->setFont(UIFont::systemFontOfSize(labelFontSize, UIFontWeightSemibold).get());
    rt::send(view(), UIView::sel_addSubview, static_cast<UIView*>(m_notificationLabel.get()));

    // Listens for the banner name from any sender; the handler gets the NSNotification whose user
    // info carries the banner's fields.
    NSNotificationCenter::defaultCenter()->addObserver(this, sel_presentNotificationWithInfo, std::string(TavrinNotification::notificationBanner), nullptr);
    return this;
}

void TavrinNotificationModuleViewController::viewDidLoad()
{
    rt::sendSuper(this, classObject(), UIViewController::sel_viewDidLoad);
}

void TavrinNotificationModuleViewController::viewWillLayoutSubviews()
{
    CGRect frame = view()->frame();
    double width = frame.size.width;
    double height = frame.size.height;
    // Example: width 150 and height 30 give a 20 by 20 icon at (8, 5). A label 10 high then goes
    // to (32, 10) with width 116, centred vertically.
    rt::send(static_cast<UIView*>(m_iconImageView.get()), UIView::sel_setFrame, CGRectMake(8, 5, height - 10, height - 10));
    // Sized to fit only to learn the text's height; the frame set below replaces its width.
    rt::send(static_cast<UIView*>(m_notificationLabel.get()), UIView::sel_sizeToFit);
    rt::send(m_notificationLabel.get(), UILabel::sel_setMarqueeEnabled, true);
    rt::send(m_notificationLabel.get(), UILabel::sel_setMarqueeRunning, true);
    double labelHeight = m_notificationLabel->frame().size.height;
    rt::send(static_cast<UIView*>(m_notificationLabel.get()), UIView::sel_setFrame, CGRectMake(height + 2, height / 2 - labelHeight / 2, width - height - 4, labelHeight));
}

void TavrinNotificationModuleViewController::presentNotificationWithInfo(NSNotification* notification)
{
    // Cancelled before this banner schedules its own, so the place is held for the full duration
    // after the latest banner.
    if (dismissTimer)
        dismissTimer->invalidate();
    dismissTimer = nullptr;

    // A null notification gives an empty dictionary, so every field below reads as absent.
    Dictionary userInfo = notification ? notification->userInfo() : Dictionary();
    // Both identifiers are replaced on every banner, with nothing when a banner lacks them, so a
    // tap acts on the latest banner only.
    m_appIdentifier = stringFrom(userInfo, "appIdentifier");
    m_notificationIdentifier = stringFrom(userInfo, "notificationIdentifier");
    const Value& icon = platform::valueForKey(userInfo, "iconImage");
    // Icon and text keep the previous banner's values when this banner lacks them.
    if (auto* image = icon.isObject() ? rt::cast<UIImage>(icon.object().get()) : nullptr)
        m_iconImageView->setImage(image);
    if (auto text = stringFrom(userInfo, "appName")) {
        m_notificationLabel->setText(*text);
        // New text can change the label's size, so layout is redone to measure it again.
        rt::send(view(), UIView::sel_setNeedsLayout);
    }

    double duration = tavrin::readFloat(tavrin::key::notificationDuration);
    // NaN, zero and negative settings fall back to the shortest interval. For example, -3 becomes
    // 0.0001 and 2e9 becomes 1e9.
    if (std::isnan(duration) || duration < shortestInterval)
        duration = shortestInterval;
    duration = std::min(duration, longestInterval);
    // Non-repeating: fires resignNotification once.
    dismissTimer = NSTimer::scheduledTimerWithTimeInterval(duration, this, sel_resignNotification, Value(), false);

    rt::send(TavrinPillContainer::sharedInstance(), TavrinPillContainer::sel_requestPillForIdentifier_primary, rt::send(this, TavrinContentModule::sel_identifier), false);
}

void TavrinNotificationModuleViewController::tapGestureFired()
{
    if (tavrin::readBool(tavrin::key::tapToOpen)) {
        // Without an application identifier, an empty string is passed.
        rt::send(UIApplication::sharedApplication(), SpringBoard::sel_launchApplicationWithIdentifier_suspended, m_appIdentifier.value_or(std::string()), false);
        return;
    }
    // The posted name is the banner name with the identifier appended, so this controller's own
    // observer of the bare name does not receive it.
    NSNotificationCenter::defaultCenter()->postNotificationName(std::string(TavrinNotification::notificationBanner) + m_notificationIdentifier.value_or(nilText));
}

void TavrinNotificationModuleViewController::resignNotification()
{
    // Gives back the place requested in presentNotificationWithInfo; the dismiss timer sends this.
    rt::send(TavrinPillContainer::sharedInstance(), TavrinPillContainer::sel_sacrificePillForIdentifier, rt::send(this, TavrinContentModule::sel_identifier));
}

void TavrinNotificationModuleViewController::setDarkModeEnabled(bool enabled)
{
    m_notificationLabel->setTextColor(tavrin::applyPillDarkMode(this, enabled));
}

bool TavrinNotificationModuleViewController::userSelectable()
{
    return false;
}

// The bundle's principal class: hands the host this one pill view controller.
TAVRIN_MODULE_PRINCIPAL_CLASS(TavrinNotificationModule, TavrinNotificationModuleViewController);
