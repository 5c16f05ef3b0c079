/*
 * Draws a static keyboard of label views that shows or hides itself on the keyboard will-show and
 * will-hide notifications. initWithFrame builds 28 keys in a fixed order: the 26 letters row by
 * row, then space and done. layoutSubviews relies on that order and count to index them. show()
 * and hide() only post the notifications, so each instance registered with the default center
 * follows them.
 */
#include "PreferencesKeyboardView.h"

#include "platform/foundation/NSNotificationCenter.h"
#include "platform/uikit/CALayer.h"
#include "platform/uikit/UIColor.h"
#include "platform/uikit/UIFont.h"
#include "platform/uikit/UILabel.h"
#include "platform/uikit/UITextField.h"

#include <string>

namespace {

const rt::Sel<void()> sel_keyboardWillShow { "_keyboardWillShow" };
const rt::Sel<void()> sel_keyboardWillHide { "_keyboardWillHide" };

// The letter rows, then the bottom row's space bar and return key.
const char* const keyRows[] = { "QWERTYUIOP", "ASDFGHJKL", "ZXCVBNM" };
constexpr double keyGap = 6;
constexpr double keyHeight = 42;
constexpr double rowGap = 12;
constexpr double topPadding = 8;

}

RT_DEFINE_CLASS(PreferencesKeyboardView, UIView)
{
    rt::addMethod(cls, UIView::sel_initWithFrame, &PreferencesKeyboardView::initWithFrame);
    rt::addMethod(cls, UIView::sel_layoutSubviews, &PreferencesKeyboardView::layoutSubviews);
    rt::addMethod(cls, sel_keyboardWillShow, &PreferencesKeyboardView::keyboardWillShow);
    rt::addMethod(cls, sel_keyboardWillHide, &PreferencesKeyboardView::keyboardWillHide);
}

PreferencesKeyboardView::PreferencesKeyboardView() = default;
PreferencesKeyboardView::~PreferencesKeyboardView() = default;

rt::Object* PreferencesKeyboardView::initWithFrame(CGRect frame)
{
    // A failed superclass init ends here before any key or observer is set up.
    if (!rt::sendSuper(this, classObject(), UIView::sel_initWithFrame, frame))
        return nullptr;
    setBackgroundColor(UIColor::colorWithRed(0.82, 0.835, 0.859, 1).get());
    // Starts hidden; only a will-show notification reveals it.
    setHidden(true);
    auto addKey = [this](std::string title) {
        auto key = rt::make<UILabel>();
        key->setText(std::move(title));
        key->setTextAlignment(NSTextAlignmentCenter);
        key->setFont(UIFont::systemFontOfSize(20).get());
        key->setBackgroundColor(UIColor::whiteColor());
        key->layer()->setCornerRadius(5);
        key->setClipsToBounds(true);
        addSubview(key.get());
        m_keys.push_back(key);
    };
    for (const char* row : keyRows) {
        for (const char* c = row; *c; ++c)
            addKey(std::string(1, *c));
    }
    addKey("space");
    addKey("done");
    auto* center = NSNotificationCenter::defaultCenter();
    center->addObserver(this, sel_keyboardWillShow, std::string(UIKeyboardWillShowNotification));
    center->addObserver(this, sel_keyboardWillHide, std::string(UIKeyboardWillHideNotification));
    return this;
}

void PreferencesKeyboardView::show()
{
    NSNotificationCenter::defaultCenter()->postNotificationName(UIKeyboardWillShowNotification);
}

void PreferencesKeyboardView::hide()
{
    NSNotificationCenter::defaultCenter()->postNotificationName(UIKeyboardWillHideNotification);
}

void PreferencesKeyboardView::keyboardWillShow()
{
    setHidden(false);
}

void PreferencesKeyboardView::keyboardWillHide()
{
    setHidden(true);
}

void PreferencesKeyboardView::layoutSubviews()
{
    double width = bounds().size.width;
    size_t index = 0;
    double y = topPadding;
    // Key width comes from the longest row, 10 keys with 11 gaps counting both edges; shorter rows
    // reuse it and are centred. At a width of 320, keys are 25.4 wide, and the 9-key row spans
    // 276.6 and starts at x 21.7.
    double keyWidth = (width - keyGap * 11) / 10;
    for (const char* row : keyRows) {
        size_t count = std::char_traits<char>::length(row);
        double rowWidth = double(count) * keyWidth + double(count - 1) * keyGap;
        double x = (width - rowWidth) / 2;
        for (size_t i = 0; i < count; ++i, ++index) {
            m_keys[index]->setFrame(CGRectMake(x, y, keyWidth, keyHeight));
            x += keyWidth + keyGap;
        }
        y += keyHeight + rowGap;
    }
    // The bottom row sits below the three letter rows, at y 8 + 3 × 54 = 170. Done is 2.5 keys
    // wide at the right edge, and space fills the rest with a gap on each side, so at width 320
    // space is 238.5 wide at x 6 and done is 63.5 wide at x 250.5.
    double doneWidth = keyWidth * 2.5;
    m_keys[index++]->setFrame(CGRectMake(keyGap, y, width - 3 * keyGap - doneWidth, keyHeight));
    m_keys[index++]->setFrame(CGRectMake(width - keyGap - doneWidth, y, doneWidth, keyHeight));
}
