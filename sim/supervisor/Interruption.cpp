/*
 * Records in a sig_atomic_t which of SIGINT, SIGTERM or SIGHUP last arrived; handlers go in
 * without SA_RESTART, so a blocked call fails with EINTR and callers poll interruptingSignal().
 */
#include "sim/supervisor/Interruption.h"

#include <csignal>
#include <initializer_list>

namespace sim {

namespace {

volatile std::sig_atomic_t s_signal = 0;

void record(int signal)
{
    s_signal = signal;
}

}

void installInterruptionHandlers()
{
    struct sigaction action {};
    action.sa_handler = record;
    sigemptyset(&action.sa_mask);
    // No SA_RESTART: a wait for SpringBoard's answer ends with EINTR.
    action.sa_flags = 0;
    for (int signal : { SIGINT, SIGTERM, SIGHUP })
        sigaction(signal, &action, nullptr);
}

int interruptingSignal()
{
    return s_signal;
}

}
