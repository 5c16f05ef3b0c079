// SpringBoard's side of `weather-widget`: the lock screen's own weather widget.

#include "sim/springboard/ControlRequests.h"
#include "sim/springboard/WeatherState.h"

namespace sim {

namespace {

const ControlRequestRegistration weatherWidgetRequest { "weather-widget",
    [](const nlohmann::json& request, ControlRequestContext&) {
        auto shown = request.find("shown");
        // shown must be present and a boolean; absence, a number or a string fails.
        if (shown == request.end() || !shown->is_boolean())
            return requestFailed("weather-widget needs shown, true or false");
        // A false answer from the weather state means no lock screen, and fails before running
        // until idle.
        if (!setLockScreenWeatherWidgetShown(shown->get<bool>()))
            return requestFailed("the lock screen is not there");
        runUntilIdle();
        return requestDone();
    } };

}

}
