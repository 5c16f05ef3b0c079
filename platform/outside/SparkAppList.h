#pragma once

// The app-list library's store of application lists.
//
// A list is named by an identifier (a preferences domain such as
// "com.hollowmere.tavrinprefs.blacklist") and a key within it ("Disabled
// Apps"). The lists of one identifier live in the property list
// "/var/jb/vmo/Library/Preferences/<identifier>.plist", a dictionary from key
// to an array of bundle identifiers. Every query reads the file afresh, so a
// change made in one process is seen by the next query in another; writes
// replace the file atomically and keep the other keys.
//
// An identifier that is empty or could name another folder ("/", "..") has
// no list: queries answer empty and writes fail.

#include "platform/runtime/NSObject.h"

#include <optional>
#include <string>
#include <vector>

class SparkAppList : public NSObject {
    RT_DECLARE_CLASS(SparkAppList)
public:
    // Class methods.
    static inline const rt::Sel<bool(std::string, std::string, std::string)> sel_doesIdentifier_andKey_containBundleIdentifier { "doesIdentifier:andKey:containBundleIdentifier:" };
    static inline const rt::Sel<std::vector<std::string>(std::string, std::string)> sel_getAppListForIdentifier_andKey { "getAppListForIdentifier:andKey:" };
    static inline const rt::Sel<bool(std::vector<std::string>, std::string, std::string)> sel_setAppList_forIdentifier_andKey { "setAppList:forIdentifier:andKey:" };

    // True when the list holds the bundle identifier.
    static bool doesIdentifier(const std::string& identifier, const std::string& key, const std::string& bundleIdentifier);
    // The list in stored order; entries that are not strings are left out.
    static std::vector<std::string> getAppListForIdentifier(const std::string& identifier, const std::string& key);
    // Replaces the list (duplicates dropped, order kept); false when the file
    // could not be written, in which case the previous file stays whole.
    static bool setAppList(const std::vector<std::string>& bundleIdentifiers, const std::string& identifier, const std::string& key);

    // The system path of an identifier's file; nullopt for an identifier that has none.
    static std::optional<std::string> pathForIdentifier(const std::string& identifier);
};
