/*
 * Keeps the process's OS version and main bundle identifier in one lazily built state object
 * guarded by a mutex, seeded from the environment on first use. NSProcessInfo's methods and the
 * platform setters and getters all lock that same mutex. Version text from the environment and
 * from setOperatingSystemVersion goes through the same parser.
 */
#include "ProcessInfo.h"

#include <cstdlib>
#include <mutex>
#include <unistd.h>

namespace {

struct ProcessState {
    std::mutex mutex;
    NSProcessInfo::OperatingSystemVersion version { 14, 0, 0 };
    std::optional<std::string> bundleIdentifier;
};

ProcessState& state()
{
    // Built once, on the first call, and never destroyed. An environment version that fails to
    // parse keeps 14.0.0, and an empty bundle identifier is ignored.
    static ProcessState* const s_state = [] {
        auto* state = new ProcessState;
        if (const char* env = getenv("TAVRIN_OS_VERSION")) {
            if (auto version = platform::parseOperatingSystemVersion(env))
                state->version = *version;
        }
        if (const char* env = getenv("TAVRIN_BUNDLE_IDENTIFIER"); env && *env)
            state->bundleIdentifier = env;
        return state;
    }();
    return *s_state;
}

}

RT_DEFINE_CLASS(NSProcessInfo, NSObject)
{
    rt::addMethod(meta, sel_processInfo, [](rt::Object*, rt::SEL) -> rt::Object* { return NSProcessInfo::processInfo(); });
    rt::addMethod(cls, sel_operatingSystemVersion, &NSProcessInfo::operatingSystemVersion, "{NSOperatingSystemVersion=qqq}@:");
    rt::addMethod(cls, sel_isOperatingSystemAtLeastVersion, &NSProcessInfo::isOperatingSystemAtLeastVersion, "B@:{NSOperatingSystemVersion=qqq}");
    rt::addMethod(cls, sel_operatingSystemVersionString, &NSProcessInfo::operatingSystemVersionString, "@@:");
}

NSProcessInfo* NSProcessInfo::processInfo()
{
    // leak keeps the singleton referenced for good, so the pointer handed out stays valid.
    static NSProcessInfo* const s_info = rt::make<NSProcessInfo>().leak();
    return s_info;
}

NSProcessInfo::OperatingSystemVersion NSProcessInfo::operatingSystemVersion() const
{
    std::lock_guard lock(state().mutex);
    return state().version;
}

bool NSProcessInfo::isOperatingSystemAtLeastVersion(OperatingSystemVersion version) const
{
    return operatingSystemVersion() >= version;
}

std::string NSProcessInfo::operatingSystemVersionString() const
{
    auto version = operatingSystemVersion();
    // The patch is shown only when nonzero: 14.0.0 gives "Version 14.0" and 12.5.1 gives "Version
    // 12.5.1".
    return "Version " + std::to_string(version.major) + "." + std::to_string(version.minor) + (version.patch ? "." + std::to_string(version.patch) : "");
}

int NSProcessInfo::processIdentifier() const
{
    return getpid();
}

namespace platform {

std::optional<NSProcessInfo::OperatingSystemVersion> parseOperatingSystemVersion(const std::string& text)
{
    int parts[3] = { 0, 0, 0 };
    size_t count = 0;
    size_t i = 0;
    while (i < text.size()) {
        if (count == 3)
            return std::nullopt;
        size_t start = i;
        long long part = 0;
        // Reading stops once part reaches 1,000,000, so it cannot overflow; such a part is then
        // refused below.
        while (i < text.size() && text[i] >= '0' && text[i] <= '9' && part < 1'000'000)
            part = part * 10 + (text[i++] - '0');
        if (i == start || part >= 1'000'000)
            return std::nullopt;
        parts[count++] = int(part);
        if (i < text.size()) {
            // Anything but a dot after a part, or a trailing dot as in "14.", is refused; "14"
            // gives 14.0.0.
            if (text[i] != '.' || i + 1 == text.size())
                return std::nullopt;
            ++i;
        }
    }
    if (count == 0)
        return std::nullopt;
    return NSProcessInfo::OperatingSystemVersion { parts[0], parts[1], parts[2] };
}

bool setOperatingSystemVersion(const std::string& text)
{
    auto version = parseOperatingSystemVersion(text);
    // Parsing happens before the lock is taken, so bad text leaves the stored version unchanged.
    if (!version)
        return false;
    std::lock_guard lock(state().mutex);
    state().version = *version;
    return true;
}

void setMainBundleIdentifier(std::string identifier)
{
    std::lock_guard lock(state().mutex);
    if (identifier.empty())
        state().bundleIdentifier.reset();
    else
        state().bundleIdentifier = std::move(identifier);
}

std::optional<std::string> mainBundleIdentifier()
{
    std::lock_guard lock(state().mutex);
    return state().bundleIdentifier;
}

}
