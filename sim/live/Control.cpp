/*
 * Implements the two commands of the interactive device. run parses its options and blocks the
 * stop signals. It then locks the root, makes a token, binds the port, starts the device and
 * publishes the note, and serves until a signal arrives. ctl finds the running device through the
 * root's lock and note, then talks to it over HTTP with the note's token as bearer. dump, snapshot
 * and record are handled by their own requests. Any other words are joined into one scenario line
 * and posted to /api/command, with the bytes of files it reads attached, and the device's status
 * becomes the exit code.
 */
#include "sim/live/Control.h"

#include "sim/live/Base64.h"
#include "sim/live/DeviceRootLock.h"
#include "sim/live/DeviceToken.h"
#include "sim/live/LiveDevice.h"
#include "sim/live/Recording.h"
#include "sim/live/WebServer.h"
#include "sim/scenario/DevicePresets.h"
#include "sim/scenario/Script.h"
#include "sim/scenario/Words.h"
#include "sim/supervisor/DeviceFileIO.h"

#include <httplib.h>

#include <algorithm>
#include <csignal>
#include <fstream>
#include <iostream>
#include <pthread.h>
#include <thread>

namespace fs = std::filesystem;
using nlohmann::json;

namespace sim {

namespace {

// Exit code when no device runs on the root or the running one does not answer.
constexpr int noDevice = 4;

// A word of the command line as a scenario word. The shell has taken the
// quotes of a word with spaces away, so it is quoted again (only its value
// after "key=", when it has one); any other word stands as written, quotes
// included, so `'"text"'` is the string text.
std::string scenarioWord(const std::string& word)
{
    // A word with no space or tab, such as tap or x=3, passes as written.
    if (!word.empty() && word.find_first_of(" \t") == std::string::npos)
        return word;
    auto setting = splitKeyValue(word);
    // For title=hello world the key stays bare and only the value is quoted, giving title="hello
    // world"; a key holding a blank falls through.
    if (setting && !setting->key.empty() && setting->key.find_first_of(" \t") == std::string::npos)
        return setting->key + "=" + json(setting->value).dump();
    // Anything else becomes one JSON string; an empty word becomes "".
    return json(word).dump();
}

// The files a command reads are read here, with the caller's rights, and
// travel to the device as bytes: the device reads no file of the caller's.
bool sendFiles(const std::string& line, json& files)
{
    Script script;
    ScriptError parseError;
    // A line that does not parse is the device's to refuse, with its message.
    if (!Script::parse(line, script, parseError, ScriptStart::Running))
        return true;
    // Only an argument that the command's definition marks as reading a file, given as a string,
    // is read. The bytes are stored under the argument's own text, so a file named twice is kept
    // once.
    for (const auto& command : script.commands()) {
        const char* argument = command.definition->entry.readsFile;
        if (!argument || !command.arguments.contains(argument) || !command.arguments[argument].is_string())
            continue;
        std::string word = command.arguments[argument].get<std::string>();
        std::string bytes, error;
        // One unreadable file stops the whole command before anything is sent.
        if (!readInputFile(word, bytes, error)) {
            std::cerr << "tavrin-sim ctl: " << error << "\n";
            return false;
        }
        files[word] = encodeBase64(bytes);
    }
    return true;
}

void printJson(const json& value)
{
    // Invalid UTF-8 in the state is replaced rather than making dump throw.
    std::cout << value.dump(2, ' ', false, json::error_handler_t::replace) << std::endl;
}

// The program's own absolute path, so that the command it prints works from
// any folder (scripts/run starts it from wherever the user stands).
std::string thisProgram()
{
    std::error_code code;
    auto path = std::filesystem::read_symlink("/proc/self/exe", code);
    // Without /proc/self/exe the bare program name is printed instead.
    return code ? std::string("tavrin-sim") : path.string();
}

void runUsage(std::ostream& out)
{
    out << "usage: tavrin-sim run [--root DIR] [--reset] [--port N] [--device MODEL] [--os VERSION]\n"
           "                      [--width W] [--height H] [--scale S] [--idiom phone|pad] [--locale ID] [--timezone ZONE]\n"
           "  Starts a simulated phone on the real clock and prints the address of its page\n"
           "  (http://127.0.0.1:PORT/?token=...). Ctrl-C stops it; its root stays for the next run.\n"
           "    --root DIR     the device's folder (settings, calendars); --reset starts it afresh\n"
           "    --port N       the page's port (default: the first free one from 7470)\n"
           "    --device MODEL one of: " << devicePresetNames() << "\n"
           "    --os VERSION   12.5, 14.0, 15.0, ...; the other keys set the screen, locale and zone one by one\n"
           "  Drive a running device from another terminal with: tavrin-sim ctl [--root DIR] COMMAND...\n";
}

int controlUsage()
{
    std::cerr << "usage: tavrin-sim ctl [--root DIR] COMMAND...\n"
                 "  COMMAND is a scenario command (see docs/SCENARIOS.md), or:\n"
                 "    dump                 print the state JSON\n"
                 "    snapshot FILE        save a PNG of the screen\n"
                 "    record start         start recording\n"
                 "    record stop FILE     save the recording as a scenario\n";
    // Usage errors exit like a bad scenario command.
    return int(ScenarioStatus::ScriptError);
}

}

int runInteractiveDevice(const std::vector<std::string>& arguments, const ScenarioPaths& paths)
{
    // Help is looked for before parsing, so --help works beside options that would not parse.
    if (std::find_if(arguments.begin(), arguments.end(), [](const std::string& a) { return a == "--help" || a == "-h"; })
        != arguments.end()) {
        runUsage(std::cout);
        return 0;
    }
    LiveOptions options;
    std::string error;
    if (!options.parse(arguments, error)) {
        std::cerr << "tavrin-sim run: " << error << " (tavrin-sim run --help tells the options)\n";
        return 2;
    }
    // Signals are taken by one thread of their own, so that an interrupt
    // stops the server and the device in order, whatever thread it hits.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    sigaddset(&signals, SIGHUP);
    // The mask is set before any thread is started here, so threads made later inherit it, and
    // these signals reach only the sigwait below.
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);

