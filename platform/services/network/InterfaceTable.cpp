/*
 * Holds the interface table behind interfaces(): either a scripted list edited through
 * setInterface and removeInterface, or a fresh read of the machine's link-layer entries. One mutex
 * guards the mode, the scripted list and the unreadable switch, while live reads happen outside
 * it. Switching to scripted resets the list to its two starting entries, and switching back clears
 * it.
 */
#include "InterfaceTable.h"

#include <algorithm>
#include <mutex>

#include <ifaddrs.h>
#include <linux/if_link.h>
#include <net/if.h>
#include <netpacket/packet.h>
#include <sys/socket.h>

namespace platform::network {

namespace {

std::mutex s_mutex;
bool s_scripted = false;
bool s_unreadable = false;
// This list is empty while the live table is used, so removeInterface then always answers false.
std::vector<Interface> s_table;

std::vector<Interface> startingTable()
{
    return { Interface { "lo0" }, Interface { "en0" } };
}

// The machine's link-layer entries with the kernel's counters, truncated to
// 32 bits the way the device's counters are.
std::optional<std::vector<Interface>> liveInterfaces()
{
    ::ifaddrs* list = nullptr;
    if (::getifaddrs(&list) != 0)
        return std::nullopt;
    std::vector<Interface> result;
    for (::ifaddrs* entry = list; entry; entry = entry->ifa_next) {
        // Only AF_PACKET entries carry link-layer counters in ifa_data. Entries of other address
        // families are skipped.
        if (!entry->ifa_addr || entry->ifa_addr->sa_family != AF_PACKET || !entry->ifa_name)
            continue;
        Interface interface;
        interface.name = entry->ifa_name;
        interface.up = entry->ifa_flags & IFF_UP;
        interface.running = entry->ifa_flags & IFF_RUNNING;
        // rtnl_link_stats holds 32-bit counters, so the figures wrap as the device's do. A null
        // ifa_data leaves both counters at 0.
        if (auto* stats = static_cast<const rtnl_link_stats*>(entry->ifa_data)) {
            interface.receivedBytes = stats->rx_bytes;
            interface.sentBytes = stats->tx_bytes;
        }
        result.push_back(std::move(interface));
    }
    ::freeifaddrs(list);
    return result;
}

}

void useScriptedTable()
{
    std::lock_guard lock(s_mutex);
    s_scripted = true;
    // Every call restarts from lo0 and en0, dropping earlier edits.
    s_table = startingTable();
}

void useLiveTable()
{
    std::lock_guard lock(s_mutex);
    s_scripted = false;
    s_table.clear();
}

bool usesScriptedTable()
{
    std::lock_guard lock(s_mutex);
    return s_scripted;
}

bool setInterface(const std::string& name, const InterfaceChange& change)
{
    std::lock_guard lock(s_mutex);
    if (!s_scripted || name.empty())
        return false;
    auto it = std::find_if(s_table.begin(), s_table.end(), [&](const Interface& interface) { return interface.name == name; });
    if (it == s_table.end()) {
        // push_back can reallocate, so the iterator is taken again from the end. A new entry
        // starts up, running, with counters 0, and then gets the change.
        s_table.push_back(Interface { name });
        it = s_table.end() - 1;
    }
    // Only fields the change names are written. For example, a change with just sentBytes 500
    // leaves up, running and receivedBytes as they were.
    if (change.up)
        it->up = *change.up;
    if (change.running)
        it->running = *change.running;
    if (change.receivedBytes)
        it->receivedBytes = *change.receivedBytes;
    if (change.sentBytes)
        it->sentBytes = *change.sentBytes;
    return true;
}

bool removeInterface(const std::string& name)
{
    std::lock_guard lock(s_mutex);
    auto it = std::find_if(s_table.begin(), s_table.end(), [&](const Interface& interface) { return interface.name == name; });
    if (it == s_table.end())
        return false;
    s_table.erase(it);
    return true;
}

void setTableUnreadable(bool unreadable)
{
    std::lock_guard lock(s_mutex);
    s_unreadable = unreadable;
}

std::optional<std::vector<Interface>> interfaces()
{
    {
        std::lock_guard lock(s_mutex);
        // Unreadable wins over either mode, so a scripted table can fail as well.
        if (s_unreadable)
            return std::nullopt;
        // This answers a copy, so the caller holds a snapshot that later edits do not touch.
        if (s_scripted)
            return s_table;
    }
    // The live read runs after the lock is released and touches none of the guarded state.
    return liveInterfaces();
}

}
