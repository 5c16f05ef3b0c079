/*
 * Exercises the Bluetooth battery event pill from two sides. Accessory reports go through the
 * platform bluetooth layer and come back as bluetoothBatteryStatus notifications. The fixture's
 * log of those notifications shows which levels are announced, and the container's
 * bluetoothIdentifiers list shows which devices are held. The display tests skip the reports and
 * post that notification directly with a chosen userInfo. They check the active pill, the progress
 * bar's colour and fill, the label, the image, the five-second timeout and the row layout.
 */
#include "EventFixture.h"

#include "framework/TavrinNotifications.h"
#include "framework/TavrinProgressBarView.h"
#include "platform/foundation/NSMutableArray.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/NSNumber.h"
#include "platform/foundation/NSString.h"
#include "platform/services/bluetooth/BCBatteryDeviceController.h"
#include "platform/services/bluetooth/BluetoothEvents.h"
#include "platform/uikit/UIColor.h"
#include "platform/uikit/UIImage.h"
#include "platform/uikit/UIImageView.h"
#include "platform/uikit/UILabel.h"

#include <thread>

using namespace tavrin::test;
namespace bluetooth = platform::bluetooth;

namespace {

class BatteryPillTest : public EventPillTest {
protected:
    // Six seconds outlasts the five-second display, so any pill the test showed has closed before
    // the base fixture tears down.
    void TearDown() override
    {
        advance(6.0);
        EventPillTest::TearDown();
    }

    // Reports each level from the battery centre's thread, then lets the
    // main thread run what the reports queued. Answers the levels announced.
    std::vector<long long> report(const std::string& identifier, std::vector<long long> levels, bool charging = false, long category = 1)
    {
        std::vector<long long> announced;
        for (long long level : levels) {
            // The log is read before each report, so only a notification this report caused counts
            // as announcing its level.
            size_t before = posted(TavrinNotification::bluetoothBatteryStatus).size();
            bluetooth::reportAccessory({ .identifier = identifier, .category = category, .percent = level, .charging = charging });
            // advance(0) runs on the main thread whatever the report queued there, without moving
            // the clock on.
            advance(0);
            if (posted(TavrinNotification::bluetoothBatteryStatus).size() > before)
                announced.push_back(level);
        }
        return announced;
    }

    bool listed(const std::string& identifier)
    {
        // The list holds NSString objects, so the identifier is wrapped before the lookup.
        return m_container->bluetoothIdentifiers()->containsObject(NSString::string(identifier).get());
    }

    TavrinProgressBarView* bar()
    {
        // Only the pill's direct subviews are searched, and the first progress bar found is used;
        // nullptr when there is none.
        for (const auto& subview : pillView(batteryPill)->subviews()) {
            if (auto* found = rt::cast<TavrinProgressBarView>(subview.get()))
                return found;
        }
        return nullptr;
    }

    void present(Dictionary userInfo)
    {
        // Posts with no sender and bypasses the battery centre, so display tests can pick percent,
        // low power and image freely.
        NSNotificationCenter::defaultCenter()->postNotificationName(TavrinNotification::bluetoothBatteryStatus, nullptr, std::move(userInfo));
    }
};

}

