#pragma once

// Writing a reminder's completion back into its file.
//
// Only the to-do's own STATUS, COMPLETED and LAST-MODIFIED lines change; every
// other byte of the file (other components, unknown properties, folding,
// line ends) stays as it was. The new file is written beside the old one
// and renamed over it, so a reader sees either the old file or the new one
// and a failed write leaves the old one untouched.

#include <optional>
#include <string>

namespace eventkit {

struct ReminderLocation {
    std::string uid;
    // Position among the file's to-dos; used when the to-do has no UID.
    unsigned ordinal { 0 };
};

// The bytes of the file with the to-do marked completed (at the instant) or
// not; nullopt when the to-do is not found or its end is missing.
std::optional<std::string> rewriteCompletion(const std::string& bytes, const ReminderLocation&, bool completed, double now);

// Whether `after` reads, to a reader of iCalendar, as `before` with the
// to-do at the location marked as given and every other to-do as it was.
// The writer works on lines; a file nested so that a reader sees its
// components otherwise (a to-do inside another, a BEGIN without its END)
// could be rewritten with the change where no reader finds it: such a
// rewrite is not to be written.
bool readsAsRewritten(const std::string& before, const std::string& after, const ReminderLocation&, bool completed);

// Replaces the file by the bytes, keeping its permissions. False, with the
// file unchanged, when anything fails.
bool replaceFileAtomically(const std::string& hostPath, const std::string& bytes);

// "20240305T090500Z".
std::string utcStamp(double instant);

}
