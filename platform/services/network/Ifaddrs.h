#pragma once

// The interface address list of the device's BSD layer.
//
// getifaddrs answers a linked list with one link-layer entry per interface
// of the device's interface table (see InterfaceTable.h): its address has the
// link-layer family, and its data points at the interface's counters record,
// whose 32-bit byte counters sit at offsets 40 (received) and 44 (sent). The
// list is one allocation; freeifaddrs releases it. Thread-safe.

#include <cstddef>
#include <cstdint>

namespace bsd {

// Address family of link-layer addresses.
inline constexpr uint8_t AF_LINK = 18;

// Interface flags.
inline constexpr unsigned IFF_UP = 0x1;
inline constexpr unsigned IFF_LOOPBACK = 0x8;
inline constexpr unsigned IFF_RUNNING = 0x40;

struct sockaddr {
    uint8_t sa_len;
    uint8_t sa_family;
    char sa_data[14];
};

// An interface's counters. Packet and byte counts are 32 bits wide and wrap.
struct if_data {
    uint8_t ifi_type;
    uint8_t ifi_typelen;
    uint8_t ifi_physical;
    uint8_t ifi_addrlen;
    uint8_t ifi_hdrlen;
    uint8_t ifi_recvquota;
    uint8_t ifi_xmitquota;
    uint8_t ifi_unused1;
    uint32_t ifi_mtu;
    uint32_t ifi_metric;
    uint32_t ifi_baudrate;
    uint32_t ifi_ipackets;
    uint32_t ifi_ierrors;
    uint32_t ifi_opackets;
    uint32_t ifi_oerrors;
    uint32_t ifi_collisions;
    uint32_t ifi_ibytes;
    uint32_t ifi_obytes;
    uint32_t ifi_imcasts;
    uint32_t ifi_omcasts;
    uint32_t ifi_iqdrops;
    uint32_t ifi_noproto;
};
static_assert(offsetof(if_data, ifi_ibytes) == 40 && offsetof(if_data, ifi_obytes) == 44);

struct ifaddrs {
    ifaddrs* ifa_next;
    char* ifa_name;
    unsigned int ifa_flags;
    sockaddr* ifa_addr;
    sockaddr* ifa_netmask;
    sockaddr* ifa_dstaddr;
    void* ifa_data;
};

// 0 and the list, or -1 (and no list) when the table cannot be read.
int getifaddrs(ifaddrs** list);
void freeifaddrs(ifaddrs* list);

}
