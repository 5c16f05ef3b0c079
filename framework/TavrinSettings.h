#pragma once

// Reading the settings file and the config file.
//
// Every read looks at the settings file afresh: there is no change
// notification, so a change made in the settings pane reaches each reader at
// its next read. The file is parsed again only when it changed
// (platform CachedDictionaryFile.h). A missing,
// unreadable or malformed file reads as an empty dictionary, and every key
// then takes its default from the table in TavrinSettingsKeys.h.
//
// Conversions are the platform's: a boolean, integer, real or string stored
// under any key converts with boolValue/intValue/floatValue, and a number
// stored under a string key reads as its text. A value of a kind that has no
// such conversion (an array, a dictionary, data, a date) reads as the
// default, as if the key were absent.
//
// Readers that pick several keys at one moment read the dictionary once with
// readSettingsDictionary() and look each key up with settingFrom().
//
// Safe to call from any thread; the files are replaced atomically by their
// writers, so a read sees either the old or the new content.

#include "TavrinSettingsKeys.h"

#include "platform/foundation/Value.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace tavrin {

// The whole settings file, read now.
Dictionary readSettingsDictionary();

// The value stored under a key of an already read dictionary, or the key's
// default as a value (null for a key without a default).
Value settingFrom(const Dictionary& settings, std::string_view key);
// A key's default as a value.
Value defaultSetting(std::string_view key);

// One key, read from the file now.
Value readSetting(std::string_view key);
bool readBool(std::string_view key);
int readInt(std::string_view key);
float readFloat(std::string_view key);
// Absent only for a key without a default ("dateFormat") that is not stored.
std::optional<std::string> readString(std::string_view key);

// The stored primary pill; the time pill when the config file, or a string
// under its key, is missing.
std::string readActivePill();
// Stores the primary pill, keeping every other key of the config file. The
// file is replaced atomically: when the write fails the previous file stays
// whole, and false is returned.
bool writeActivePill(const std::string& identifier);
// The same, without waiting for the disk: the file is written and synced on
// the writer's thread (platform WriteBehind.h), and `completion` learns on
// the main queue whether it was stored.
void writeActivePillBehind(const std::string& identifier, std::function<void(bool stored)> completion);

}
