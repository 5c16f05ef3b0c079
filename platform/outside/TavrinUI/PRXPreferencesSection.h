#pragma once

// The base of every settings row: a view with a height of its own, which the
// group that holds it (PRXSectionContainerView) gives it, at the full width
// of the group. Subclasses add their controls as subviews of the row.
//
// Rows that edit a settings key name it by two strings, the domain whose file
// holds it (identifier) and the key (specifier); the selectors for them are
// declared here, once, for every such row. loadValue shows the stored value.

#include "platform/outside/TavrinModuleMetadata.h"
#include "platform/uikit/UIView.h"

#include <string>

class PRXPreferencesSection : public UIView {
    RT_DECLARE_CLASS(PRXPreferencesSection)
public:
    static inline const rt::Sel<long()> sel_height { "height" };
    static inline const rt::Sel<void(long)> sel_setHeight { "setHeight:" };
    static inline const rt::Sel<void()> sel_loadValue { "loadValue" };
    // Keyed rows.
    static inline const auto& sel_identifier = TavrinModuleMetadata::sel_identifier;
    static inline const rt::Sel<void(std::string)> sel_setIdentifier { "setIdentifier:" };
    static inline const rt::Sel<std::string()> sel_specifier { "specifier" };
    static inline const rt::Sel<void(std::string)> sel_setSpecifier { "setSpecifier:" };
    // Titled rows.
    static inline const rt::Sel<void(std::string)> sel_setHeaderText { "setHeaderText:" };
    static inline const rt::Sel<void(std::string)> sel_setSubtitleText { "setSubtitleText:" };

    rt::Object* initWithFrame(CGRect);
    long height() const { return m_height; }
    // Negative heights read as 0; the group lays itself out again.
    void setHeight(long);

    PRXPreferencesSection();
    ~PRXPreferencesSection() override;

private:
    long m_height { 44 };
};
