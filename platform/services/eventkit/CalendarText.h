#pragma once

// A calendar file's bytes made fit for libical's parser.
//
// libical reads a C string, so a NUL byte ended the file there and took every
// component after it (and the calendar around them) along; here it becomes
// U+FFFD, as any other byte that is not text does when it is shown. libical
// also takes time quadratic in a line's length (a title of 20 MB on one line
// held it for most of a minute): a line, with the lines folded under it,
// ends after maximumLineLength bytes and the rest of it is left out.

#include <cstddef>
#include <string>
#include <string_view>

namespace eventkit {

inline constexpr size_t maximumLineLength = 64 * 1024;

std::string parsableText(std::string_view bytes);

}
