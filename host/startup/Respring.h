#pragma once

// Restarting SpringBoard: runs the system's restart program
// "/var/bin/sbreload" and waits for it. The host calls it when the settings
// pane posts "com.hollowmere.tavrin/respring"; it is exported under its plain
// name for anything else that needs a restart. Blocks its thread until the
// wait returns, and answers the wait's result (-1 when nothing could be
// spawned or waited for).

extern "C" __attribute__((visibility("default"))) int respringDevice(void);
