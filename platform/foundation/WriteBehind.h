#pragma once

// Property-list writes that the main thread does not wait for.
//
// A tap that changes a stored choice shows its result at once; the file is
// written on a thread of its own, atomically (PropertyList.h), and synced.
// Until then a read of the same file waits for it, so nobody reads the old
// choice back. A later write of a file replaces one of it that has not begun,
// so a crash loses at most the last choice. waitForWritesBehind() returns
// once everything handed over so far is on disk: the device answers its next
// request only after it.
//
// Thread-safe. Completions run on the main queue.

#include "Value.h"

#include <functional>
#include <string_view>

namespace platform {

void writeDictionaryBehind(std::string_view systemPath, Dictionary, std::function<void(bool written)> completion = {});
void waitForWritesBehind();
// True while a write handed over has not finished.
bool writesBehindPending();

}
