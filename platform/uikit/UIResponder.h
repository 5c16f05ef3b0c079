#pragma once

// The responder chain and the first responder. A view's next responder is
// its view controller when it is one's view, else its superview; a view
// controller's is its view's superview; a window's is the application.
// There is one first responder in the process at a time.

#include "platform/runtime/NSObject.h"
#include "platform/uikit/Forward.h"

class UIResponder : public NSObject {
    RT_DECLARE_CLASS(UIResponder)
public:
    static inline const rt::Sel<UIResponder*()> sel_nextResponder { "nextResponder" };
    static inline const rt::Sel<bool()> sel_canBecomeFirstResponder { "canBecomeFirstResponder" };
    static inline const rt::Sel<bool()> sel_canResignFirstResponder { "canResignFirstResponder" };
    static inline const rt::Sel<bool()> sel_becomeFirstResponder { "becomeFirstResponder" };
    static inline const rt::Sel<bool()> sel_resignFirstResponder { "resignFirstResponder" };
    static inline const rt::Sel<bool()> sel_isFirstResponder { "isFirstResponder" };

    // Base answers; subclasses register their own methods for these selectors.
    UIResponder* nextResponder() const { return nullptr; }
    bool canBecomeFirstResponder() const { return false; }
    bool canResignFirstResponder() const { return true; }
    // Asks canBecomeFirstResponder (through the runtime), then the current
    // first responder to resign; true when this object is now first responder.
    bool becomeFirstResponder();
    // Gives up first-responder status; true unless canResignFirstResponder refuses.
    bool resignFirstResponder();
    bool isFirstResponder() const;

    // The first responder of the process, or null.
    static UIResponder* currentFirstResponder();

    UIResponder() = default;
    ~UIResponder() override;
};
