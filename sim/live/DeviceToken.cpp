/*
 * Makes a device's secret from 32 bytes of the system's random source, written as 64 lowercase hex
 * digits, and checks a presented token against it by folding every byte's difference into one
 * value.
 */
#include "sim/live/DeviceToken.h"

#include <cerrno>
#include <cstring>
#include <sys/random.h>

namespace sim {

namespace {

constexpr std::size_t tokenBytes = 32;

}

std::optional<std::string> newDeviceToken(std::string& error)
{
    unsigned char bytes[tokenBytes];
    std::size_t filled = 0;
    // getrandom may return fewer bytes than asked, so the loop fills on from where it stopped; an
    // interrupted call retries, any other failure gives up.
    while (filled < sizeof bytes) {
        ssize_t count = ::getrandom(bytes + filled, sizeof bytes - filled, 0);
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0) {
            error = std::string("cannot read the system's random source: ") + std::strerror(errno);
            return std::nullopt;
        }
        filled += std::size_t(count);
    }
    static constexpr char digits[] = "0123456789abcdef";
    std::string token;
    for (unsigned char byte : bytes) {
        token += digits[byte >> 4];
        token += digits[byte & 15];
    }
    return token;
}

bool sameToken(const std::string& given, const std::string& token)
{
    // An empty stored token never matches, even an empty given one.
    if (token.empty() || given.size() != token.size())
        return false;
    unsigned char difference = 0;
    for (std::size_t i = 0; i < token.size(); ++i)
        difference |= static_cast<unsigned char>(given[i] ^ token[i]);
    return difference == 0;
}

}