TEST_F(BatteryPillTest, LevelsAreAnnouncedOncePerLevel)
{
    makeContainer();
    // While discharging, 20 and 10 are announced once each; the repeated 20 and the levels in
    // between add nothing, and the device stays off the list.
    EXPECT_EQ(report("disc", { 21, 20, 20, 19, 10, 9 }), (std::vector<long long> { 20, 10 }));
    EXPECT_FALSE(listed("disc"));
    // While charging, 80 and 100 are announced but 79 and 81 are not, and the charging device
    // joins the list.
    EXPECT_EQ(report("plug", { 79, 80, 81, 100 }, true), (std::vector<long long> { 80, 100 }));
    EXPECT_TRUE(listed("plug"));

    // At 20 % it starts charging: 20 is no charging level, and it leaves the
    // list; unplugged again at 20 it is announced again.
    EXPECT_EQ(report("case", { 20 }), (std::vector<long long> { 20 }));
    EXPECT_EQ(report("case", { 20 }, true), (std::vector<long long> {}));
    EXPECT_FALSE(listed("case"));
    EXPECT_EQ(report("case", { 20 }), (std::vector<long long> { 20 }));

    // The last announcement is the unplugged 20; its userInfo carries the percent, lowPower false
    // and a UIImage.
    Dictionary userInfo = lastUserInfo(TavrinNotification::bluetoothBatteryStatus);
    EXPECT_EQ(userInfo["devicePercent"].longLongValue(), 20);
    EXPECT_EQ(userInfo["lowPower"].boolValue(), false);
    auto* image = rt::cast<UIImage>(userInfo["deviceImage"].object().get());
    EXPECT_TRUE(image);
}

TEST_F(BatteryPillTest, AccessoriesWithoutCategoryGlyphOrChargeAreIgnored)
{
    makeContainer();
    // Category 0, a 0 % level and a missing glyph each produce no notification. No device joins
    // the list, and the time pill stays active.
    EXPECT_TRUE(report("nocat", { 20 }, false, 0).empty());
    EXPECT_TRUE(report("empty", { 0 }).empty());
    bluetooth::reportAccessory({ .identifier = "noglyph", .category = 1, .percent = 20, .hasGlyph = false });
    advance(0);
    EXPECT_TRUE(posted(TavrinNotification::bluetoothBatteryStatus).empty());
    EXPECT_EQ(m_container->bluetoothIdentifiers()->count(), 0u);
    EXPECT_EQ(activePill(), timePill);
    // reportAccessory refuses an empty identifier outright.
    EXPECT_FALSE(bluetooth::reportAccessory({ .identifier = "" }));
}

TEST_F(BatteryPillTest, AWatchCarriesTheWatchIconOfTheScreenScale)
{
    makeContainer();
    ASSERT_EQ(report("watch", { 10 }, false, BCBatteryDevice::categoryWatch).size(), 1u);
    auto* image = rt::cast<UIImage>(lastUserInfo(TavrinNotification::bluetoothBatteryStatus)["deviceImage"].object().get());
    ASSERT_TRUE(image);
    EXPECT_TRUE(image->isTemplate());
    EXPECT_DOUBLE_EQ(image->scale(), 3.0);
}

TEST_F(BatteryPillTest, ReportsFromManyThreadsAtOnceAnnounceOnce)
{
    makeContainer();
    // The log counts from the start of the test, so the single notification at the end means this
    // 50 % report announced nothing.
    bluetooth::reportAccessory({ .identifier = "busy", .category = 1, .percent = 50 });
    advance(0);
    // The Ref keeps the device alive while the worker threads use it.
    rt::Ref<BCBatteryDevice> device(BCBatteryDeviceController::sharedInstance()->existingDevice("busy"));
    std::vector<std::thread> threads;
    for (int i = 0; i < 8; ++i) {
        // Eight threads each set 10 % fifty times, 400 writes in all on the same device.
        threads.emplace_back([device] {
            for (int j = 0; j < 50; ++j)
                rt::send(device.get(), BCBatteryDevice::sel_setPercentCharge, 10LL);
        });
    }
    for (auto& thread : threads)
        thread.join();
    advance(0);
    // However the writes interleave, 10 % is announced exactly once.
    EXPECT_EQ(posted(TavrinNotification::bluetoothBatteryStatus).size(), 1u);
}

