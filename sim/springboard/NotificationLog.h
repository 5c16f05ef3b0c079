#pragma once

// The product's notifications as SpringBoard's default centre carries them:
// every post whose name begins with "Tavrin" or "EKRS", in the order of
// posting, since the log was last cleared. The log starts afresh whenever a
// control request carries a new round: the supervisor counts one round per
// scenario command that acts on the device.

#include <nlohmann/json.hpp>

namespace sim {

// Starts logging; once, before anything of the product loads.
void startNotificationLog();
void clearNotificationLog();
// Clears the log when `round` differs from the last request's.
void noteNotificationRound(long long round);
// ["name", …]
nlohmann::json postedNotificationNames();
// [{name, object (its class name or null), userInfo}]: the user info as
// JSON, numbers, strings, dates, lists and named images as what they hold,
// any other object as its class name.
nlohmann::json postedNotifications();

}
