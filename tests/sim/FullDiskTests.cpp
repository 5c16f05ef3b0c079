// A device whose preferences folder fills up or turns read-only while it
// runs: the pill container's write of the primary pill fails, the previous
// config file stays whole, and the device goes on running with the choice
// in memory until the next restart. The folder is a small file system of
// its own, mounted in a mount namespace private to this test program, so
// the test needs the right to mount (it is skipped without it).

#include "sim/scenario/DeviceFiles.h"
#include "sim/supervisor/ScenarioContext.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sched.h>
#include <sstream>
#include <sys/mount.h>

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

constexpr const char* datePill = "com.hollowmere.Tavrin.DatePill";
constexpr const char* timePill = "com.hollowmere.Tavrin.TimePill";
constexpr const char* volumePill = "com.hollowmere.Tavrin.VolumePill";

std::string readFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class Device {
public:
    Device()
        : m_context(paths(), m_out, m_err, "fault", fs::current_path())
    {
    }

    static sim::ScenarioPaths paths()
    {
        sim::ScenarioPaths paths;
        paths.deviceImages = { DEVICE_IMAGE };
        paths.springBoardProgram = SPRINGBOARD_PROGRAM;
        paths.restartProgram = SBRELOAD_PROGRAM;
        return paths;
    }

    bool create() { return m_context.createDevice(); }

    // Runs scenario lines; false with what went wrong.
    ::testing::AssertionResult run(std::initializer_list<const char*> lines)
    {
        for (const char* line : lines) {
            sim::Script script;
            sim::ScriptError error;
            if (!sim::Script::parse(line, script, error, m_context.booted() ? sim::ScriptStart::Running : sim::ScriptStart::BeforeBoot))
                return ::testing::AssertionFailure() << line << ": " << error.message;
            // The context keeps a pointer to the command while it runs only.
            auto status = m_lastStatus = m_context.run(script.commands().front());
            if (status != sim::ScenarioStatus::Passed)
                return ::testing::AssertionFailure() << line << ": " << m_err.str();
        }
        return ::testing::AssertionSuccess();
    }

    json state()
    {
        json state;
        std::string error;
        EXPECT_TRUE(m_context.state(state, error)) << error;
        return state;
    }

    fs::path hostPath(const char* systemPath) { return m_context.device().hostPath(systemPath); }
    sim::ScenarioStatus lastStatus() const { return m_lastStatus; }

private:
    std::ostringstream m_out;
    std::ostringstream m_err;
    sim::ScenarioContext m_context;
    sim::ScenarioStatus m_lastStatus { sim::ScenarioStatus::Passed };
};

enum class Fault { FullDisk, ReadOnly };

class FullDisk : public ::testing::TestWithParam<Fault> { };

TEST_P(FullDisk, AFailedConfigWriteKeepsThePreviousFileAndTheDeviceRuns)
{
    // Mounts made from here on are this program's own and go with it.
    if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        GTEST_SKIP() << "no right to mount here: " << strerror(errno);

    Device device;
    ASSERT_TRUE(device.create());
    ASSERT_TRUE(device.run({ "config activePill \"com.hollowmere.Tavrin.DatePill\"", "setting enableLS true", "boot", "advance 1" }));
    ASSERT_EQ(device.state()["container"]["primary"], datePill);

    // The preferences folder becomes a small file system holding the same files.
    fs::path folder = device.hostPath(sim::configSystemPath).parent_path();
    std::string config = readFile(folder / fs::path(sim::configSystemPath).filename());
    std::string settings = readFile(folder / fs::path(sim::settingsSystemPath).filename());
    ASSERT_FALSE(config.empty());
    ASSERT_EQ(mount("tavrin-fault", folder.c_str(), "tmpfs", 0, "size=64k"), 0) << strerror(errno);
    struct Unmount {
        fs::path folder;
        ~Unmount() { umount2(folder.c_str(), MNT_DETACH); }
    } unmount { folder };
    std::ofstream(folder / fs::path(sim::configSystemPath).filename(), std::ios::binary) << config;
    std::ofstream(folder / fs::path(sim::settingsSystemPath).filename(), std::ios::binary) << settings;
    if (GetParam() == Fault::FullDisk) {
        std::ofstream filler(folder / "filler", std::ios::binary);
        std::string block(4096, 'x');
        while (filler.write(block.data(), std::streamsize(block.size())) && filler.flush()) { }
    } else {
        ASSERT_EQ(mount(nullptr, folder.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, "size=64k"), 0) << strerror(errno);
    }

    // The user picks the time pill: it shows, but cannot be stored.
    ASSERT_TRUE(device.run({ "longpress pill", "advance 1", "tap candidate com.hollowmere.Tavrin.TimePill", "advance 1" }));
    json state = device.state();
    EXPECT_EQ(state["container"]["primary"], timePill);
    EXPECT_EQ(state["pill"]["identifier"], timePill);
    EXPECT_EQ(state["config"]["activePill"], datePill);
    // Where it was chosen, a line says the choice lasts until the next restart.
    EXPECT_TRUE(state["container"]["notice"].is_string()) << state["container"]["notice"];
    EXPECT_EQ(readFile(folder / fs::path(sim::configSystemPath).filename()), config);
    for (const auto& entry : fs::directory_iterator(folder))
        EXPECT_NE(entry.path().filename().string()[0], '.') << "a temporary file was left: " << entry.path();

    // The device goes on: an event pill comes and goes, the clock runs.
    ASSERT_TRUE(device.run({ "press volume-up", "advance 0.5" }));
    EXPECT_EQ(device.state()["container"]["temporary"], volumePill);
    ASSERT_TRUE(device.run({ "advance 3" }));
    EXPECT_EQ(device.state()["container"]["temporary"], nullptr);
    EXPECT_EQ(device.state()["container"]["notice"], nullptr);

    // A restart finds the previous choice.
    ASSERT_TRUE(device.run({ "respring", "advance 1" }));
    EXPECT_EQ(device.state()["container"]["primary"], datePill);

    // A settings file installed now fails whole: the old file stays, nothing
    // is left beside it, and the failure is the device's.
    fs::path source = folder.parent_path() / "replacement.plist";
    std::ofstream(source) << "<plist version=\"1.0\"><dict><key>enableLS</key><false/></dict></plist>";
    std::string line = "settings-file " + source.string();
    EXPECT_FALSE(device.run({ line.c_str() }));
    EXPECT_EQ(device.lastStatus(), sim::ScenarioStatus::DeviceFailed);
    EXPECT_EQ(readFile(folder / fs::path(sim::settingsSystemPath).filename()), settings);
    for (const auto& entry : fs::directory_iterator(folder))
        EXPECT_NE(entry.path().filename().string()[0], '.') << "a temporary file was left: " << entry.path();
}

INSTANTIATE_TEST_SUITE_P(Faults, FullDisk, ::testing::Values(Fault::FullDisk, Fault::ReadOnly),
    [](const auto& info) { return info.param == Fault::FullDisk ? std::string("FullDisk") : std::string("ReadOnlyFolder"); });

}
