#pragma once

// The product's notifications as SpringBoard's default centre carries them:
// every post whose name begins with "Tavrin" or "EKRS", in the order of
// posting, since the supervisor's last command that acted on the device
// (each request carries the supervisor's round; a new round starts a new
// log, and the first round a process sees keeps what it posted while starting).

#include <nlohmann/json.hpp>

namespace sim {

// Starts logging; once, before anything of the product loads.
void startNotificationLog();
void clearNotificationLog();
// A request of round `round` arrived.
void noteNotificationRound(long long round);
// ["name", …]
nlohmann::json postedNotificationNames();
// [{name, object (its class name or null), userInfo}]
nlohmann::json postedNotifications();

}
