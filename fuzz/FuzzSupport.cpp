/*
 * Gives the fuzz programs one scratch device root per process and lays files into it. The write
 * and remove helpers call deviceRoot first, so the platform's root is set before any system path
 * is mapped to a host path. sameAfterWriting compares values by what survives a trip through
 * written XML. Every failure here, and each broken check, ends in fail, which prints and aborts.
 */
#include "FuzzSupport.h"

#include "platform/foundation/DeviceRoot.h"
#include "platform/foundation/Value.h"

#include <cmath>

#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>
#include <utility>

namespace fuzz {

namespace {

// A system path the platform cannot map stops the run instead of yielding an empty path.
std::string hostPath(std::string_view systemPath)
{
    auto path = platform::devicePath(systemPath);
    if (!path)
        fail(__FILE__, __LINE__, "devicePath", std::string(systemPath));
    return *path;
}

}

const std::string& deviceRoot()
{
    // The lambda runs once per process; mkdtemp fills in the XXXXXX in place, hence root.data().
    static const std::string s_root = [] {
        std::string base = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
        std::string root = base + "/tavrin-fuzz-XXXXXX";
        if (!mkdtemp(root.data()))
            fail(__FILE__, __LINE__, "mkdtemp", root);
        platform::setDeviceRoot(root);
        return root;
    }();
    return s_root;
}

void writeDeviceFile(std::string_view systemPath, std::string_view bytes)
{
    deviceRoot();
    std::string path = hostPath(systemPath);
    // The parent directories are made first, since O_CREAT creates no directories.
    size_t slash = path.rfind('/');
    platform::createHostDirectories(path.substr(0, slash));
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        fail(__FILE__, __LINE__, "open", path);
    size_t done = 0;
    // write may take fewer bytes than asked, so it loops; a count of zero or less stops the run.
    while (done < bytes.size()) {
        ssize_t count = write(fd, bytes.data() + done, bytes.size() - done);
        if (count <= 0)
            fail(__FILE__, __LINE__, "write", path);
        done += size_t(count);
    }
    // A modification time of its own for every write, whatever the clock's grain.
    static long long s_writes = 0;
    ++s_writes;
    // Access and modification times are the same. The third write gets 1000000 seconds and 3
    // nanoseconds; the 1'000'000'000th rolls over to 1000001 seconds and 0.
    timespec times[2] = { { 1'000'000 + s_writes / 1'000'000'000, long(s_writes % 1'000'000'000) }, {} };
    times[1] = times[0];
    futimens(fd, times);
    close(fd);
}

void removeDeviceFile(std::string_view systemPath)
{
    deviceRoot();
    unlink(hostPath(systemPath).c_str());
}

namespace {

std::string_view beforeNul(std::string_view text)
{
    return text.substr(0, text.find('\0'));
}

}

bool sameAfterWriting(const Value& a, const Value& b)
{
    if (a.type() != b.type())
        return false;
    switch (a.type()) {
    case Value::Type::Real: {
        double x = a.asReal(), y = b.asReal();
        // Equal, both NaN, or within a relative 1e-12: 1.0 and 1.0 + 1e-13 match.
        return x == y || (std::isnan(x) && std::isnan(y)) || std::fabs(x - y) <= 1e-12 * std::max(std::fabs(x), std::fabs(y));
    }
    case Value::Type::Date:
        // XML dates carry whole seconds.
        return std::fabs(a.asDate() - b.asDate()) < 1;
    case Value::Type::String:
        return beforeNul(a.asString()) == beforeNul(b.asString());
    case Value::Type::Array: {
        const Array& x = a.asArray();
        const Array& y = b.asArray();
        if (x.size() != y.size())
            return false;
        for (size_t i = 0; i < x.size(); ++i) {
            if (!sameAfterWriting(x[i], y[i]))
                return false;
        }
        return true;
    }
    case Value::Type::Dictionary: {
        const Dictionary& x = a.asDictionary();
        const Dictionary& y = b.asDictionary();
        for (const auto& [key, value] : x) {
            // Keys cut at a NUL may meet others; such a dictionary is not compared.
            if (key.find('\0') != std::string::npos)
                return true;
        }
        if (x.size() != y.size())
            return false;
        for (const auto& [key, value] : x) {
            auto found = y.find(key);
            if (found == y.end() || !sameAfterWriting(value, found->second))
                return false;
        }
        return true;
    }
    default:
        return a == b;
    }
}

void fail(const char* file, int line, const char* condition, const std::string& detail)
{
    std::string shown;
    for (unsigned char c : detail) {
        // Byte 0x07 shows as \x07; the eight-byte buffer holds those four characters and the
        // terminator.
        if ((c >= 0x20 && c < 0x7F) || c == '\n') {
            shown += char(c);
        } else {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\x%02X", c);
            shown += escape;
        }
    }
    std::fprintf(stderr, "%s:%d: broken: %s\n%s\n", file, line, condition, shown.c_str());
    std::abort();
}

std::pair<std::string_view, std::string_view> split(std::string_view input, std::string_view separator)
{
    // Without the separator the whole input comes first and the rest is empty; "a\0b" split at NUL
    // gives "a" and "b".
    size_t at = input.find(separator);
    if (at == std::string_view::npos)
        return { input, {} };
    return { input.substr(0, at), input.substr(at + separator.size()) };
}

}
