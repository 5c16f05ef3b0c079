#pragma once

// Where the rows of a settings pane keep their values.
//
// Every row names a preferences domain (its identifier) and a key (its
// specifier). The domain's values live in the property list
// "/var/jb/vmo/Library/Preferences/<identifier>.plist", a dictionary. A row
// reads the whole file when it loads its value, and stores a change by
// reading the whole file again, setting its one key and writing the whole
// dictionary back atomically, so every other key stays as it was. A missing
// or unreadable file reads as empty; the next change then writes a new file
// holding the changed key.
//
// An identifier that is empty or could name a file elsewhere ("/", "..") has
// no file: reads answer empty and writes fail.
//
// The readers below turn a stored value into what a row shows by the same
// rules as every reader of the settings file, so a row shows what the
// product uses: booleans, numbers and strings convert with boolValue,
// intValue and floatValue ("1" is true and 1, "x" is false and 0). A value
// of a kind without those conversions (an array, a dictionary, data, a date)
// answers nothing, and the row shows its default, as the product uses its own.

#include "platform/foundation/Value.h"

#include <optional>
#include <string>

namespace prx {

std::optional<std::string> preferencesPath(const std::string& identifier);
Dictionary readPreferences(const std::string& identifier);
// Sets (or with a null value removes) one key; false when the file could not
// be written, in which case the previous file stays whole.
bool writePreference(const std::string& identifier, const std::string& key, const Value& value);

std::optional<bool> booleanFrom(const Value&);
std::optional<int> integerFrom(const Value&);
std::optional<float> realFrom(const Value&);
// Strings as stored, numbers as their text.
std::optional<std::string> stringFrom(const Value&);

// "#RRGGBB" in upper case from "#RRGGBB" or "#rrggbb"; nothing for any other text.
std::optional<std::string> normalizedHexColor(const std::string&);

}
