#pragma once

// What the fuzz programs share: a scratch device root, files laid into it,
// and a check that stops the run with a message when a rule is broken.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

class Value;

namespace fuzz {

// A fresh device root for this process (under /dev/shm when it exists, so
// that writing files costs little), set as the platform's root. Made once.
const std::string& deviceRoot();

// Writes bytes to a system path of the device root, replacing the file.
// Each write gives the file another modification time, so readers that
// watch the file's stamp see every write.
void writeDeviceFile(std::string_view systemPath, std::string_view bytes);
void removeDeviceFile(std::string_view systemPath);

// Whether a value read back from the XML the platform writes is the value
// that was written: reals to the precision of the text, dates to the whole
// second (as XML writes them), strings
// and keys up to a NUL character (which XML cannot hold).
bool sameAfterWriting(const Value& written, const Value& read);

// Splits the input at the first occurrence of the separator: before and after.
std::pair<std::string_view, std::string_view> split(std::string_view input, std::string_view separator);

// Prints what broke (bytes other than printable ASCII and line ends as
// \xNN) and aborts, which libFuzzer reports as a crash with its input.
[[noreturn]] void fail(const char* file, int line, const char* condition, const std::string& detail);

}

// Stops the run when a rule the code promises does not hold.
#define FUZZ_CHECK(condition, detail)                               \
    do {                                                            \
        if (!(condition))                                           \
            ::fuzz::fail(__FILE__, __LINE__, #condition, (detail)); \
    } while (0)
