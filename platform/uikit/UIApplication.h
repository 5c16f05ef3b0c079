#pragma once

// The application object. There is one per process: the first one created
// (the home-screen process creates its own subclass) becomes the shared
// application; sharedApplication makes a plain one when none exists yet.

#include "platform/uikit/UIResponder.h"

#include <vector>

enum UIInterfaceOrientation : long {
    UIInterfaceOrientationUnknown = 0,
    UIInterfaceOrientationPortrait = 1,
    UIInterfaceOrientationPortraitUpsideDown = 2,
    UIInterfaceOrientationLandscapeRight = 3,
    UIInterfaceOrientationLandscapeLeft = 4,
};

class UIApplication : public UIResponder {
    RT_DECLARE_CLASS(UIApplication)
public:
    static inline const rt::Sel<UIApplication*()> sel_sharedApplication { "sharedApplication" };
    static inline const rt::Sel<UIWindow*()> sel_keyWindow { "keyWindow" };
    static inline const rt::Sel<std::vector<UIWindow*>()> sel_windows { "windows" };
    static inline const rt::Sel<UIInterfaceOrientation()> sel_statusBarOrientation { "statusBarOrientation" };
    static inline const rt::Sel<UIInterfaceOrientation()> sel_activeInterfaceOrientation { "activeInterfaceOrientation" };

    // Sent through the runtime, so a subclass or a replacement answers.
    static UIApplication* sharedApplication();
    // The shared application as stored, without creating one.
    static UIApplication* existingApplication();

    rt::Object* init();
    UIWindow* keyWindow() const;
    std::vector<UIWindow*> windows() const;
    // Portrait unless a subclass says otherwise.
    UIInterfaceOrientation statusBarOrientation() const { return UIInterfaceOrientationPortrait; }
    UIInterfaceOrientation activeInterfaceOrientation() const { return UIInterfaceOrientationPortrait; }

    UIApplication() = default;
    ~UIApplication() override;
};

namespace platform {

// Makes an application the shared one (null forgets it).
void setSharedApplication(UIApplication*);

}
