#pragma once

// Questions the host asks of SpringBoard's private classes. The classes are
// found by name at run time; on a system without one, every answer reads
// false, zero or nil.

#include "platform/runtime/NSObject.h"
#include "platform/uikit/UIApplication.h"

#include <optional>
#include <string>

namespace tavrin::springboard {

// SpringBoard's application object ("SpringBoard" sharedApplication).
rt::Ref<rt::Object> application();
UIInterfaceOrientation activeInterfaceOrientation();
// "SBLockScreenManager" sharedInstance isUILocked.
bool isUILocked();
// Whether the lock-screen cover has been pushed off the top of the screen.
bool isCoverSheetPushedAway();
bool isShowingHomescreen();
// The bundle identifier of the front-most application, if any.
std::optional<std::string> frontMostApplicationBundleIdentifier();

}
