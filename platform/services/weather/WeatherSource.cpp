#include "platform/services/weather/WeatherSource.h"

#include "platform/foundation/DeviceRoot.h"
#include "platform/foundation/PropertyList.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <sys/stat.h>

namespace platform::weather {

namespace {

// Temperatures beyond this many degrees are not weather; they are treated as
// values of the wrong kind.
constexpr double largestTemperature = 1000.0;

struct FileStamp {
    bool exists { false };
    dev_t device { 0 };
    ino_t inode { 0 };
    off_t size { 0 };
    long long modifiedSeconds { 0 };
    long modifiedNanoseconds { 0 };
    bool operator==(const FileStamp&) const = default;
};

struct SourceState {
    bool read { false };
    FileStamp stamp;
    WeatherData data;
};

SourceState& state()
{
    static SourceState s_state;
    return s_state;
}

FileStamp stampOf(const std::optional<std::string>& hostPath)
{
    FileStamp stamp;
    struct stat info {};
    if (!hostPath || ::stat(hostPath->c_str(), &info) != 0)
        return stamp;
    stamp.exists = true;
    stamp.device = info.st_dev;
    stamp.inode = info.st_ino;
    stamp.size = info.st_size;
    stamp.modifiedSeconds = info.st_mtim.tv_sec;
    stamp.modifiedNanoseconds = info.st_mtim.tv_nsec;
    return stamp;
}

std::optional<double> temperatureValue(const Value& value)
{
    if (!value.isInteger() && !value.isReal())
        return std::nullopt;
    double degrees = value.isInteger() ? static_cast<double>(value.asInteger()) : value.asReal();
    if (!std::isfinite(degrees) || std::fabs(degrees) > largestTemperature)
        return std::nullopt;
    return degrees;
}

// A city entry: nullopt for a value of the wrong kind.
std::optional<CityData> cityValue(const Value& value)
{
    if (!value.isDictionary())
        return std::nullopt;
    const Dictionary& city = value.asDictionary();
    CityData data;
    if (auto name = city.find("name"); name != city.end()) {
        if (!name->second.isString())
            return std::nullopt;
        data.name = name->second.asString();
    }
    auto code = city.find("conditionCode");
    if (code == city.end() || !code->second.isInteger())
        return std::nullopt;
    data.conditionCode = clampConditionCode(code->second.asInteger());
    return data;
}

std::optional<std::vector<HourlyEntry>> hourlyValue(const Value& value)
{
    if (!value.isArray())
        return std::nullopt;
    std::vector<HourlyEntry> entries;
    for (const Value& item : value.asArray()) {
        if (!item.isDictionary())
            return std::nullopt;
        const Dictionary& entry = item.asDictionary();
        auto hour = entry.find("hour");
        auto temperature = entry.find("temperature");
        if (hour == entry.end() || !hour->second.isInteger() || temperature == entry.end())
            return std::nullopt;
        int64_t hourValue = hour->second.asInteger();
        auto degrees = temperatureValue(temperature->second);
        if (hourValue < 0 || hourValue > 23 || !degrees)
            return std::nullopt;
        entries.push_back({ static_cast<int>(hourValue), *degrees });
    }
    return entries;
}

// Applies what the file holds over what was read before: each value of the
// right kind replaces the old one, an absent optional value clears it, and a
// value of the wrong kind leaves the old one.
void apply(const Dictionary& file, WeatherData& data)
{
    auto optionalCity = [&](const char* key, std::optional<CityData>& city) {
        auto it = file.find(key);
        if (it == file.end()) {
            city.reset();
        } else if (auto parsed = cityValue(it->second)) {
            city = std::move(parsed);
        }
    };
    optionalCity("localCity", data.localCity);
    optionalCity("forecastCity", data.forecastCity);

    if (auto it = file.find("temperature"); it == file.end()) {
        data.temperature.reset();
    } else if (auto degrees = temperatureValue(it->second)) {
        data.temperature = degrees;
    }

    if (auto it = file.find("unit"); it == file.end()) {
        data.unit = TemperatureUnit::Celsius;
    } else if (it->second.isString() && (it->second.asString() == "C" || it->second.asString() == "F")) {
        data.unit = it->second.asString() == "F" ? TemperatureUnit::Fahrenheit : TemperatureUnit::Celsius;
    }

    if (auto it = file.find("hourly"); it == file.end()) {
        data.hourly.clear();
    } else if (auto entries = hourlyValue(it->second)) {
        data.hourly = std::move(*entries);
    }

    if (auto it = file.find("alert"); it == file.end()) {
        data.alert.reset();
    } else if (it->second.isString()) {
        data.alert = it->second.asString().empty() ? std::nullopt : std::optional<std::string>(it->second.asString());
    }
}

}

const CityData* WeatherData::currentCity() const
{
    if (localCity)
        return &*localCity;
    if (forecastCity)
        return &*forecastCity;
    return nullptr;
}

const WeatherData& currentWeather()
{
    SourceState& source = state();
    FileStamp stamp = stampOf(devicePath(sourcePath));
    if (source.read && stamp == source.stamp)
        return source.data;
    source.read = true;
    source.stamp = stamp;

    if (!stamp.exists) {
        // No source at all; what was known before it went is kept for the
        // day it comes back, field by field, only where the new file is bad.
        source.data.present = false;
        return source.data;
    }
    auto file = readPropertyList(sourcePath);
    if (!file || !file->isDictionary()) {
        // Corrupt or half-written: everything stays as last read. Read again
        // at the next question, since the writer may not have finished.
        source.read = false;
        return source.data;
    }
    source.data.present = true;
    apply(file->asDictionary(), source.data);
    return source.data;
}

void resetWeatherSource()
{
    state() = SourceState {};
}

std::string temperatureText(double celsius, TemperatureUnit unit)
{
    double degrees = unit == TemperatureUnit::Fahrenheit ? celsius * 9.0 / 5.0 + 32.0 : celsius;
    // std::llround rounds halves away from zero; a result of -0 prints as 0.
    long long rounded = std::isfinite(degrees) ? std::llround(degrees) : 0;
    return std::to_string(rounded) + "\u00B0";
}

int clampConditionCode(long long code)
{
    if (code < std::numeric_limits<int32_t>::min())
        return std::numeric_limits<int32_t>::min();
    if (code > std::numeric_limits<int32_t>::max())
        return std::numeric_limits<int32_t>::max();
    return static_cast<int>(code);
}

}
