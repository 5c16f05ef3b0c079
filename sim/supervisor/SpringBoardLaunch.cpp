/*
 * Builds SpringBoard's command line and environment from a device configuration and, when there
 * are boot requests, writes them as a JSON file in the device root and appends its path to the
 * same arguments. addBootRequests only appends, so it extends a launch that springBoardLaunch has
 * already filled.
 */
#include "sim/supervisor/SpringBoardLaunch.h"

#include "sim/scenario/Numbers.h"

#include <fstream>

namespace sim {

SpringBoardLaunch springBoardLaunch(const std::filesystem::path& root, const DeviceConfiguration& c, DeviceClock clock, std::optional<double> time)
{
    SpringBoardLaunch launch;
    launch.arguments = {
        "--device-root", root.string(),
        "--os", c.os,
        "--width", formatNumber(c.width),
        "--height", formatNumber(c.height),
        "--scale", formatNumber(c.scale),
        "--idiom", c.idiom,
        "--locale", c.locale,
        "--timezone", c.timezone,
    };
    // --time goes in only when a start time is given, while the clock kind is always passed.
    if (time)
        launch.arguments.insert(launch.arguments.end(), { "--time", formatNumber(*time) });
    launch.arguments.insert(launch.arguments.end(), { "--clock", clock == DeviceClock::Manual ? "manual" : "real" });
    launch.environment = {
        "TAVRIN_DEVICE_ROOT=" + root.string(),
        "TAVRIN_OS_VERSION=" + c.os,
        "TAVRIN_BUNDLE_IDENTIFIER=com.apple.springboard",
        "TAVRIN_LOCALE=" + c.locale,
        "TAVRIN_TIMEZONE=" + c.timezone,
    };
    return launch;
}

bool addBootRequests(SpringBoardLaunch& launch, const std::filesystem::path& root, const nlohmann::json& requests, std::string& error)
{
    auto path = root / ".boot-requests.json";
    // trunc replaces a file that an earlier boot left in the same root. A path that cannot be
    // opened leaves the stream failed, so the check below reports it.
    std::ofstream stream(path, std::ios::trunc);
    stream << requests.dump();
    if (!stream.good()) {
        error = "cannot write " + path.string();
        return false;
    }
    launch.arguments.insert(launch.arguments.end(), { "--boot-requests", path.string() });
    return true;
}

}
