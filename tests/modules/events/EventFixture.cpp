/*
 * Implements the EventPillTest helpers shared by the event pill tests. Each SetUp runs the
 * container fixture and prepares the process once. That preparation copies the event pill bundles
 * and icons into the device root and installs the hooks. SetUp then switches the network layer to
 * its scripted table and clears the log that a single process-wide observer fills with every
 * posted notification. The remaining helpers read that log by name prefix or exact name, find a
 * pill's view controller, walk a pill's view tree for labels and image views, and compare
 * rectangles and colours within 0.001.
 */
#include "EventFixture.h"

#include "host/hooks/HookTable.h"
#include "platform/foundation/DeviceRoot.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/services/network/InterfaceTable.h"
#include "platform/uikit/UIColor.h"
#include "platform/uikit/UIImageView.h"
#include "platform/uikit/UILabel.h"

#include <filesystem>
#include <map>

namespace tavrin::test {

namespace {

// Holds a reference to every notification seen, so its userInfo can still be read after posting
// returns.
std::vector<rt::Ref<NSNotification>> s_posted;

// Installs the SpringBoard hooks and (when the library loaded after the
// start-up ran) the banner capture, once for the program.
void prepareProcess()
{
    // The static flag limits this to the first SetUp in the process.
    static bool prepared = false;
    if (prepared)
        return;
    prepared = true;

    namespace fs = std::filesystem;
    // The product's event pills beside the modules the container fixture installs.
    fs::path modules = fs::path(platform::deviceRoot()) / "var/LIY/Tavrin/Modules";
    // Overwriting lets the copy succeed into a device root that already holds the bundles,
    // replacing their files.
    for (const char* bundle : { "TavrinNetwork.bundle", "TavrinVolume.bundle", "TavrinBluetoothBattery.bundle", "TavrinDevice.bundle", "TavrinNotification.bundle" })
        fs::copy(fs::path(TAVRIN_DEVICE_IMAGE) / "var/LIY/Tavrin/Modules" / bundle, modules / bundle, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    const char* icons = "var/LIY/Application Support/Tavrin/Icons";
    fs::path target = fs::path(platform::deviceRoot()) / icons;
    fs::create_directories(target);
    fs::copy(fs::path(TAVRIN_DEVICE_IMAGE) / icons, target, fs::copy_options::recursive | fs::copy_options::overwrite_existing);

    installHooks(HookGroup::SpringBoard);
    installHooks(HookGroup::SpringBoardBelow13);
    // If any Notification hook already reports Replaced, that group is in place, and installing it
    // again is skipped.
    for (const HookEntry* entry : hookEntries()) {
        if (entry->group == HookGroup::Notification && entry->result == HookResult::Replaced)
            return;
    }
    installHooks(HookGroup::Notification);
}

}

void EventPillTest::SetUp()
{
    // The base setup comes first, then the one-time preparation and the scripted network table.
    ContainerTest::SetUp();
    prepareProcess();
    platform::network::useScriptedTable();
    // A nullopt name observes every notification. The static flag keeps a single observer for the
    // whole process, so each notification is logged once.
    static bool observing = false;
    if (!observing) {
        observing = true;
        NSNotificationCenter::defaultCenter()->addObserverForName(std::nullopt, nullptr, [](NSNotification* notification) {
            s_posted.push_back(rt::Ref<NSNotification>(notification));
        });
    }
    // Clearing the log here leaves only the current test's notifications in it.
    s_posted.clear();
}

std::string EventPillTest::activePill()
{
    // Empty when no container has been made.
    return m_container ? m_container->activePillIdentifier() : std::string();
}

UIViewController* EventPillTest::controllerOf(const std::string& identifier)
{
    UIView* view = pillView(identifier);
    // Null when the pill has no view.
    return view ? rt::send(view, UIView::sel__viewControllerForAncestor) : nullptr;
}

namespace {

// Depth-first walk that adds each matching descendant before its own children; the starting view
// itself is not tested.
template<typename T>
void collect(UIView* view, std::vector<T*>& found)
{
    for (const auto& subview : view->subviews()) {
        if (auto* match = rt::cast<T>(subview.get()))
            found.push_back(match);
        collect(subview.get(), found);
    }
}

}

std::vector<UILabel*> EventPillTest::labels(const std::string& identifier)
{
    std::vector<UILabel*> found;
    if (UIView* view = pillView(identifier))
        collect(view, found);
    return found;
}

std::vector<UIImageView*> EventPillTest::imageViews(const std::string& identifier)
{
    std::vector<UIImageView*> found;
    if (UIView* view = pillView(identifier))
        collect(view, found);
    return found;
}

// The frame is set before the controller is asked to lay out, so its subviews are placed against
// the given size.
void EventPillTest::layOut(const std::string& identifier, double width, double height)
{
    rt::send(pillView(identifier), UIView::sel_setFrame, CGRectMake(0, 0, width, height));
    rt::send(controllerOf(identifier), UIViewController::sel_viewWillLayoutSubviews);
}

std::vector<std::string> EventPillTest::posted(const std::string& name)
{
    std::vector<std::string> names;
    for (const auto& notification : s_posted) {
        // Matching is by prefix, so longer names that begin with the given one count too; the full
        // names come back in posting order.
        if (notification->name().starts_with(name))
            names.push_back(notification->name());
    }
    return names;
}

Dictionary EventPillTest::lastUserInfo(const std::string& name)
{
    // Searches from the newest entry and needs an exact name; returns an empty dictionary when
    // nothing matches.
    for (auto it = s_posted.rbegin(); it != s_posted.rend(); ++it) {
        if ((*it)->name() == name)
            return (*it)->userInfo();
    }
    return {};
}

void expectRect(CGRect rect, double x, double y, double width, double height)
{
    // Each value is compared within 0.001, which absorbs fractional layout values such as 80/3.
    EXPECT_NEAR(rect.origin.x, x, 0.001);
    EXPECT_NEAR(rect.origin.y, y, 0.001);
    EXPECT_NEAR(rect.size.width, width, 0.001);
    EXPECT_NEAR(rect.size.height, height, 0.001);
}

void expectColor(UIColor* colour, double red, double green, double blue, double alpha)
{
    // A failed ASSERT here returns from this helper only, and the calling test goes on.
    ASSERT_TRUE(colour);
    double r = 0, g = 0, b = 0, a = 0;
    colour->getRed(&r, &g, &b, &a);
    EXPECT_NEAR(r, red, 0.001);
    EXPECT_NEAR(g, green, 0.001);
    EXPECT_NEAR(b, blue, 0.001);
    EXPECT_NEAR(a, alpha, 0.001);
}

}
