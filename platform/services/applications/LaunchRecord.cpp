/*
 * Records bundle identifiers in arrival order in a mutex-guarded vector; launchedApplications
 * returns a copy and forgetLaunches empties it.
 */
#include "LaunchRecord.h"

#include <mutex>

namespace platform::applications {

namespace {
std::mutex s_mutex;
std::vector<std::string> s_launched;
}

void recordLaunch(const std::string& bundleIdentifier)
{
    std::lock_guard lock(s_mutex);
    s_launched.push_back(bundleIdentifier);
}

std::vector<std::string> launchedApplications()
{
    std::lock_guard lock(s_mutex);
    return s_launched;
}

void forgetLaunches()
{
    std::lock_guard lock(s_mutex);
    s_launched.clear();
}

}
