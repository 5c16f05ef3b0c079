/*
 * Builds a BSD-style interface list from the interface table. Each interface becomes one
 * link-layer entry, laid out with its address, counters and name in one zeroed Block, so
 * freeifaddrs can release the whole list with a single free of the first entry.
 */
#include "Ifaddrs.h"

#include "InterfaceTable.h"

#include <cstdlib>
#include <cstring>
#include <new>

namespace bsd {

namespace {

// One entry of the list with everything it points at, so that the whole
// list is a single allocation.
struct Block {
    // This must stay the first member. freeifaddrs frees the entry pointer it is handed, and that
    // pointer is the allocation's start only because entry sits at offset 0 of blocks[0].
    ifaddrs entry;
    sockaddr address;
    if_data data;
    char name[32];
};

}

int getifaddrs(ifaddrs** list)
{
    if (!list)
        return -1;
    *list = nullptr;
    auto interfaces = platform::network::interfaces();
    if (!interfaces)
        return -1;
    // An empty table succeeds with a null list, so nothing is allocated and the later free of a
    // null pointer does nothing.
    if (interfaces->empty())
        return 0;

    // calloc zeroes every field not set below, so the netmask and destination stay null and the
    // other counters stay 0.
    auto* blocks = static_cast<Block*>(std::calloc(interfaces->size(), sizeof(Block)));
    if (!blocks)
        return -1;
    for (size_t i = 0; i < interfaces->size(); ++i) {
        const auto& interface = (*interfaces)[i];
        Block& block = blocks[i];
        // Names longer than 31 characters are cut, and the zeroed allocation supplies the
        // terminator.
        std::strncpy(block.name, interface.name.c_str(), sizeof(block.name) - 1);
        block.address.sa_len = sizeof(sockaddr);
        block.address.sa_family = AF_LINK;
        block.data.ifi_ibytes = interface.receivedBytes;
        block.data.ifi_obytes = interface.sentBytes;
        block.entry.ifa_name = block.name;
        // Loopback is judged by name, so any interface whose name begins with "lo" is flagged.
        block.entry.ifa_flags = (interface.up ? IFF_UP : 0) | (interface.running ? IFF_RUNNING : 0) | (interface.name.starts_with("lo") ? IFF_LOOPBACK : 0);
        block.entry.ifa_addr = &block.address;
        block.entry.ifa_data = &block.data;
        block.entry.ifa_next = i + 1 < interfaces->size() ? &blocks[i + 1].entry : nullptr;
    }
    *list = &blocks[0].entry;
    return 0;
}

void freeifaddrs(ifaddrs* list)
{
    // The first entry starts the one allocation.
    std::free(list);
}

}
