#pragma once

// One device for the whole test program: the module registry loads once per
// process, so every test shares the modules installed here (the time pill,
// test modules Alpha, Beta and Gamma, Delta which is not selectable, and
// Platter which has a platter). Each test gets a fresh container, fresh
// settings and config files, and a clock that goes on from where the last
// test left it.

#include "host/container/TavrinPillContainerViewController.h"
#include "platform/foundation/Value.h"
#include "platform/uikit/UIWindow.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tavrin::test {

inline const std::string timePill = "com.hollowmere.Tavrin.TimePill";
inline const std::string alphaPill = "com.hollowmere.Tavrin.AlphaPill";
inline const std::string betaPill = "com.hollowmere.Tavrin.BetaPill";
inline const std::string gammaPill = "com.hollowmere.Tavrin.GammaPill";
inline const std::string deltaPill = "com.hollowmere.Tavrin.DeltaPill";
inline const std::string platterPill = "com.hollowmere.Tavrin.PlatterPill";

class ContainerTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    void writeSettings(const Dictionary&);
    void writeConfig(const Dictionary&);
    Dictionary readConfig();
    // Creates a container the way the host window does and shows it full screen.
    TavrinPillContainerViewController* makeContainer();
    void advance(double seconds);

    // Identifiers of the pills inside containerView, in order.
    std::vector<std::string> shownPills();
    // How often a pill became active since the test started.
    int activations(const std::string& identifier);
    int totalActivations();

    UIView* pillView(const std::string& identifier);

    rt::Ref<UIWindow> m_window;
    rt::Ref<TavrinPillContainerViewController> m_container;
};

}
