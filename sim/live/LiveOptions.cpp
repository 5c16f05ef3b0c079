/*
 * Turns command-line words into the live device's options: the words are read in one pass, then
 * the named preset sets screen size, scale and idiom, then single device keys override it, and an
 * unset root comes from the environment.
 */
#include "sim/live/LiveOptions.h"

#include "sim/scenario/LocalTime.h"
#include "sim/scenario/Numbers.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>

namespace fs = std::filesystem;

namespace sim {

bool LiveOptions::parse(const std::vector<std::string>& arguments, std::string& error)
{
    // Set before any --timezone key is applied, so an explicit one overrides the host's zone.
    device.timezone = hostTimeZone();
    // Device keys given one by one win over the preset, wherever they stand.
    std::vector<std::pair<std::string, std::string>> keys;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& option = arguments[i];
        if (option == "--reset") {
            reset = true;
            continue;
        }
        // Any word that does not begin with -- is rejected, such as a bare folder name.
        if (option.rfind("--", 0) != 0) {
            error = "unexpected argument '" + option + "'";
            return false;
        }
        static const char* const known[] = { "--root", "--port", "--device", "--os", "--width", "--height", "--scale", "--idiom",
            "--locale", "--timezone" };
        if (std::find(std::begin(known), std::end(known), option) == std::end(known)) {
            error = "unknown option " + option;
            return false;
        }
        // Every option but --reset takes the next word as its value, even one beginning with --,
        // so "--root --reset" sets the root to "--reset".
        if (i + 1 >= arguments.size()) {
            error = "option " + option + " needs a value";
            return false;
        }
        const std::string& value = arguments[++i];
        if (option == "--root") {
            if (value.empty()) {
                error = "--root needs a folder";
                return false;
            }
            root = value;
        } else if (option == "--port") {
            long long number = 0;
            if (!parseInteger(value, number) || number < 1 || number > 65535) {
                error = "--port needs a port number from 1 to 65535, not '" + value + "'";
                return false;
            }
            port = int(number);
        } else if (option == "--device") {
            preset = value;
        } else if (option == "--os" || option == "--width" || option == "--height" || option == "--scale" || option == "--idiom"
            || option == "--locale" || option == "--timezone") {
            // Kept without the dashes, so "--width 390" becomes ("width", "390"), the key given to
            // device.set.
            keys.emplace_back(option.substr(2), value);
        } else {
            error = "unknown option " + option;
            return false;
        }
    }
    // Applied after the loop, so a --device given after a single key does not undo it; the last
    // --device given wins.
    if (!preset.empty()) {
        const DevicePreset* found = findDevicePreset(preset);
        if (!found) {
            error = "unknown device '" + preset + "' (known: " + devicePresetNames() + ")";
            return false;
        }
        device.width = found->width;
        device.height = found->height;
        device.scale = found->scale;
        device.idiom = found->idiom;
    }
    for (const auto& [key, value] : keys) {
        if (!device.set(key, value, error)) {
            error = "--" + error;
            return false;
        }
    }
    if (root.empty())
        root = defaultDeviceRoot();
    return true;
}

fs::path defaultDeviceRoot()
{
    // TAVRIN_ROOT is used as it stands, while the XDG and HOME folders get tavrin/device appended;
    // an empty variable counts as unset.
    if (const char* root = std::getenv("TAVRIN_ROOT"); root && *root)
        return root;
    if (const char* data = std::getenv("XDG_DATA_HOME"); data && *data)
        return fs::path(data) / "tavrin" / "device";
    if (const char* home = std::getenv("HOME"); home && *home)
        return fs::path(home) / ".local" / "share" / "tavrin" / "device";
    return fs::temp_directory_path() / "tavrin-device";
}

std::string hostTimeZone()
{
    std::string zone;
    if (const char* tz = std::getenv("TZ"); tz && *tz)
        zone = tz[0] == ':' ? tz + 1 : tz;
    if (zone.empty()) {
        std::error_code code;
        fs::path target = fs::read_symlink("/etc/localtime", code);
        std::string text = target.string();
        // Only a link into a zoneinfo folder names a zone: /usr/share/zoneinfo/Asia/Tokyo gives
        // Asia/Tokyo, 9 being the length of "zoneinfo/".
        if (auto at = text.find("zoneinfo/"); !code && at != std::string::npos)
            zone = text.substr(at + 9);
    }
    if (zone.empty()) {
        std::ifstream file("/etc/timezone");
        std::getline(file, zone);
    }
    // An unknown name from whichever source answered first falls back to UTC; the later sources
    // are not tried.
    return !zone.empty() && isKnownTimeZone(zone) ? zone : "UTC";
}

}
