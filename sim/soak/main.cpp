// tavrin-soak: a long run of random events on one simulated device.
//
//   tavrin-soak [--seed N] [--events N] [--days D] [--warmup N]
//               [--rss-tolerance KIB] [--restart-odds N] [--scenario FILE] [--trace]
//
// Drives a device through the scenario runner's own commands (the command
// table and ScenarioContext), on the manual clock: the events are spread over
// D days of device time. After every event the container's invariants are
// checked (SoakInvariants.h); SpringBoard's resident memory and open
// descriptors are sampled, and must be as flat at the end of each of its
// processes' lives as they were after the warm-up. The seed is printed; the
// same seed on the same build runs the same events. One event in
// --restart-odds (3000) restarts SpringBoard and one in as many kills it
// with SIGKILL; after either, the new process must have come up from the
// config file alone. With --scenario, the
// events run are also written out as a scenario that tavrin-sim replays.
//
// Exit status: 0 when everything held, 1 when an invariant broke, the device
// failed or its memory grew, 2 for bad arguments.

#include "sim/soak/SoakEvents.h"
#include "sim/soak/SoakInvariants.h"
#include "sim/supervisor/ScenarioContext.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <deque>
#include <dirent.h>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <random>
#include <sstream>
#include <unistd.h>

namespace fs = std::filesystem;
using nlohmann::json;
using namespace sim;
using namespace sim::soak;

namespace {

constexpr double secondsPerDay = 86400;
// Under AddressSanitizer freed memory waits in a quarantine of hundreds of
// megabytes before it is reused, so resident memory says nothing of leaks
// there (LeakSanitizer does); descriptors are compared all the same.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool memoryIsComparable = false;
#else
constexpr bool memoryIsComparable = true;
#endif
// The lines shown before a failure.
constexpr std::size_t recentLines = 25;
// Memory and descriptors are sampled every this many events.
constexpr long long sampleEvery = 10;

constexpr const char* volumePill = "com.hollowmere.Tavrin.VolumePill";
constexpr const char* batteryPill = "com.hollowmere.Tavrin.BatteryPill";
constexpr const char* devicePill = "com.hollowmere.Tavrin.DevicePill";
constexpr const char* notificationPill = "com.hollowmere.Tavrin.NotificationPill";
constexpr double volumeHoldSeconds = 2.0;
constexpr double accessoryHoldSeconds = 5.0;
constexpr double defaultNotificationSeconds = 10.0;
// The hiding rules' check runs this long after what started it.
constexpr double delayedCheckSeconds = 0.5;

struct Options {
    uint64_t seed { 0 };
    long long events { 20000 };
    double days { 7 };
    long long warmup { -1 };
    long long rssToleranceKiB { 8192 };
    long long restartOdds { SoakEvents::defaultRestartOdds };
    std::string scenario;
    bool trace { false };
};

int usage()
{
    std::cerr << "usage: tavrin-soak [--seed N] [--events N] [--days D] [--warmup N] [--rss-tolerance KIB] [--restart-odds N]\n"
                 "                   [--scenario FILE] [--trace]\n";
    return 2;
}

std::optional<Options> parseOptions(int argc, char** argv)
{
    Options options;
    options.seed = std::random_device {}();
    for (int i = 1; i < argc; ++i) {
        std::string name = argv[i];
        if (name == "--trace") {
            options.trace = true;
            continue;
        }
        if (i + 1 >= argc)
            return std::nullopt;
        std::string value = argv[++i];
        try {
            std::size_t used = 0;
            if (name == "--seed")
                options.seed = std::stoull(value, &used);
            else if (name == "--events")
                options.events = std::stoll(value, &used);
            else if (name == "--days")
                options.days = std::stod(value, &used);
            else if (name == "--warmup")
                options.warmup = std::stoll(value, &used);
            else if (name == "--restart-odds")
                options.restartOdds = std::stoll(value, &used);
            else if (name == "--rss-tolerance")
                options.rssToleranceKiB = std::stoll(value, &used);
            else if (name == "--scenario")
                options.scenario = value, used = value.size();
            else
                return std::nullopt;
            if (used != value.size())
                return std::nullopt;
        } catch (const std::exception&) {
            return std::nullopt;
        }
    }
    if (options.events < 1 || options.days < 0 || options.days > 365 || options.restartOdds < 1)
        return std::nullopt;
    if (options.warmup < 0)
        options.warmup = std::min<long long>(1000, options.events / 10);
    return options;
}

struct Usage {
    long long rssKiB { -1 };
    int descriptors { -1 };
};

Usage usageOf(pid_t pid)
{
    Usage usage;
    std::ifstream statm("/proc/" + std::to_string(pid) + "/statm");
    long long size = 0, resident = 0;
    if (statm >> size >> resident)
        usage.rssKiB = resident * (sysconf(_SC_PAGESIZE) / 1024);
    if (DIR* folder = opendir(("/proc/" + std::to_string(pid) + "/fd").c_str())) {
        usage.descriptors = 0;
        while (dirent* entry = readdir(folder)) {
            if (entry->d_name[0] != '.')
                ++usage.descriptors;
        }
        closedir(folder);
        --usage.descriptors;    // the folder's own descriptor, for our own process
    }
    return usage;
}

// One SpringBoard process's life within the soak.
struct Life {
    pid_t pid { -1 };
    long long events { 0 };
    Usage warm;
    Usage last;
};

std::vector<std::string> pairingLines()
{
    std::vector<std::string> lines;
    int pairs = 0;
    for (const char* address : soakBluetoothDevices)
        lines.push_back(std::string("bluetooth pair ") + address + " name=\"Soak Buds " + std::to_string(++pairs) + "\"");
    return lines;
}

class Soak {
public:
    Soak(const Options& options, const ScenarioPaths& paths)
        : m_options(options)
        , m_events(options.seed, options.events, options.days * secondsPerDay, uint64_t(options.restartOdds))
        , m_context(paths, m_discard, std::cerr, "soak", fs::current_path())
    {
    }

