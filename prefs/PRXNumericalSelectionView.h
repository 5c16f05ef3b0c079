#pragma once

// A segmented selection row: one segment per item, storing the index of the
// chosen item as a number under its key.
//
// A stored index outside the items (negative, or past the last item) shows
// no segment selected; a stored value that is not a number keeps the
// default index.

#include "platform/outside/TavrinUI/PRXPreferencesSection.h"

#include <string>
#include <vector>

class UISegmentedControl;

class PRXNumericalSelectionView : public PRXPreferencesSection {
    RT_DECLARE_CLASS(PRXNumericalSelectionView)
public:
    static inline const rt::Sel<rt::Object*(std::vector<std::string>)> sel_initWithItemArray { "initWithItemArray:" };
    static inline const rt::Sel<UISegmentedControl*()> sel_segmentedControl { "segmentedControl" };
    static inline const rt::Sel<void(UISegmentedControl*)> sel_setSegmentedControl { "setSegmentedControl:" };
    static inline const rt::Sel<void(UISegmentedControl*)> sel_segmentedControlAction { "segmentedControl:" };
    static inline const rt::Sel<void(std::string, std::string, int)> sel_changePreferencesForSpecificer_viaIdentifier_withValue { "changePreferencesForSpecificer:viaIdentifier:withValue:" };

    rt::Object* initWithItemArray(std::vector<std::string> items);
    UISegmentedControl* segmentedControl() const { return m_segmentedControl.get(); }
    void setSegmentedControl(UISegmentedControl*);
    const std::string& specifier() const { return m_specifier; }
    void setSpecifier(std::string specifier) { m_specifier = std::move(specifier); }
    const std::string& identifier() const { return m_identifier; }
    void setIdentifier(std::string identifier) { m_identifier = std::move(identifier); }

    void segmentedControlChanged(UISegmentedControl*);
    void changePreferences(std::string key, std::string domain, int value);
    void loadValue();
    void layoutSubviews();

    PRXNumericalSelectionView();
    ~PRXNumericalSelectionView() override;

private:
    rt::Ref<UISegmentedControl> m_segmentedControl;
    std::string m_specifier;
    std::string m_identifier;
};
