/*
 * Tests for the app-list picker controller. SetUp swaps in a fixed source of three applications,
 * and TearDown clears it so later tests are not affected. makePicker binds a picker to one stored
 * list identifier and key. The tests write the list file first, then check the rows the picker
 * shows and its check marks. They also check that taps on a row rewrite only the picker's own key
 * in that file.
 */
#include "platform/foundation/PropertyList.h"
#include "platform/outside/SparkAppList.h"
#include "platform/outside/SparkAppListUI/SparkAppListTableViewController.h"
#include "platform/uikit/TouchInput.h"
#include "platform/uikit/UIButton.h"
#include "support/TemporaryDeviceRoot.h"
#include "uikit/UIKitTestSupport.h"

#include <gtest/gtest.h>

namespace {

using tavrin::test::TemporaryDeviceRoot;
using tavrin::test::UIKitTest;

// List identifier, key inside its file, and the device file that identifier maps to under the
// preferences folder.
constexpr const char* blacklist = "com.hollowmere.tavrinprefs.blacklist";
constexpr const char* disabledApps = "Disabled Apps";
constexpr const char* blacklistFile = "/var/jb/vmo/Library/Preferences/com.hollowmere.tavrinprefs.blacklist.plist";

class Picker : public UIKitTest {
protected:
    void SetUp() override
    {
        UIKitTest::SetUp();
        SparkAppListTableViewController::setApplicationSource([] {
            return std::vector<SparkAppListApplication> {
                { "com.apple.mobilesafari", "Safari", nullptr },
                { "com.apple.camera", "Camera", nullptr },
                { "com.apple.Preferences", "Settings", nullptr },
            };
        });
    }
    void TearDown() override
    {
        SparkAppListTableViewController::setApplicationSource({});
        UIKitTest::TearDown();
    }
    // Every test writes the list file before it calls this, so the check marks reflect that file.
    rt::Ref<SparkAppListTableViewController> makePicker()
    {
        auto picker = rt::make<SparkAppListTableViewController>();
        picker->initWithIdentifierAndKey(blacklist, disabledApps);
        return picker;
    }
    // Gathers the checked entries' bundle identifiers, in the picker's row order.
    static std::vector<std::string> checked(const SparkAppListTableViewController& picker)
    {
        std::vector<std::string> result;
        for (const auto& entry : picker.entries()) {
            if (entry.checked)
                result.push_back(entry.bundleIdentifier);
        }
        return result;
    }

    TemporaryDeviceRoot m_device;
};

TEST_F(Picker, ListsEveryApplicationByNameWithTheStoredCheckmarks)
{
    // The stored list also names an app the source does not contain; that app has no row and no
    // check mark.
    platform::writeDictionary(blacklistFile, { { disabledApps, Array { Value("com.apple.camera"), Value("com.example.gone") } } });
    auto picker = makePicker();
    std::vector<std::string> names;
    for (const auto& entry : picker->entries())
        names.push_back(entry.name);
    // The rows are sorted by name, while the source gives Safari, Camera, Settings.
    EXPECT_EQ(names, (std::vector<std::string> { "Camera", "Safari", "Settings" }));
    EXPECT_EQ(checked(*picker), (std::vector<std::string> { "com.apple.camera" }));
}

TEST_F(Picker, ATapOnARowTogglesItInTheStoredList)
{
    // Only an unrelated key is stored, so the test can confirm that toggling leaves it untouched.
    platform::writeDictionary(blacklistFile, { { "Other Key", Array { Value("com.example.notes") } } });
    auto picker = makePicker();
    auto window = makeWindow();
    // Showing the picker in a window and turning the run loop lays out the rows, so they have
    // frames for the touch.
    window->setRootViewController(picker.get());
    turn();

    UIButton* safari = picker->rowForApplication("com.apple.mobilesafari");
    ASSERT_TRUE(safari);
    // Converting to window coordinates (a null target view) puts the touch on the row's centre.
    CGRect frame = safari->convertRect(safari->bounds(), nullptr);
    CGPoint centre { CGRectGetMidX(frame), CGRectGetMidY(frame) };
    platform::touchDown(centre);
    platform::touchUp(centre);
    turn();
    EXPECT_TRUE(SparkAppList::doesIdentifier(blacklist, disabledApps, "com.apple.mobilesafari"));
    EXPECT_EQ(SparkAppList::getAppListForIdentifier(blacklist, "Other Key"), (std::vector<std::string> { "com.example.notes" }));

    platform::touchDown(centre);
    platform::touchUp(centre);
    turn();
    EXPECT_FALSE(SparkAppList::doesIdentifier(blacklist, disabledApps, "com.apple.mobilesafari"));

    // An identifier that is not in the source cannot be toggled. After the two taps on Safari, the
    // key's list is empty.
    EXPECT_FALSE(picker->toggleApplication("com.example.unknown"));
    EXPECT_TRUE(SparkAppList::getAppListForIdentifier(blacklist, disabledApps).empty());
}

}
