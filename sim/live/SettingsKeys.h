#pragma once

// The product's settings keys as the page offers them: each key of the
// settings file with its type and the readers' default, and the control the
// settings pane gives it (its label, a slider's range, a selection's items),
// in the pane's order.

#include <nlohmann/json.hpp>

namespace sim {

// [{key, label, type, default, control, minimum?, maximum?, items?}]: `type`
// is "boolean", "integer", "real" or "string"; `default` null when readers
// have none; `control` is "switch", "slider", "selection", "color" or "text".
nlohmann::json settingsKeys();

}
