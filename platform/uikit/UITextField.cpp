/*
 * Implements an editable text field on top of UIControl: it keeps the text, placeholder, styling
 * and keyboard traits, registers them with the runtime, and runs an editing session through
 * first-responder changes. becomeFirstResponder asks the delegate, calls the superclass, then
 * marks the field as editing and announces it through the delegate, control actions and
 * notifications; resignFirstResponder does the same in reverse. While editing, insertText,
 * deleteBackward and returnKeyPressed change the text and report each change through
 * textDidChange. The file-scope flag is set only around becomeFirstResponder's superclass call,
 * and resignFirstResponder reads it to decide whether to post the keyboard-hide notification.
 */
#include "platform/uikit/UITextField.h"

#include "platform/foundation/NSNotificationCenter.h"
#include "platform/render/Text.h"
#include "platform/uikit/ControlDrawing.h"
#include "platform/uikit/UIColor.h"
#include "platform/uikit/UIFont.h"

#include <algorithm>
#include <cmath>

namespace {

// Set while a field takes over editing from another, so that the keyboard
// does not go away and come back in between.
bool s_handingOver = false;

// Built once, on the first call; the static Ref keeps the font alive, so the raw pointer returned
// here stays valid for the rest of the program.
UIFont* defaultFont()
{
    static rt::Ref<UIFont> font = UIFont::systemFontOfSize(17);
    return font.get();
}

// Posts on the default center; the keyboard notifications pass a null object, while the field
// notifications pass the field.
void post(const char* name, rt::Object* object)
{
    NSNotificationCenter::defaultCenter()->postNotificationName(name, object);
}

}

// Binds each selector to its C++ member so that runtime sends reach these methods. Text and
// placeholder use lambdas because their getters return const references, and a lambda's deduced
// return type is a copy, which matches the selector's by-value signature.
RT_DEFINE_CLASS(UITextField, UIControl)
{
    rt::addMethod(cls, sel_text, [](rt::Object* self, rt::SEL) { return static_cast<UITextField*>(self)->text(); });
    rt::addMethod(cls, sel_setText, &UITextField::setText);
    rt::addMethod(cls, sel_placeholder, [](rt::Object* self, rt::SEL) { return static_cast<UITextField*>(self)->placeholder(); });
    rt::addMethod(cls, sel_setPlaceholder, &UITextField::setPlaceholder);
    rt::addMethod(cls, sel_borderStyle, &UITextField::borderStyle);
    rt::addMethod(cls, sel_setBorderStyle, &UITextField::setBorderStyle);
    rt::addMethod(cls, sel_font, &UITextField::font);
    rt::addMethod(cls, sel_setFont, &UITextField::setFont);
    rt::addMethod(cls, sel_textColor, &UITextField::textColor);
    rt::addMethod(cls, sel_setTextColor, &UITextField::setTextColor);
    rt::addMethod(cls, sel_textAlignment, &UITextField::textAlignment);
    rt::addMethod(cls, sel_setTextAlignment, &UITextField::setTextAlignment);
    rt::addMethod(cls, sel_delegate, &UITextField::delegate);
    rt::addMethod(cls, sel_setDelegate, &UITextField::setDelegate);
    rt::addMethod(cls, sel_isEditing, &UITextField::isEditing);
    rt::addMethod(cls, sel_autocorrectionType, &UITextField::autocorrectionType);
    rt::addMethod(cls, sel_setAutocorrectionType, &UITextField::setAutocorrectionType);
    rt::addMethod(cls, sel_keyboardType, &UITextField::keyboardType);
    rt::addMethod(cls, sel_setKeyboardType, &UITextField::setKeyboardType);
    rt::addMethod(cls, sel_returnKeyType, &UITextField::returnKeyType);
    rt::addMethod(cls, sel_setReturnKeyType, &UITextField::setReturnKeyType);
    rt::addMethod(cls, sel_clearButtonMode, &UITextField::clearButtonMode);
    rt::addMethod(cls, sel_setClearButtonMode, &UITextField::setClearButtonMode);
    rt::addMethod(cls, sel_isSecureTextEntry, &UITextField::isSecureTextEntry);
    rt::addMethod(cls, sel_setSecureTextEntry, &UITextField::setSecureTextEntry);
    rt::addMethod(cls, UIResponder::sel_canBecomeFirstResponder, &UITextField::canBecomeFirstResponder);
    rt::addMethod(cls, UIResponder::sel_becomeFirstResponder, &UITextField::becomeFirstResponder);
    rt::addMethod(cls, UIResponder::sel_resignFirstResponder, &UITextField::resignFirstResponder);
    rt::addMethod(cls, UIView::sel_sizeThatFits, &UITextField::sizeThatFits);
    // A field that leaves the window stops editing.
    rt::addMethod(cls, UIView::sel_didMoveToWindow, [](rt::Object* self, rt::SEL sel) {
        auto* field = static_cast<UITextField*>(self);
        // The superclass handler runs first. Afterwards, a field that has no window but is still
        // first responder resigns through a runtime send, so the resign goes through dynamic
        // dispatch rather than a direct call.
        rt::sendSuper(field, UITextField::classObject(), UIView::sel_didMoveToWindow);
        if (!field->window() && field->isFirstResponder())
            rt::send(field, UIResponder::sel_resignFirstResponder);
    });
}

