#include "sim/springboard/DarwinLog.h"

#include "platform/foundation/DarwinNotifyCenter.h"

#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace sim {

namespace {

struct Log {
    std::mutex mutex;
    std::vector<std::string> names;
    std::optional<long long> round;
};

Log& log()
{
    static Log* const s_log = new Log;
    return *s_log;
}

// A round's record is bounded, so a product that posts in a loop cannot
// grow the state without end; the latest names are kept.
constexpr std::size_t maximumNames = 10000;

}

void startDarwinLog()
{
    platform::notify::setMonitor([](const std::string& name) {
        std::lock_guard lock(log().mutex);
        auto& names = log().names;
        if (names.size() == maximumNames)
            names.erase(names.begin());
        names.push_back(name);
    });
}

nlohmann::json darwinLog()
{
    std::lock_guard lock(log().mutex);
    return log().names;
}

void noteRequestRound(long long round)
{
    std::lock_guard lock(log().mutex);
    if (log().round && *log().round != round)
        log().names.clear();
    log().round = round;
}

}
