/*
 * Drives the scenario runner with inputs that are not ordinary scripts: a folder, an endless
 * device file, a fifo as a snapshot target, screens too large to draw, and a signal sent to the
 * built program mid-run. Each runner is built over string streams, so a test sees only the status
 * and what was written to the error stream. A source given as text is named test, so its errors
 * read test:LINE.
 */
#include "sim/supervisor/ScenarioRunner.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// DEVICE_IMAGE and the two program paths are macros, so every runner here uses the same image,
// SpringBoard and sbreload.
sim::ScenarioPaths paths()
{
    return { { DEVICE_IMAGE }, SPRINGBOARD_PROGRAM, SBRELOAD_PROGRAM };
}

struct Outcome {
    sim::ScenarioStatus status;
    std::string err;
};

// A fresh runner for each call; its standard output is dropped and only the error text is kept for
// matching.
Outcome runFile(const fs::path& file)
{
    std::ostringstream out, err;
    sim::ScenarioRunner runner(paths(), out, err);
    auto status = runner.runFile(file);
    return { status, err.str() };
}

// The source is named test, which is why the checks below look for test:LINE at the start of an
// error.
Outcome run(const std::string& source)
{
    std::ostringstream out, err;
    sim::ScenarioRunner runner(paths(), out, err);
    auto status = runner.run(source, "test", fs::current_path());
    return { status, err.str() };
}

// mkdtemp fills in the six X's in the buffer itself and creates the folder, so the pattern must be
// a writable copy.
fs::path temporaryFolder()
{
    std::string pattern = (fs::temp_directory_path() / "tavrin-runner-test-XXXXXX").string();
    return mkdtemp(pattern.data());
}

}

// Scenario sources that are not files: each a script error, none a crash or an empty pass.
TEST(RunnerInput, FoldersAndEndlessSourcesAreScriptErrors)
{
    fs::path folder = temporaryFolder();
    auto outcome = runFile(folder);
    EXPECT_EQ(outcome.status, sim::ScenarioStatus::ScriptError);
    EXPECT_NE(outcome.err.find("is a folder"), std::string::npos) << outcome.err;

    // /dev/zero never ends, so reading it has to stop at a size limit rather than run on forever.
    outcome = runFile("/dev/zero");
    EXPECT_EQ(outcome.status, sim::ScenarioStatus::ScriptError);
    EXPECT_NE(outcome.err.find("larger than"), std::string::npos) << outcome.err;
    fs::remove_all(folder);
}

TEST(RunnerInput, ASnapshotIntoAFifoIsAScriptErrorAtItsLine)
{
    fs::path folder = temporaryFolder();
    fs::path fifo = folder / "picture.png";
    // Opening a fifo for writing blocks until a reader comes, so the runner must refuse it as not
    // a regular file instead of writing to it.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    auto outcome = run("boot\nsnapshot " + fifo.string() + "\n");
    EXPECT_EQ(outcome.status, sim::ScenarioStatus::ScriptError);
    EXPECT_NE(outcome.err.find("test:2: error: cannot write the snapshot"), std::string::npos) << outcome.err;
    EXPECT_NE(outcome.err.find("not a regular file"), std::string::npos) << outcome.err;
    fs::remove_all(folder);
}

TEST(RunnerInput, AScreenLargerThanTheRendererDrawsIsRefusedAtDevice)
{
    struct Case {
        const char* source;
        int line;
    };
    // The second case is refused at its second line, once the new width meets the scale set before
    // it; 2731 at scale 3 is one past the 2730 that passes below.
    const Case cases[] = {
        { "device width=8192 height=8192 scale=8\nboot\n", 1 },
        { "device scale=8\ndevice width=1025\nboot\n", 2 },
        { "device width=2731 scale=3\nboot\n", 1 },
    };
    for (const auto& c : cases) {
        auto outcome = run(c.source);
        EXPECT_EQ(outcome.status, sim::ScenarioStatus::ScriptError) << c.source;
        EXPECT_NE(outcome.err.find("test:" + std::to_string(c.line) + ": error: the screen would be"), std::string::npos) << outcome.err;
    }
    // The largest screen the renderer draws is fine.
    auto outcome = run("device width=2730 height=2730 scale=3\n");
    EXPECT_EQ(outcome.status, sim::ScenarioStatus::Passed) << outcome.err;
}

// SIGTERM and SIGINT to tavrin-sim: SpringBoard dies with it, its device
// folder goes, and the program ends by the signal.
TEST(RunnerInput, ASignalCleansTheDeviceUp)
{
    fs::path folder = temporaryFolder();
    {
        // Two hundred thousand advance lines keep the program busy long after dump has written, so
        // the signal arrives while it runs.
        std::ofstream scenario(folder / "long.scenario");
        scenario << "boot\ndump\n";
        for (int i = 0; i < 200000; ++i)
            scenario << "advance 1\n";
    }
    for (int signal : { SIGTERM, SIGINT }) {
        int output[2];
        ASSERT_EQ(pipe(output), 0);
        pid_t sim = fork();
        // In the child, stdout goes into the pipe so the parent can wait for dump's output;
        // _exit(127) runs only if execl returns.
        if (sim == 0) {
            dup2(output[1], STDOUT_FILENO);
            close(output[0]);
            setenv("TAVRIN_DEVICE_IMAGE", DEVICE_IMAGE, 1);
            execl(TAVRIN_SIM_PROGRAM, "tavrin-sim", "script", (folder / "long.scenario").c_str(), nullptr);
            _exit(127);
        }
        close(output[1]);
        // The dump says SpringBoard runs: then find it and its device.
        char buffer[4096];
        ASSERT_GT(read(output[0], buffer, sizeof buffer), 0);
        std::string children;
        // The first pid in the children list is taken as SpringBoard.
        std::ifstream(fs::path("/proc") / std::to_string(sim) / "task" / std::to_string(sim) / "children") >> children;
        pid_t springBoard = std::stoi(children);
        std::ifstream commandLine(fs::path("/proc") / std::to_string(springBoard) / "cmdline");
        std::string argument, root;
        // The arguments are separated by NUL bytes; the one after --device-root is the folder the
        // signal must remove.
        while (std::getline(commandLine, argument, '\0')) {
            if (argument == "--device-root")
                std::getline(commandLine, root, '\0');
        }
        ASSERT_FALSE(root.empty());
        ASSERT_TRUE(fs::exists(root));

        kill(sim, signal);
        int status = 0;
        ASSERT_EQ(waitpid(sim, &status, 0), sim);
        close(output[0]);
        // WIFSIGNALED with the same signal means the program ended by it, not by exiting with a
        // status.
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << status;
        EXPECT_FALSE(fs::exists(root)) << root;
        // SpringBoard was killed and reaped, not left behind.
        EXPECT_NE(kill(springBoard, 0), 0);
    }
    fs::remove_all(folder);
}
