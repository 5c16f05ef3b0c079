#pragma once

// The product's notifications as SpringBoard's default centre carries them:
// every post whose name begins with "Tavrin" or "EKRS", in the order of
// posting, since the log was last cleared. The supervisor clears it at the
// start of each scenario command that acts on the device.

#include <nlohmann/json.hpp>

namespace sim {

// Starts logging; once, before anything of the product loads.
void startNotificationLog();
void clearNotificationLog();
// ["name", …]
nlohmann::json postedNotificationNames();
// [{name, object (its class name or null), userInfo}]
nlohmann::json postedNotifications();

}
