#pragma once

// What must hold of a device after every event of a soak, judged from the
// state the scenario runner reports (docs/SCENARIOS.md) and from what the
// soak itself did to the device: the one active pill, a temporary pill only
// while its module's timer can still be running, the container's views on
// the screen, and the pill showing wherever the hiding rules let it.

#include <nlohmann/json.hpp>

#include <map>
#include <string>
#include <vector>

namespace sim::soak {

// What the soak remembers of its own events, for the checks that need more
// than the state: when each event module was last given something to show,
// how long it holds the place, and the device's situation for the hiding rules.
struct SoakHistory {
    // Module identifier -> device time of the last event that may have
    // (re)started its give-back timer, and the seconds that timer runs.
    std::map<std::string, double> lastEvent;
    std::map<std::string, double> holdSeconds;
    // Device time of the last event after which the visibility rules run
    // (0.5 s later) or the selection mode closes (0.2 s later).
    double lastVisibilityEvent { 0 };
    // "enableLS" as the rules read it at their last run.
    bool enableLockScreen { true };
    // A restart or a kill happened just before this state was taken (the
    // soak then forgets the events before it: a new process holds nothing).
    bool restarted { false };
};

// Seconds the device needs after an event for its animations and delayed
// checks to settle; a state taken earlier is not judged on visibility.
inline constexpr double settleSeconds = 0.75;
// Slack on a module's give-back time: its timer starts with the event's
// animation, and the clock moves in the steps the soak takes.
inline constexpr double holdSlackSeconds = 0.5;

// The broken invariants of `state` (empty when all hold), each a sentence.
std::vector<std::string> checkInvariants(const nlohmann::json& state, const SoakHistory&);

}
