#pragma once

// The title block at the top of a pane: a large bold title with a subtitle
// below it, centred, on the list's own background (not a group).

#include "PRXPreferencesSection.h"

class UILabel;

class PRXSectionHeaderView : public PRXPreferencesSection {
    RT_DECLARE_CLASS(PRXSectionHeaderView)
public:
    rt::Object* initWithFrame(CGRect);
    void setHeaderText(std::string);
    void setSubtitleText(std::string);
    UILabel* headerLabel() const { return m_headerLabel.get(); }
    UILabel* subtitleLabel() const { return m_subtitleLabel.get(); }
    void layoutSubviews();

    PRXSectionHeaderView();
    ~PRXSectionHeaderView() override;

private:
    rt::Ref<UILabel> m_headerLabel;
    rt::Ref<UILabel> m_subtitleLabel;
};
