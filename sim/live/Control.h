#pragma once

// The two commands of the interactive device:
//
//   tavrin-sim run [options]             starts a device and serves its page
//                                        (LiveOptions.h); runs until interrupted
//   tavrin-sim ctl [--root DIR] COMMAND… drives the device running on a root,
//   with the token of the root's note (DeviceRootLock.h); every file it names
//   is read or written here, with the caller's rights:
//     any scenario command (the words of `script`, each argument a word of
//     one line), then prints the state JSON;
//     dump                 prints the state JSON alone
//     snapshot FILE        saves a PNG of the screen
//     record start         starts recording what is done to the device
//     record stop FILE     saves the recording as a scenario
//
// ctl exits as `script` does: 0 done, 1 an expectation failed, 2 a bad
// command, 3 the device failed; and 4 when no device runs on the root.

#include "sim/supervisor/ScenarioRunner.h"

#include <string>
#include <vector>

namespace sim {

int runInteractiveDevice(const std::vector<std::string>& arguments, const ScenarioPaths&);
int runControl(const std::vector<std::string>& arguments);

}