UITextField::UITextField() = default;
UITextField::~UITextField() = default;

void UITextField::setText(std::string text)
{
    m_text = std::move(text);
}

void UITextField::setPlaceholder(std::optional<std::string> placeholder)
{
    m_placeholder = std::move(placeholder);
}

void UITextField::setBorderStyle(long style)
{
    // Out-of-range styles are clamped, not rejected: 7 becomes UITextBorderStyleRoundedRect (3)
    // and -1 becomes UITextBorderStyleNone (0).
    m_borderStyle = std::clamp<long>(style, UITextBorderStyleNone, UITextBorderStyleRoundedRect);
}

UIFont* UITextField::font() const
{
    return m_font ? m_font.get() : defaultFont();
}

void UITextField::setFont(UIFont* font)
{
    // A null font stores an empty Ref, and font() then falls back to the shared default.
    m_font = rt::Ref<UIFont>(font);
}

rt::Ref<UIColor> UITextField::textColor() const
{
    // An unset color yields a new Ref to black on each call; a set color is returned as the stored
    // Ref.
    return m_textColor ? m_textColor : rt::Ref<UIColor>(UIColor::blackColor());
}

void UITextField::setTextColor(UIColor* color)
{
    m_textColor = rt::Ref<UIColor>(color);
}

// The weak delegate is locked into a strong Ref for the whole call, so it cannot disappear while
// its method runs. Signatures are tried in order: the field type, then a plain runtime object,
// then NSObject. A method with any other signature counts as yes, just as a missing delegate or
// method does.
bool UITextField::askDelegate(const rt::Sel<bool(UITextField*)>& sel)
{
    rt::Ref<rt::Object> delegate = m_delegate.lock();
    if (!delegate)
        return true;
    rt::IMP imp = rt::classOf(delegate.get())->lookup(sel.sel());
    if (!imp)
        return true;
    if (imp->accepts(typeid(bool(UITextField*))))
        return rt::invoke<bool, UITextField*>(imp, delegate.get(), sel.sel(), this);
    if (imp->accepts(typeid(bool(rt::Object*))))
        return rt::invoke<bool, rt::Object*>(imp, delegate.get(), sel.sel(), this);
    if (imp->accepts(typeid(bool(NSObject*))))
        return rt::invoke<bool, NSObject*>(imp, delegate.get(), sel.sel(), this);
    return true;
}

// Works like askDelegate but returns nothing and also accepts a method that takes no argument. A
// method with any other signature is skipped without notice.
void UITextField::tellDelegate(const rt::Sel<void(UITextField*)>& sel)
{
    rt::Ref<rt::Object> delegate = m_delegate.lock();
    if (!delegate)
        return;
    rt::IMP imp = rt::classOf(delegate.get())->lookup(sel.sel());
    if (!imp)
        return;
    if (imp->accepts(typeid(void(UITextField*))))
        rt::invoke<void, UITextField*>(imp, delegate.get(), sel.sel(), this);
    else if (imp->accepts(typeid(void(rt::Object*))))
        rt::invoke<void, rt::Object*>(imp, delegate.get(), sel.sel(), this);
    else if (imp->accepts(typeid(void(NSObject*))))
        rt::invoke<void, NSObject*>(imp, delegate.get(), sel.sel(), this);
    else if (imp->accepts(typeid(void())))
        rt::invoke<void>(imp, delegate.get(), sel.sel());
}

bool UITextField::canBecomeFirstResponder() const
{
    return isEnabled();
}