    int run();

private:
    bool runLine(const std::string& text, ScriptStart start);
    bool step(long long index);
    bool failed(long long index, const std::string& what, const std::vector<std::string>& details = {});
    void sample(bool force);
    void writeScenario();

    Options m_options;
    SoakEvents m_events;
    std::ostringstream m_discard;
    ScenarioContext m_context;
    Script m_script;
    SoakHistory m_history;
    json m_state;
    std::deque<std::string> m_recent;
    std::vector<std::string> m_lines;
    std::vector<Life> m_lives;
    long long m_restarts { 0 };
    long long m_kills { 0 };
    long long m_checks { 0 };
    // Device time at which the hiding rules last ran with a check to come.
    double m_rulesRan { 0 };
};

bool Soak::runLine(const std::string& text, ScriptStart start)
{
    m_lines.push_back(text);
    m_recent.push_back(text);
    if (m_recent.size() > recentLines)
        m_recent.pop_front();
    if (m_options.trace)
        std::cout << text << "\n";
    ScriptError error;
    m_script = Script();
    if (!Script::parse(text, m_script, error, start) || m_script.commands().size() != 1) {
        std::cerr << "soak: the line '" << text << "' does not parse: " << error.message << "\n";
        return false;
    }
    return m_context.run(m_script.commands().front()) == ScenarioStatus::Passed;
}

void Soak::sample(bool force)
{
    pid_t pid = m_context.springBoardPid();
    if (pid <= 0)
        return;
    if (m_lives.empty() || m_lives.back().pid != pid)
        m_lives.push_back(Life { pid, 0, {}, {} });
    Life& life = m_lives.back();
    ++life.events;
    if (!force && life.events % sampleEvery != 0 && life.events != m_options.warmup)
        return;
    Usage usage = usageOf(pid);
    if (life.events >= m_options.warmup && life.warm.rssKiB < 0)
        life.warm = usage;
    life.last = usage;
}

bool Soak::failed(long long index, const std::string& what, const std::vector<std::string>& details)
{
    std::cerr << "soak: FAILED at event " << index << " of seed " << m_options.seed << " (" << m_options.events << " events, "
              << m_options.days << " days): " << what << "\n";
    for (const auto& detail : details)
        std::cerr << "  - " << detail << "\n";
    std::cerr << "  the last lines run:\n";
    for (const auto& line : m_recent)
        std::cerr << "    " << line << "\n";
    std::cerr << "  state: " << m_state.dump() << "\n";
    std::cerr << "soak: rerun with: tavrin-soak --seed " << m_options.seed << " --events " << m_options.events << " --days " << m_options.days
              << "\n";
    writeScenario();
    return false;
}

void Soak::writeScenario()
{
    if (m_options.scenario.empty())
        return;
    std::ofstream file(m_options.scenario, std::ios::trunc);
    file << "# tavrin-soak --seed " << m_options.seed << " --events " << m_options.events << " --days " << m_options.days << "\n";
    for (const auto& line : m_lines)
        file << line << "\n";
}

bool Soak::step(long long index)
{
    json previous = m_state;
    SoakEvent event = m_events.next(m_state);
    double eventTime = m_context.currentTime();
    bool ran = true;
    m_history.restarted = false;
    switch (event.kind) {
    case EventKind::Command:
        ran = runLine(event.line, ScriptStart::Running);
        break;
    case EventKind::Restart:
        ++m_restarts;
        ran = runLine(event.line, ScriptStart::Running);
        m_history.restarted = true;
        break;
    case EventKind::Kill: {
        ++m_kills;
        m_lines.push_back(event.line);
        m_recent.push_back(event.line);
        ::kill(m_context.springBoardPid(), SIGKILL);
        // `respring` starts the new process as the restart program would; the old one is reaped first.
        ran = runLine("respring", ScriptStart::Running);
        m_history.restarted = true;
        break;
    }
    }
    // Paired devices live in SpringBoard's memory: a new process is told
    // of them again, as the first one was before it booted.
    if (ran && m_history.restarted) {
        for (const auto& line : pairingLines())
            ran = ran && runLine(line, ScriptStart::Running);
    }
    if (!ran)
        return failed(index, "the device failed on '" + event.line + "'");

    // What the checks need to know of the event.
    const std::string& line = event.line;
    auto startsWith = [&](const char* prefix) { return line.rfind(prefix, 0) == 0; };
    const json& settings = m_events.settings();
    if (startsWith("press") || startsWith("volume")) {
        m_history.lastEvent[volumePill] = eventTime;
        m_history.holdSeconds[volumePill] = volumeHoldSeconds;
    } else if (startsWith("accessory")) {
        m_history.lastEvent[batteryPill] = eventTime;
        m_history.holdSeconds[batteryPill] = accessoryHoldSeconds;
    } else if (startsWith("bluetooth")) {
        m_history.lastEvent[devicePill] = eventTime;
        m_history.holdSeconds[devicePill] = accessoryHoldSeconds;
    } else if (startsWith("banner")) {
        m_history.lastEvent[notificationPill] = eventTime;
        m_history.holdSeconds[notificationPill] = settings.value("notificationDuration", defaultNotificationSeconds);
    }
    if (m_history.restarted) {
        // Nothing of the old process holds the place; the device pill may
        // announce what is connected as it starts.
        m_history.lastEvent.clear();
        m_history.lastEvent[devicePill] = eventTime;
        m_history.holdSeconds[devicePill] = accessoryHoldSeconds;
    }
    // The hiding rules run when the screen sleeps or wakes and at every
    // status-bar style request (what comes to the front asks for one); the
    // delayed check reads "enableLS" half a second later. Side-button
    // presses on a dark screen, or unlocking what is unlocked, change nothing.
    const json& before = previous.value("springboard", json::object());
    bool screenOn = before.value("screenOn", true), locked = before.value("locked", false);
    bool inFront = !before.value("frontApplication", json()).is_null();
    bool rulesRun = m_history.restarted || startsWith("statusbar-style") || (line == "lock" && screenOn) || (line == "wake" && !screenOn)
        || (line == "unlock" && (locked || !screenOn)) || (line == "home" && (locked || !screenOn || inFront));
    bool enableLockScreen = settings.value("enableLS", true);
    if (rulesRun) {
        m_history.enableLockScreen = enableLockScreen;
        // Sleeping with "enableLS" off hides the pill at once and leaves no
        // check to read the setting again (lock asks for no style).
        m_rulesRan = line == "lock" && !enableLockScreen ? -delayedCheckSeconds - 1 : eventTime;
    } else if (startsWith("setting enableLS") && eventTime <= m_rulesRan + delayedCheckSeconds) {
        m_history.enableLockScreen = enableLockScreen;
    }
    m_history.lastVisibilityEvent = eventTime;

    if (event.advance > 0 && !runLine("advance " + std::to_string(event.advance), ScriptStart::Running))
        return failed(index, "the device failed while time passed");

    std::string error;
    if (!m_context.state(m_state, error))
        return failed(index, "no state: " + error);
    ++m_checks;
    auto broken = checkInvariants(m_state, m_history);
    if (!broken.empty())
        return failed(index, "after '" + event.line + "' and " + std::to_string(event.advance) + " s", broken);
    sample(false);
    return true;
}

std::string mib(long long kib) { return std::to_string(kib / 1024) + "." + std::to_string((kib % 1024) * 10 / 1024) + " MiB"; }

int Soak::run()
{
    auto started = std::chrono::steady_clock::now();
    std::cout << "soak: seed " << m_options.seed << ", " << m_options.events << " events over " << m_options.days << " days of device time\n"
              << std::flush;
    if (!m_context.createDevice())
        return 1;
    std::vector<std::string> setup { "device now=2024-03-04T08:00:00" };
    for (const auto& line : pairingLines())
        setup.push_back(line);
    setup.push_back("boot");
    setup.push_back("advance 1");
    for (const auto& line : setup) {
        if (!runLine(line, line == "advance 1" ? ScriptStart::Running : ScriptStart::BeforeBoot))
            return failed(0, "the device did not boot"), 1;
    }
    std::string error;
    if (!m_context.state(m_state, error))
        return failed(0, "no state: " + error), 1;
    double start = m_context.currentTime();
    Usage ownStart = usageOf(getpid());

    for (long long index = 1; index <= m_options.events; ++index) {
        if (!step(index)) {
            m_context.shutDown();
            return 1;
        }
    }
    sample(true);
    Usage ownEnd = usageOf(getpid());

    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::cout << "soak: " << m_options.events << " events, " << m_checks << " checks, device time " << (m_context.currentTime() - start) / secondsPerDay
              << " days (to " << m_state.value("now", std::string()) << "), " << m_restarts << " restarts, " << m_kills << " kills, "
              << seconds << " s\n";
    bool flat = true;
    const Life* longest = nullptr;
    for (const auto& life : m_lives) {
        if (life.warm.rssKiB < 0)
            continue;
        long long growth = life.last.rssKiB - life.warm.rssKiB;
        bool grew = (memoryIsComparable && growth > m_options.rssToleranceKiB) || life.last.descriptors > life.warm.descriptors;
        if (grew || !longest || life.events > longest->events)
            std::cout << "soak: SpringBoard " << life.pid << " over " << life.events << " events: RSS " << mib(life.warm.rssKiB) << " after warm-up, "
                      << mib(life.last.rssKiB) << " at the end (" << (growth >= 0 ? "+" : "") << growth << " KiB); descriptors "
                      << life.warm.descriptors << " -> " << life.last.descriptors << (grew ? "  GREW" : "") << "\n";
        if (!longest || life.events > longest->events)
            longest = &life;
        flat = flat && !grew;
    }
    if (!memoryIsComparable)
        std::cout << "soak: resident memory is not compared under AddressSanitizer\n";
    std::cout << "soak: tavrin-soak itself: descriptors " << ownStart.descriptors << " -> " << ownEnd.descriptors << "\n";
    flat = flat && ownEnd.descriptors <= ownStart.descriptors;
    bool endedWell = m_context.finish() == ScenarioStatus::Passed;
    writeScenario();
    if (!endedWell) {
        std::cerr << "soak: FAILED: SpringBoard did not end well (seed " << m_options.seed << ")\n";
        return 1;
    }
    if (!flat) {
        std::cerr << "soak: FAILED: memory or descriptors grew (seed " << m_options.seed << ")\n";
        return 1;
    }
    std::cout << "soak: passed (seed " << m_options.seed << ")\n";
    return 0;
}

fs::path programFolder()
{
    std::error_code code;
    return fs::read_symlink("/proc/self/exe", code).parent_path();
}

}

int main(int argc, char** argv)
{
    std::setlocale(LC_NUMERIC, "C");
    std::signal(SIGPIPE, SIG_IGN);
    auto options = parseOptions(argc, argv);
    if (!options)
        return usage();
    fs::path bin = programFolder();
    ScenarioPaths paths;
    if (const char* images = std::getenv("TAVRIN_DEVICE_IMAGE"); images && *images) {
        std::stringstream list(images);
        for (std::string folder; std::getline(list, folder, ':');) {
            if (!folder.empty())
                paths.deviceImages.emplace_back(folder);
        }
    } else {
        paths.deviceImages.push_back(bin.parent_path() / "device");
    }
    paths.springBoardProgram = bin / "springboard";
    paths.restartProgram = bin / "sbreload";
    Soak soak(*options, paths);
    return soak.run();
}
