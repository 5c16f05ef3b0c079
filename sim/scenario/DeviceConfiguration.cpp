/*
 * Checks one device key and its value and, when both are good, stores the value in the matching
 * field. Otherwise it leaves every field unchanged and writes the reason to error. Keys apply in
 * the order they come: device overwrites width, height, scale and idiom together, so a later width
 * wins over an earlier preset, and a later preset wins over an earlier width.
 */
#include "sim/scenario/DeviceConfiguration.h"

#include "sim/scenario/DevicePresets.h"
#include "sim/scenario/LocalTime.h"
#include "sim/scenario/Numbers.h"

#include <regex>

namespace sim {

bool DeviceConfiguration::set(const std::string& key, const std::string& value, std::string& error)
{
    // No value of a device is this long; the limit keeps the checks below cheap.
    if (value.size() > 256) {
        error = key + " is far too long";
        return false;
    }
    // Accepts a number above 0 and at most the given maximum. With scale, "3" is taken, while "0"
    // and "9" are refused.
    auto sizeValue = [&](double& field, double maximum) {
        double number = 0;
        if (!parseDecimal(value, number) || number <= 0 || number > maximum) {
            error = key + " must be a number above 0 and at most " + formatNumber(maximum) + ", not '" + value + "'";
            return false;
        }
        field = number;
        return true;
    };
    if (key == "os") {
        static const std::regex version(R"(\d{1,3}(\.\d{1,3}){0,2})");
        if (!std::regex_match(value, version)) {
            error = "os must be a version such as 14.0 or 12.5.1, not '" + value + "'";
            return false;
        }
        os = value;
        return true;
    }
    if (key == "width")
        return sizeValue(width, 8192);
    if (key == "height")
        return sizeValue(height, 8192);
    if (key == "scale")
        return sizeValue(scale, 8);
    if (key == "idiom") {
        if (value != "phone" && value != "pad") {
            error = "idiom must be phone or pad, not '" + value + "'";
            return false;
        }
        idiom = value;
        return true;
    }
    if (key == "locale") {
        // Matches two or three letters, then up to three parts of 2 to 8 letters or digits, each
        // after "_" or "-": "en_US" and "zh-Hant-TW" match, and "e" does not.
        static const std::regex pattern(R"([A-Za-z]{2,3}([_-][A-Za-z0-9]{2,8}){0,3})");
        if (!std::regex_match(value, pattern)) {
            error = "locale must look like en_US, not '" + value + "'";
            return false;
        }
        locale = value;
        return true;
    }
    if (key == "timezone") {
        if (!isKnownTimeZone(value)) {
            error = "unknown time zone '" + value + "'";
            return false;
        }
        timezone = value;
        return true;
    }
    if (key == "device") {
        const DevicePreset* preset = findDevicePreset(value);
        if (!preset) {
            error = "unknown device '" + value + "' (known: " + devicePresetNames() + ")";
            return false;
        }
        width = preset->width;
        height = preset->height;
        scale = preset->scale;
        idiom = preset->idiom;
        return true;
    }
    if (key == "now") {
        LocalDateTime parsed;
        if (!parseLocalDateTime(value, parsed)) {
            error = "now must be a local date-time such as 2024-03-05T09:05:00 or 2024-03-05T09:05:00.250, not '" + value + "'";
            return false;
        }
        // The parse only checks the value, and the text is kept as given.
        now = value;
        return true;
    }
    error = "unknown device key '" + key + "' (known: os, device, width, height, scale, idiom, locale, timezone, now)";
    return false;
}

}
