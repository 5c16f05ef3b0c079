#pragma once

// The pane: a header block and fifteen groups of rows, built in code when the
// controller is created (TavrinPaneRows.h lists them). The rows read their
// stored values once, as they are built, and store each change themselves.
//
// Besides the rows the pane opens the application blacklist picker, asks the
// home screen to restart (the restart notification), and moves itself up
// while the keyboard is showing so the date-format field stays visible.

#include "platform/outside/TavrinUI/PRXRootListController.h"

class TavrinRootListController : public PRXRootListController {
    RT_DECLARE_CLASS(TavrinRootListController)
public:
    static inline const rt::Sel<void()> sel_respring { "respring" };
    static inline const rt::Sel<void()> sel_selectBlacklistApps { "selectBlacklistApps" };
    static inline const rt::Sel<void()> sel_keyboardWillAppear { "keyboardWillAppear" };
    static inline const rt::Sel<void()> sel_keyboardWillDisappear { "keyboardWillDisappear" };
    static inline const rt::Sel<void(bool)> sel_setViewMovedUp { "setViewMovedUp:" };

    // How far the pane moves up for the keyboard, and how long it takes.
    static constexpr double keyboardShift = 300;
    static constexpr double keyboardShiftDuration = 0.3;

    rt::Object* init();
    Array specifiers();
    void respring();
    void selectBlacklistApps();
    void keyboardWillAppear();
    void keyboardWillDisappear();
    void setViewMovedUp(bool up);

    // Whether the pane is moved up for the keyboard (module-wide, as the
    // bundle keeps it).
    static bool isKeyboardShowing();

    TavrinRootListController();
    ~TavrinRootListController() override;
};
