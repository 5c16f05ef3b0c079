/*
 * Tests for the module repository, which scans the modules folder for bundle folders whose
 * Info.plist carries a bundle identifier. Identifiers come back sorted, and metadata is keyed by
 * identifier and gives a file URL to the bundle. A provider class is named in the Info.plist and
 * is looked up by that name each time it is asked for. Switch values in the settings file can
 * leave modules out. Every test builds a fresh repository inside its own temporary device root.
 */
#include "platform/outside/TavrinModuleRepository.h"

#include "platform/foundation/NSBundle.h"
#include "platform/foundation/PropertyList.h"
#include "support/TemporaryDeviceRoot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace {

using tavrin::test::TemporaryDeviceRoot;

constexpr const char* modules = "/var/LIY/Tavrin/Modules";
constexpr const char* settingsFile = "/var/jb/vmo/Library/Preferences/com.hollowmere.TavrinPrefs.plist";

// Writing the Info.plist creates the named folder under the modules folder, which stands in as an
// installed bundle.
void installBundle(const std::string& folder, Dictionary info)
{
    platform::writeDictionary(std::string(modules) + "/" + folder + "/Info.plist", info);
}

// The principal class named here is never defined; the tests only need the plist fields.
Dictionary moduleInfo(const std::string& identifier)
{
    return { { "CFBundleIdentifier", identifier }, { "CFBundleExecutable", "Module" }, { "NSPrincipalClass", "SomeModule" } };
}

TEST(TavrinModuleRepository, ListsTheInstalledBundlesInAStableOrder)
{
    TemporaryDeviceRoot device;
    installBundle("TavrinTime.bundle", moduleInfo("com.hollowmere.Tavrin.TimePill"));
    installBundle("TavrinDate.bundle", moduleInfo("com.hollowmere.Tavrin.DatePill"));
    installBundle("My Clock.bundle", moduleInfo("com.example.Tavrin.ClockPill"));
    // Not modules: no identifier, no Info.plist, not a bundle folder, a file.
    installBundle("Broken.bundle", { { "CFBundleExecutable", "Module" } });
    // A bundle folder with no Info.plist.
    std::filesystem::create_directories(device.hostPath(std::string(modules) + "/Empty.bundle"));
    // Valid info, but the folder name lacks the .bundle suffix.
    installBundle("Other", moduleInfo("com.hollowmere.Tavrin.OtherPill"));
    // A plain file named like a bundle.
    device.writeFile(std::string(modules) + "/File.bundle", "not a folder");
    // A second bundle claiming an identifier: the first by name counts.
    installBundle("ZSecondTime.bundle", moduleInfo("com.hollowmere.Tavrin.TimePill"));

    auto repository = rt::send(TavrinModuleRepository::classObject(), TavrinModuleRepository::sel_repositoryWithDefaults);
    ASSERT_TRUE(repository);
    auto identifiers = rt::send(repository, TavrinModuleRepository::sel_allIdentifiers);
    // The identifiers are sorted as strings, so the com.example identifier comes first.
    EXPECT_EQ(identifiers, (std::vector<std::string> { "com.example.Tavrin.ClockPill", "com.hollowmere.Tavrin.DatePill", "com.hollowmere.Tavrin.TimePill" }));

    auto metadata = rt::send(repository, TavrinModuleRepository::sel_moduleMetadataByIdentifier);
    ASSERT_EQ(metadata.size(), 3u);
    auto* time = metadata.at("com.hollowmere.Tavrin.TimePill").get();
    EXPECT_EQ(rt::send(time, TavrinModuleMetadata::sel_identifier), "com.hollowmere.Tavrin.TimePill");
    // The bundle path is a file URL with a trailing slash. It points at TavrinTime.bundle, because
    // that name sorts before ZSecondTime.bundle.
    EXPECT_EQ(rt::send(time, TavrinModuleMetadata::sel_bundlePath), "file:///var/LIY/Tavrin/Modules/TavrinTime.bundle/");
    EXPECT_FALSE(rt::send(time, TavrinModuleMetadata::sel_isProvider));
    // Without a provider class key, the module is no provider and has no class.
    EXPECT_EQ(rt::send(time, TavrinModuleMetadata::sel_providerClass), nullptr);

    // The URL finds its bundle, spaces and all.
    auto clockURL = metadata.at("com.example.Tavrin.ClockPill")->bundlePath();
    // The space in the folder name is encoded as %20, and NSBundle::bundleWithURL resolves it back
    // to the folder.
    EXPECT_EQ(clockURL, "file:///var/LIY/Tavrin/Modules/My%20Clock.bundle/");
    auto bundle = NSBundle::bundleWithURL(clockURL);
    ASSERT_TRUE(bundle);
    EXPECT_EQ(bundle->bundleIdentifier(), "com.example.Tavrin.ClockPill");
}

