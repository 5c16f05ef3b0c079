// tavrin-sim: the simulated device's supervisor.
//
//   tavrin-sim script FILE     runs a scenario (docs/SCENARIOS.md)
//   tavrin-sim test [PATH...] [OPTIONS]   runs a suite of them (sim/supervisor/suite/SuiteCommand.h)
//   tavrin-sim run [OPTIONS]   starts the interactive device (sim/live/Control.h)
//   tavrin-sim ctl [--root DIR] COMMAND...   drives it
//
// The device image, the SpringBoard program and the restart program are found
// beside this program: <bin>/../device (or the folders of TAVRIN_DEVICE_IMAGE,
// separated by colons), <bin>/springboard and <bin>/sbreload.

#include "sim/supervisor/Interruption.h"
#include "sim/live/Control.h"
#include "sim/supervisor/ScenarioRunner.h"
#include "sim/supervisor/suite/SuiteCommand.h"
#include "sim/supervisor/suite/SuiteOptions.h"

#include <clocale>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <iostream>

namespace fs = std::filesystem;

namespace {

int usage()
{
    std::cerr << "usage: tavrin-sim script FILE\n"
                 "  Runs a scenario on a fresh simulated device; see docs/SCENARIOS.md.\n"
                 "  Exit status: 0 all expectations held, 1 an expectation failed,\n"
                 "  2 a script error, 3 the device failed.\n"
                 "usage: " << sim::suiteUsage << "\n"
                 "  Runs every *.scn scenario under the paths (default: this folder), each on its\n"
                 "  own device, N at a time. Exit status: 0 all passed, 1 any failed, 2 a usage error.\n"
                 "usage: tavrin-sim run [--root DIR] [--reset] [--port N] [--device PRESET] [--os V]\n"
                 "                      [--width W] [--height H] [--scale S] [--idiom phone|pad]\n"
                 "                      [--locale L] [--timezone TZ]\n"
                 "  Starts a device on the real clock and serves its page on 127.0.0.1.\n"
                 "usage: tavrin-sim ctl [--root DIR] COMMAND...\n"
                 "  Sends a scenario command to the running device and prints its state;\n"
                 "  also: dump, snapshot FILE, record start, record stop FILE.\n";
    return 2;
}

fs::path programFolder(const char* argv0)
{
    std::error_code code;
    fs::path executable = fs::read_symlink("/proc/self/exe", code);
    if (code)
        executable = fs::absolute(argv0, code);
    return executable.parent_path();
}

}

int main(int argc, char** argv)
{
    std::setlocale(LC_NUMERIC, "C");
    std::signal(SIGPIPE, SIG_IGN);
    std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "ctl")
        return sim::runControl(std::vector<std::string>(argv + 2, argv + argc));
    if (mode != "run" && mode != "test" && (argc != 3 || mode != "script"))
        return usage();

    fs::path bin = programFolder(argv[0]);
    sim::ScenarioPaths paths;
    // TAVRIN_DEVICE_IMAGE may name several folders, separated by colons,
    // each laid over the ones before it.
    if (const char* images = std::getenv("TAVRIN_DEVICE_IMAGE"); images && *images) {
        std::string list = images;
        for (std::size_t start = 0; start <= list.size();) {
            std::size_t end = list.find(':', start);
            if (end == std::string::npos)
                end = list.size();
            if (end > start)
                paths.deviceImages.emplace_back(list.substr(start, end - start));
            start = end + 1;
        }
    } else {
        paths.deviceImages.push_back(bin.parent_path() / "device");
    }
    paths.springBoardProgram = bin / "springboard";
    paths.restartProgram = bin / "sbreload";

    if (mode == "run")
        return sim::runInteractiveDevice(std::vector<std::string>(argv + 2, argv + argc), paths);

    sim::installInterruptionHandlers();
    if (mode == "test") {
        int status = sim::runSuite(std::vector<std::string>(argv + 2, argv + argc), paths, std::cout, std::cerr);
        // Stopped by a signal: every device is cleaned up; end as that signal would.
        if (int signal = sim::interruptingSignal()) {
            std::signal(signal, SIG_DFL);
            std::raise(signal);
        }
        return status;
    }
    sim::ScenarioStatus status;
    {
        sim::ScenarioRunner runner(paths, std::cout, std::cerr);
        status = runner.runFile(argv[2]);
    }
    std::cout.flush();
    // Stopped by a signal: the device is cleaned up; end as that signal would.
    if (int signal = sim::interruptingSignal()) {
        std::signal(signal, SIG_DFL);
        std::raise(signal);
    }
    return static_cast<int>(status);
}
