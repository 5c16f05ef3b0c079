#pragma once

// Text fields. A tap makes the field the first responder and starts
// editing: the keyboard comes up ("UIKeyboardWillShowNotification" is
// posted) and typed text goes into the field (platform::typeText). The
// return key asks the delegate's textFieldShouldReturn:; editing ends when
// the field resigns first responder: the keyboard goes away
// ("UIKeyboardWillHideNotification", unless another field takes over at
// once) and the delegate gets textFieldDidEndEditing:.
//
// Delegate methods are optional and found through the runtime; each takes
// the field (typed as UITextField*, or any object). The delegate is not
// retained.

#include "platform/uikit/UIControl.h"
#include "platform/uikit/UILabel.h"

#include <optional>
#include <string>

class UIFont;

enum UITextBorderStyle : long {
    UITextBorderStyleNone = 0,
    UITextBorderStyleLine = 1,
    UITextBorderStyleBezel = 2,
    UITextBorderStyleRoundedRect = 3,
};

inline constexpr const char* UIKeyboardWillShowNotification = "UIKeyboardWillShowNotification";
inline constexpr const char* UIKeyboardWillHideNotification = "UIKeyboardWillHideNotification";
inline constexpr const char* UITextFieldTextDidBeginEditingNotification = "UITextFieldTextDidBeginEditingNotification";
inline constexpr const char* UITextFieldTextDidChangeNotification = "UITextFieldTextDidChangeNotification";
inline constexpr const char* UITextFieldTextDidEndEditingNotification = "UITextFieldTextDidEndEditingNotification";

class UITextField : public UIControl {
    RT_DECLARE_CLASS(UITextField)
public:
    static inline const rt::Sel<std::string()> sel_text { "text" };
    static inline const rt::Sel<void(std::string)> sel_setText { "setText:" };
    static inline const rt::Sel<std::optional<std::string>()> sel_placeholder { "placeholder" };
    static inline const rt::Sel<void(std::optional<std::string>)> sel_setPlaceholder { "setPlaceholder:" };
    static inline const rt::Sel<long()> sel_borderStyle { "borderStyle" };
    static inline const rt::Sel<void(long)> sel_setBorderStyle { "setBorderStyle:" };
    static inline const rt::Sel<UIFont*()> sel_font { "font" };
    static inline const rt::Sel<void(UIFont*)> sel_setFont { "setFont:" };
    static inline const rt::Sel<rt::Ref<UIColor>()> sel_textColor { "textColor" };
    static inline const rt::Sel<void(UIColor*)> sel_setTextColor { "setTextColor:" };
    static inline const rt::Sel<NSTextAlignment()> sel_textAlignment { "textAlignment" };
    static inline const rt::Sel<void(NSTextAlignment)> sel_setTextAlignment { "setTextAlignment:" };
    static inline const rt::Sel<rt::Object*()> sel_delegate { "delegate" };
    static inline const rt::Sel<void(rt::Object*)> sel_setDelegate { "setDelegate:" };
    static inline const rt::Sel<bool()> sel_isEditing { "isEditing" };
    static inline const rt::Sel<long()> sel_autocorrectionType { "autocorrectionType" };
    static inline const rt::Sel<void(long)> sel_setAutocorrectionType { "setAutocorrectionType:" };
    static inline const rt::Sel<long()> sel_keyboardType { "keyboardType" };
    static inline const rt::Sel<void(long)> sel_setKeyboardType { "setKeyboardType:" };
    static inline const rt::Sel<long()> sel_returnKeyType { "returnKeyType" };
    static inline const rt::Sel<void(long)> sel_setReturnKeyType { "setReturnKeyType:" };
    static inline const rt::Sel<long()> sel_clearButtonMode { "clearButtonMode" };
    static inline const rt::Sel<void(long)> sel_setClearButtonMode { "setClearButtonMode:" };
    static inline const rt::Sel<bool()> sel_isSecureTextEntry { "isSecureTextEntry" };
    static inline const rt::Sel<void(bool)> sel_setSecureTextEntry { "setSecureTextEntry:" };