TEST(TavrinModuleRepository, LeavesOutModulesSwitchedOffInTheSettings)
{
    TemporaryDeviceRoot device;
    for (const char* name : { "Time", "Date", "Network", "Reminder", "Calendar", "Device", "Notification" })
        installBundle(std::string("Tavrin") + name + ".bundle", moduleInfo(std::string("com.hollowmere.Tavrin.") + name + "Pill"));
    platform::writeDictionary(settingsFile, {
        { "com.hollowmere.Tavrin.DatePill", false },
        { "com.hollowmere.Tavrin.NetworkPill", "0" },
        { "com.hollowmere.Tavrin.ReminderPill", true },
        // Not a switch value: the module stays.
        { "com.hollowmere.Tavrin.CalendarPill", Array {} },
        // The device and notification pills follow the pane's feature switches, not their identifiers.
        { "enableDevices", false },
        { "com.hollowmere.Tavrin.NotificationPill", false },
    });
    // Of the seven modules, three are dropped: Date (false), Network ("0") and Device
    // (enableDevices false). Calendar stays, and so does Notification, whose own identifier key is
    // ignored.
    EXPECT_EQ(TavrinModuleRepository::repositoryWithDefaults()->allIdentifiers(),
        (std::vector<std::string> { "com.hollowmere.Tavrin.CalendarPill", "com.hollowmere.Tavrin.NotificationPill", "com.hollowmere.Tavrin.ReminderPill",
            "com.hollowmere.Tavrin.TimePill" }));
    // The file now holds only the text "NO" for enableNotifications. That drops the notification
    // pill, and with no enableDevices key the device pill returns.
    platform::writeDictionary(settingsFile, { { "enableNotifications", "NO" } });
    auto identifiers = TavrinModuleRepository::repositoryWithDefaults()->allIdentifiers();
    EXPECT_EQ(std::count(identifiers.begin(), identifiers.end(), "com.hollowmere.Tavrin.NotificationPill"), 0);
    EXPECT_EQ(std::count(identifiers.begin(), identifiers.end(), "com.hollowmere.Tavrin.DevicePill"), 1);
}

TEST(TavrinModuleRepository, ProviderClassIsFoundOnceItExists)
{
    TemporaryDeviceRoot device;
    auto info = moduleInfo("com.example.Tavrin.ProvidedPill");
    // Naming a provider class in the Info.plist marks the module as a provider.
    info["TavrinProviderClass"] = "TestLateProvider";
    installBundle("Provided.bundle", info);

    auto repository = TavrinModuleRepository::repositoryWithDefaults();
    auto metadata = repository->moduleMetadataByIdentifier().at("com.example.Tavrin.ProvidedPill");
    EXPECT_TRUE(metadata->isProvider());
    // The class registers only when its bundle loads.
    EXPECT_EQ(metadata->providerClass(), nullptr);
    // The class is defined after the metadata was built. It is still found, so the class is not
    // fixed when the folder is scanned.
    rt::Class* provider = rt::defineClass("TestLateProvider", NSObject::classObject());
    EXPECT_EQ(rt::send(metadata.get(), TavrinModuleMetadata::sel_providerClass), provider);
}

TEST(TavrinModuleRepository, MissingFolderMeansNoModules)
{
    TemporaryDeviceRoot device;
    // With no modules folder a repository is still made, and it lists nothing.
    auto repository = TavrinModuleRepository::repositoryWithDefaults();
    ASSERT_TRUE(repository);
    EXPECT_TRUE(repository->allIdentifiers().empty());
    EXPECT_TRUE(repository->moduleMetadataByIdentifier().empty());
}

}
