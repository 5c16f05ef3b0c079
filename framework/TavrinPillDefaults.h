#pragma once

// The answers most pills give alike, written once.
//
// A pill view controller opts into each with one line in its class
// declaration (after RT_DECLARE_CLASS) that names the reason:
//
//   TAVRIN_PILL_SHOWS_WHILE_LOCKED("the date is on the lock screen anyway");
//   TAVRIN_PILL_IGNORES_ACTIVATION("nothing in this pill reads whether it is shown");
//
// The first answers true to _canShowWhileLocked. The second answers
// didBecomeActive and didResignActive with nothing and never reaches the
// base, so the base's `active` flag stays false for that pill; a pill that
// wants the flag kept writes neither the line nor the overrides.
//
// A pill that recolours its own content with the status bar does so in its
// setDarkModeEnabled: override through tavrin::applyPillDarkMode, which runs
// the base's backdrop switch first and answers the content's colour.

#include "framework/TavrinContentModule.h"
#include "framework/TavrinPillContainer.h"
#include "platform/uikit/UIColor.h"

namespace tavrin {

// The colour of a pill's own text and icons: white over a dark status bar,
// black over a light one.
inline UIColor* pillContentColor(bool darkMode)
{
    return darkMode ? UIColor::whiteColor() : UIColor::blackColor();
}

// For a pill's setDarkModeEnabled: override: switches the backdrop as the
// base does, then answers the colour for the pill's own content.
template<typename Pill>
UIColor* applyPillDarkMode(Pill* pill, bool enabled)
{
    rt::sendSuper(pill, Pill::classObject(), TavrinContentModule::sel_setDarkModeEnabled, enabled);
    return pillContentColor(enabled);
}

}

// Registers an inline member under a selector, the way RT_METHOD registers a
// declared one.
#define TAVRIN_PILL_DEFAULT_METHOD(selector, name)                                                                     \
    static inline ::rt::detail::DeclaredMethod rt_declared_##name                                                      \
    {                                                                                                                  \
        RuntimeSelf::rt_declaredMethods, [](::rt::Class* cls) { ::rt::detail::addDeclaredMethod(cls, selector, &RuntimeSelf::name); } \
    }

#define TAVRIN_PILL_SHOWS_WHILE_LOCKED(why)                                                                            \
    static_assert(sizeof(why) > 1, "say why the pill may show while the device is locked");                            \
    bool canShowWhileLocked() const { return true; }                                                                   \
    TAVRIN_PILL_DEFAULT_METHOD(TavrinPillContainer::sel_canShowWhileLocked, canShowWhileLocked)

#define TAVRIN_PILL_IGNORES_ACTIVATION(why)                                                                            \
    static_assert(sizeof(why) > 1, "say why the pill keeps no active flag");                                           \
    void didBecomeActive() { }                                                                                         \
    void didResignActive() { }                                                                                         \
    TAVRIN_PILL_DEFAULT_METHOD(TavrinContentModule::sel_didBecomeActive, didBecomeActive);                             \
    TAVRIN_PILL_DEFAULT_METHOD(TavrinContentModule::sel_didResignActive, didResignActive)
