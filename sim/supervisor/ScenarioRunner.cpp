/*
 * Turns a scenario file into a status: runFile reads it with a size cap and passes its text, name
 * and absolute folder to run. run parses the whole script, applies the preset device keys, creates
 * a device and runs the commands in order. It stops at the first status that is not Passed or at a
 * recorded signal.
 */
#include "sim/supervisor/ScenarioRunner.h"

#include "sim/supervisor/Interruption.h"

#include <fstream>
#include <ostream>
#include <sstream>

namespace fs = std::filesystem;

namespace sim {

ScenarioRunner::ScenarioRunner(ScenarioPaths paths, std::ostream& out, std::ostream& err)
    : m_paths(std::move(paths))
    , m_out(out)
    , m_err(err)
{
}

ScenarioStatus ScenarioRunner::runFile(const fs::path& file)
{
    std::error_code code;
    if (fs::is_directory(file, code)) {
        m_err << file.string() << ": error: the scenario is a folder, not a file\n";
        return ScenarioStatus::ScriptError;
    }
    std::ifstream stream(file, std::ios::binary);
    if (!stream) {
        m_err << file.string() << ": error: cannot read the scenario\n";
        return ScenarioStatus::ScriptError;
    }
    // Read in pieces up to the limit, so an endless source (/dev/zero) is an
    // error rather than all the memory there is.
    std::string source;
    char chunk[65536];
    // Reads 64 KiB at a time; the last, short read fails but leaves gcount above zero, so its
    // bytes are kept and the loop ends on the next read.
    while (stream.read(chunk, sizeof chunk) || stream.gcount() > 0) {
        source.append(chunk, static_cast<std::size_t>(stream.gcount()));
        if (source.size() > maximumScenarioSize) {
            m_err << file.string() << ": error: the scenario is larger than " << maximumScenarioSize / (1024 * 1024) << " MiB\n";
            return ScenarioStatus::ScriptError;
        }
    }
    if (stream.bad()) {
        m_err << file.string() << ": error: cannot read the scenario\n";
        return ScenarioStatus::ScriptError;
    }
    // The folder of the absolute path lets relative input files be found beside the scenario.
    fs::path folder = fs::absolute(file, code).parent_path();
    return run(source, file.string(), folder);
}

ScenarioStatus ScenarioRunner::run(const std::string& source, const std::string& name, const fs::path& folder)
{
    Script script;
    ScriptError error;
    if (!Script::parse(source, script, error)) {
        m_err << name << ":" << error.line << ": error: " << error.message << "\n";
        return ScenarioStatus::ScriptError;
    }
    ScenarioContext context(m_paths, m_out, m_err, name, folder);
    // The keys go in before the device is made; a key that the configuration refuses is a script
    // error.
    for (const auto& [key, value] : m_deviceKeys) {
        std::string message;
        if (!context.configuration().set(key, value, message)) {
            m_err << name << ": error: " << message << "\n";
            return ScenarioStatus::ScriptError;
        }
    }
    if (!context.createDevice())
        return ScenarioStatus::DeviceFailed;
    for (const auto& command : script.commands()) {
        // A signal is checked only between commands; one that ends a wait inside a command shows
        // up as that command's device failure.
        if (int signal = interruptingSignal())
            return context.interrupted(command, signal);
        auto status = context.run(command);
        if (status != ScenarioStatus::Passed)
            return status;
    }
    return context.finish();
}

}
