#pragma once

// A text entry row: a bold title at the left and a text field over the right
// half. The field's text is stored under the row's key when editing ends
// (the return key ends it), not on every keystroke; an emptied field stores
// an empty string.

#include "platform/foundation/Value.h"
#include "platform/outside/TavrinUI/PRXPreferencesSection.h"

#include <string>

class UILabel;
class UITextField;

class PRXTextEntryView : public PRXPreferencesSection {
    RT_DECLARE_CLASS(PRXTextEntryView)
public:
    static inline const rt::Sel<rt::Object*(std::string, std::string, std::string, std::string)> sel_initWithSpecifier_andIdentifier_andTitle_andExample { "initWithSpecifier:andIdentifier:andTitle:andExample:" };
    static inline const rt::Sel<UITextField*()> sel_textField { "textField" };
    static inline const rt::Sel<void(Value)> sel_saveValueWith { "saveValue:" };
    static inline const rt::Sel<void()> sel_saveValue { "saveValue" };

    rt::Object* initWithSpecifierIdentifierTitleExample(std::string key, std::string domain, std::string title, std::string example);
    UILabel* titleLabel() const { return m_titleLabel.get(); }
    UITextField* textField() const { return m_textField.get(); }
    const std::string& specifier() const { return m_specifier; }
    void setSpecifier(std::string specifier) { m_specifier = std::move(specifier); }
    const std::string& identifier() const { return m_identifier; }
    void setIdentifier(std::string identifier) { m_identifier = std::move(identifier); }

    // A null value removes the key.
    void saveValueWith(Value);
    void saveValue();
    void loadValue();
    void textFieldDidEndEditing(UITextField*);
    bool textFieldShouldReturn(UITextField*);
    void layoutSubviews();

    PRXTextEntryView();
    ~PRXTextEntryView() override;

private:
    rt::Ref<UILabel> m_titleLabel;
    rt::Ref<UITextField> m_textField;
    std::string m_specifier;
    std::string m_identifier;
};
