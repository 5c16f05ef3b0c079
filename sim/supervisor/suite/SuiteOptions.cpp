/*
 * Parses the `test` command line into SuiteOptions and checks it before any scenario runs. Words
 * that do not start with "--" become paths. Each of the five options takes the next argument as
 * its value. Every --matrix value is tried on a fresh DeviceConfiguration, and once all arguments
 * are read, checkScreens walks every combination of the axes and rejects one that makes a screen
 * too big for the renderer. With no path given, the current folder is used.
 */
#include "sim/supervisor/suite/SuiteOptions.h"

#include "platform/render/Image.h"
#include "sim/scenario/DeviceConfiguration.h"
#include "sim/scenario/Numbers.h"
#include "sim/scenario/Words.h"

#include <cmath>

namespace sim {

const char* const suiteUsage = "tavrin-sim test [PATH\u2026] [--jobs N] [--matrix KEY=V1,V2 \u2026] [--junit FILE] [--filter TEXT] [--shard K/N]";

namespace {

// Accepts 1 to 100000. On failure `count` is left as it was.
bool positiveCount(const std::string& text, std::size_t& count)
{
    long long number = 0;
    if (!parseInteger(text, number) || number < 1 || number > 100000)
        return false;
    count = std::size_t(number);
    return true;
}

// Keeps empty pieces: "a,,b" gives "a", "" and "b", and a trailing comma gives an empty last
// piece. parseAxis rejects them.
std::vector<std::string> splitAtCommas(const std::string& text)
{
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (;;) {
        std::size_t comma = text.find(',', start);
        parts.push_back(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (comma == std::string::npos)
            return parts;
        start = comma + 1;
    }
}

// Each value is set on a new DeviceConfiguration, so the configuration's own message explains a
// bad key or value. A value named twice is caught by comparing it with the ones before it.
bool parseAxis(const std::string& text, MatrixAxis& axis, std::string& error)
{
    auto setting = splitKeyValue(text);
    if (!setting || setting->key.empty() || setting->value.empty()) {
        error = "--matrix takes KEY=V1,V2,…, not '" + text + "'";
        return false;
    }
    axis.key = setting->key;
    axis.values = splitAtCommas(setting->value);
    for (std::size_t i = 0; i < axis.values.size(); ++i) {
        const std::string& value = axis.values[i];
        if (value.empty()) {
            error = "--matrix " + axis.key + " has an empty value";
            return false;
        }
        for (std::size_t j = 0; j < i; ++j) {
            if (axis.values[j] == value) {
                error = "--matrix " + axis.key + " names " + value + " twice";
                return false;
            }
        }
        DeviceConfiguration check;
        std::string message;
        if (!check.set(axis.key, value, message)) {
            error = "--matrix: " + message;
            return false;
        }
    }
    return true;
}

// Every combination must make a screen the renderer can draw, as a `device`
// line must.
bool checkScreens(const std::vector<MatrixAxis>& matrix, std::string& error)
{
    // Counts like an odometer, with the last axis turning fastest. For axes of 2 and 3 values, it
    // goes 0/0, 0/1, 0/2, 1/0, 1/1, 1/2; at 1/2 both counters wrap, axis reaches 0, and the walk
    // stops after 6 combinations.
    std::vector<std::size_t> index(matrix.size(), 0);
    for (;;) {
        DeviceConfiguration configuration;
        std::string message;
        for (std::size_t axis = 0; axis < matrix.size(); ++axis)
            configuration.set(matrix[axis].key, matrix[axis].values[index[axis]], message);
        // Pixels are points times scale, rounded up: a width of 390 at scale 3 is 1170.
        double width = std::ceil(configuration.width * configuration.scale);
        double height = std::ceil(configuration.height * configuration.scale);
        if (width > render::maxImageDimension || height > render::maxImageDimension) {
            error = "--matrix makes a screen of " + formatNumber(width) + "x" + formatNumber(height) + " pixels; at most "
                + formatNumber(render::maxImageDimension) + " a side";
            return false;
        }
        std::size_t axis = matrix.size();
        while (axis > 0 && ++index[axis - 1] == matrix[axis - 1].values.size())
            index[--axis] = 0;
        if (axis == 0)
            return true;
    }
}

}

bool SuiteOptions::parse(const std::vector<std::string>& arguments, std::string& error)
{
    bool sharded = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& word = arguments[i];
        // Any word without the "--" prefix is a path, even one that starts with a single dash.
        if (word.rfind("--", 0) != 0) {
            if (word.empty()) {
                error = "an empty PATH";
                return false;
            }
            paths.push_back(word);
            continue;
        }
        if (word != "--jobs" && word != "--matrix" && word != "--junit" && word != "--filter" && word != "--shard") {
            error = "unknown option " + word;
            return false;
        }
        if (i + 1 >= arguments.size()) {
            error = "option " + word + " needs a value";
            return false;
        }
        // The value is consumed here, so the loop's increment moves past it.
        const std::string& value = arguments[++i];
        if (word == "--jobs") {
            if (!positiveCount(value, jobs)) {
                error = "--jobs needs a whole number of at least 1, not '" + value + "'";
                return false;
            }
        } else if (word == "--matrix") {
            MatrixAxis axis;
            if (!parseAxis(value, axis, error))
                return false;
            // Each key may appear in only one --matrix option.
            for (const auto& other : matrix) {
                if (other.key == axis.key) {
                    error = "--matrix names " + axis.key + " twice";
                    return false;
                }
            }
            matrix.push_back(std::move(axis));
        } else if (word == "--junit") {
            if (value.empty()) {
                error = "--junit needs a file";
                return false;
            }
            junit = value;
        } else if (word == "--filter") {
            // Any text is taken, even empty.
            filter = value;
        } else {
            // "2/5" sets shard 2 of 5. A missing slash, a count outside 1 to 100000, K greater
            // than N, or a second --shard is rejected.
            auto slash = value.find('/');
            if (sharded || slash == std::string::npos || !positiveCount(value.substr(0, slash), shard)
                || !positiveCount(value.substr(slash + 1), shards) || shard > shards) {
                error = sharded ? "--shard is given twice" : "--shard takes K/N with 1 <= K <= N, not '" + value + "'";
                return false;
            }
            sharded = true;
        }
    }
    if (paths.empty())
        paths.push_back(".");
    // The screens are checked only after all axes are known, since the sizes depend on
    // combinations of them.
    return matrix.empty() || checkScreens(matrix, error);
}

}
