/*
 * Checks that preference loader entries are listed and open their panes, using a copy of the
 * device image's preference bundles and loader entries inside a temporary device root. The first
 * test calls platform::preferenceEntries and platform::loadPreferencePane directly, with damaged
 * entries written beside the image's valid one. The second test goes through the launched
 * preferences application: it taps the entry's row and inspects the controller that is pushed.
 */
#include "platform/foundation/NSBundle.h"
#include "platform/foundation/PropertyList.h"
#include "platform/outside/Preferences/PSListController.h"
#include "platform/outside/Preferences/PreferenceLoader.h"
#include "platform/outside/Preferences/PreferencesApplication.h"
#include "platform/uikit/UIButton.h"
#include "platform/uikit/UINavigationController.h"
#include "support/TemporaryDeviceRoot.h"
#include "uikit/UIKitTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using tavrin::test::TemporaryDeviceRoot;
using tavrin::test::UIKitTest;

// Device folder for loader entries; it is copied from the image in SetUp and written to by
// writeEntry.
constexpr const char* entries = "/var/jb/Library/PreferenceLoader/Preferences";

// A device whose preference bundles and loader entries are the build's own.
class PreferenceLoading : public UIKitTest {
protected:
    void SetUp() override
    {
        UIKitTest::SetUp();
        // The destination's parent folders are created first, because a recursive copy creates
        // only the last folder of its target.
        for (const char* folder : { "/var/jb/Library/PreferenceBundles", entries }) {
            std::filesystem::create_directories(m_device.hostPath(folder));
            // The image mirrors device paths: the same device path is appended to the image prefix
            // and resolved under the temporary root.
            std::filesystem::copy(std::string(TAVRIN_DEVICE_IMAGE) + folder, m_device.hostPath(folder), std::filesystem::copy_options::recursive);
        }
    }
    // Each entry plist holds its fields under a single top-level "entry" key; the file name is
    // placed inside the entries folder.
    void writeEntry(const char* file, Dictionary entry)
    {
        platform::writeDictionary(std::string(entries) + "/" + file, { { "entry", Value(std::move(entry)) } });
    }

    TemporaryDeviceRoot m_device;
};

TEST_F(PreferenceLoading, TheLoaderEntryFindsThePaneAndBadEntriesAreSkipped)
{
    // Three bad entries: a bundle name that climbs out of the bundles folder, an entry with no
    // label, and a truncated plist. None of them may be listed.
    writeEntry("Broken.plist", { { "bundle", Value("../../../var/bin/evil") }, { "label", Value("Evil") } });
    writeEntry("Unlabelled.plist", { { "bundle", Value("TavrinPrefs") } });
    m_device.writeFile(std::string(entries) + "/Damaged.plist", "<plist><dict><key>entry</key>");

    // Only the image's entry survives, and its bundle name becomes a path under PreferenceBundles
    // with ".bundle" appended.
    auto found = platform::preferenceEntries();
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].label, "Tavrin");
    EXPECT_EQ(found[0].bundlePath, "/var/jb/Library/PreferenceBundles/TavrinPrefs.bundle");
    EXPECT_EQ(found[0].controllerClass, "TavrinRootListController");

    auto pane = platform::loadPreferencePane(found[0]);
    ASSERT_TRUE(pane);
    EXPECT_EQ(rt::classOf(pane.get())->name(), "TavrinRootListController");
    NSBundle* bundle = rt::send(pane.get(), PSListController::sel_bundle);
    ASSERT_TRUE(bundle);
    EXPECT_EQ(bundle->bundleIdentifier(), "com.hollowmere.TavrinPrefs");
    // The bundle's "Root" specifier list is read, and it lists nothing.
    EXPECT_TRUE(rt::send(pane.get(), PSListController::sel_specifiers).empty());

    // A bundle path with nothing on disk yields no pane instead of an error.
    EXPECT_EQ(platform::loadPreferencePane({ "Missing", "/var/jb/Library/PreferenceBundles/Missing.bundle", "" }), nullptr);
}

TEST_F(PreferenceLoading, TheSettingsAppOpensThePaneFromItsRow)
{
    auto& application = PreferencesApplication::launch();
    // The turn lets the run loop build the root list before its entries are read.
    turn();
    auto* root = application.rootListController();
    ASSERT_EQ(root->entries().size(), 1u);
    ASSERT_TRUE(root->rowForEntry("Tavrin"));
    root->rowForEntry("Tavrin")->sendActionsForControlEvents(UIControlEventTouchUpInside);
    // The second turn lets the push finish, so the top controller is the pane and not the root
    // list.
    turn();
    UIViewController* top = application.topViewController();
    EXPECT_EQ(rt::classOf(top)->name(), "TavrinRootListController");
    EXPECT_TRUE(application.navigationController()->isBackButtonVisible());
}

}
