/*
 * Translates between the device's weather source file and a WeatherSourceModel. readWeatherSource
 * parses the property list at the source path into a default-constructed model, keeping a field's
 * value wherever a key is missing or has the wrong type, with the city and alert keys as the
 * exceptions noted below. weatherSourceDictionary builds the dictionary back from the model, and
 * writeWeatherSource lays that down whole after creating its folder. editWeatherSource chains
 * read, edit and write, so any key the model does not carry is dropped on each edit.
 * removeWeatherSource deletes the file outright.
 */
#include "sim/supervisor/WeatherSourceFile.h"

#include "platform/foundation/PropertyList.h"
#include "platform/services/weather/WeatherSource.h"

#include <cmath>
#include <system_error>

namespace sim {

namespace fs = std::filesystem;

namespace {

// One city entry as the file holds it, a name and an integer condition code under the same keys
// that readCity looks up.
Dictionary cityDictionary(const std::string& name, long long code)
{
    return Dictionary { { "name", Value(name) }, { "conditionCode", Value(code) } };
}

// A missing key clears the name but leaves the code. A key that is not a dictionary leaves both as
// they were. A present dictionary always makes the city present: the name becomes its string, or
// an empty string when absent or not a string, and the code changes only when an integer is found.
void readCity(const Dictionary& file, const char* key, std::optional<std::string>& name, long long& code)
{
    auto it = file.find(key);
    if (it == file.end()) {
        name.reset();
        return;
    }
    if (!it->second.isDictionary())
        return;
    const Dictionary& city = it->second.asDictionary();
    auto nameValue = city.find("name");
    auto codeValue = city.find("conditionCode");
    name = nameValue != city.end() && nameValue->second.isString() ? nameValue->second.asString() : std::string();
    if (codeValue != city.end() && codeValue->second.isInteger())
        code = codeValue->second.asInteger();
}

// What of a weather file reads as weather replaces the picture's values.
void readInto(const Dictionary& file, WeatherSourceModel& model)
{
    readCity(file, "localCity", model.city, model.code);
    readCity(file, "forecastCity", model.forecastCity, model.forecastCode);
    // Temperature keeps the model's variant. Integers are widened to double, reals are kept and
    // strings are stored as text; any other type leaves the earlier value.
    if (auto it = file.find("temperature"); it != file.end()) {
        if (it->second.isInteger())
            model.temperature = static_cast<double>(it->second.asInteger());
        else if (it->second.isReal())
            model.temperature = it->second.asReal();
        else if (it->second.isString())
            model.temperature = it->second.asString();
    }
    // Only the exact strings "C" and "F" are taken, stored as their single char; anything else
    // keeps the model's unit.
    if (auto it = file.find("unit"); it != file.end() && it->second.isString() && (it->second.asString() == "C" || it->second.asString() == "F"))
        model.unit = it->second.asString()[0];
    // A readable hourly array replaces the list wholesale, even if no entry survives. Entries
    // without an integer hour or a numeric temperature are skipped, so the list can come back
    // shorter than the file's.
    if (auto it = file.find("hourly"); it != file.end() && it->second.isArray()) {
        model.hourly.clear();
        for (const Value& item : it->second.asArray()) {
            if (!item.isDictionary())
                continue;
            const Dictionary& entry = item.asDictionary();
            auto hour = entry.find("hour");
            auto temperature = entry.find("temperature");
            if (hour != entry.end() && hour->second.isInteger() && temperature != entry.end() && temperature->second.isNumber())
                model.hourly.emplace_back(static_cast<int>(hour->second.asInteger()), temperature->second.doubleValue());
        }
    }
    auto alert = file.find("alert");
    // Unlike the other keys, a missing or non-string alert clears the model's alert instead of
    // keeping it.
    model.alert = alert != file.end() && alert->second.isString() ? std::optional<std::string>(alert->second.asString()) : std::nullopt;
}

}

// Cities are written only when present, each with its own code. Temperature, unit and hourly are
// written every time, hourly as an empty array when the model has none. A double temperature goes
// out as a real, so an integer read in (for example 21) comes back as 21.0.
Dictionary weatherSourceDictionary(const WeatherSourceModel& model)
{
    Dictionary source;
    if (model.city)
        source["localCity"] = Value(cityDictionary(*model.city, model.code));
    if (model.forecastCity)
        source["forecastCity"] = Value(cityDictionary(*model.forecastCity, model.forecastCode));
    if (const double* degrees = std::get_if<double>(&model.temperature))
        source["temperature"] = Value(*degrees);
    else
        source["temperature"] = Value(std::get<std::string>(model.temperature));
    source["unit"] = Value(std::string(1, model.unit));
    Array hourly;
    for (const auto& [hour, temperature] : model.hourly)
        hourly.push_back(Value(Dictionary { { "hour", Value(hour) }, { "temperature", Value(temperature) } }));
    source["hourly"] = Value(std::move(hourly));
    if (model.alert)
        source["alert"] = Value(*model.alert);
    return source;
}

bool writeWeatherSource(SimulatedDevice& device, const WeatherSourceModel& model, std::string& error)
{
    fs::path path = device.hostPath(platform::weather::sourcePath);
    std::error_code code;
    // Missing folders are created first; a failure there is not reported on its own but shows up
    // as the write failing.
    fs::create_directories(path.parent_path(), code);
    if (!platform::writeDictionaryAtHostPath(path.string(), weatherSourceDictionary(model))) {
        error = "cannot write the weather source " + path.string();
        return false;
    }
    return true;
}

bool removeWeatherSource(SimulatedDevice& device, std::string& error)
{
    std::error_code code;
    // std::filesystem::remove sets no error for a path that does not exist, so an absent source
    // counts as removed.
    fs::remove(device.hostPath(platform::weather::sourcePath), code);
    if (code) {
        error = "cannot remove the weather source: " + code.message();
        return false;
    }
    return true;
}

WeatherSourceModel readWeatherSource(const SimulatedDevice& device)
{
    WeatherSourceModel model;
    auto value = platform::readPropertyListAtHostPath(device.hostPath(platform::weather::sourcePath).string());
    // A missing or unparsable file, or a top level that is not a dictionary, leaves the
    // default-constructed model untouched.
    if (value && value->isDictionary())
        readInto(value->asDictionary(), model);
    return model;
}

bool editWeatherSource(SimulatedDevice& device, const WeatherEdit& edit, std::string& error)
{
    // The file is rewritten from the whole model, not patched, so the edit sees every value read
    // and overwrites the entire source.
    WeatherSourceModel model = readWeatherSource(device);
    edit.applyTo(model);
    return writeWeatherSource(device, model, error);
}

}
