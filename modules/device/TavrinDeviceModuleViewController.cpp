/*
 * Device connection pill: it tracks paired Bluetooth devices by address in a connected list and a
 * disconnected list. When a known device's state flips, it shows that device's battery-centre
 * image with "Connected" or "Disconnected", asks the pill container for a place, and gives the
 * place back five seconds later. Updates come only from the battery controller's connected-devices
 * notification, which init observes only when the enableDevices setting is on. The dismissal timer
 * is one module-wide variable shared by every instance, so a newer presentation cancels the
 * countdown of an older one.
 */
#include "TavrinDeviceModuleViewController.h"

#include "framework/TavrinModule.h"
#include "framework/TavrinPillContainer.h"
#include "framework/TavrinSettings.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/NSTimer.h"
#include "platform/services/bluetooth/BCBatteryDeviceController.h"
#include "platform/services/bluetooth/BluetoothManager.h"
#include "platform/uikit/UIColor.h"
#include "platform/uikit/UIFont.h"
#include "platform/uikit/UIImage.h"
#include "platform/uikit/UIImageView.h"
#include "platform/uikit/UILabel.h"

#include <algorithm>

// Module-wide: the timer that gives the place back.
namespace {
// Shared by all instances; presentPillForDeviceImage invalidates and replaces it every time it
// runs.
rt::Ref<NSTimer> dismissTimer;
}

namespace {

constexpr double showDuration = 5.0;
constexpr double labelFontSize = 8;
constexpr const char* airPodCase = "AirPod Case";
constexpr const char* connectedText = "Connected";
constexpr const char* disconnectedText = "Disconnected";

bool contains(const std::vector<std::string>& addresses, const std::string& address)
{
    return std::find(addresses.begin(), addresses.end(), address) != addresses.end();
}

void remove(std::vector<std::string>& addresses, const std::string& address)
{
    // Erases every copy of the address, not just the first.
    std::erase(addresses, address);
}

// The battery centre's image of a device: the last entry that matches its
// address and is not a charging case.
rt::Ref<UIImage> imageForAddress(const std::string& address)
{
    rt::Ref<rt::Object> controller = rt::send(rt::getClass("BCBatteryDeviceController"), NSObject::sel_sharedInstance);
    rt::Ref<UIImage> image;
    // Every entry is visited, so a later match overwrites an earlier image. The result is null
    // when no entry matches or when every match is named "AirPod Case".
    for (const auto& entry : rt::send(controller.get(), BCBatteryDeviceController::sel__sortedDevices)) {
        if (rt::send(entry.get(), BCBatteryDevice::sel_matchIdentifier) != address || rt::send(entry.get(), BluetoothDevice::sel_name) == airPodCase)
            continue;
        // glyph is asked for only when the entry responds to it; otherwise batteryWidgetGlyph is
        // used.
        image = rt::respondsTo(entry.get(), BCBatteryDevice::sel_glyph) ? rt::send(entry.get(), BCBatteryDevice::sel_glyph)
                                                                        : rt::send(entry.get(), BCBatteryDevice::sel_batteryWidgetGlyph);
    }
    return image;
}

}

RT_DEFINE_CLASS(TavrinDeviceModuleViewController, TavrinContentModule)
{
}

TavrinDeviceModuleViewController::TavrinDeviceModuleViewController() = default;
TavrinDeviceModuleViewController::~TavrinDeviceModuleViewController() = default;

rt::Object* TavrinDeviceModuleViewController::init()
{
    if (!rt::sendSuper(this, classObject(), NSObject::sel_init))
        return nullptr;

    m_imageView = rt::make<UIImageView>();
    m_imageView->setContentMode(1);
    m_imageView->setTintColor(UIColor::whiteColor());
    m_stateLabel = rt::make<UILabel>();
    m_stateLabel->setTextAlignment(NSTextAlignmentRight);
    m_stateLabel->setTextColor(rt::send(TavrinPillContainer::sharedInstance(), TavrinPillContainer::sel_textColor).get());
    m_stateLabel->setFont(UIFont::systemFontOfSize(labelFontSize, UIFontWeightSemibold).get());
    rt::send(view(), UIView::sel_addSubview, static_cast<UIView*>(m_imageView.get()));
    rt::send(view(), UIView::sel_addSubview, static_cast<UIView*>(m_stateLabel.get()));

    // With the setting off, no observer is added and init runs no update itself, so the pill never
    // presents.
    if (tavrin::readBool(tavrin::key::enableDevices))
        NSNotificationCenter::defaultCenter()->addObserver(this, TavrinContentModule::sel_updatePillData, std::string(BCBatteryDeviceController::connectedDevicesDidChangeNotification), nullptr);
    return this;
}

