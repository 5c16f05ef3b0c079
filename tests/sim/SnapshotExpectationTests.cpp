/*
 * Tests the expect-snapshot command through whole scenarios, and the pixel comparison beneath it.
 * Each run builds a fresh ScenarioRunner on the device image and both programs and keeps its error
 * text for the checks. A reference is written only while TAVRIN_RECORD_SNAPSHOTS=1 is set and is
 * otherwise compared within a tolerance. A failed comparison leaves a diff picture and an actual
 * picture in the run's folder.
 */
#include "sim/supervisor/ScenarioRunner.h"
#include "sim/supervisor/SnapshotComparison.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>

namespace fs = std::filesystem;

namespace {

struct Outcome {
    sim::ScenarioStatus status;
    std::string err;
};

Outcome run(const std::string& source, const fs::path& folder)
{
    std::ostringstream out, err;
    sim::ScenarioRunner runner({ { DEVICE_IMAGE }, SPRINGBOARD_PROGRAM, SBRELOAD_PROGRAM }, out, err);
    // "test" is the name errors carry before their line number, as in "test:2: error:".
    auto status = runner.run(source, "test", folder);
    return { status, err.str() };
}

fs::path temporaryFolder()
{
    std::string pattern = (fs::temp_directory_path() / "tavrin-snapshot-test-XXXXXX").string();
    return mkdtemp(pattern.data());
}

sim::Picture solid(int width, int height, std::uint8_t grey)
{
    sim::Picture picture { width, height, {} };
    for (int i = 0; i < width * height; ++i)
        picture.rgba.insert(picture.rgba.end(), { grey, grey, grey, 255 });
    return picture;
}

}

TEST(ExpectSnapshot, RecordsOnceThenComparesAndShowsAChangedPixel)
{
    fs::path folder = temporaryFolder();
    const std::string scenario = "device width=100 height=200 scale=1\nboot\nadvance 1\nexpect-snapshot shots/top.png";
    const std::string region = " region=0,0,100,50";
    fs::path reference = folder / "shots/top.png";

    // With no reference and no recording, the run is a script error whose message names the
    // variable to set.
    unsetenv("TAVRIN_RECORD_SNAPSHOTS");
    auto outcome = run(scenario + region + "\n", folder);
    EXPECT_EQ(outcome.status, sim::ScenarioStatus::ScriptError);
    EXPECT_NE(outcome.err.find("TAVRIN_RECORD_SNAPSHOTS=1"), std::string::npos) << outcome.err;

    setenv("TAVRIN_RECORD_SNAPSHOTS", "1", 1);
    outcome = run(scenario + region + "\n", folder);
    unsetenv("TAVRIN_RECORD_SNAPSHOTS");
    ASSERT_EQ(outcome.status, sim::ScenarioStatus::Passed) << outcome.err;
    std::string error;
    auto recorded = sim::readPicture(reference, error);
    ASSERT_TRUE(recorded) << error;
    EXPECT_EQ(recorded->width, 100);
    // The reference is the region's 100 × 50, not the screen's 100 × 200.
    EXPECT_EQ(recorded->height, 50);
    EXPECT_EQ(run(scenario + region + "\n", folder).status, sim::ScenarioStatus::Passed);

    // Within 2/255 a pixel still matches; one step further it differs.
    sim::Picture changed = *recorded;
    // Offset (y × width + x) × 4 = (20 × 100 + 10) × 4 = 8040, the pixel at x 10, y 20; byte 1 is
    // its green.
    std::uint8_t* pixel = changed.rgba.data() + (20 * 100 + 10) * 4;
    // Moving green 2 toward the middle keeps it within 0..255 and within the 2/255 tolerance.
    pixel[1] = pixel[1] > 127 ? pixel[1] - 2 : pixel[1] + 2;
    ASSERT_TRUE(sim::writePicture(changed, reference, error)) << error;
    EXPECT_EQ(run(scenario + region + "\n", folder).status, sim::ScenarioStatus::Passed);
    pixel[1] = pixel[1] > 127 ? pixel[1] - 1 : pixel[1] + 1;
    ASSERT_TRUE(sim::writePicture(changed, reference, error)) << error;

    outcome = run(scenario + region + "\n", folder);
    EXPECT_EQ(outcome.status, sim::ScenarioStatus::ExpectationFailed);
    // The region holds 100 × 50 = 5000 pixels; 1 of them is 0.02%, above the default of 0%.
    EXPECT_NE(outcome.err.find("0.02% of the pixels (1 of 5000), at most 0% allowed"), std::string::npos) << outcome.err;
    EXPECT_NE(outcome.err.find("box:      [10, 20, 1, 1]"), std::string::npos) << outcome.err;
    auto diff = sim::readPicture(folder / "top.diff.png", error);
    ASSERT_TRUE(diff) << error;
    const std::uint8_t* red = diff->pixel(10, 20);
    EXPECT_EQ(std::vector<int>(red, red + 4), (std::vector<int> { 255, 0, 0, 255 }));
    auto actual = sim::readPicture(folder / "top.actual.png", error);
    ASSERT_TRUE(actual) << error;
    EXPECT_EQ(actual->rgba, recorded->rgba);

    // max-diff is a percentage, so 0.02 lets the single pixel through.
    EXPECT_EQ(run(scenario + region + " max-diff=0.02\n", folder).status, sim::ScenarioStatus::Passed);
    // The whole screen is another size than the reference: every pixel the
    // reference lacks differs.
    outcome = run(scenario + " max-diff=49\n", folder);
    EXPECT_EQ(outcome.status, sim::ScenarioStatus::ExpectationFailed);
    EXPECT_NE(outcome.err.find("100 x 200 pixels, expected 100 x 50"), std::string::npos) << outcome.err;

    // 60 + 50 = 110 runs past the screen's width of 100.
    outcome = run(scenario + " region=60,0,50,10\n", folder);
    EXPECT_EQ(outcome.status, sim::ScenarioStatus::ScriptError);
    EXPECT_NE(outcome.err.find("does not lie within the screen"), std::string::npos) << outcome.err;
    fs::remove_all(folder);
}

