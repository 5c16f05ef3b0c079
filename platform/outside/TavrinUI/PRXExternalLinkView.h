#pragma once

// A tappable row: a title with a subtitle and a chevron at the right, under a
// transparent button that covers the whole row. The owner attaches its action
// to the button (linkButton) and colours the labels. A row alone in its group
// is drawn as an action button: centred, without the chevron.

#include "PRXPreferencesSection.h"

class UIButton;
class UILabel;

class PRXExternalLinkView : public PRXPreferencesSection {
    RT_DECLARE_CLASS(PRXExternalLinkView)
public:
    static inline const rt::Sel<UILabel*()> sel_headerLabel { "headerLabel" };
    static inline const rt::Sel<UILabel*()> sel_subtitleLabel { "subtitleLabel" };
    static inline const rt::Sel<UIButton*()> sel_linkButton { "linkButton" };

    rt::Object* initWithFrame(CGRect);
    UILabel* headerLabel() const { return m_headerLabel.get(); }
    UILabel* subtitleLabel() const { return m_subtitleLabel.get(); }
    UIButton* linkButton() const { return m_linkButton.get(); }
    bool isAloneInItsGroup() const;
    void layoutSubviews();

    PRXExternalLinkView();
    ~PRXExternalLinkView() override;

private:
    rt::Ref<UILabel> m_headerLabel;
    rt::Ref<UILabel> m_subtitleLabel;
    rt::Ref<UILabel> m_chevron;
    rt::Ref<UIButton> m_linkButton;
};
