#pragma once

// The main queue: blocks that run on the main run loop as work items of
// their own (never inline in the caller), in time order, then in the order
// they were submitted. Thread-safe: a block handed over from another thread
// wakes the main run loop.

#include "PerformSelector.h"

#include <functional>

namespace platform::dispatch {

void async(std::function<void()>);
// Negative delays count as zero.
void after(double delaySeconds, std::function<void()>);
bool isMainThread();

}
