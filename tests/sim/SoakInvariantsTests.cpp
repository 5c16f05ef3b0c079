/*
 * Tests checkInvariants, which takes a device state as JSON and a SoakHistory of recent events and
 * answers each rule the state breaks as a message, with an empty list when all hold. Every test
 * starts from the same healthy state and history; a case changes one thing and looks for a phrase
 * in the first message only. The rules shown cover which pill holds the place and for how long, a
 * single pill in the container, frames inside the screen, and when the pill may be hidden or
 * faded.
 */
#include "sim/soak/SoakInvariants.h"

#include <gtest/gtest.h>

#include <functional>

using nlohmann::json;
using sim::soak::checkInvariants;
using sim::soak::SoakHistory;

namespace {

// Equal to the state's "time", so the history's times read as seconds before the state.
constexpr double now = 1000;

// A settled device showing the date pill, the volume pill holding the place
// one second after a press.
json healthyState()
{
    return json::parse(R"({
        "time": 1000,
        "screen": {"width": 390, "height": 844, "scale": 3},
        "modules": ["com.hollowmere.Tavrin.TimePill", "com.hollowmere.Tavrin.DatePill", "com.hollowmere.Tavrin.VolumePill"],
        "config": {"activePill": "com.hollowmere.Tavrin.DatePill"},
        "springboard": {"locked": false},
        "container": {
            "primary": "com.hollowmere.Tavrin.DatePill",
            "temporary": "com.hollowmere.Tavrin.VolumePill",
            "active": "com.hollowmere.Tavrin.VolumePill",
            "editing": false, "presentingPlatter": false,
            "view": {"frame": [0, 0, 390, 50], "hidden": false, "rotation": 0},
            "containerView": {"frame": [13.667, 3.667, 72, 31.333], "hidden": false, "alpha": 1, "scale": 1},
            "pills": ["com.hollowmere.Tavrin.VolumePill"],
            "candidates": []
        },
        "pill": {"identifier": "com.hollowmere.Tavrin.VolumePill"},
        "platter": null
    })");
}

SoakHistory healthyHistory()
{
    SoakHistory history;
    // The volume pill's event was 1 s ago and it may hold the place for 2 s, so its temporary
    // place is still due.
    history.lastEvent["com.hollowmere.Tavrin.VolumePill"] = now - 1;
    history.holdSeconds["com.hollowmere.Tavrin.VolumePill"] = 2;
    history.lastVisibilityEvent = now - 1;
    return history;
}

TEST(SoakInvariants, ASettledDeviceHoldsThemAll)
{
    EXPECT_EQ(checkInvariants(healthyState(), healthyHistory()), std::vector<std::string> {});
}

// Each case breaks the healthy device in one way; the report names it.
TEST(SoakInvariants, EachBrokenRuleIsReported)
{
    struct Case {
        const char* name;
        std::function<void(json&, SoakHistory&)> breakIt;
        const char* report;
    };
    // Worked numbers: x −1 lies left of 0; the pill view's 350 + 61.667 = 411.667 and the
    // platter's 8 + 400 = 408 pass the width of 390; y 830 + 31.333 = 861.333 passes the height of
    // 844; an event 3 s back outstays the hold of 2.
    const Case cases[] = {
        { "active is not the temporary", [](json& s, SoakHistory&) { s["container"]["active"] = "com.hollowmere.Tavrin.DatePill"; },
            "neither the temporary" },
        { "two pills in the container",
            [](json& s, SoakHistory&) { s["container"]["pills"].push_back("com.hollowmere.Tavrin.DatePill"); }, "holds 2 pills" },
        { "an empty container for a loaded pill", [](json& s, SoakHistory&) { s["container"]["pills"] = json::array(); },
            "container is empty" },
        { "the temporary pill outstays its timer", [](json&, SoakHistory& h) { h.lastEvent["com.hollowmere.Tavrin.VolumePill"] = now - 3; },
            "still holds the place" },
        { "a temporary pill nothing asked for", [](json&, SoakHistory& h) { h.lastEvent.clear(); }, "no event asked for" },
        { "a restart that kept a temporary pill", [](json&, SoakHistory& h) {
                h.restarted = true;
                h.lastEvent.clear();
            },
            "no event asked for" },
        { "a restart that lost the stored choice",
            [](json& s, SoakHistory& h) {
                // After a restart the device shows the date pill alone with an empty config; the
                // expected report names the time pill as the file's choice.
                h.restarted = true;
                s["container"]["temporary"] = nullptr;
                s["container"]["active"] = "com.hollowmere.Tavrin.DatePill";
                s["container"]["pills"] = { "com.hollowmere.Tavrin.DatePill" };
                s["pill"]["identifier"] = "com.hollowmere.Tavrin.DatePill";
                s["config"] = json::object();
            },
            "config file holds \"com.hollowmere.Tavrin.TimePill\"" },
        { "the pill off the left edge", [](json& s, SoakHistory&) { s["container"]["containerView"]["frame"][0] = -1; },
            "leaves the screen" },
        { "the pill's view past the right edge", [](json& s, SoakHistory&) { s["pill"]["frame"] = { 350, 8.667, 61.667, 21.333 }; },
            "the pill [" },
        { "the pill below the screen", [](json& s, SoakHistory&) { s["container"]["containerView"]["frame"][1] = 830; },
            "leaves the screen" },
        { "the platter wider than the screen", [](json& s, SoakHistory&) { s["platter"] = { { "frame", { 8, 38, 400, 100 } } }; },
            "the platter" },
        { "hidden while unlocked", [](json& s, SoakHistory&) { s["container"]["containerView"]["hidden"] = true; }, "the pill is hidden" },
        { "hidden while locked with enableLS on",
            [](json& s, SoakHistory&) {
                // healthyHistory leaves enableLockScreen untouched, and hiding while locked is
                // still reported here, so it starts on.
                s["springboard"]["locked"] = true;
                s["container"]["containerView"]["hidden"] = true;
            },
            "the pill is hidden" },
        { "faded out", [](json& s, SoakHistory&) { s["container"]["containerView"]["alpha"] = 0; }, "faded" },
    };
    for (const auto& c : cases) {
        // Fresh copies each time, so one case's break never carries into the next.
        json state = healthyState();
        SoakHistory history = healthyHistory();
        c.breakIt(state, history);
        auto broken = checkInvariants(state, history);
        // ASSERT stops before front() is read from an empty list.
        ASSERT_FALSE(broken.empty()) << c.name;
        EXPECT_NE(broken.front().find(c.report), std::string::npos) << c.name << ": " << broken.front();
    }
}

// The hiding rules may hide the pill: locked with "enableLS" off, and in the
// moments after an event before the delayed check has run.
TEST(SoakInvariants, HidingIsAllowedWhereTheRulesHide)
{
    json state = healthyState();
    state["container"]["containerView"]["hidden"] = true;
    state["springboard"]["locked"] = true;
    SoakHistory history = healthyHistory();
    history.enableLockScreen = false;
    EXPECT_EQ(checkInvariants(state, history), std::vector<std::string> {});

    state["springboard"]["locked"] = false;
    history.enableLockScreen = true;
    // 0.3 s after a visibility event the delayed check has not yet run, so a hidden pill passes
    // even while unlocked.
    history.lastVisibilityEvent = now - 0.3;
    EXPECT_EQ(checkInvariants(state, history), std::vector<std::string> {});
}

}