void TavrinDeviceModuleViewController::updatePillData()
{
    rt::Ref<rt::Object> manager = rt::send(rt::getClass("BluetoothManager"), NSObject::sel_sharedInstance);
    // The paired devices are read fresh from the shared Bluetooth manager on every notification.
    std::vector<rt::Ref<BluetoothDevice>> devices = rt::send(manager.get(), BluetoothManager::sel_pairedDevices);

    // Devices seen for the first time are learnt silently.
    for (const auto& device : devices) {
        std::string address = rt::send(device.get(), BluetoothDevice::sel_address);
        // Only addresses found in neither list are learnt here, so a device's first appearance
        // never presents a pill.
        if (contains(m_connectedDevices, address) || contains(m_disconnectedDevices, address))
            continue;
        if (rt::send(device.get(), BluetoothDevice::sel_connected))
            m_connectedDevices.push_back(address);
        else
            m_disconnectedDevices.push_back(address);
    }

    for (const auto& device : devices) {
        std::string address = rt::send(device.get(), BluetoothDevice::sel_address);
        bool connected = rt::send(device.get(), BluetoothDevice::sel_connected);
        // A device whose state matches the list it is recorded in is unchanged. For example, an
        // address in the disconnected list that now reports connected is moved to the connected
        // list and presents "Connected".
        if (connected ? contains(m_connectedDevices, address) : contains(m_disconnectedDevices, address))
            continue;
        rt::Ref<UIImage> image = imageForAddress(address);
        if (connected) {
            m_connectedDevices.push_back(address);
            remove(m_disconnectedDevices, address);
            rt::send(this, sel_presentPillForDeviceImage_andState, image.get(), std::string(connectedText));
        } else {
            m_disconnectedDevices.push_back(address);
            remove(m_connectedDevices, address);
            rt::send(this, sel_presentPillForDeviceImage_andState, image.get(), std::string(disconnectedText));
        }
    }
}

void TavrinDeviceModuleViewController::presentPillForDeviceImage(UIImage* image, std::string state)
{
    // Cancelling the running timer gives the new state a full showDuration of five seconds.
    if (dismissTimer)
        dismissTimer->invalidate();
    dismissTimer = nullptr;
    m_imageView->setImage(image);
    m_stateLabel->setText(std::move(state));
    // This one-shot timer fires resignNotification, which gives the place back.
    dismissTimer = NSTimer::scheduledTimerWithTimeInterval(showDuration, this, sel_resignNotification, Value(), false);
    // Requests the pill for this controller's identifier, with primary set to false.
    rt::send(TavrinPillContainer::sharedInstance(), TavrinPillContainer::sel_requestPillForIdentifier_primary, rt::send(this, TavrinContentModule::sel_identifier), false);
}

void TavrinDeviceModuleViewController::resignNotification()
{
    // Gives up the pill for the same identifier that presentPillForDeviceImage requested.
    rt::send(TavrinPillContainer::sharedInstance(), TavrinPillContainer::sel_sacrificePillForIdentifier, rt::send(this, TavrinContentModule::sel_identifier));
}

void TavrinDeviceModuleViewController::setDarkModeEnabled(bool enabled)
{
    // The same dark-mode colour goes to both the label's text and the image view's tint.
    UIColor* colour = tavrin::applyPillDarkMode(this, enabled);
    m_stateLabel->setTextColor(colour);
    m_imageView->setTintColor(colour);
}

void TavrinDeviceModuleViewController::viewWillLayoutSubviews()
{
    CGRect frame = view()->frame();
    double width = frame.size.width;
    double height = frame.size.height;
    // For a 100 by 30 view, the image sits at 8,5 with sides of 20, and the label starts at x 32
    // with width 66, centred on y 15.
    rt::send(static_cast<UIView*>(m_imageView.get()), UIView::sel_setFrame, CGRectMake(8, 5, height - 10, height - 10));
    rt::send(static_cast<UIView*>(m_stateLabel.get()), UIView::sel_sizeToFit);
    // Marquee scrolling lets a state text wider than its frame still be read.
    rt::send(m_stateLabel.get(), UILabel::sel_setMarqueeEnabled, true);
    rt::send(m_stateLabel.get(), UILabel::sel_setMarqueeRunning, true);
    double labelHeight = m_stateLabel->frame().size.height;
    rt::send(static_cast<UIView*>(m_stateLabel.get()), UIView::sel_setFrame, CGRectMake(height + 2, height / 2 - labelHeight / 2, width - height - 4, labelHeight));
}

bool TavrinDeviceModuleViewController::userSelectable()
{
    // Reports to the host that this pill is not user-selectable.
    return false;
}

// The bundle's principal class: hands the host this one pill view controller.
TAVRIN_MODULE_PRINCIPAL_CLASS(TavrinDeviceModule, TavrinDeviceModuleViewController);
