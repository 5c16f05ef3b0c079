#pragma once

// Touch and keyboard input of the simulated device.
//
// The device has one finger. Each call runs as a work item of the main run
// loop (NSRunLoop::perform), so the layout commit that follows an item sees
// its effects; call on the main thread. Times come from the run loop's clock.
//
// touchDown hit-tests the visible windows from the highest level down; a
// window that finds no view passes the touch to the window below. The touch
// then belongs to the view found: the gesture recognizers of that view and
// of its ancestors watch it (nearest first), and the nearest view in that
// chain that tracks touches itself (a control) receives it, unless a
// recognizer takes the touch away by recognising.

#include "platform/uikit/Geometry.h"

#include <string>

class UIView;
class UIGestureRecognizer;

namespace platform {

void touchDown(CGPoint screenPoint);
void touchMove(CGPoint screenPoint);
void touchUp(CGPoint screenPoint);
// Ends the current touch without a lift, as when the system takes it away.
void touchCancel();

// The view that a touch at this screen point would go to, or null.
UIView* hitTestScreen(CGPoint screenPoint);

// Keyboard input into the first responder (a text field being edited); does
// nothing when no field is editing. Also run as work items.
void typeText(std::string text);
// Deletes the last character of the editing field.
void deleteBackward();
void pressReturn();

namespace detail {
// A recognizer of the current touch has recognised: every other recognizer
// of the touch fails, and the touched view loses the touch if the recognizer
// cancels touches in its view.
void gestureRecognizerDidRecognize(UIGestureRecognizer*);
}

}
