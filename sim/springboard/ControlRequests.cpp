/*
 * Keeps the table that maps a request's "cmd" name to its handler, together with helpers handlers
 * use to read arguments and build answers. Registration objects defined at namespace scope fill
 * the table during static initialization, and the server later looks handlers up by name.
 */
#include "sim/springboard/ControlRequests.h"

#include "platform/foundation/NSRunLoop.h"

#include <cmath>
#include <map>

namespace sim {

namespace {

// A function-local static is built on first use. This way a registration running during another
// file's static initialization never finds the table unconstructed, whatever order the files are
// initialized in.
std::map<std::string, ControlRequestHandler>& handlers()
{
    static std::map<std::string, ControlRequestHandler> table;
    return table;
}

}

void registerControlRequest(const char* name, ControlRequestHandler handler)
{
    // A second registration under the same name replaces the first.
    handlers()[name] = handler;
}

ControlRequestHandler controlRequestHandler(const std::string& name)
{
    auto it = handlers().find(name);
    return it == handlers().end() ? nullptr : it->second;
}

// Overwrites any "ok" key already present in `more`.
nlohmann::json requestDone(nlohmann::json more)
{
    more["ok"] = true;
    return more;
}

nlohmann::json requestFailed(std::string message)
{
    return { { "ok", false }, { "error", std::move(message) } };
}

// A non-finite number is still stored in `value`, but false is returned.
bool requestNumber(const nlohmann::json& request, const char* key, double& value)
{
    auto it = request.find(key);
    if (it == request.end() || !it->is_number())
        return false;
    value = it->get<double>();
    return std::isfinite(value);
}

bool requestString(const nlohmann::json& request, const char* key, std::string& value)
{
    auto it = request.find(key);
    if (it == request.end() || !it->is_string())
        return false;
    value = it->get<std::string>();
    return true;
}

std::optional<std::string> requestText(const nlohmann::json& request, const char* key)
{
    std::string value;
    if (!requestString(request, key, value))
        return std::nullopt;
    return value;
}

std::optional<bool> requestFlag(const nlohmann::json& request, const char* key)
{
    auto it = request.find(key);
    if (it == request.end() || !it->is_boolean())
        return std::nullopt;
    return it->get<bool>();
}

// With low 0 and high 10, a value of 3.0 gives 3, while 2.5 and 11 give nullopt. The floor test
// rejects fractions before the cast to long long.
std::optional<long long> requestWholeNumber(const nlohmann::json& request, const char* key, double low, double high)
{
    double value = 0;
    if (!requestNumber(request, key, value) || value != std::floor(value) || value < low || value > high)
        return std::nullopt;
    return static_cast<long long>(value);
}

void runUntilIdle()
{
    NSRunLoop::mainRunLoop()->runUntilIdle();
}

}
