#pragma once

// SpringBoard's windows, bottom to top: the home screen, the lock screen's
// cover sheet, and the window that hosts the status bar and the pill. Which
// class hosts the pill depends on the OS version, as on the device:
// UIStatusBarWindow below 13.0, SBRootSceneWindow from 13.0 to 14.x,
// UIRootSceneWindow from 15.0. Only that one window is created.
//
// Touches. The hosting window covers the screen but must not swallow touches
// meant for the windows beneath it. It keeps a touch only when the pill
// container wants it: every touch while the selection mode or a platter is
// open (the container's full-screen view takes them), otherwise only touches
// on the pill itself (the container's containerView and what it holds). The
// container is found at run time by its class name, as the system finds
// product classes.

#include "platform/uikit/UIWindow.h"

inline constexpr double SBHomeScreenWindowLevel = UIWindowLevelNormal;
inline constexpr double SBCoverSheetWindowLevel = 500;
inline constexpr double SBPillHostingWindowLevel = UIWindowLevelStatusBar;

class SBHomeScreenWindow : public UIWindow {
    RT_DECLARE_CLASS(SBHomeScreenWindow)
public:
    SBHomeScreenWindow() = default;
    ~SBHomeScreenWindow() override;
};

class SBCoverSheetWindow : public UIWindow {
    RT_DECLARE_CLASS(SBCoverSheetWindow)
public:
    SBCoverSheetWindow() = default;
    ~SBCoverSheetWindow() override;
};

class SBRootSceneWindow : public UIWindow {
    RT_DECLARE_CLASS(SBRootSceneWindow)
public:
    SBRootSceneWindow() = default;
    ~SBRootSceneWindow() override;
};

class UIRootSceneWindow : public UIWindow {
    RT_DECLARE_CLASS(UIRootSceneWindow)
public:
    UIRootSceneWindow() = default;
    ~UIRootSceneWindow() override;
};

// The status-bar window of systems before 13.0.
class UIStatusBarWindow : public UIWindow {
    RT_DECLARE_CLASS(UIStatusBarWindow)
public:
    void setHidden(bool);

    UIStatusBarWindow() = default;
    ~UIStatusBarWindow() override;
};

namespace platform {

// The class that hosts the pill on a system of this version.
rt::Class* pillHostingWindowClass(int majorVersion);

// hitTest:withEvent: of the pill-hosting windows, given what the window's
// ordinary hit test found.
UIView* filterPillWindowHit(UIWindow* window, UIView* hit);

}
