#pragma once

// SpringBoard's windows, bottom to top: the home screen, the lock screen's
// cover sheet, and the window that hosts the status bar and the pill. Which
// class hosts the pill depends on the OS version, as on the device:
// UIStatusBarWindow below 13.0, SBRootSceneWindow from 13.0 to 14.x,
// UIRootSceneWindow from 15.0. Only that one window is created.
//
// Touches. The hosting window covers the screen above the others, as the
// status bar is drawn over everything, but it is not a surface of its own: a
// touch that reaches none of its views, only the window itself, goes on to
// the windows beneath it. What its views keep is theirs to decide (the status
// bar keeps nothing).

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

}
