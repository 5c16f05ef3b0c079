#include "Respring.h"

#include "platform/foundation/Spawn.h"

// The restart program's path and argument vector, and the wait's options,
// are the system's own.
int respringDevice(void)
{
    return platform::spawnAndWait("/var/bin/sbreload", { "sbreload" }, platform::WaitExited);
}