    DeviceRootLock lock;
    bool created = false;
    // The lock comes first: a second run on the same root stops here, before taking a port or
    // booting a device.
    if (!lock.acquire(options.root, options.reset, created, error)) {
        std::cerr << "tavrin-sim run: " << error << "\n";
        return 1;
    }
    auto token = newDeviceToken(error);
    if (!token) {
        std::cerr << "tavrin-sim run: " << error << "\n";
        return 1;
    }
    LiveDevice device(options, paths);
    WebServer server(device, *token);
    // The port is taken before the device boots, so a busy one is said at once.
    int port = server.bind(options.port, error);
    if (!port) {
        std::cerr << "tavrin-sim run: " << error << "\n";
        return 1;
    }
    // A device that fails to start exits with 3, as a failed device does in scenarios.
    if (!device.start(options.root, created, error)) {
        std::cerr << "tavrin-sim run: " << error << "\n";
        return 3;
    }
    // The note with port and token is written only after the port is bound and the device has
    // started, so ctl cannot find a root whose device is still booting.
    if (!lock.publish(port, *token, error)) {
        std::cerr << "tavrin-sim run: " << error << "\n";
        return 1;
    }
    const auto& c = device.configuration();
    std::cout << "Tavrin device: iOS " << c.os << ", " << c.width << "x" << c.height << " points at " << c.scale << "x, " << c.idiom << ", "
              << c.locale << ", " << c.timezone << "\n"
              << "Device root:   " << device.root().string() << (created ? " (new)" : "") << "\n"
              << "Open           http://127.0.0.1:" << port << "/?token=" << *token << "\n"
              << "Drive it with  " << thisProgram() << " ctl --root " << device.root().string() << " COMMAND...   (Ctrl-C stops the device)"
              << std::endl;

