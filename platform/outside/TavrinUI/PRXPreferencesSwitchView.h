#pragma once

// A switch row: a title with a subtitle below it at the left, a switch at the
// right. It shows the stored boolean of its key, or its default when the key
// is absent or holds nothing a boolean can be read from, and stores every
// change of the switch under its key.
//
// setValue: sets the default; it takes the number signature of "setValue:"
// that every class shares, any value other than 0 being on.

#include "PRXPreferencesSection.h"

class UILabel;
class UISwitch;

class PRXPreferencesSwitchView : public PRXPreferencesSection {
    RT_DECLARE_CLASS(PRXPreferencesSwitchView)
public:
    rt::Object* initWithFrame(CGRect);
    const std::string& identifier() const { return m_identifier; }
    void setIdentifier(std::string identifier) { m_identifier = std::move(identifier); }
    const std::string& specifier() const { return m_specifier; }
    void setSpecifier(std::string specifier) { m_specifier = std::move(specifier); }
    void setValue(float);
    void setHeaderText(std::string);
    void setSubtitleText(std::string);
    void loadValue();

    UILabel* headerLabel() const { return m_headerLabel.get(); }
    UILabel* subtitleLabel() const { return m_subtitleLabel.get(); }
    UISwitch* control() const { return m_switch.get(); }
    // Turns the switch as a tap would, storing the change.
    void setOnByUser(bool on);

    void layoutSubviews();

    PRXPreferencesSwitchView();
    ~PRXPreferencesSwitchView() override;

private:
    void switchChanged();

    std::string m_identifier;
    std::string m_specifier;
    bool m_defaultValue { false };
    rt::Ref<UILabel> m_headerLabel;
    rt::Ref<UILabel> m_subtitleLabel;
    rt::Ref<UISwitch> m_switch;
};
