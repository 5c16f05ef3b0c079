#pragma once

// Selectors performed later on a run loop. The target and the argument are
// retained until the selector has been sent (or the request cancelled). The
// selector is sent with the argument when its method takes one object
// (void(rt::Object*)), else without arguments.

#include "platform/runtime/Object.h"
#include "platform/runtime/Selector.h"

namespace platform {

// On the current thread's run loop (the main one on the main thread).
void performSelectorAfterDelay(rt::Object* target, rt::SEL selector, rt::Object* argument, double delay);
// Cancels every pending request for the target.
void cancelPreviousPerformRequests(rt::Object* target);
// Cancels the pending requests for that target, selector and argument.
void cancelPreviousPerformRequests(rt::Object* target, rt::SEL selector, rt::Object* argument);
// From the main thread with wait, sends at once; otherwise queues the send on
// the main run loop and, with wait, blocks until it has run.
void performSelectorOnMainThread(rt::Object* target, rt::SEL selector, rt::Object* argument, bool waitUntilDone);

// Sends a selector that takes one object argument or none; answers whether
// the target had a method of either form.
bool sendWithOptionalArgument(rt::Object* target, rt::SEL selector, rt::Object* argument);

}