    // Runs at most once: after the first signal it interrupts the device, stops the server and
    // returns.
    std::thread signalWaiter([&] {
        int signal = 0;
        sigwait(&signals, &signal);
        // SpringBoard goes first: a request it holds up would keep the
        // server's threads, and so the device, from ending.
        device.interrupt();
        server.stop();
    });
    // Blocks until the server is stopped by the waiter or fails.
    server.serve();
    // serve() also ends when the server fails; the waiter then needs a signal of its own.
    pthread_kill(signalWaiter.native_handle(), SIGTERM);
    signalWaiter.join();
    // The device is stopped only after the waiter has finished, so interrupt and server stop
    // always come before it.
    device.stop();
    std::cout << "tavrin-sim: device stopped" << std::endl;
    return 0;
}

int runControl(const std::vector<std::string>& arguments)
{
    fs::path root;
    std::size_t first = 0;
    // --root is recognised only as the first argument; without it the default root is used.
    if (!arguments.empty() && arguments[0] == "--root") {
        if (arguments.size() < 2 || arguments[1].empty())
            return controlUsage();
        root = arguments[1];
        first = 2;
    } else {
        root = defaultDeviceRoot();
    }
    std::vector<std::string> words(arguments.begin() + long(first), arguments.end());
    if (words.empty())
        return controlUsage();
    // Each argument is a word of one line: a line break would start another command.
    for (const auto& word : words) {
        // Checked before contacting the device: a word holding "\n" would otherwise split into a
        // second command once joined into the line.
        if (word.find_first_of("\n\r") != std::string::npos) {
            std::cerr << "tavrin-sim ctl: an argument holds a line break; each argument is one word of one command\n";
            return int(ScenarioStatus::ScriptError);
        }
    }

    std::string error;
    // Gives the port and token only when a process holds the root's lock and its note is readable.
    auto running = DeviceRootLock::running(root, error);
    if (!running) {
        std::cerr << "tavrin-sim ctl: " << error << "\n";
        return noDevice;
    }
    httplib::Client client("127.0.0.1", running->port);
    client.set_bearer_token_auth(running->token);
    // The client waits as long as a SpringBoard answer may take, so a slow command is not cut off
    // early.
    client.set_read_timeout(std::chrono::seconds(SpringBoardProcess::responseTimeoutSeconds));
    // Used when no HTTP response came at all; this counts as no device (4).
    auto unreachable = [&](const httplib::Result& result) {
        std::cerr << "tavrin-sim ctl: the device on " << root.string() << " does not answer (" << httplib::to_string(result.error()) << ")\n";
        return noDevice;
    };
    // Parses without throwing and succeeds only for an object whose "ok" is true, printing the
    // device's error, or a default message, otherwise.
    auto answer = [&](const httplib::Result& result, json& body) {
        body = json::parse(result->body, nullptr, false);
        if (!body.is_object()) {
            std::cerr << "tavrin-sim ctl: the device answered something that is not JSON (HTTP " << result->status << ")\n";
            return false;
        }
        if (!body.value("ok", false)) {
            std::cerr << "tavrin-sim ctl: " << body.value("error", std::string("the device refused the command")) << "\n";
            return false;
        }
        return true;
    };
    auto post = [&](const char* path, const json& body) { return client.Post(path, body.dump(-1, ' ', false, json::error_handler_t::replace), "application/json"); };

    const std::string& command = words[0];
    // "dump" followed by more words is not handled here; it is sent as a scenario line, and its
    // state is then not printed.
    if (command == "dump" && words.size() == 1) {
        auto result = client.Get("/api/state");
        if (!result)
            return unreachable(result);
        json body;
        if (!answer(result, body))
            return int(ScenarioStatus::DeviceFailed);
        printJson(body["state"]);
        return 0;
    }
    if (command == "snapshot") {
        if (words.size() != 2 || words[1].empty()) {
            std::cerr << "tavrin-sim ctl: usage: snapshot FILE\n";
            return int(ScenarioStatus::ScriptError);
        }
        auto result = client.Get("/api/snapshot.png");
        if (!result)
            return unreachable(result);
        json body;
        // A refused snapshot carries a JSON error that answer prints; its result is not needed,
        // since the exit is DeviceFailed either way.
        if (result->status != 200) {
            answer(result, body);
            return int(ScenarioStatus::DeviceFailed);
        }
        // The PNG bytes are written unchanged, replacing any existing file.
        std::ofstream out(words[1], std::ios::binary | std::ios::trunc);
        out << result->body;
        // Also fails when the file could not be opened, so an unwritable path is reported here.
        if (!out.flush()) {
            std::cerr << "tavrin-sim ctl: cannot write " << words[1] << "\n";
            return int(ScenarioStatus::ScriptError);
        }
        return 0;
    }
    if (command == "record") {
        // Only the exact forms "record start" and "record stop FILE" are accepted.
        bool start = words.size() == 2 && words[1] == "start";
        bool stop = words.size() == 3 && words[1] == "stop" && !words[2].empty();
        if (!start && !stop) {
            std::cerr << "tavrin-sim ctl: usage: record start | record stop FILE\n";
            return int(ScenarioStatus::ScriptError);
        }
        auto result = post("/api/record", { { "action", start ? "start" : "stop" } });
        if (!result)
            return unreachable(result);
        json body;
        // A refused record request exits as a bad command, not as a failed device.
        if (!answer(result, body))
            return int(ScenarioStatus::ScriptError);
        if (stop) {
            // The scenario and the files it names beside it, written here
            // with the caller's own rights.
            Recording recording;
            std::string error;
            // The recording is checked and written here, with the caller's own rights.
            if (!recordingFromJson(body, recording, error)) {
                std::cerr << "tavrin-sim ctl: the device sent a recording that cannot be written: " << error << "\n";
                return int(ScenarioStatus::ScriptError);
            }
            if (!writeRecording(recording, words[2], error)) {
                // On a failed write the scenario text is printed, so the recording is not lost.
                std::cerr << "tavrin-sim ctl: cannot write " << words[2] << " (" << error << "); the recording was:\n"
                          << recording.scenario;
                return int(ScenarioStatus::ScriptError);
            }
        }
        return 0;
    }

    std::string line;
    // Words are joined by single spaces, each requoted as needed: ctl say "hi there" becomes say
    // "hi there".
    for (const auto& word : words)
        line += (line.empty() ? "" : " ") + scenarioWord(word);
    json files;
    if (!sendFiles(line, files))
        return int(ScenarioStatus::ScriptError);
    json request { { "lines", line } };
    // "files" is sent only when the line reads at least one file.
    if (!files.empty())
        request["files"] = std::move(files);
    auto result = post("/api/command", request);
    if (!result)
        return unreachable(result);
    // Unlike answer, "ok" is not required here: the output, error and status are passed on as the
    // device gave them.
    json body = json::parse(result->body, nullptr, false);
    if (!body.is_object()) {
        std::cerr << "tavrin-sim ctl: the device answered something that is not JSON (HTTP " << result->status << ")\n";
        return int(ScenarioStatus::DeviceFailed);
    }
    if (body.contains("output") && body["output"].is_string())
        std::cout << body["output"].get<std::string>();
    if (body.contains("error") && body["error"].is_string())
        std::cerr << body["error"].get<std::string>() << "\n";
    // A reply without a status counts as a bad command.
    int status = body.value("status", int(ScenarioStatus::ScriptError));
    // The state is printed only after a command that succeeded.
    if (status == 0 && command != "dump" && body.contains("state"))
        printJson(body["state"]);
    return status;
}

}