TEST(ExpectSnapshot, BadOptionsAreScriptErrorsBeforeAnythingRuns)
{
    fs::path folder = temporaryFolder();
    // The options are out of range, not a number, three region numbers, a zero width, a trailing
    // comma, an unknown option and a repeated one.
    for (const char* options : { "max-diff=-1", "max-diff=101", "max-diff=x", "region=1,2,3", "region=0,0,0,5", "region=0,0,5,5,",
             "size=3", "max-diff=1 max-diff=2" }) {
        auto outcome = run(std::string("boot\nexpect-snapshot a.png ") + options + "\n", folder);
        EXPECT_EQ(outcome.status, sim::ScenarioStatus::ScriptError) << options;
        EXPECT_NE(outcome.err.find("test:2: error:"), std::string::npos) << options << ": " << outcome.err;
    }
    fs::remove_all(folder);
}

TEST(SnapshotComparison, CountsEveryPixelOnlyOnePictureHas)
{
    // The total is the 4 × 3 box both pictures span, 12; it counts the 2 pixels neither picture
    // has, but never marks them as differing.
    auto difference = sim::comparePictures(solid(4, 2, 10), solid(2, 3, 12));
    EXPECT_EQ(difference.total, 12);
    // Equal within the tolerance where both have pixels: the 4 on the
    // right of the first two rows and the 2 of the third row differ.
    EXPECT_EQ(difference.differing, 6);
    EXPECT_EQ(difference.box.x, 0);
    EXPECT_EQ(difference.box.width, 4);
    EXPECT_EQ(difference.box.height, 3);
    // 200 against 203 is 3 apart, past the tolerance of 2, so all 9 pixels differ.
    EXPECT_EQ(sim::comparePictures(solid(3, 3, 200), solid(3, 3, 203)).differing, 9);
}
