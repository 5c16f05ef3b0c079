#pragma once

// The home screen: a wallpaper, a grid of application icons and a dock. The
// system sends it viewWillAppear: (through the runtime) whenever the home
// screen comes into view: at boot, on unlocking, on the home button. When the
// screen's bounds change (the interface turns) it lays its icons out anew.

#include "platform/uikit/UIViewController.h"

class SBHomeScreenViewController : public UIViewController {
    RT_DECLARE_CLASS(SBHomeScreenViewController)
public:
    void loadView();
    void screenBoundsChanged();

    SBHomeScreenViewController() = default;
    ~SBHomeScreenViewController() override;

private:
    void fillHomeScreen(UIView* root);
};
