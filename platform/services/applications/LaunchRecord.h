#pragma once

// The applications SpringBoard opened since the device started, in order,
// as the device's state reports them. Thread-safe.

#include <string>
#include <vector>

namespace platform::applications {

void recordLaunch(const std::string& bundleIdentifier);
std::vector<std::string> launchedApplications();
void forgetLaunches();

}
