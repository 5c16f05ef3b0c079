/*
 * Totals link-layer traffic from the system's interface list, and turns a byte count into the
 * two-decimal mebibyte text the network pill shows. The two functions share no state, so a caller
 * that wants a rate keeps the earlier totals itself.
 */
#include "NetworkData.h"

#include "platform/services/network/Ifaddrs.h"

#include <cstdio>

namespace {

constexpr unsigned activeFlags = bsd::IFF_UP | bsd::IFF_RUNNING;
// One byte in mebibytes, so 1,572,864 bytes prints as "1.50".
constexpr double bytesToMebibytes = 9.5367431640625e-07;
constexpr int64_t smallestShown = 1024;

}

std::pair<uint32_t, uint32_t> getNetworkData()
{
    bsd::ifaddrs* list = nullptr;
    if (bsd::getifaddrs(&list) == -1)
        return { 0, 0 };
    uint32_t received = 0;
    uint32_t sent = 0;
    for (bsd::ifaddrs* entry = list; entry; entry = entry->ifa_next) {
        if (!entry->ifa_addr || entry->ifa_addr->sa_family != bsd::AF_LINK)
            continue;
        // An interface counts when either flag is set, and only if it carries statistics.
        if (!(entry->ifa_flags & activeFlags) || !entry->ifa_data)
            continue;
        const auto* data = static_cast<const bsd::if_data*>(entry->ifa_data);
        received += data->ifi_ibytes;
        sent += data->ifi_obytes;
    }
    bsd::freeifaddrs(list);
    return { received, sent };
}

std::string formatSpeed(int64_t bytes)
{
    if (bytes < smallestShown)
        return "0.00";
    char text[32];
    std::snprintf(text, sizeof(text), "%.2f", double(bytes) * bytesToMebibytes);
    return text;
}
