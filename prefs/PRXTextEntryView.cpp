/*
 * Builds and runs a preference row that holds a title label and a text field, and keeps the
 * field's text in the preference store under the row's domain (identifier) and key (specifier).
 * The init method creates both subviews, makes the row the field's delegate and sets the row's
 * height. layoutSubviews then places both subviews from that height and the row's width. loadValue
 * reads the stored string into the field, and the end of editing writes the field's text back
 * through the saveValue: message, so init has to run before either of them.
 */
#include "PRXTextEntryView.h"

#include "platform/outside/TavrinUI/PRXPreferencesStore.h"
#include "platform/uikit/UIButton.h"
#include "platform/uikit/UIColor.h"
#include "platform/uikit/UIFont.h"
#include "platform/uikit/UILabel.h"
#include "platform/uikit/UITextField.h"

namespace {

constexpr long rowHeight = 35;
constexpr double titleFontSize = 18;
constexpr double fieldFontSize = 15;
constexpr double titleLeft = 11;
constexpr double fieldTop = 5;
constexpr double fieldRightMargin = 11;
// The field's frame until the first layout.
constexpr CGRect initialFieldFrame { { 10, 200 }, { 300, 40 } };

// The platform's coded values for the field's traits.
constexpr long autocorrectionTypeNo = 1;
constexpr long keyboardTypeDefault = 0;
constexpr long returnKeyTypeDone = 9;
constexpr long clearButtonWhileEditing = 1;
constexpr long contentVerticalAlignmentCenter = 0;

}

using Self = PRXTextEntryView;

// Each selector is bound to its member. The specifier and identifier getters go through lambdas
// whose deduced return type drops the reference, so callers of those selectors get the strings by
// value.
RT_DEFINE_CLASS(PRXTextEntryView, PRXPreferencesSection)
{
    rt::addMethod(cls, sel_initWithSpecifier_andIdentifier_andTitle_andExample, &Self::initWithSpecifierIdentifierTitleExample);
    rt::addMethod(cls, UIButton::sel_titleLabel, &Self::titleLabel);
    rt::addMethod(cls, sel_textField, &Self::textField);
    rt::addMethod(cls, sel_specifier, [](rt::Object* self, rt::SEL) { return static_cast<Self*>(self)->specifier(); });
    rt::addMethod(cls, sel_setSpecifier, &Self::setSpecifier);
    rt::addMethod(cls, sel_identifier, [](rt::Object* self, rt::SEL) { return static_cast<Self*>(self)->identifier(); });
    rt::addMethod(cls, sel_setIdentifier, &Self::setIdentifier);
    rt::addMethod(cls, sel_saveValueWith, &Self::saveValueWith);
    rt::addMethod(cls, sel_saveValue, &Self::saveValue);
    rt::addMethod(cls, sel_loadValue, &Self::loadValue);
    // Answered because init makes the row its field's delegate; the field sends these two when
    // editing ends and when the return key is pressed.
    rt::addMethod(cls, UITextField::sel_textFieldDidEndEditing, &Self::textFieldDidEndEditing);
    rt::addMethod(cls, UITextField::sel_textFieldShouldReturn, &Self::textFieldShouldReturn);
    rt::addMethod(cls, UIView::sel_layoutSubviews, &Self::layoutSubviews);
}

PRXTextEntryView::PRXTextEntryView() = default;
PRXTextEntryView::~PRXTextEntryView() = default;

