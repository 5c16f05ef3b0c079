#pragma once

// SpringBoard's record of the names posted on the cross-process notify
// centre, for the state's `darwin` list: every name this process posts or
// receives, in order, since the supervisor's last command that acted on the
// device (each request carries the supervisor's round; a new round starts a
// new list).

#include <nlohmann/json.hpp>

namespace sim {

// Starts recording; call once, before the product loads.
void startDarwinLog();
// The names recorded in this round, as a JSON array.
nlohmann::json darwinLog();
// A request of round `round` arrived: a new round empties the record. The
// first round a process sees keeps what it posted while starting.
void noteRequestRound(long long round);

}
