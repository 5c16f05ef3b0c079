#pragma once

// A title row: its header in a button that fills the row's first line (the
// owner may change the button title's font) and a subtitle below. No action
// is attached to the button.

#include "PRXPreferencesSection.h"

class UIButton;
class UILabel;

class PRXPageLinkView : public PRXPreferencesSection {
    RT_DECLARE_CLASS(PRXPageLinkView)
public:
    static inline const rt::Sel<UIButton*()> sel_button { "button" };

    rt::Object* initWithFrame(CGRect);
    void setHeaderText(std::string);
    void setSubtitleText(std::string);
    std::string headerText() const;
    UIButton* button() const { return m_button.get(); }
    UILabel* subtitleLabel() const { return m_subtitleLabel.get(); }
    void layoutSubviews();

    PRXPageLinkView();
    ~PRXPageLinkView() override;

private:
    rt::Ref<UIButton> m_button;
    rt::Ref<UILabel> m_subtitleLabel;
};