// Runs the inherited init first and, when that yields null, returns null before any subview is
// built.
rt::Object* PRXTextEntryView::initWithSpecifierIdentifierTitleExample(std::string key, std::string domain, std::string title, std::string example)
{
    if (!rt::send(this, NSObject::sel_init))
        return nullptr;

    m_titleLabel = rt::make<UILabel>();
    rt::send(m_titleLabel.get(), UILabel::sel_setText, std::move(title));
    rt::send(m_titleLabel.get(), UILabel::sel_setTextAlignment, NSTextAlignmentLeft);
    rt::send(m_titleLabel.get(), UILabel::sel_setFont, UIFont::boldSystemFontOfSize(titleFontSize).get());
    rt::send(this, UIView::sel_addSubview, static_cast<UIView*>(m_titleLabel.get()));

    m_textField = createWithFrame<UITextField>(initialFieldFrame);
    UITextField* field = m_textField.get();
    rt::send(field, UITextField::sel_setBorderStyle, long(UITextBorderStyleRoundedRect));
    rt::send(field, UITextField::sel_setFont, UIFont::systemFontOfSize(fieldFontSize).get());
    rt::send(field, UITextField::sel_setPlaceholder, std::optional<std::string>(std::move(example)));
    rt::send(field, UITextField::sel_setAutocorrectionType, autocorrectionTypeNo);
    rt::send(field, UITextField::sel_setKeyboardType, keyboardTypeDefault);
    rt::send(field, UITextField::sel_setReturnKeyType, returnKeyTypeDone);
    rt::send(field, UITextField::sel_setClearButtonMode, clearButtonWhileEditing);
    rt::send(field, UIControl::sel_setContentVerticalAlignment, contentVerticalAlignmentCenter);
    // Without this the two delegate methods would not reach this row, and edits would not be
    // written.
    rt::send(field, UITextField::sel_setDelegate, static_cast<rt::Object*>(this));
    rt::send(this, UIView::sel_addSubview, static_cast<UIView*>(field));

    m_specifier = std::move(key);
    m_identifier = std::move(domain);
    // layoutSubviews sizes both subviews from this height: with 35, the title spans 0 to 35 and
    // the field 5 to 30, leaving 5 points above and below it.
    rt::send(this, sel_setHeight, rowHeight);
    return this;
}

void PRXTextEntryView::saveValueWith(Value value)
{
    prx::writePreference(m_identifier, m_specifier, value);
}

void PRXTextEntryView::saveValue()
{
    // Sent as the saveValue: message rather than called directly, so whatever implementation the
    // class answers for that selector does the writing.
    rt::send(this, sel_saveValueWith, Value(rt::send(m_textField.get(), UITextField::sel_text)));
}

void PRXTextEntryView::loadValue()
{
    Dictionary preferences = prx::readPreferences(m_identifier);
    // When the key holds nothing stringFrom turns into a string, the field keeps its current text,
    // which right after init is empty with the example showing as placeholder.
    if (auto text = prx::stringFrom(platform::valueForKey(preferences, m_specifier)))
        rt::send(m_textField.get(), UITextField::sel_setText, *text);
}

void PRXTextEntryView::textFieldDidEndEditing(UITextField* field)
{
    rt::send(this, sel_saveValueWith, Value(rt::send(field, UITextField::sel_text)));
}

bool PRXTextEntryView::textFieldShouldReturn(UITextField* field)
{
    // Giving up first responder ends editing, and with it comes the save in
    // textFieldDidEndEditing.
    rt::send(field, UIResponder::sel_resignFirstResponder);
    return true;
}

void PRXTextEntryView::layoutSubviews()
{
    CGRect frame = rt::send(this, UIView::sel_frame);
    long h = height();
    rt::send(m_titleLabel.get(), UIView::sel_sizeToFit);
    CGRect title = rt::send(m_titleLabel.get(), UIView::sel_frame);
    // The title keeps its fitted width but takes the full row height, starting 11 points in.
    rt::send(m_titleLabel.get(), UIView::sel_setFrame, CGRectMake(titleLeft, 0, title.size.width, double(h)));
    double w = frame.size.width;
    // The field covers the right half less an 11-point margin: on a 390-wide row it starts at 195,
    // is 184 wide and 25 high.
    rt::send(m_textField.get(), UIView::sel_setFrame, CGRectMake(w / 2, fieldTop, w / 2 - fieldRightMargin, double(h - 10)));
}
