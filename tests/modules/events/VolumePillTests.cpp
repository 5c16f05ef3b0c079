/*
 * Tests the volume pill. Presses of the volume buttons change the system volume, post
 * volumeChanged, and show the pill's progress bar instead of the system indicator. SetUp restores
 * the initial volume and a closed indicator. TearDown waits out every gesture and pill hold. bar
 * finds the first progress bar among the pill view's direct subviews. shownLevel turns the right
 * edge of the bar's fill into a fraction of the bar's width, and returns -1 when there is no bar.
 */
#include "EventFixture.h"

#include "framework/TavrinNotifications.h"
#include "framework/TavrinProgressBarView.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/services/audio/SystemVolume.h"
#include "platform/services/audio/VolumeIndicator.h"
#include "platform/uikit/UIColor.h"
#include "platform/uikit/UIImage.h"
#include "platform/uikit/UIImageView.h"

using namespace tavrin::test;
namespace audio = platform::audio;

namespace {

class VolumePillTest : public EventPillTest {
protected:
    void SetUp() override
    {
        EventPillTest::SetUp();
        audio::setSystemVolume(audio::initialVolume);
        audio::resetVolumeIndicator();
    }
    void TearDown() override
    {
        // Let every gesture and pill end before the next test.
        advance(6.0);
        EventPillTest::TearDown();
    }

    TavrinProgressBarView* bar()
    {
        UIView* pill = pillView(volumePill);
        if (!pill)
            return nullptr;
        for (const auto& subview : pill->subviews()) {
            if (auto* found = rt::cast<TavrinProgressBarView>(subview.get()))
                return found;
        }
        return nullptr;
    }

    // The visible part of the bar's fill, as a fraction of the bar.
    double shownLevel()
    {
        TavrinProgressBarView* progress = bar();
        if (!progress)
            return -1;
        CGRect fill = progress->overlayView()->frame();
        // For example, a fill ending at 43.2 on an 86.4-wide bar reads 0.5.
        return (fill.origin.x + fill.size.width) / progress->frame().size.width;
    }
};

}

TEST_F(VolumePillTest, PressesInOneGestureKeepThePillUpUntilTwoSecondsAfterTheLast)
{
    makeContainer();
    // Three presses 0.5 s apart belong to one gesture. Each press shows the pill, never the system
    // indicator.
    for (int press = 0; press < 3; ++press) {
        audio::pressVolumeButton(audio::VolumeButton::Up);
        EXPECT_FALSE(audio::volumeIndicatorShowing());
        EXPECT_EQ(activePill(), volumePill);
        advance(0.5);
    }
    EXPECT_EQ(posted(TavrinNotification::volumeChanged).size(), 3u);
    // Each press adds 1/16, so 0.5 + 3/16 = 0.6875.
    EXPECT_NEAR(audio::systemVolume(), 0.5 + 3.0 / 16, 1e-6);
    EXPECT_NEAR(shownLevel(), 0.5 + 3.0 / 16, 1e-6);
    // 0.5 s has passed since the last press. Another 1.499 s makes 1.999 and the pill stays; at
    // 2.0 s the place goes back.
    advance(1.499);
    EXPECT_EQ(activePill(), volumePill);
    advance(0.001);
    EXPECT_EQ(activePill(), timePill);

    // Down to silence and up to full: the bar follows to its ends.
    audio::setSystemVolume(1.0f / 16);
    // One step down from 1/16 reaches silence. A second press stays at 0, and a press up from full
    // stays at 1.
    audio::pressVolumeButton(audio::VolumeButton::Down);
    EXPECT_NEAR(shownLevel(), 0.0, 1e-6);
    audio::pressVolumeButton(audio::VolumeButton::Down);
    EXPECT_NEAR(audio::systemVolume(), 0.0, 1e-6);
    audio::setSystemVolume(1.0f);
    audio::pressVolumeButton(audio::VolumeButton::Up);
    EXPECT_NEAR(shownLevel(), 1.0, 1e-6);
}

TEST_F(VolumePillTest, ChangesWithoutAGestureAndHiddenPillsLeaveTheSystemIndicator)
{
    makeContainer();
    // A change of the level that no press announced shows nothing.
    audio::changeSystemVolume(0.25f);
    EXPECT_EQ(activePill(), timePill);

    // With the pill hidden, the system shows its own indicator, for its own time.
    rt::send(m_container->containerView().get(), UIView::sel_setHidden, true);
    audio::pressVolumeButton(audio::VolumeButton::Up);
    EXPECT_TRUE(audio::volumeIndicatorShowing());
    EXPECT_TRUE(posted(TavrinNotification::volumeChanged).empty());
    EXPECT_EQ(activePill(), timePill);
    advance(audio::volumeIndicatorDuration);
    EXPECT_FALSE(audio::volumeIndicatorShowing());
    // Unhides the container so later tests see it shown.
    rt::send(m_container->containerView().get(), UIView::sel_setHidden, false);
}

TEST_F(VolumePillTest, APressWhileAnotherTemporaryPillHoldsThePlaceIsDeclined)
{
    makeContainer();
    m_container->requestPillForIdentifier(batteryPill, false);
    audio::pressVolumeButton(audio::VolumeButton::Up);
    // The battery pill already holds the place, so the volume press does not take it.
    EXPECT_EQ(activePill(), batteryPill);
    // The volume module's give-back two seconds later leaves the other pill.
    advance(2.0);
    EXPECT_EQ(activePill(), batteryPill);
    m_container->sacrificePillForIdentifier(batteryPill);
}

TEST_F(VolumePillTest, AChangeWithoutItsLevelReadsAsSilence)
{
    makeContainer();
    audio::pressVolumeButton(audio::VolumeButton::Up);
    // userInfo without the level key reads as 0.
    NSNotificationCenter::defaultCenter()->postNotificationName(audio::volumeDidChangeNotification, nullptr, Dictionary { { "other", Value(0.9) } });
    EXPECT_NEAR(shownLevel(), 0.0, 1e-6);
    // A level that is not a number also reads as 0.
    NSNotificationCenter::defaultCenter()->postNotificationName(audio::volumeDidChangeNotification, nullptr,
        Dictionary { { audio::volumeParameterKey, Value("loud") } });
    EXPECT_NEAR(shownLevel(), 0.0, 1e-6);
}

TEST_F(VolumePillTest, LayoutAndRefresh)
{
    makeContainer();
    layOut(volumePill, 120, 28);
    auto images = imageViews(volumePill);
    ASSERT_EQ(images.size(), 1u);
    // The 12-point icon sits 8 in and is centred: (28 − 12) / 2 = 8. The 5.6-high bar starts 8
    // points past the icon and is centred at (28 − 5.6) / 2 = 11.2.
    expectRect(images[0]->frame(), 8, 8, 12, 12);
    expectRect(bar()->frame(), 28, 11.2, 86.4, 5.6);
    EXPECT_TRUE(images[0]->image() && images[0]->image()->isTemplate());

    // A refresh reads the level from SpringBoard's volume control.
    audio::setSystemVolume(0.75f);
    // updatePillData takes the level from the system volume set just before.
    rt::send(controllerOf(volumePill), TavrinContentModule::sel_updatePillData);
    EXPECT_NEAR(shownLevel(), 0.75, 1e-6);
}
