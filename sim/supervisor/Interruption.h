#pragma once

// SIGINT, SIGTERM and SIGHUP to the supervisor: the signal is recorded, the
// request being waited for ends, and the runner stops at once, killing
// SpringBoard and removing the device's folder; the program then ends by the
// same signal. SpringBoard also dies with the supervisor when the
// supervisor is killed outright (SpringBoardProcess sets its parent-death
// signal).

namespace sim {

void installInterruptionHandlers();
// The signal that asked the supervisor to stop, or 0.
int interruptingSignal();

}
