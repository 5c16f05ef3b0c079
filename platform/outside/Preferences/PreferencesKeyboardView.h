#pragma once

// The Settings app's keyboard: drawn over the bottom of the screen while it
// is up. It comes up when the keyboard's will-show notification is posted (a
// text field starts editing, or show() posts it) and goes down on will-hide.
// Its keys are drawn only; typing reaches the editing field through the
// device's keyboard input.

#include "platform/uikit/UIView.h"

class PreferencesKeyboardView : public UIView {
    RT_DECLARE_CLASS(PreferencesKeyboardView)
public:
    static constexpr double keyboardHeight = 300;

    rt::Object* initWithFrame(CGRect);
    bool isShown() const { return !isHidden(); }
    // Post the notifications as the platform does when the keyboard comes up
    // or goes down; the view follows them.
    static void show();
    static void hide();
    void layoutSubviews();

    PreferencesKeyboardView();
    ~PreferencesKeyboardView() override;

private:
    void keyboardWillShow();
    void keyboardWillHide();

    std::vector<rt::Ref<UIView>> m_keys;
};
