// The host library as built, loaded into fresh processes that carry the
// platform's SpringBoard classes: every entry of its hook table must name a
// class on its group's list and match the signature of the method it
// replaces. The table is read from the host's installation trace.

#include "support/ChildProcess.h"
#include "support/TemporaryDeviceRoot.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

using tavrin::test::ChildProcess;
using tavrin::test::TemporaryDeviceRoot;

TEST(HostTable, EveryEntryIsListedAndMatchesItsMethod)
{
    struct Case {
        const char* bundleIdentifier;
        const char* os;
        bool installsSome;
    };
    // Between them, the two processes install every group.
    for (const Case c : { Case { "com.apple.springboard", "12.5", true }, Case { "com.example.mail", "12.5", false } }) {
        SCOPED_TRACE(c.bundleIdentifier);
        TemporaryDeviceRoot device;
        std::vector<std::string> argv { PROBE_PROGRAM, "--load-only", "--preload", SPRINGBOARD_LIBRARY, HOST_LIBRARY };
        ChildProcess probe(argv, {
            { "TAVRIN_DEVICE_ROOT", device.root() },
            { "TAVRIN_BUNDLE_IDENTIFIER", c.bundleIdentifier },
            { "TAVRIN_OS_VERSION", c.os },
            { "TAVRIN_HOOK_TRACE", "1" },
        });
        ASSERT_EQ(probe.finish(), 0) << probe.errors();
        std::istringstream trace(probe.errors());
        size_t entries = 0;
        for (std::string line; std::getline(trace, line);) {
            ++entries;
            EXPECT_EQ(line.find("not listed"), std::string::npos) << line;
            EXPECT_EQ(line.find("signature differs"), std::string::npos) << line;
        }
        if (c.installsSome) {
            EXPECT_GT(entries, 0u);
        }
    }
}

}
