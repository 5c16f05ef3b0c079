/*
 * Builds the start and end of a recording from the live device. recordingWorld reads the device's
 * files and state JSON into the lines and files that rebuild its world before `boot` and the state
 * reached after it. recordingExpectations turns the final state into `expect` lines, and
 * snapshotExpectation adds a picture comparison when the runner has that command. recordingFolder
 * names the one folder every file path starts with, which each helper is given.
 */
#include "sim/live/RecordingWorld.h"

#include "platform/services/weather/WeatherSource.h"
#include "sim/live/RecordingSetup.h"
#include "sim/live/SampleData.h"
#include "sim/scenario/CommandTable.h"
#include "sim/scenario/DeviceFiles.h"
#include "sim/scenario/DevicePresets.h"
#include "sim/scenario/LocalTime.h"
#include "sim/scenario/Numbers.h"
#include "sim/state/PropertyListJson.h"

#include <algorithm>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;
using nlohmann::json;

namespace sim {

namespace {

// The volume every SpringBoard starts with.
constexpr double startVolume = 0.5;

bool readFile(const fs::path& path, std::string& bytes)
{
    std::ifstream stream(path, std::ios::binary);
    std::ostringstream text;
    text << stream.rdbuf();
    bytes = text.str();
    // The result depends only on whether the file opened: copying through rdbuf sets failures on
    // text, not on stream, so an empty file that opened gives true with no bytes.
    return stream.good() || stream.eof();
}

std::string modelOf(const DeviceConfiguration& c, const std::string& model)
{
    // An explicit model wins; otherwise the first preset equal in width, height, scale and idiom
    // names the screen, and a screen matching none leaves device= off the device line.
    if (!model.empty())
        return model;
    for (const auto& preset : devicePresets()) {
        if (preset.width == c.width && preset.height == c.height && preset.scale == c.scale && c.idiom == preset.idiom)
            return preset.name;
    }
    return {};
}

// A property-list file as `setting`/`config` lines, or, when a key or value
// has no form in a line (data, a date, an array), the file itself.
void addPropertyList(RecordingStart& start, const SimulatedDevice& device, const char* systemPath, const char* command, const char* fileCommand,
    const std::string& fileName, const std::string& folder)
{
    auto lines = keyLines(command, propertyListFileAsJson(device.hostPath(systemPath).string()));
    // keyLines marks each unwritable key or value with a line starting with #, so one such line
    // makes the whole file travel as bytes under folder/fileName behind a single settings-file or
    // config-file line.
    bool whole = std::any_of(lines.begin(), lines.end(), [](const std::string& line) { return line.rfind("#", 0) == 0; });
    std::string bytes;
    // When the file cannot be read, the key lines, comments included, are used after all.
    if (whole && readFile(device.hostPath(systemPath), bytes)) {
        start.files.push_back({ folder + "/" + fileName, bytes });
        start.lines.push_back(std::string(fileCommand) + " " + scenarioWord(folder + "/" + fileName));
        return;
    }
    start.lines.insert(start.lines.end(), lines.begin(), lines.end());
}

void addStore(RecordingStart& start, const SimulatedDevice& device, const std::string& folder)
{
    std::vector<fs::path> files;
    std::error_code code;
    // Any iteration error ends the listing quietly, so a missing store folder adds no store-file
    // lines.
    for (fs::directory_iterator it(device.hostPath(calendarStoreSystemFolder), code); !code && it != fs::directory_iterator(); it.increment(code)) {
        if (it->path().extension() == ".ics" && it->is_regular_file(code))
            files.push_back(it->path());
    }
    // The store's own order: the bytes of the names.
    std::sort(files.begin(), files.end(), [](const fs::path& a, const fs::path& b) { return a.filename().string() < b.filename().string(); });
    for (const auto& path : files) {
        std::string bytes;
        // An unreadable calendar file is skipped with neither a file nor a line.
        if (!readFile(path, bytes))
            continue;
        std::string name = folder + "/" + path.filename().string();
        // Only the owner's write bit is looked at; without it the line gets writable=false.
        bool writable = (fs::status(path, code).permissions() & fs::perms::owner_write) != fs::perms::none;
        start.files.push_back({ name, bytes });
        start.lines.push_back("store-file " + scenarioWord(name) + (writable ? "" : " writable=false"));
    }
}

void addWeather(RecordingStart& start, const SimulatedDevice& device, const std::string& folder)
{
    std::string bytes;
    fs::path path = device.hostPath(platform::weather::sourcePath);
    std::error_code code;
    // A source that is missing or will not read is written as `weather absent` rather than left
    // out.
    if (!fs::is_regular_file(path, code) || !readFile(path, bytes)) {
        start.lines.push_back("weather absent");
        return;
    }
    std::string name = folder + "/WeatherSource.plist";
    start.files.push_back({ name, bytes });
    start.lines.push_back("weather-file " + scenarioWord(name));
}

void addBluetooth(RecordingStart& start, const SimulatedDevice& device, const json& state)
{
    std::vector<std::string> connected;
    if (state.contains("bluetooth") && state["bluetooth"].is_array()) {
        for (const auto& entry : state["bluetooth"]) {
            if (entry.is_object() && entry.value("connected", false) && entry.contains("address") && entry["address"].is_string())
                connected.push_back(entry["address"].get<std::string>());
        }
    }
    // Each paired device gets a pair line, its name always JSON-quoted and its image only when
    // present; a connect line follows only for addresses the state lists with connected true.
    for (const auto& entry : pairedDevices(device)) {
        std::string address = entry["address"].get<std::string>();
        std::string line = "bluetooth pair " + scenarioWord(address) + " name=" + json(entry["name"].get<std::string>()).dump();
        if (entry.contains("image"))
            line += " image=" + scenarioWord(entry["image"].get<std::string>());
        start.lines.push_back(line);
        if (std::find(connected.begin(), connected.end(), address) != connected.end())
            start.lines.push_back("bluetooth connect " + scenarioWord(address));
    }
}

}

std::string recordingFolder(double startTime, const std::string& timeZone)
{
    // The first 19 characters of the local date-time, YYYY-MM-DDTHH:MM:SS, with colons turned to
    // hyphens give recording-YYYY-MM-DDTHH-MM-SS, a folder name with no ':' in it.
    std::string time = formatLocalDateTime(startTime, timeZone).substr(0, 19);
    std::replace(time.begin(), time.end(), ':', '-');
    return "recording-" + time;
}

RecordingStart recordingWorld(const SimulatedDevice& device, const json& state, const DeviceConfiguration& c, const std::string& model,
    double bootTime, const std::string& folder)
{
    RecordingStart start;
    start.lines.push_back("# Recorded on the interactive device; replay with: tavrin-sim script FILE (the files it names are in " + folder + "/)");
    std::string name = modelOf(c, model);
    // The clock is set to bootTime written in the device's own time zone, so the replay boots at
    // the same local moment; sizes and scale go through formatNumber.
    start.lines.push_back("device " + (name.empty() ? "" : "device=" + name + " ") + "os=" + c.os + " width=" + formatNumber(c.width)
        + " height=" + formatNumber(c.height) + " scale=" + formatNumber(c.scale) + " idiom=" + c.idiom + " locale=" + c.locale
        + " timezone=" + scenarioWord(c.timezone) + " now=" + formatLocalDateTime(bootTime, c.timezone));
    // Settings, config, store, weather and Bluetooth all precede the boot line, describing the
    // world the device boots into.
    addPropertyList(start, device, settingsSystemPath, "setting", "settings-file", "settings.plist", folder);
    addPropertyList(start, device, configSystemPath, "config", "config-file", "config.plist", folder);
    addStore(start, device, folder);
    addWeather(start, device, folder);
    addBluetooth(start, device, state);
    start.lines.push_back("boot");

    // Only a level other than the 0.5 every SpringBoard starts with gets a line; a missing level
    // reads as 0.5 and adds nothing.
    if (state.contains("volume") && state["volume"].is_object()) {
        double level = state["volume"].value("level", startVolume);
        if (level != startVolume)
            start.lines.push_back("volume " + formatNumber(level));
    }
    // After boot the front application is opened, then the lock applied, then a rotation unless
    // orientation is 1, which a missing orientation reads as.
    const json& springBoard = state.value("springboard", json::object());
    if (springBoard.is_object()) {
        if (springBoard.contains("frontApplication") && springBoard["frontApplication"].is_string())
            start.lines.push_back("open " + scenarioWord(springBoard["frontApplication"].get<std::string>()));
        if (springBoard.value("locked", false))
            start.lines.push_back("lock");
        long orientation = springBoard.value("orientation", 1L);
        if (orientation != 1)
            start.lines.push_back("rotate " + std::to_string(orientation));
    }
    return start;
}

std::vector<std::string> recordingExpectations(const json& state, std::size_t bannersBefore)
{
    std::vector<std::string> lines;
    // Each line compares a state path with the JSON dump of its value; a missing member dumps as
    // null, so absence is expected too.
    auto expect = [&](const std::string& path, const json& value) { lines.push_back("expect " + path + " == " + value.dump()); };
    auto member = [](const json& object, const char* key) { return object.is_object() ? object.value(key, json(nullptr)) : json(nullptr); };

    const json& pill = state.value("pill", json(nullptr));
    expect("pill.identifier", member(pill, "identifier"));
    // texts falls back to an empty array for a pill without them, but to null when there is no
    // pill object.
    expect("pill.texts", pill.is_object() ? pill.value("texts", json::array()) : json(nullptr));
    const json& container = state.value("container", json(nullptr));
    if (container.is_object()) {
        for (const char* key : { "primary", "temporary", "active", "editing", "presentingPlatter" })
            expect(std::string("container.") + key, member(container, key));
    } else {
        // Without a container object the whole container is expected null instead of each field;
        // the platter below works the same way.
        expect("container", nullptr);
    }

    const json& platter = state.value("platter", json(nullptr));
    if (platter.is_object()) {
        expect("platter.texts", member(platter, "texts"));
        const json& rows = platter.value("rows", json::array());
        if (rows.is_array()) {
            // The row count is expected along with each row's texts, circle and color, indexed
            // from 0.
            expect("platter.rows.length", rows.size());
            for (std::size_t i = 0; i < rows.size(); ++i) {
                for (const char* key : { "texts", "circle", "color" })
                    expect("platter.rows[" + std::to_string(i) + "]." + key, member(rows[i], key));
            }
        }
    } else {
        expect("platter", nullptr);
    }

    const json& store = state.value("store", json(nullptr));
    // Unlike container and platter, a missing store adds no line at all.
    if (store.is_object()) {
        expect("store.calendars", member(store, "calendars"));
        expect("store.reminders", member(store, "reminders"));
    }

    // A banner's identifier is made up when it arrives, so the replay's differ.
    const json& banners = state.value("banners", json(nullptr));
    // With bannersBefore 2 and four banners, the lines expect a length of 2 and check the third
    // and fourth as banners[0] and banners[1]; fewer banners than bannersBefore writes no banner
    // line, avoiding an unsigned underflow.
    if (banners.is_array() && banners.size() >= bannersBefore) {
        expect("banners.length", banners.size() - bannersBefore);
        for (std::size_t i = bannersBefore; i < banners.size(); ++i) {
            for (const char* key : { "hidden", "expanded", "onScreen" })
                expect("banners[" + std::to_string(i - bannersBefore) + "]." + key, member(banners[i], key));
        }
    }
    return lines;
}

std::string snapshotExpectation(const std::string& png, const std::string& folder, std::vector<RecordedFile>& files)
{
    // The comparison of pictures is a command of the runner's own; a runner
    // without it gets no such line.
    const auto& table = commandTable();
    // The table must hold a definition whose words are exactly expect-snapshot; an empty png also
    // yields an empty string, and then no file is added.
    bool available = std::any_of(table.begin(), table.end(), [](const CommandDefinition& definition) {
        return definition.words == std::vector<std::string> { "expect-snapshot" };
    });
    if (!available || png.empty())
        return {};
    // The picture joins the recording's files as folder/final-screen.png, and the line names it by
    // that same path.
    std::string name = folder + "/final-screen.png";
    files.push_back({ name, png });
    // The live screen is caught between two frames of the real clock, so an
    // animation in flight (a pill's bounce, a fade) may stand a frame apart
    // from the replay's exact moment: a small share of the screen may differ.
    // The state's expectations before it hold what the pill says exactly.
    return "expect-snapshot " + scenarioWord(name) + " max-diff=1";
}

}
