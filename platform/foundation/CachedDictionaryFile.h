#pragma once

// A property-list dictionary file that is parsed again only when it changed.
//
// Each read still opens the file, so a change made by any process is seen at
// the next read; what it saves is the reading and parsing of a file whose
// size, modification time (to the nanosecond), inode and device are those of
// the copy it holds. A file changed within the last two seconds before it was
// read may change again without its modification time moving (a coarse file
// system clock), so such a copy is not trusted: the next read parses again. A
// missing, refused or unreadable file reads as an empty dictionary, as
// readDictionary does, at the cost of one failed open.
//
// Thread-safe: readers share the copy, which is never changed in place.

#include "Value.h"

#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include <sys/stat.h>

namespace platform {

class CachedDictionaryFile {
public:
    explicit CachedDictionaryFile(std::string systemPath);

    std::shared_ptr<const Dictionary> read();

private:
    bool holds(const struct stat&) const;

    const std::string m_systemPath;
    std::mutex m_mutex;
    std::shared_ptr<const Dictionary> m_dictionary;
    struct stat m_info {};
    bool m_trusted { false };
};

}
