#include "sim/supervisor/SimulatedDevice.h"
#include "sim/supervisor/SpringBoardProcess.h"

#include "platform/foundation/DarwinNotifyCenter.h"
#include "platform/foundation/DeviceRoot.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sys/wait.h>
#include <thread>

// The settings pane's restart request, end to end: the Darwin notification
// reaches the host inside SpringBoard, whose handler runs /var/bin/sbreload,
// which asks the supervisor for a restart.
TEST(RestartRequest, TheRespringNotificationReachesTheSupervisorThroughSbreload)
{
    sim::SimulatedDevice device;
    std::string error;
    ASSERT_TRUE(device.create({ DEVICE_IMAGE }, SBRELOAD_PROGRAM, error)) << error;
    sim::SpringBoardProcess springBoard;
    ASSERT_TRUE(springBoard.start(SPRINGBOARD_PROGRAM, { "--device-root", device.root().string(), "--time", "1709629500" },
        { "TAVRIN_DEVICE_ROOT=" + device.root().string() }, error))
        << error;
    EXPECT_FALSE(device.takeRestartRequest());

    platform::setDeviceRoot(device.root().string());
    platform::notify::post("com.hollowmere.tavrin/respring");
    // The notification arrives on SpringBoard's listening thread and runs at
    // its next turn of the run loop; keep turning it until it has.
    bool requested = false;
    for (int attempt = 0; attempt < 500 && !requested; ++attempt) {
        nlohmann::json response;
        ASSERT_TRUE(springBoard.request({ { "cmd", "idle" } }, response, error)) << error;
        requested = device.takeRestartRequest();
        if (!requested)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_TRUE(requested);
}

// A SpringBoard asked to quit at the end of a script is waited for, and one
// that ends badly then (as one whose sanitizer found leaks) is a failure.
// The stand-in answers every request and ends with the status it is given.
TEST(RestartRequest, QuittingReportsHowSpringBoardEnded)
{
    std::string pattern = (std::filesystem::temp_directory_path() / "quit-test-XXXXXX").string();
    std::filesystem::path folder = mkdtemp(pattern.data());
    std::filesystem::path program = folder / "springboard";
    {
        std::ofstream script(program);
        script << "#!/bin/sh\n"
                  "status=$1\n"
                  "while [ $# -gt 0 ]; do [ \"$1\" = --control-fd ] && fd=$2; shift; done\n"
                  "while read -r line <&$fd; do\n"
                  "  echo '{\"ok\":true}' >&$fd\n"
                  "  case \"$line\" in *quit*) exit $status;; esac\n"
                  "done\n";
    }
    std::filesystem::permissions(program, std::filesystem::perms::owner_all);
    struct Case {
        const char* status;
        bool endsWell;
        const char* failure;
    } const cases[] = {
        { "0", true, "" },
        { "23", false, "SpringBoard exited with status 23 when asked to quit" },
    };
    for (const auto& c : cases) {
        sim::SpringBoardProcess springBoard;
        std::string error;
        ASSERT_TRUE(springBoard.start(program.string(), { c.status }, {}, error)) << error;
        std::string failure;
        EXPECT_EQ(springBoard.quit(failure), c.endsWell) << c.status;
        EXPECT_EQ(failure, c.failure);
        EXPECT_FALSE(springBoard.isRunning());
    }
    // One already gone ends quietly, as before.
    sim::SpringBoardProcess gone;
    std::string error, failure;
    ASSERT_TRUE(gone.start(program.string(), { "0" }, {}, error)) << error;
    nlohmann::json response;
    ASSERT_TRUE(gone.request({ { "cmd", "quit" } }, response, error)) << error;
    ::waitpid(gone.pid(), nullptr, 0);
    EXPECT_TRUE(gone.quit(failure));
    EXPECT_EQ(failure, "");
    std::filesystem::remove_all(folder);
}
