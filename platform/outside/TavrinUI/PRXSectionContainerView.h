#pragma once

// One group of rows: a white rounded panel whose rows stand one below the
// other in the order they were inserted, each as tall as its own height and
// as wide as the group, with a hairline between two rows. The group is as
// tall as its rows together.

#include "PRXPreferencesSection.h"

#include <vector>

class PRXSectionContainerView : public UIView {
    RT_DECLARE_CLASS(PRXSectionContainerView)
public:
    static inline const rt::Sel<void(PRXPreferencesSection*)> sel_insertSection { "insertSection:" };

    rt::Object* initWithFrame(CGRect);
    void insertSection(PRXPreferencesSection*);
    const std::vector<rt::Ref<PRXPreferencesSection>>& sections() const { return m_sections; }
    // The sum of the rows' heights.
    double contentHeight() const;
    void layoutSubviews();

    PRXSectionContainerView();
    ~PRXSectionContainerView() override;

private:
    std::vector<rt::Ref<PRXPreferencesSection>> m_sections;
    std::vector<rt::Ref<UIView>> m_separators;
};
