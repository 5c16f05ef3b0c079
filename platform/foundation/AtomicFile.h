#pragma once

// The one way a file is replaced whole, by the device's own writers (property
// lists, the event store's calendars, SpringBoard's records) and by the
// simulator's (the device root's files, recordings, reports).
//
// The bytes go into a temporary file ".NAME.XXXXXX" in the target's folder
// (a dot name: no reader of a folder takes it for one of its files), which is
// then renamed over the target, so a reader sees the old file or the new one
// and a full disk leaves the old one as it was. The rename replaces what
// stands at the path, a symbolic link included: nothing is written through a
// link. The test seam of WriteFault.h is consulted on the way.

#include <string>
#include <string_view>
#include <sys/types.h>

namespace platform {

enum class AtomicSync {
    None,            // renamed only: the file need not outlive a crash of the machine
    File,            // the file is flushed to disk before the rename
    FileAndFolder,   // and the folder after it, so the rename itself is kept
};

struct AtomicWrite {
    mode_t mode { 0644 };
    AtomicSync sync { AtomicSync::None };
    // Whether the folders above the file are made when missing (mode 0755).
    bool createFolders { true };
};

// 0 when the file was replaced, or the errno of the step that failed; the
// temporary file is gone either way and the old file untouched on failure.
int writeFileAtomically(const std::string& hostPath, std::string_view bytes, const AtomicWrite& = {});

}