bool UITextField::becomeFirstResponder()
{
    // A field that is already first responder reports success without asking the delegate or
    // posting a second begin.
    if (isFirstResponder())
        return true;
    // Delegate callbacks and control actions can drop the last outside reference to the field;
    // this local keeps it alive until the method returns.
    rt::Ref<UITextField> protect(this);
    if (!askDelegate(sel_textFieldShouldBeginEditing))
        return false;
    // True when some field is editing at this moment, which means the superclass call may make
    // that field resign during the handover.
    bool handingOver = editingField() != nullptr;
    s_handingOver = handingOver;
    bool became = rt::sendSuper(this, UITextField::classObject(), UIResponder::sel_becomeFirstResponder);
    // The flag is cleared whether or not the superclass call succeeded, so a failed attempt cannot
    // affect a later resign.
    s_handingOver = false;
    if (!became)
        return false;
    // Set before the delegate and observers are told, so isEditing() and editingField() already
    // report this field inside those callbacks.
    m_editing = true;
    tellDelegate(sel_textFieldDidBeginEditing);
    sendActionsForControlEvents(UIControlEventEditingDidBegin);
    post(UITextFieldTextDidBeginEditingNotification, this);
    post(UIKeyboardWillShowNotification, nullptr);
    return true;
}

bool UITextField::resignFirstResponder()
{
    // A field that is not first responder forwards to the superclass and skips the delegate and
    // every notification.
    if (!isFirstResponder())
        return rt::sendSuper(this, UITextField::classObject(), UIResponder::sel_resignFirstResponder);
    rt::Ref<UITextField> protect(this);
    if (!askDelegate(sel_textFieldShouldEndEditing))
        return false;
    // Read before the superclass call. It is true only when this resign happens during another
    // field's becomeFirstResponder, and in that case the keyboard-hide notification is not posted.
    bool handingOver = s_handingOver;
    if (!rt::sendSuper(this, UITextField::classObject(), UIResponder::sel_resignFirstResponder))
        return false;
    m_editing = false;
    tellDelegate(sel_textFieldDidEndEditing);
    sendActionsForControlEvents(UIControlEventEditingDidEnd);
    post(UITextFieldTextDidEndEditingNotification, this);
    if (!handingOver)
        post(UIKeyboardWillHideNotification, nullptr);
    return true;
}

UITextField* UITextField::editingField()
{
    auto* field = rt::cast<UITextField>(UIResponder::currentFirstResponder());
    // Gives null when the first responder is not a text field, or when it is a text field whose
    // editing flag is not set.
    return field && field->m_editing ? field : nullptr;
}

void UITextField::insertText(const std::string& text)
{
    rt::Ref<UITextField> protect(this);
    // A line break is the return key.
    size_t start = 0;
    // Splits the input at line breaks. Each non-empty piece is appended and reported on its own,
    // and each break calls returnKeyPressed. For example, "ab\ncd" appends "ab", reports a change,
    // presses return, and then appends "cd" only if the field is still editing. The m_editing test
    // drops the rest of the input once a return handler ends editing. The <= lets "ab\n" make one
    // last empty pass that finds no break and stops.
    while (start <= text.size() && m_editing) {
        size_t end = text.find('\n', start);
        std::string piece = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!piece.empty()) {
            m_text += piece;
            textDidChange();
        }
        if (end == std::string::npos)
            break;
        returnKeyPressed();
        start = end + 1;
    }
}

void UITextField::deleteBackward()
{
    // Empty text reports no change.
    if (m_text.empty())
        return;
    // Drop one whole UTF-8 character: its continuation bytes, then its lead byte.
    while (!m_text.empty() && (static_cast<unsigned char>(m_text.back()) & 0xC0) == 0x80)
        m_text.pop_back();
    // Example: "é" is stored as 0xC3 0xA9. The loop removes 0xA9, a continuation byte, and this
    // line removes 0xC3, the lead byte, so one character is gone.
    if (!m_text.empty())
        m_text.pop_back();
    textDidChange();
}

void UITextField::returnKeyPressed()
{
    rt::Ref<UITextField> protect(this);
    // A yes from the delegate, or having no delegate, only fires the EditingDidEndOnExit actions;
    // this method never resigns the field itself.
    if (askDelegate(sel_textFieldShouldReturn))
        sendActionsForControlEvents(UIControlEventEditingDidEndOnExit);
}

void UITextField::textDidChange()
{
    // Control actions fire first and the notification second, once for each change.
    sendActionsForControlEvents(UIControlEventEditingChanged);
    post(UITextFieldTextDidChangeNotification, this);
}

void UITextField::endTracking(UITouch* touch, UIEvent* event)
{
    UIControl::endTracking(touch, event);
    // A tap that ends inside a field that is not already editing makes that field first responder
    // through a runtime send.
    if (isTouchInside() && !m_editing)
        rt::send(this, UIResponder::sel_becomeFirstResponder);
}