    // The delegate protocol (UITextFieldDelegate).
    static inline const rt::Sel<bool(UITextField*)> sel_textFieldShouldBeginEditing { "textFieldShouldBeginEditing:" };
    static inline const rt::Sel<void(UITextField*)> sel_textFieldDidBeginEditing { "textFieldDidBeginEditing:" };
    static inline const rt::Sel<bool(UITextField*)> sel_textFieldShouldEndEditing { "textFieldShouldEndEditing:" };
    static inline const rt::Sel<void(UITextField*)> sel_textFieldDidEndEditing { "textFieldDidEndEditing:" };
    static inline const rt::Sel<bool(UITextField*)> sel_textFieldShouldReturn { "textFieldShouldReturn:" };
    static inline const rt::Sel<bool(UITextField*)> sel_textFieldShouldClear { "textFieldShouldClear:" };

    const std::string& text() const { return m_text; }
    void setText(std::string);
    const std::optional<std::string>& placeholder() const { return m_placeholder; }
    void setPlaceholder(std::optional<std::string>);
    long borderStyle() const { return m_borderStyle; }
    void setBorderStyle(long);
    // The system font of 17 points unless set; setting null restores it.
    UIFont* font() const;
    void setFont(UIFont*);
    // Black unless set; setting null restores black.
    rt::Ref<UIColor> textColor() const;
    void setTextColor(UIColor*);
    NSTextAlignment textAlignment() const { return m_textAlignment; }
    void setTextAlignment(NSTextAlignment alignment) { m_textAlignment = alignment; }
    rt::Object* delegate() const { return m_delegate.get(); }
    void setDelegate(rt::Object* delegate) { m_delegate = delegate; }
    bool isEditing() const { return m_editing; }

    // Keyboard traits; kept for whoever asks, the simulated keyboard is one.
    long autocorrectionType() const { return m_autocorrectionType; }
    void setAutocorrectionType(long type) { m_autocorrectionType = type; }
    long keyboardType() const { return m_keyboardType; }
    void setKeyboardType(long type) { m_keyboardType = type; }
    long returnKeyType() const { return m_returnKeyType; }
    void setReturnKeyType(long type) { m_returnKeyType = type; }
    long clearButtonMode() const { return m_clearButtonMode; }
    void setClearButtonMode(long mode) { m_clearButtonMode = mode; }
    bool isSecureTextEntry() const { return m_secureTextEntry; }
    void setSecureTextEntry(bool secure) { m_secureTextEntry = secure; }

    // First responder (UIResponder, overridden).
    bool canBecomeFirstResponder() const;
    bool becomeFirstResponder();
    bool resignFirstResponder();

    // The field being edited, or null.
    static UITextField* editingField();
    // Keyboard input while editing.
    void insertText(const std::string&);
    void deleteBackward();
    void returnKeyPressed();

    CGSize sizeThatFits(CGSize) const;

    UITextField();
    ~UITextField() override;

protected:
    void endTracking(UITouch*, UIEvent*) override;
    void fillRenderNode(render::Node&) const override;

private:
    void textDidChange();
    // Asks an optional yes/no delegate method; yes when it is not implemented.
    bool askDelegate(const rt::Sel<bool(UITextField*)>&);
    void tellDelegate(const rt::Sel<void(UITextField*)>&);
    double horizontalInset() const;

    std::string m_text;
    std::optional<std::string> m_placeholder;
    long m_borderStyle { UITextBorderStyleNone };
    rt::Ref<UIFont> m_font;
    rt::Ref<UIColor> m_textColor;
    NSTextAlignment m_textAlignment { NSTextAlignmentLeft };
    rt::Weak<rt::Object> m_delegate;
    bool m_editing { false };
    long m_autocorrectionType { 0 };
    long m_keyboardType { 0 };
    long m_returnKeyType { 0 };
    long m_clearButtonMode { 0 };
    bool m_secureTextEntry { false };
};
