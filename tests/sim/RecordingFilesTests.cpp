// A recording's files on their way from the device to the folder they are
// written in: the form they travel in, and what may not be written.

#include "sim/live/Recording.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

// Binary content covering all 256 byte values, text with CRLF and a short file must keep both
// their bytes and their order.
TEST(RecordingFiles, TravelWholeAndLandBesideTheScenario)
{
    std::string binary;
    for (int byte = 0; byte < 256; ++byte)
        binary += char(byte);
    sim::Recording recording { "store-file recording-x/Home.ics\n", { { "recording-x/Home.ics", "BEGIN:VCALENDAR\r\n" }, { "recording-x/final-screen.png", binary }, { "recording-x/a", "ab" } } };
    sim::Recording back;
    std::string error;
    // The JSON is dumped to text and parsed again, so the files must survive real serialization,
    // not only an in-memory JSON value.
    ASSERT_TRUE(sim::recordingFromJson(nlohmann::json::parse(sim::recordingJson(recording).dump()), back, error)) << error;
    EXPECT_EQ(back.scenario, recording.scenario);
    ASSERT_EQ(back.files.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(back.files[i].path, recording.files[i].path);
        EXPECT_EQ(back.files[i].bytes, recording.files[i].bytes);
    }

    // mkdtemp rewrites the XXXXXX in place, which is why the pattern is passed as a mutable
    // buffer.
    std::string pattern = (fs::temp_directory_path() / "tavrin-recording-files-XXXXXX").string();
    fs::path folder = mkdtemp(pattern.data());
    // File paths are relative to the scenario's folder, so the image lands in recording-x beside
    // tick.scn.
    ASSERT_TRUE(sim::writeRecording(back, folder / "tick.scn", error)) << error;
    std::ifstream png(folder / "recording-x/final-screen.png", std::ios::binary);
    std::ostringstream bytes;
    bytes << png.rdbuf();
    EXPECT_EQ(bytes.str(), binary);
    EXPECT_TRUE(fs::exists(folder / "tick.scn"));
    // The folder is removed only if every ASSERT above passed; a failure leaves it in the
    // temporary directory.
    fs::remove_all(folder);
}

TEST(RecordingFiles, AnAnswerThatIsNotARecordingIsRefused)
{
    using nlohmann::json;
    // Refused: a non-object, a missing scenario, an absolute path, paths that climb out through ..
    // directly or after a subfolder, base64 of bad length or with misplaced padding, and a file
    // without its base64 field; each refusal must also give a reason.
    for (const json& answer : {
             json::array(),
             json { { "files", json::array() } },
             json { { "scenario", "boot\n" }, { "files", { { { "path", "/etc/passwd" }, { "base64", "" } } } } },
             json { { "scenario", "boot\n" }, { "files", { { { "path", "../outside" }, { "base64", "" } } } } },
             json { { "scenario", "boot\n" }, { "files", { { { "path", "a/../../outside" }, { "base64", "" } } } } },
             json { { "scenario", "boot\n" }, { "files", { { { "path", "a/b" }, { "base64", "abc" } } } } },
             json { { "scenario", "boot\n" }, { "files", { { { "path", "a/b" }, { "base64", "a=bc" } } } } },
             json { { "scenario", "boot\n" }, { "files", { { { "path", "a/b" } } } } },
         }) {
        sim::Recording recording;
        std::string error;
        EXPECT_FALSE(sim::recordingFromJson(answer, recording, error)) << answer.dump();
        EXPECT_FALSE(error.empty());
    }
}
