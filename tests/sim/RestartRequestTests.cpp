#include "sim/supervisor/SimulatedDevice.h"
#include "sim/supervisor/SpringBoardProcess.h"

#include "platform/foundation/DarwinNotifyCenter.h"
#include "platform/foundation/DeviceRoot.h"

#include <gtest/gtest.h>

#include <chrono>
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