TEST_F(BatteryPillTest, ThePillShowsLevelColourAndTextForFiveSeconds)
{
    makeContainer();
    struct Case {
        double percent;
        bool lowPower;
        double red, green, blue;
        const char* text;
    };
    // 20.0 shows the red bar and 20.5 already shows green, while the text drops the fraction: 20.5
    // reads 20% and 99.9 reads 99%. Low power gives the bar (1, 0.7, 0) at 80.
    const Case cases[] = {
        { 20.0, false, 0.9, 0.21, 0.21, "20%" },
        { 20.5, false, 0.0, 0.78, 0.01, "20%" },
        { 99.9, false, 0.0, 0.78, 0.01, "99%" },
        { 80.0, true, 1.0, 0.7, 0.0, "80%" },
    };
    for (const auto& test : cases) {
        present({ { "devicePercent", Value(NSNumber::numberWithDouble(test.percent)) }, { "lowPower", Value(NSNumber::numberWithBool(test.lowPower)) },
            { "deviceImage", Value(UIImage::imageWithRenderImage(nullptr, 1)) } });
        EXPECT_EQ(activePill(), batteryPill);
        expectColor(bar()->progressColor().get(), test.red, test.green, test.blue, 1.0);
        auto found = labels(batteryPill);
        ASSERT_EQ(found.size(), 1u);
        EXPECT_EQ(found[0]->text(), test.text);
    }
    // The last case left 80 %, so the overlay starts 20 % of the way down the bar and the part
    // below it is 0.8 of the height.
    CGRect fill = bar()->overlayView()->frame();
    EXPECT_NEAR((bar()->frame().size.height - fill.origin.y) / bar()->frame().size.height, 0.8, 1e-6);

    // Two updates 3 s apart: up until 5 s after the second.
    advance(3.0);
    present({ { "devicePercent", Value(10) } });
    // The timer counts from the second update: 4.999 s after it the pill is still up, and at 5 s
    // the time pill is back.
    advance(4.999);
    EXPECT_EQ(activePill(), batteryPill);
    advance(0.001);
    EXPECT_EQ(activePill(), timePill);

    // Missing values: no image, 0 %, not low power.
    present({ { "deviceImage", Value("not an image") } });
    EXPECT_EQ(labels(batteryPill)[0]->text(), "0%");
    EXPECT_FALSE(imageViews(batteryPill)[0]->image());
    // A missing percent reads as 0 % and takes the same red bar as 20.
    expectColor(bar()->progressColor().get(), 0.9, 0.21, 0.21, 1.0);
}

TEST_F(BatteryPillTest, LayoutCentresTheRowAndDarkModeSparesTheBar)
{
    makeContainer();
    present({ { "devicePercent", Value(80) } });
    layOut(batteryPill, 120, 28);
    UILabel* label = labels(batteryPill)[0];
    CGSize size = label->frame().size;
    // The row is the 18-wide image, the 3-wide bar and the label, with 9 points of gaps; half of
    // what is left, cut to a whole number, is the side margin. With a 30-wide label, (120 − 3 − 18
    // − 30 − 9) / 2 = 30, so the image sits at 30, the bar at 51 and the label at 60.
    double margin = double(static_cast<long long>(120 - 3 - 18 - size.width - 9) / 2);
    expectRect(imageViews(batteryPill)[0]->frame(), margin, 5, 18, 18);
    expectRect(bar()->frame(), margin + 21, 5, 3, 18);
    // The label ends margin points from the right edge. Like the 18-high icon at y 5, it is
    // centred on 14, the middle of the 28-high row.
    expectRect(label->frame(), 120 - size.width - margin, 14 - size.height / 2, size.width, size.height);

    // With dark mode off, the label and icon turn black, while the bar keeps the green of an 80 %
    // level.
    rt::send(controllerOf(batteryPill), TavrinContentModule::sel_setDarkModeEnabled, false);
    expectColor(label->textColor(), 0, 0, 0, 1);
    expectColor(imageViews(batteryPill)[0]->tintColor(), 0, 0, 0, 1);
    expectColor(bar()->progressColor().get(), 0.0, 0.78, 0.01, 1.0);
}
