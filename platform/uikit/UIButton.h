#pragma once

// Buttons: a control with a title for each state, shown in its title label
// (a subview, centred), and a touch-up-inside event for a tap. The title and
// its colour follow the state: highlighted, disabled and selected fall back
// to the normal title and colour when they have none of their own.

#include "platform/uikit/UIControl.h"

#include <map>
#include <optional>
#include <string>

class UILabel;

enum UIButtonType : long {
    UIButtonTypeCustom = 0,
    UIButtonTypeSystem = 1,
    UIButtonTypeDetailDisclosure = 2,
    UIButtonTypeInfoLight = 3,
    UIButtonTypeInfoDark = 4,
    UIButtonTypeContactAdd = 5,
    UIButtonTypeClose = 7,
};

class UIButton : public UIControl {
    RT_DECLARE_CLASS(UIButton)
public:
    static inline const rt::Sel<rt::Ref<UIButton>(long)> sel_buttonWithType { "buttonWithType:" };
    static inline const rt::Sel<long()> sel_buttonType { "buttonType" };
    static inline const rt::Sel<void(std::optional<std::string>, unsigned long)> sel_setTitle_forState { "setTitle:forState:" };
    static inline const rt::Sel<std::optional<std::string>(unsigned long)> sel_titleForState { "titleForState:" };
    static inline const rt::Sel<std::optional<std::string>()> sel_currentTitle { "currentTitle" };
    static inline const rt::Sel<void(UIColor*, unsigned long)> sel_setTitleColor_forState { "setTitleColor:forState:" };
    static inline const rt::Sel<UIColor*(unsigned long)> sel_titleColorForState { "titleColorForState:" };
    static inline const rt::Sel<UILabel*()> sel_titleLabel { "titleLabel" };

    // A button of the type (custom: white title; system: tinted title that
    // dims while highlighted), with a zero frame.
    static rt::Ref<UIButton> buttonWithType(long type);

    long buttonType() const { return m_type; }
    void setTitle(std::optional<std::string> title, unsigned long state);
    std::optional<std::string> titleForState(unsigned long state) const;
    std::optional<std::string> currentTitle() const { return titleForState(state()); }
    void setTitleColor(UIColor* color, unsigned long state);
    UIColor* titleColorForState(unsigned long state) const;
    // A subview made when the button is initialised (or first asked for);
    // hidden while the button has no title.
    UILabel* titleLabel();

    rt::Object* initWithFrame(CGRect frame);
    void layoutSubviews();
    CGSize sizeThatFits(CGSize) const;

    UIButton();
    ~UIButton() override;

protected:
    void stateDidChange() override;

private:
    void updateTitle();

    long m_type { UIButtonTypeCustom };
    std::map<unsigned long, std::string> m_titles;
    std::map<unsigned long, rt::Ref<UIColor>> m_titleColors;
    rt::Ref<UILabel> m_titleLabel;
};
