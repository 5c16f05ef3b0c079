#pragma once

// The lock screen's cover sheet: the clock and date over a dark wallpaper.
// Its view lies in the cover-sheet window; when the user unlocks, that window
// is pushed up off the screen, so the superview of this controller's view has
// a negative y origin exactly while the cover sheet is away.

#include "platform/uikit/UILabel.h"
#include "platform/uikit/UIViewController.h"

class SBDashBoardViewController : public UIViewController {
    RT_DECLARE_CLASS(SBDashBoardViewController)
public:
    void loadView();
    // Shows the current time and date of the device.
    void updateClock();

    SBDashBoardViewController() = default;
    ~SBDashBoardViewController() override;

private:
    rt::Ref<UILabel> m_timeLabel;
    rt::Ref<UILabel> m_dateLabel;
};
