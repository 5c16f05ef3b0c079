#pragma once

// The container fixture with what the event pills need besides: the icon
// files in the device, the host's SpringBoard hooks, a scripted interface
// table, and helpers that look into a pill's views.

#include "ContainerFixture.h"

#include "framework/TavrinContentModule.h"

#include <string>
#include <vector>

class UIImage;
class UIImageView;
class UILabel;
class UIViewController;

namespace tavrin::test {

inline const std::string networkPill = "com.hollowmere.Tavrin.NetworkPill";
inline const std::string volumePill = "com.hollowmere.Tavrin.VolumePill";
inline const std::string batteryPill = "com.hollowmere.Tavrin.BatteryPill";
inline const std::string devicePill = "com.hollowmere.Tavrin.DevicePill";
inline const std::string notificationPill = "com.hollowmere.Tavrin.NotificationPill";

class EventPillTest : public ContainerTest {
protected:
    void SetUp() override;

    // The active pill's identifier, or "" without a container.
    std::string activePill();
    UIViewController* controllerOf(const std::string& identifier);
    // Labels and image views of a pill, depth-first in subview order.
    std::vector<UILabel*> labels(const std::string& identifier);
    std::vector<UIImageView*> imageViews(const std::string& identifier);
    // Lays a pill out at a given size, as the container would.
    void layOut(const std::string& identifier, double width, double height);
    // Names of the notifications posted on the default centre since SetUp.
    std::vector<std::string> posted(const std::string& name);
    // The user info of the last notification of that name.
    Dictionary lastUserInfo(const std::string& name);
};

void expectRect(CGRect, double x, double y, double width, double height);
void expectColor(UIColor*, double red, double green, double blue, double alpha);

}
