/*
 * Holds a process-wide atomic write fault that the atomic-write steps query to fail or kill on
 * demand.
 */
#include "WriteFault.h"

#include <atomic>
#include <cerrno>
#include <csignal>

namespace platform {

namespace {

std::atomic<WriteFault>& currentFault()
{
    static std::atomic<WriteFault> fault { WriteFault::None };
    return fault;
}

}

void setWriteFault(WriteFault fault) { currentFault() = fault; }

WriteFault writeFault() { return currentFault(); }

bool writeFaultAllowsWrite()
{
    if (currentFault() != WriteFault::NoSpace)
        return true;
    // The caller sees the failure through errno, as with a real write.
    errno = ENOSPC;
    return false;
}

void writeFaultBeforeRename()
{
    if (currentFault() == WriteFault::KillBeforeRename)
        std::raise(SIGKILL);
}

}
