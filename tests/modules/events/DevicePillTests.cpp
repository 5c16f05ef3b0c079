/*
 * Covers the device event pill, which reports Bluetooth devices connecting and disconnecting. The
 * tests pair and toggle devices through the platform bluetooth helpers, or set them on
 * BluetoothManager and post the connected-devices notification by hand. They then read the active
 * pill, the first label's state text and the first image view's image. A device's first sighting
 * is learnt without showing anything, later changes show for five seconds from the latest one, and
 * layout is checked at 120 by 28.
 */
#include "EventFixture.h"

#include "platform/foundation/NSNotificationCenter.h"
#include "platform/services/applications/NamedImages.h"
#include "platform/services/bluetooth/BCBatteryDeviceController.h"
#include "platform/services/bluetooth/BluetoothEvents.h"
#include "platform/services/bluetooth/BluetoothManager.h"
#include "platform/uikit/UIImageView.h"
#include "platform/uikit/UILabel.h"

using namespace tavrin::test;
namespace bluetooth = platform::bluetooth;

namespace {

class DevicePillTest : public EventPillTest {
protected:
    // Six seconds lets any device pill shown by the test time out before the base teardown.
    void TearDown() override
    {
        advance(6.0);
        EventPillTest::TearDown();
    }

    std::string stateText()
    {
        // Empty text when the pill has no label, just as shownImage gives null when it has no
        // image view.
        auto found = labels(devicePill);
        return found.empty() ? std::string() : found[0]->text();
    }

    UIImage* shownImage()
    {
        auto found = imageViews(devicePill);
        return found.empty() ? nullptr : found[0]->image();
    }
};

}

TEST_F(DevicePillTest, KnownDevicesShowTheirChangesAndNewOnesAreLearnt)
{
    makeContainer();
    ASSERT_TRUE(bluetooth::pair("AA:01", "Buds", "buds"));
    // The first scan learns the device, connected, and shows nothing.
    ASSERT_TRUE(bluetooth::setConnected("AA:01", true));
    EXPECT_EQ(activePill(), timePill);

    ASSERT_TRUE(bluetooth::setConnected("AA:01", false));
    EXPECT_EQ(activePill(), devicePill);
    EXPECT_EQ(stateText(), "Disconnected");
    EXPECT_EQ(shownImage(), platform::images::named("buds").get());
    // Three seconds in, the reconnect replaces the text, and the five-second timer counts from
    // this change.
    advance(3.0);
    ASSERT_TRUE(bluetooth::setConnected("AA:01", true));
    EXPECT_EQ(stateText(), "Connected");
    advance(4.999);
    EXPECT_EQ(activePill(), devicePill);
    advance(0.001);
    EXPECT_EQ(activePill(), timePill);

    // A device paired later is learnt on its first connection.
    ASSERT_TRUE(bluetooth::pair("AA:02", "", ""));
    ASSERT_TRUE(bluetooth::setConnected("AA:02", true));
    EXPECT_EQ(activePill(), timePill);
    // Without a name or image it still shows, with an empty image.
    ASSERT_TRUE(bluetooth::setConnected("AA:02", false));
    EXPECT_EQ(stateText(), "Disconnected");
    EXPECT_FALSE(shownImage());
    // An address that was never paired is refused.
    EXPECT_FALSE(bluetooth::setConnected("unknown", true));
}

TEST_F(DevicePillTest, TwoChangesInOneScanLeaveTheSecondOnScreen)
{
    makeContainer();
    ASSERT_TRUE(bluetooth::pair("BB:01", "Left", "left"));
    ASSERT_TRUE(bluetooth::pair("BB:02", "Right", "right"));
    // The first post is a scan with both devices still disconnected, and it learns them. Both are
    // then connected with no post in between, so the next scan sees two changes and the pill ends
    // on Right, the later one.
    NSNotificationCenter::defaultCenter()->postNotificationName(BCBatteryDeviceController::connectedDevicesDidChangeNotification);
    BluetoothManager::sharedInstance()->setConnected("BB:01", true);
    BluetoothManager::sharedInstance()->setConnected("BB:02", true);
    NSNotificationCenter::defaultCenter()->postNotificationName(BCBatteryDeviceController::connectedDevicesDidChangeNotification);
    EXPECT_EQ(stateText(), "Connected");
    EXPECT_EQ(shownImage(), platform::images::named("right").get());
}

TEST_F(DevicePillTest, TheChargingCaseIsNotTheDevicesImage)
{
    makeContainer();
    ASSERT_TRUE(bluetooth::pair("CC:01", "Pods", "pods"));
    BCBatteryDevice* pods = BCBatteryDeviceController::sharedInstance()->existingDevice("CC:01");
    ASSERT_TRUE(pods);
    // Once renamed to a case name, the device shows no image, even though it was paired with pods.
    pods->setName("AirPod Case");
    ASSERT_TRUE(bluetooth::setConnected("CC:01", true));
    ASSERT_TRUE(bluetooth::setConnected("CC:01", false));
    EXPECT_EQ(stateText(), "Disconnected");
    EXPECT_FALSE(shownImage());
    ASSERT_TRUE(bluetooth::unpair("CC:01"));
}

TEST_F(DevicePillTest, Layout)
{
    makeContainer();
    layOut(devicePill, 120, 28);
    // The icon sits 8 from the left and is centred vertically; the label runs from 30 to 2 short
    // of the right edge, centred on 14.
    expectRect(imageViews(devicePill)[0]->frame(), 8, 5, 18, 18);
    UILabel* label = labels(devicePill)[0];
    double height = label->frame().size.height;
    expectRect(label->frame(), 30, 14 - height / 2, 88, height);
    EXPECT_EQ(label->textAlignment(), 2);
    // After layout, the marquee is both enabled and already running.
    EXPECT_TRUE(label->marqueeEnabled() && label->marqueeRunning());
}
