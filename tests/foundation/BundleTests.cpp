/*
 * Tests NSBundle against a temporary device root. makeBundle writes an Info.plist and, unless told
 * otherwise, copies the test library in as the executable "Test". The tests check lazy loading
 * through principalClass, that one folder gives one bundle object however it is named, unload and
 * reload, the errors for bad bundles, and the main bundle's identifier.
 */
#include "platform/foundation/NSBundle.h"
#include "platform/foundation/PropertyList.h"

#include "support/TemporaryDeviceRoot.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using tavrin::test::TemporaryDeviceRoot;

// A path inside the device; hostPath maps it to the real folder.
constexpr const char* bundlePath = "/var/LIY/Tavrin/Test.bundle";

// A failing ASSERT_TRUE here returns from this helper only, not from the calling test.
void makeBundle(const TemporaryDeviceRoot& device, const std::string& systemPath, Dictionary info, bool withLibrary = true)
{
    std::filesystem::create_directories(device.hostPath(systemPath));
    ASSERT_TRUE(platform::writeDictionary(systemPath + "/Info.plist", info));
    if (withLibrary)
        std::filesystem::copy_file(TEST_BUNDLE_LIBRARY, device.hostPath(systemPath + "/Test"), std::filesystem::copy_options::overwrite_existing);
}

TEST(Bundle, LoadsAndFindsItsPrincipalClass)
{
    TemporaryDeviceRoot device;
    makeBundle(device, bundlePath, { { "CFBundleIdentifier", "com.hollowmere.Tavrin.TestPill" }, { "CFBundleExecutable", "Test" }, { "NSPrincipalClass", "FoundationTestPrincipal" } });

    auto bundle = NSBundle::bundleWithPath(bundlePath);
    ASSERT_TRUE(bundle);
    EXPECT_EQ(bundle->bundleIdentifier(), "com.hollowmere.Tavrin.TestPill");
    EXPECT_EQ(bundle->bundlePath(), bundlePath);
    EXPECT_EQ(bundle->executablePath(), std::string(bundlePath) + "/Test");
    // Finding the bundle does not load its library.
    EXPECT_FALSE(bundle->isLoaded());

    // Asking for the principal class is what loads the library.
    rt::Class* principal = bundle->principalClass();
    ASSERT_NE(principal, nullptr);
    EXPECT_TRUE(bundle->isLoaded());
    EXPECT_EQ(principal, rt::getClass("FoundationTestPrincipal"));
    static const rt::Sel<std::string()> greeting { "greeting" };
    // A reply from the new instance shows the class came from the loaded library.
    EXPECT_EQ(rt::send(rt::createObject(principal), greeting), "hello from the bundle");

    // One folder, one bundle: asked for again, by URL or by another spelling.
    auto again = NSBundle::bundleWithURL("file://" + std::string(bundlePath));
    EXPECT_EQ(again, bundle);
    // A "." component and a trailing slash still lead to the same object.
    EXPECT_EQ(NSBundle::bundleWithPath("/var/LIY/./Tavrin/Test.bundle/"), bundle);
    EXPECT_TRUE(again->isLoaded());

    // Unloading keeps the classes; loading again works.
    EXPECT_TRUE(bundle->unload());
    // Both names share one object, so unloading through one shows through the other.
    EXPECT_FALSE(again->isLoaded());
    EXPECT_NE(rt::getClass("FoundationTestPrincipal"), nullptr);
    EXPECT_TRUE(again->load());
    EXPECT_EQ(again->principalClass(), principal);
}

TEST(Bundle, RefusesBadBundlesQuietlyButPrecisely)
{
    TemporaryDeviceRoot device;
    // A missing folder, a folder without Info.plist, and a URL that is not a file URL all give no
    // bundle.
    EXPECT_FALSE(NSBundle::bundleWithPath("/var/LIY/Missing.bundle"));
    std::filesystem::create_directories(device.hostPath("/var/LIY/NoInfo.bundle"));
    EXPECT_FALSE(NSBundle::bundleWithPath("/var/LIY/NoInfo.bundle"));
    EXPECT_FALSE(NSBundle::bundleWithURL("http://example.com/Test.bundle"));

    // Here the bundle exists and only loading fails.
    makeBundle(device, "/var/LIY/NoExecutable.bundle", { { "CFBundleIdentifier", "a" } }, false);
    auto noExecutable = NSBundle::bundleWithPath("/var/LIY/NoExecutable.bundle");
    ASSERT_TRUE(noExecutable);
    std::string error;
    EXPECT_FALSE(noExecutable->loadAndReturnError(&error));
    EXPECT_NE(error.find("names no executable"), std::string::npos) << error;
    EXPECT_EQ(noExecutable->principalClass(), nullptr);

    makeBundle(device, "/var/LIY/MissingExecutable.bundle", { { "CFBundleExecutable", "Gone" } }, false);
    EXPECT_FALSE(NSBundle::bundleWithPath("/var/LIY/MissingExecutable.bundle")->loadAndReturnError(&error));
    EXPECT_NE(error.find("missing"), std::string::npos) << error;

    // A text file in the executable's place fails to load, and the bundle stays unloaded.
    makeBundle(device, "/var/LIY/Corrupt.bundle", { { "CFBundleExecutable", "Corrupt" } }, false);
    device.writeFile("/var/LIY/Corrupt.bundle/Corrupt", "not a library");
    auto corrupt = NSBundle::bundleWithPath("/var/LIY/Corrupt.bundle");
    EXPECT_FALSE(corrupt->loadAndReturnError(&error));
    EXPECT_NE(error.find("cannot be loaded"), std::string::npos) << error;
    EXPECT_FALSE(corrupt->isLoaded());

    // The library loads, but the named class is not in it: the result is null, yet the bundle
    // counts as loaded.
    makeBundle(device, "/var/LIY/UnknownClass.bundle", { { "CFBundleExecutable", "Test" }, { "NSPrincipalClass", "NoSuchClass" } });
    auto unknown = NSBundle::bundleWithPath("/var/LIY/UnknownClass.bundle");
    EXPECT_EQ(unknown->principalClass(), nullptr);
    EXPECT_TRUE(unknown->isLoaded());
}

TEST(Bundle, MainBundleCarriesTheProcessIdentifier)
{
    // The main bundle's identifier follows each call to setMainBundleIdentifier.
    platform::setMainBundleIdentifier("com.apple.springboard");
    EXPECT_EQ(NSBundle::mainBundle()->bundleIdentifier(), "com.apple.springboard");
    EXPECT_TRUE(NSBundle::mainBundle()->isLoaded());
    platform::setMainBundleIdentifier("com.apple.Preferences");
    EXPECT_EQ(NSBundle::mainBundle()->bundleIdentifier(), "com.apple.Preferences");
}

}
