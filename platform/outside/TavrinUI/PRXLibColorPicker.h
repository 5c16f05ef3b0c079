#pragma once

// A colour row: a title at the left, the colour's text ("#RRGGBB") and a
// swatch of it at the right. The row shows the colour stored under its key,
// or its default when the key is absent or holds text that is not a number
// sign followed by six hexadecimal digits; a chosen colour is stored under
// the key as such a text, in upper case.

#include "PRXPreferencesSection.h"

class UILabel;
class UIView;

class PRXLibColorPicker : public PRXPreferencesSection {
    RT_DECLARE_CLASS(PRXLibColorPicker)
public:
    static inline const rt::Sel<rt::Object*(std::string, std::string, std::string)> sel_initWithKey_identifier_withDefaultHEX { "initWithKey:identifier:withDefaultHEX:" };
    static inline const rt::Sel<std::string()> sel_hexValue { "hexValue" };
    static inline const rt::Sel<bool(std::string)> sel_chooseHexValue { "chooseHexValue:" };

    rt::Object* initWithKeyIdentifierDefault(std::string key, std::string identifier, std::string defaultHex);
    const std::string& identifier() const { return m_identifier; }
    const std::string& specifier() const { return m_key; }
    UILabel* headerLabel() const { return m_headerLabel.get(); }
    // The colour shown, "#RRGGBB".
    const std::string& hexValue() const { return m_hex; }
    // Shows and stores a colour the user chose; false (nothing changes) for
    // text that is not a colour.
    bool chooseHexValue(std::string hex);
    void loadValue();
    void layoutSubviews();

    PRXLibColorPicker();
    ~PRXLibColorPicker() override;

private:
    void showColor();

    std::string m_key;
    std::string m_identifier;
    std::string m_defaultHex;
    std::string m_hex;
    rt::Ref<UILabel> m_headerLabel;
    rt::Ref<UILabel> m_hexLabel;
    rt::Ref<UIView> m_swatch;
};
