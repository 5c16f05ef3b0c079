#pragma once

// Property-list files.
//
// Reads take XML and binary property lists (libplist) and never fail loudly:
// a missing, unreadable, oversized, malformed or hostile file reads as
// nothing (readPropertyList) or as an empty dictionary (readDictionary).
// Writes produce XML and are atomic: the new content goes to a temporary file
// in the same folder, is flushed to disk and renamed over the old file, so a
// reader sees the old or the new file whole, and a failed write leaves the
// old file as it was.
//
// Paths are system paths, mapped under the device root (DeviceRoot.h); a
// refused path reads as nothing and cannot be written. The *AtHostPath
// variants take paths of the machine itself, for tools and tests.
//
// Thread-safe. Numbers are read and written in the "C" locale whatever the
// process locale is.

#include "Value.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// Files above this size are refused without being read.
constexpr size_t maximumPropertyListSize = 16 * 1024 * 1024;

std::optional<Value> readPropertyList(std::string_view systemPath);
Dictionary readDictionary(std::string_view systemPath);
bool writeDictionary(std::string_view systemPath, const Dictionary&);
bool writePropertyList(std::string_view systemPath, const Value&);

std::optional<Value> readPropertyListAtHostPath(const std::string& hostPath);
Dictionary readDictionaryAtHostPath(const std::string& hostPath);
bool writeDictionaryAtHostPath(const std::string& hostPath, const Dictionary&);
bool writePropertyListAtHostPath(const std::string& hostPath, const Value&);

// Reads and parses a file opened for reading, and closes it; nullopt as
// readPropertyList gives it.
std::optional<Value> readPropertyListFromDescriptor(int fd);

// Parses property-list bytes (XML or binary); nullopt when they are not one.
std::optional<Value> parsePropertyList(const char* bytes, size_t length);
// The XML form of a value; nullopt for a value a property list cannot hold
// (null at the root). Nulls and objects other than numbers and strings
// inside containers are left out.
std::optional<std::string> serializePropertyList(const Value&);

}
