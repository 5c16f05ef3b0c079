// expect-snapshot: the screen, or a region of it, compared with a reference
// picture beside the scenario; with TAVRIN_RECORD_SNAPSHOTS=1 the picture is
// recorded instead.

#include "sim/scenario/Numbers.h"
#include "sim/scenario/Words.h"
#include "sim/supervisor/ScenarioContext.h"
#include "sim/supervisor/SnapshotComparison.h"

#include <cmath>
#include <cstdlib>
#include <sstream>
#include <unistd.h>

namespace sim {

namespace {

using nlohmann::json;
namespace fs = std::filesystem;

// Recording happens only when this variable is exactly "1"; values such as "true" or "0" lead to a
// comparison.
constexpr const char* recordVariable = "TAVRIN_RECORD_SNAPSHOTS";

bool recording()
{
    const char* value = std::getenv(recordVariable);
    return value && std::string(value) == "1";
}

bool parseOptions(CommandLine& line)
{
    auto& arguments = line.arguments();
    const auto& tokens = line.tokens();
    if (tokens[0].text.empty())
        return line.fail("empty file name");
    arguments["file"] = tokens[0].text;
    arguments["maxDiff"] = 0.0;
    for (std::size_t i = 1; i < tokens.size(); ++i) {
        const std::string& word = tokens[i].text;
        auto option = splitKeyValue(word);
        const std::string key = option ? option->key : std::string();
        const std::string value = option ? option->value : std::string();
        if (!option || (key != "max-diff" && key != "region"))
            return line.fail("expected max-diff=P or region=X,Y,W,H, not '" + word + "'");
        // maxDiff is always present because of its default, so a repeated max-diff is found
        // through the separate maxDiffGiven marker; a repeated region is found through its own
        // entry.
        if (arguments.contains(key == "region" ? "region" : "maxDiffGiven"))
            return line.fail("option '" + key + "' given twice");
        if (key == "max-diff") {
            double share = 0;
            // Both ends of the range are allowed: "0" and "100" pass, while "-1" and "150" are
            // refused.
            if (!parseDecimal(value, share) || share < 0 || share > 100)
                return line.fail("max-diff must be a percentage from 0 to 100, not '" + value + "'");
            arguments["maxDiff"] = share;
            arguments["maxDiffGiven"] = true;
            continue;
        }
        // The list is split on commas and parsing stops at the first item that is not a number, so
        // "1,x,3,4" yields one number and is refused.
        std::vector<double> numbers;
        std::stringstream list(value);
        std::string item;
        // std::getline drops an empty last item, so "1,2,3,4," would still give four numbers; that
        // is why the trailing comma is checked separately.
        while (std::getline(list, item, ',')) {
            double number = 0;
            if (!parseDecimal(item, number))
                break;
            numbers.push_back(number);
        }
        // Because the count is checked first, value.back() is never reached for an empty value. X
        // and Y may be negative here; they are checked against the screen later.
        if (numbers.size() != 4 || value.back() == ',' || numbers[2] <= 0 || numbers[3] <= 0)
            return line.fail("region must be X,Y,W,H in points with a positive width and height, not '" + value + "'");
        arguments["region"] = numbers;
    }
    return true;
}

// The region in the screen's pixels; false when it does not lie within them.
bool regionInPixels(const json& arguments, double scale, const Picture& screen, PixelBox& box)
{
    if (!arguments.contains("region")) {
        box = { 0, 0, screen.width, screen.height };
        return true;
    }
    const json& region = arguments["region"];
    // Each edge is scaled and rounded separately. At scale 2, the region 10.3,0,50,20 gives left
    // round(20.6)=21 and right round(120.6)=121, so the box is 100 pixels wide.
    double left = std::round(region[0].get<double>() * scale);
    double top = std::round(region[1].get<double>() * scale);
    double right = std::round((region[0].get<double>() + region[2].get<double>()) * scale);
    double bottom = std::round((region[1].get<double>() + region[3].get<double>()) * scale);
    // The last two tests refuse a region that rounds to no pixels, such as a width of 0.2 at scale
    // 1.
    if (left < 0 || top < 0 || right > screen.width || bottom > screen.height || right <= left || bottom <= top)
        return false;
    box = { int(left), int(top), int(right - left), int(bottom - top) };
    return true;
}

// The screen as SpringBoard draws it, through a file of our own.
bool takeScreen(ScenarioContext& device, Picture& screen, std::string& error)
{
    // mkstemp replaces the XXXXXX in the string with unique characters and creates the file, so
    // the path stays unique.
    std::string pattern = (fs::temp_directory_path() / "tavrin-expect-snapshot-XXXXXX").string();
    int descriptor = mkstemp(pattern.data());
    if (descriptor < 0) {
        error = "cannot make a temporary file for the screen";
        return false;
    }
    ::close(descriptor);
    // SpringBoard writes the picture to the path itself; the descriptor was closed because only
    // the path is shared.
    bool taken = device.request({ { "cmd", "snapshot" }, { "path", pattern } }, error);
    std::optional<Picture> picture;
    if (taken)
        picture = readPicture(pattern, error);
    std::error_code ignored;
    // The file is removed on every path. Any removal error is ignored so that it cannot hide the
    // result of the capture.
    fs::remove(pattern, ignored);
    if (!picture)
        return false;
    screen = std::move(*picture);
    return true;
}

// "pill.png" gives "pill.actual.png" and "pill.diff.png", beside the scenario.
fs::path besideScenario(ScenarioContext& device, const fs::path& reference, const char* suffix)
{
    // Only a ".png" extension is removed: "pill.png" gives "pill", but "pill.jpeg" stays whole and
    // gives "pill.jpeg.actual.png".
    std::string name = reference.filename().string();
    if (reference.extension() == ".png")
        name = reference.stem().string();
    fs::path path;
    std::string ignored;
    // The reference itself passed the same check, and these lie in the
    // scenario's folder (or the device root) whatever folder it names.
    device.besideScenario(name + suffix, path, ignored);
    return path;
}

std::string number(double value)
{
    // Rounds to three decimal places before formatting, so 12.34567 is shown as 12.346.
    return formatNumber(std::round(value * 1000) / 1000);
}

ScenarioStatus expectSnapshot(ScenarioContext& device, const json& arguments)
{
    const std::string file = arguments["file"].get<std::string>();
    fs::path reference;
    std::string refused;
    if (!device.besideScenario(file, reference, refused))
        return device.scriptError(refused);
    std::error_code code;
    // The error_code overload makes a missing reference give a "not found" status instead of
    // throwing.
    auto status = fs::status(reference, code);
    // Only regular files are read or written: a FIFO would block, a device
    // is no picture.
    if (fs::exists(status) && !fs::is_regular_file(status))
        return device.scriptError("the snapshot " + reference.string() + " is not a regular file");
    if (!recording() && !fs::exists(status))
        return device.scriptError("the snapshot " + reference.string() + " does not exist; run with " + recordVariable
            + "=1 to record it");

    Picture screen;
    std::string error;
    // The screen is taken in both modes; when recording, it becomes the reference.
    if (!takeScreen(device, screen, error)) {
        if (!device.springBoardRunning())
            return device.deviceFailure(error);
        return device.scriptError("cannot take the screen: " + error);
    }
    double scale = device.configuration().scale;
    PixelBox box;
    // The message gives the screen size in points; a 750 x 1334 pixel screen at scale 2 reads "375
    // x 667 points".
    if (!regionInPixels(arguments, scale, screen, box))
        return device.scriptError("the region does not lie within the screen (" + number(screen.width / scale) + " x "
            + number(screen.height / scale) + " points)");
    Picture actual = cropPicture(screen, box);

    // Recording writes the crop over any existing reference and passes without comparing.
    if (recording()) {
        // Any failure to create the folder is ignored here; writePicture reports it in its own
        // error.
        fs::create_directories(reference.parent_path(), code);
        if (!writePicture(actual, reference, error))
            return device.scriptError("cannot record the snapshot " + reference.string() + ": " + error);
        return device.passed();
    }

    std::optional<Picture> expected = readPicture(reference, error);
    if (!expected)
        return device.scriptError("cannot read the snapshot " + reference.string() + ": " + error);
    PictureDifference difference = comparePictures(actual, *expected);
    double allowed = arguments["maxDiff"].get<double>();
    // Both values are percentages of pixels, and equality passes: 0.5% differing passes with
    // max-diff=0.5.
    if (difference.share() <= allowed)
        return device.passed();

    std::string details = "  snapshot: " + reference.string() + "\n";
    // This line appears only when the sizes differ, because those pictures differ in size as well
    // as content.
    if (actual.width != expected->width || actual.height != expected->height)
        details += "  size:     " + std::to_string(actual.width) + " x " + std::to_string(actual.height) + " pixels, expected "
            + std::to_string(expected->width) + " x " + std::to_string(expected->height) + "\n";
    // The difference box is measured within the crop, so the region's offset is added back. A
    // region at x=10 with a box x of 6 pixels at scale 2 is reported at 10 + 3 = 13 points.
    double left = box.x / scale, top = box.y / scale;
    details += "  differs:  " + number(difference.share()) + "% of the pixels (" + std::to_string(difference.differing) + " of "
        + std::to_string(difference.total) + "), at most " + number(allowed) + "% allowed\n";
    details += "  box:      [" + number(left + difference.box.x / scale) + ", " + number(top + difference.box.y / scale) + ", "
        + number(difference.box.width / scale) + ", " + number(difference.box.height / scale) + "] (screen points)\n";
    fs::path actualFile = besideScenario(device, reference, ".actual.png");
    fs::path diffFile = besideScenario(device, reference, ".diff.png");
    std::string writeError;
    // If the actual picture cannot be written, the difference picture is not tried, and writeError
    // keeps the first failure.
    bool written = writePicture(actual, actualFile, writeError) && writePicture(differencePicture(actual, *expected), diffFile, writeError);
    if (written)
        details += "  written:  " + actualFile.string() + ", " + diffFile.string() + "\n";
    else
        details += "  written:  nothing (" + writeError + ")\n";
    return device.expectationFailed(details);
}

const CommandRegistration expectSnapshotCommand { {
    "expect-snapshot", "FILE [max-diff=P] [region=X,Y,W,H]", Phase::Running, parseOptions, expectSnapshot, true } };

}

}
