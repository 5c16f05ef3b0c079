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
    // Position among the file's to-dos as a reader lists them. A to-do with
    // a UID is looked for there first, then wherever the file holds the only
    // to-do with that UID.
    unsigned ordinal { 0 };
};

// The bytes of the file with the to-do marked completed (at the instant) or
// not. The to-do's extent is found as libical nests the lines (any END closes
// the component that is open), so the lines changed are the ones a reader
// takes as the to-do's. nullopt when the to-do is not found, when several
// bear its UID and none at its place, or when the writer cannot match its
// lines to the to-dos a reader lists.
std::optional<std::string> rewriteCompletion(const std::string& bytes, const ReminderLocation&, bool completed, double now);

// Whether `after` reads, to a reader of iCalendar, as `before` with the
// to-do at the location marked as given and every other to-do as it was. A
// rewrite that does not is not to be written.
bool readsAsRewritten(const std::string& before, const std::string& after, const ReminderLocation&, bool completed);

// Replaces the file by the bytes, keeping its permissions. False, with the
// file unchanged, when anything fails.
bool replaceFileAtomically(const std::string& hostPath, const std::string& bytes);

// "20240305T090500Z".
std::string utcStamp(double instant);

}
