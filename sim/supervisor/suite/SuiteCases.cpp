/*
 * Turns paths into the ordered list of cases a suite runs, then picks one shard's share of it.
 * findScenarios expands folders, sorts by the path as shown and drops files that resolve to the
 * same place. suiteCases crosses each file with every matrix combination. selectCases takes every
 * shards-th case from the shard's start and splits those by the filter. The sort and the fixed
 * matrix order are what let separate shards agree on the list.
 */
#include "sim/supervisor/suite/SuiteCases.h"

#include <algorithm>
#include <filesystem>
#include <set>

namespace fs = std::filesystem;

namespace sim {

namespace {

constexpr const char* scenarioExtension = ".scn";

std::string shown(const fs::path& path)
{
    // lexically_normal folds "./a/../b.scn" to "b.scn". The empty parent of a file in the current
    // folder shows as ".".
    std::string text = path.lexically_normal().string();
    return text.empty() ? "." : text;
}

}

std::string SuiteCase::name() const
{
    return combination.empty() ? file : file + " [" + combination + "]";
}

bool findScenarios(const std::vector<std::string>& paths, std::vector<std::string>& files, std::string& error)
{
    std::vector<std::pair<std::string, fs::path>> found;
    for (const auto& given : paths) {
        std::error_code code;
        auto status = fs::status(given, code);
        if (code || !fs::exists(status)) {
            error = "no such file or folder: " + given;
            return false;
        }
        if (!fs::is_directory(status)) {
            // A file named directly is taken whatever its extension.
            found.emplace_back(shown(given), given);
            continue;
        }
        // Links to folders are not followed: a link back up would never end.
        fs::recursive_directory_iterator it(given, fs::directory_options::none, code);
        for (; !code && it != fs::recursive_directory_iterator(); it.increment(code)) {
            // Only regular files ending .scn are taken. An error from the check sets code, which
            // ends the walk and is reported below.
            if (it->path().extension() == scenarioExtension && it->is_regular_file(code))
                found.emplace_back(shown(it->path()), it->path());
        }
        if (code) {
            error = "cannot read the folder " + given + ": " + code.message();
            return false;
        }
    }
    // The pairs sort by shown name first, so the list comes out the same on every run.
    std::sort(found.begin(), found.end());
    // A file named twice (itself and by its folder, or by two spellings) runs once.
    std::set<fs::path> seen;
    for (const auto& [name, path] : found) {
        std::error_code code;
        fs::path identity = fs::weakly_canonical(path, code);
        // When canonicalising fails, the path as given serves as the identity. The name that comes
        // first in sort order is the one kept.
        if (seen.insert(code ? path : identity).second)
            files.push_back(name);
    }
    return true;
}

std::vector<SuiteCase> suiteCases(const std::vector<std::string>& files, const std::vector<MatrixAxis>& matrix)
{
    std::vector<SuiteCase> cases;
    for (const auto& file : files) {
        SuiteCase base;
        base.file = file;
        base.folder = shown(fs::path(file).parent_path());
        // index counts through the axes like an odometer. With no matrix it is empty, so the loop
        // runs once and gives one case with no keys.
        std::vector<std::size_t> index(matrix.size(), 0);
        for (;;) {
            SuiteCase one = base;
            for (std::size_t axis = 0; axis < matrix.size(); ++axis) {
                const std::string& value = matrix[axis].values[index[axis]];
                one.keys.emplace_back(matrix[axis].key, value);
                one.combination += (axis ? " " : "") + matrix[axis].key + "=" + value;
            }
            // A model sets the whole screen: it goes first, so that a size
            // key of the matrix changes it, as on a `device` line.
            std::stable_partition(one.keys.begin(), one.keys.end(), [](const auto& key) { return key.first == "device"; });
            cases.push_back(std::move(one));
            std::size_t axis = matrix.size();
            // The last axis steps first and carries to the left when it wraps. With os={a,b} and
            // device={x,y} the order is a x, a y, b x, b y. When the first axis wraps, axis
            // reaches 0 and the file is done.
            while (axis > 0 && ++index[axis - 1] == matrix[axis - 1].values.size())
                index[--axis] = 0;
            if (axis == 0)
                break;
        }
    }
    return cases;
}

SuiteSelection selectCases(const std::vector<SuiteCase>& cases, const SuiteOptions& options)
{
    SuiteSelection selection;
    // shard counts from 1: with 3 shards, shard 2 takes indexes 1, 4, 7 and so on. Sharding comes
    // before the filter, so every shard slices the same list. An empty filter matches every name.
    for (std::size_t i = options.shard - 1; i < cases.size(); i += options.shards) {
        if (cases[i].name().find(options.filter) != std::string::npos)
            selection.run.push_back(cases[i]);
        else
            selection.skipped.push_back(cases[i]);
    }
    return selection;
}

}
