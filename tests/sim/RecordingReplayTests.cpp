// A recording of the interactive device replays what the person saw: it
// starts in the device's world (here its reminders) and ends with what the
// screen showed, so it passes as made and fails against an empty store.

#include "sim/live/LiveDevice.h"
#include "sim/live/Recording.h"
#include "sim/supervisor/ScenarioRunner.h"

#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <regex>
#include <sstream>

namespace fs = std::filesystem;

namespace {

sim::ScenarioPaths paths()
{
    return { { DEVICE_IMAGE }, SPRINGBOARD_PROGRAM, SBRELOAD_PROGRAM };
}

fs::path temporaryFolder()
{
    std::string pattern = (fs::temp_directory_path() / "tavrin-recording-test-XXXXXX").string();
    return mkdtemp(pattern.data());
}

// The UTC time `hours` from now, as a reminder's due.
std::string dueIn(int hours)
{
    std::time_t when = std::time(nullptr) + hours * 3600;
    std::tm parts {};
    gmtime_r(&when, &parts);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &parts);
    return text;
}

sim::ScenarioStatus replay(const fs::path& file, std::string& report)
{
    std::ostringstream out, err;
    sim::ScenarioRunner runner(paths(), out, err);
    auto status = runner.runFile(file);
    report = err.str();
    return status;
}

}

TEST(RecordingReplay, ATickedReminderReplaysGreenAndFailsAgainstAnEmptyStore)
{
    fs::path folder = temporaryFolder();
    sim::LiveOptions options;
    options.device.timezone = "UTC";
    sim::LiveDevice device(options, paths());
    std::string error;
    ASSERT_TRUE(device.start(folder / "root", false, error)) << error;
    auto run = [&](const std::string& lines) {
        auto result = device.run(lines);
        ASSERT_EQ(result.status, sim::ScenarioStatus::Passed) << lines << "\n" << result.error;
    };
    run("reminder Home \"Buy milk\" due=" + dueIn(2) + "\nreminder Home \"Call Ann\" due=" + dueIn(26)
        + "\nconfig activePill \"com.hollowmere.Tavrin.ReminderPill\"\nrespring\nadvance 1");

    ASSERT_TRUE(device.startRecording(error)) << error;
    run("tap pill\nadvance 1\nexpect platter.rows.length == 2\ntap platter-row 0\nexpect platter.rows[0].circle == true");
    sim::Recording recording;
    ASSERT_TRUE(device.stopRecording(recording, error)) << error;
    device.stop();

    const std::string& scenario = recording.scenario;
    EXPECT_TRUE(std::regex_search(scenario, std::regex("\nstore-file recording-[0-9T-]+/Home\\.ics\n"))) << scenario;
    EXPECT_NE(scenario.find("\nexpect platter.rows[0].circle == true\n"), std::string::npos) << scenario;
    EXPECT_NE(scenario.find("\"completed\":true"), std::string::npos) << "the store's reminders are expected:\n" << scenario;
    ASSERT_TRUE(sim::writeRecording(recording, folder / "tick.scn", error)) << error;

    std::string report;
    EXPECT_EQ(replay(folder / "tick.scn", report), sim::ScenarioStatus::Passed) << report << "\n" << scenario;

    // The same actions on a device without the reminders: what was seen is not there.
    sim::Recording emptied = recording;
    emptied.scenario = std::regex_replace(scenario, std::regex("store-file [^\n]*\n"), "");
    ASSERT_TRUE(sim::writeRecording(emptied, folder / "empty.scn", error)) << error;
    EXPECT_NE(replay(folder / "empty.scn", report), sim::ScenarioStatus::Passed) << report;
    fs::remove_all(folder);
}
