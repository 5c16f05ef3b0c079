#pragma once

// The device's network interfaces, as getifaddrs lists them.
//
// A live device lists the machine's own interfaces with the kernel's 32-bit
// byte counters, so the figures are this machine's real traffic. A scripted
// device (a scenario) lists a table that the script edits; it starts with
// "lo0" and "en0", both up and running, counters 0. Thread-safe.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace platform::network {

struct Interface {
    std::string name;
    bool up { true };
    bool running { true };
    uint32_t receivedBytes { 0 };
    uint32_t sentBytes { 0 };
};

struct InterfaceChange {
    std::optional<bool> up {};
    std::optional<bool> running {};
    std::optional<uint32_t> receivedBytes {};
    std::optional<uint32_t> sentBytes {};
};

// Switches to a scripted table with its two starting interfaces.
void useScriptedTable();
// Back to the machine's own interfaces (the default).
void useLiveTable();
bool usesScriptedTable();

// Scripted table only: adds an interface (up, running, counters 0, then the
// change) or changes the named fields of an existing one. Answers false on a
// live table or for an empty name.
bool setInterface(const std::string& name, const InterfaceChange&);
// Answers whether the interface was there.
bool removeInterface(const std::string& name);
// Makes getifaddrs fail (answer -1) until called again with false.
void setTableUnreadable(bool);

// The interfaces as getifaddrs would list them now, in order.
std::optional<std::vector<Interface>> interfaces();

}
