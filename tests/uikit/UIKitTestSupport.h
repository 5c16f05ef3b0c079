#pragma once

// A manual clock for each test, and no window left visible after it.

#include "platform/foundation/NSRunLoop.h"
#include "platform/uikit/LayoutEngine.h"
#include "platform/uikit/UIWindow.h"

#include <gtest/gtest.h>

namespace tavrin::test {

class UIKitTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        loop()->useManualClock(1'000'000.0);
        loop()->runUntilIdle();
    }
    void TearDown() override
    {
        for (UIWindow* window : UIWindow::visibleWindows())
            window->setHidden(true);
        loop()->advance(60);
        loop()->runUntilIdle();
    }

public:
    static NSRunLoop* loop() { return NSRunLoop::mainRunLoop(); }
    static void advance(double seconds) { loop()->advance(seconds); }
    static void turn() { loop()->runUntilIdle(); }

    // A visible window of the given size at the origin of the screen.
    static rt::Ref<UIWindow> makeWindow(CGRect frame = { { 0, 0 }, { 390, 844 } })
    {
        auto window = createWithFrame<UIWindow>(frame);
        window->makeKeyAndVisible();
        return window;
    }
};

}
