#include "sim/supervisor/ScenarioRunner.h"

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
    std::ifstream stream(file, std::ios::binary);
    if (!stream) {
        m_err << file.string() << ": error: cannot read the scenario\n";
        return ScenarioStatus::ScriptError;
    }
    std::ostringstream source;
    source << stream.rdbuf();
    std::error_code code;
    fs::path folder = fs::absolute(file, code).parent_path();
    return run(source.str(), file.string(), folder);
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
    if (!context.createDevice())
        return ScenarioStatus::DeviceFailed;
    for (const auto& command : script.commands()) {
        auto status = context.run(command);
        if (status != ScenarioStatus::Passed)
            return status;
    }
    context.shutDown();
    return ScenarioStatus::Passed;
}

}
