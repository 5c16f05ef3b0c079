// The display of every device model, and the status bar SpringBoard lays out
// on it: no stock item reaches into a rounded corner of the display, in
// either status-bar generation.

#include "platform/foundation/ProcessInfo.h"
#include "platform/springboard/StatusBar.h"
#include "platform/springboard/StatusBarItemView.h"
#include "platform/uikit/UIDevice.h"
#include "platform/uikit/UILabel.h"
#include "platform/uikit/UIScreen.h"
#include "sim/scenario/DevicePresets.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

// Whether a point of the screen lies on the display, whose corners are
// rounded with that radius.
bool onDisplay(CGPoint point, CGSize screen, double radius)
{
    // The point is clamped into the rectangle inset by the radius on every side; in a corner
    // square the clamped point is the centre of the corner's circle, and elsewhere it is the point
    // itself, giving distance zero. Example: a 390 by 844 screen with radius 47.33 puts (0, 0)
    // about 66.9 from (47.33, 47.33), so it is off the display, while (20, 200) is 27.33 from
    // (47.33, 200), so it is on it. The 1e-9 lets a point exactly on the arc count despite
    // rounding.
    double cx = std::clamp(point.x, radius, screen.width - radius);
    double cy = std::clamp(point.y, radius, screen.height - radius);
    return std::hypot(point.x - cx, point.y - cy) <= radius + 1e-9;
}

// What an item draws, in screen points: its glyph fills its frame; a text
// item draws its words centred in its label.
CGRect drawnRect(UIStatusBarItemView* item)
{
    // The rect starts as the item's frame, in its superview's space; each label with text replaces
    // it, so the last such label decides what is checked.
    CGRect drawn = item->frame();
    for (const auto& subview : item->subviews()) {
        auto* label = rt::cast<UILabel>(subview.get());
        if (!label || label->text().empty())
            continue;
        CGRect box = label->frame();
        // An unbounded fitting size gives the text's natural one-line extent, which may be
        // narrower or wider than the label box.
        CGSize text = label->sizeThatFits(CGSize { 1e6, 1e6 });
        // Centred text is offset by half the slack, so a 60-wide box with 40-wide text starts 10
        // in; any other alignment is taken to start at the label's left edge.
        double x = label->textAlignment() == NSTextAlignmentCenter ? box.origin.x + (box.size.width - text.width) / 2 : box.origin.x;
        // The label frame is relative to the item, so the item's origin is added; vertically the
        // text is always taken as centred in the box.
        drawn = CGRect { { item->frame().origin.x + x, item->frame().origin.y + box.origin.y + (box.size.height - text.height) / 2 }, text };
    }
    // A null target converts into window coordinates, the space onDisplay tests against the screen
    // size.
    return item->superview()->convertRect(drawn, nullptr);
}

// Each preset's width, height and idiom alone must yield the expected corner radius, sensor
// housing and home button.
TEST(DisplayShape, FollowsTheModel)
{
    struct Case {
        const char* preset;
        double radius;
        sim::SensorHousing housing;
        bool homeButton;
    };
    const Case cases[] {
        { "iphone-se", 0, sim::SensorHousing::None, true },
        { "iphone-8-plus", 0, sim::SensorHousing::None, true },
        { "iphone-x", 39, sim::SensorHousing::Notch, false },
        { "iphone-12", 47.33, sim::SensorHousing::Notch, false },
        { "iphone-14-pro", 55, sim::SensorHousing::Island, false },
        { "ipad", 0, sim::SensorHousing::None, true },
        { "ipad-pro-11", 18, sim::SensorHousing::None, false },
    };
    for (const auto& c : cases) {
        const sim::DevicePreset* preset = sim::findDevicePreset(c.preset);
        // An unknown preset name stops the test here rather than dereferencing null below.
        ASSERT_NE(preset, nullptr) << c.preset;
        sim::DisplayShape shape = sim::displayShape(preset->width, preset->height, preset->idiom);
        EXPECT_DOUBLE_EQ(shape.cornerRadius, c.radius) << c.preset;
        EXPECT_EQ(shape.housing, c.housing) << c.preset;
        EXPECT_EQ(shape.homeButton, c.homeButton) << c.preset;
    }
}

// Every preset is laid out twice, once per system version, and the drawn rect of every item is
// tested at all four of its corners.
TEST(DisplayShape, NoStatusItemLiesInARoundedCorner)
{
    for (const auto& preset : sim::devicePresets()) {
        for (const char* os : { "12.5", "14.0" }) {
            // These settings are process-wide and stay changed between passes, so all three are
            // set before the status bar below is built and sized.
            ASSERT_TRUE(platform::setOperatingSystemVersion(os));
            platform::configureScreen(preset.width, preset.height, preset.scale);
            // Only the idiom string "pad" selects the pad idiom; any other value lays out as a
            // phone.
            platform::setUserInterfaceIdiom(std::string(preset.idiom) == "pad" ? UIUserInterfaceIdiomPad : UIUserInterfaceIdiomPhone);
            double radius = sim::displayShape(preset.width, preset.height, preset.idiom).cornerRadius;
            CGSize screen = UIScreen::mainScreen()->bounds().size;
            auto statusBar = UIStatusBar_Base::statusBarForCurrentSystem(CGRect { { 0, 0 }, { screen.width, platform::statusBarHeight() } });
            statusBar->layoutIfNeeded();
            // With no items the corner checks below would pass without testing anything.
            ASSERT_FALSE(statusBar->items().empty());
            for (UIStatusBarItemView* item : statusBar->items()) {
                CGRect frame = drawnRect(item);
                // A rectangle with rounded corners is convex, so if all four corners of the drawn
                // rect lie on the display, the whole rect does.
                for (CGPoint corner : { frame.origin, CGPoint { CGRectGetMaxX(frame), frame.origin.y },
                         CGPoint { frame.origin.x, CGRectGetMaxY(frame) }, CGPoint { CGRectGetMaxX(frame), CGRectGetMaxY(frame) } }) {
                    EXPECT_TRUE(onDisplay(corner, screen, radius))
                        << preset.name << " on " << os << ": " << item->name() << " at (" << corner.x << ", " << corner.y << ")";
                }
            }
        }
    }
}

}
