#pragma once

// The Settings app's list controller, the base of every settings pane.
//
// A pane is loaded from its bundle (the Settings app sets `bundle` before
// the pane's view is shown). Its specifiers are the entries of a property
// list of the bundle, read by loadSpecifiersFromPlistName:target: from
// "<bundle>/<name>.plist" (the array under "items"); a subclass caches them
// in the specifier field. A missing or malformed list gives no specifiers.

#include "platform/foundation/Value.h"
#include "platform/uikit/UIView.h"
#include "platform/uikit/UIViewController.h"

#include <optional>
#include <string>

class NSBundle;

class PSListController : public UIViewController {
    RT_DECLARE_CLASS(PSListController)
public:
    static inline const rt::Sel<Array()> sel_specifiers { "specifiers" };
    static inline const rt::Sel<Array(std::string, rt::Object*)> sel_loadSpecifiersFromPlistName_target { "loadSpecifiersFromPlistName:target:" };
    static inline const rt::Sel<NSBundle*()> sel_bundle { "bundle" };
    static inline const rt::Sel<void(NSBundle*)> sel_setBundle { "setBundle:" };

    Array specifiers();
    Array loadSpecifiersFromPlistName(std::string name, rt::Object* target);
    NSBundle* bundle() const { return m_bundle.get(); }
    void setBundle(NSBundle*);

    PSListController();
    ~PSListController() override;

protected:
    // The cached specifier list (the system's _specifiers).
    std::optional<Array> m_specifiers;

private:
    rt::Ref<NSBundle> m_bundle;
};