// The same inset is used by sizeThatFits and fillRenderNode, so the measured size and the drawn
// text area agree.
double UITextField::horizontalInset() const
{
    switch (m_borderStyle) {
    case UITextBorderStyleRoundedRect:
        return 7;
    case UITextBorderStyleLine:
    case UITextBorderStyleBezel:
        return 2;
    default:
        return 0;
    }
}

// The proposed size is ignored. Width comes from the text, or from the placeholder when the text
// is empty; height comes from measuring "Ag". For example, with a rounded border, a text width of
// 100.3 gives ceil(100.3 + 14) = 115, and a line height of 20.2 gives ceil(20.2 + 14) = 35.
CGSize UITextField::sizeThatFits(CGSize) const
{
    render::Font font = this->font()->toRender();
    const std::string& shown = m_text.empty() ? m_placeholder.value_or("") : m_text;
    double width = render::measureText(shown, font).width;
    double lineHeight = render::measureText("Ag", font).height;
    double padding = m_borderStyle == UITextBorderStyleRoundedRect ? 14 : 4;
    return { std::ceil(width + 2 * horizontalInset()), std::ceil(lineHeight + padding) };
}

void UITextField::fillRenderNode(render::Node& node) const
{
    using namespace platform::drawing;
    CGRect area = CGRectStandardize(bounds());
    switch (m_borderStyle) {
    case UITextBorderStyleRoundedRect:
        // White is filled in only when no background color is set, so a chosen background is kept.
        if (!backgroundColor())
            node.backgroundColor = rgba(1, 1, 1);
        // std::max only raises the layer's values to a minimum, so a larger corner radius or
        // border width set on the layer wins.
        node.cornerRadius = std::max(node.cornerRadius, 5.0);
        node.borderWidth = std::max(node.borderWidth, 0.5);
        node.borderColor = rgba(0.8, 0.8, 0.8);
        break;
    case UITextBorderStyleLine:
        node.borderWidth = std::max(node.borderWidth, 1.0);
        node.borderColor = rgba(0, 0, 0);
        break;
    case UITextBorderStyleBezel:
        node.borderWidth = std::max(node.borderWidth, 1.0);
        node.borderColor = rgba(0.5, 0.5, 0.5);
        break;
    default:
        break;
    }

    render::Font font = this->font()->toRender();
    auto alignment = m_textAlignment == NSTextAlignmentCenter ? render::TextAlignment::Center
        : m_textAlignment == NSTextAlignmentRight            ? render::TextAlignment::Right
                                                             : render::TextAlignment::Left;
    CGRect textArea = CGRectInset(area, horizontalInset(), 0);
    std::string shown = m_text;
    // Secure entry shows one bullet for each UTF-8 character by counting the bytes that are not
    // continuation bytes; for example, "aé" (three bytes) shows two bullets.
    if (m_secureTextEntry) {
        shown.clear();
        for (unsigned char byte : m_text) {
            if ((byte & 0xC0) != 0x80)
                shown += "\u2022";
        }
    }
    // The placeholder is drawn in a faint gray only when there is nothing else to show and it is
    // non-empty.
    if (!shown.empty())
        node.children.push_back(platform::drawing::text(textArea, shown, font, textColor()->toRender(), alignment));
    else if (m_placeholder && !m_placeholder->empty())
        node.children.push_back(platform::drawing::text(textArea, *m_placeholder, font, rgba(0.24, 0.24, 0.26, 0.3), alignment));

    // The caret sits after the text while editing.
    if (m_editing) {
        // The width is capped at the text area, so long text leaves the caret at the area's right
        // edge. Centered text puts the caret at the middle plus half the width, and right-aligned
        // text puts it at the right edge.
        double width = std::min(render::measureText(shown, font).width, textArea.size.width);
        double x = alignment == render::TextAlignment::Center ? CGRectGetMidX(textArea) + width / 2
            : alignment == render::TextAlignment::Right      ? CGRectGetMaxX(textArea)
                                                             : textArea.origin.x + width;
        // For example, a 17-point font gives ceil(20.4) = 21, limited by the field's height. The
        // caret is 2 points wide, centered vertically and drawn in the tint color.
        double height = std::min(area.size.height, std::ceil(font.size * 1.2));
        node.children.push_back(box(CGRectMake(x, CGRectGetMidY(area) - height / 2, 2, height), tintColor()->toRender(), 1));
    }
}
