#pragma once

// A seam for tests of failed writes. The platform's atomic file writes (the
// property lists of the settings, the config and the blacklist; the event
// store's calendars) write a temporary file beside the target and rename it
// over the target. A test sets a fault here to make those writes fail as on
// a full disk, or to kill the process between the write and the rename, and
// then checks that the old file stayed whole. Nothing but tests sets it; it
// is process-wide and read on whichever thread writes.

namespace platform {

enum class WriteFault {
    None,
    NoSpace,            // writing the temporary file fails with ENOSPC
    KillBeforeRename,   // the process dies of SIGKILL with the temporary file written, before the rename
};

void setWriteFault(WriteFault);
WriteFault writeFault();

// The steps of an atomic write consult the seam: before the bytes are
// written (false, with errno ENOSPC, when they must not be), and once the
// temporary file is complete, before it is renamed.
bool writeFaultAllowsWrite();
void writeFaultBeforeRename();

}
