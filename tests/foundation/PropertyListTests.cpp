/*
 * Checks reading, parsing and writing of property lists under a temporary device root. Helpers
 * build the inputs: libplist turns the sample XML into binary, and hand-made binary lists nest
 * deeply, share one object exponentially or hold a chosen dictionary key. Any bad, oversized,
 * unreadable or out-of-root file reads as an empty dictionary or nullopt. Integers saturate at the
 * signed 64-bit range and dates clamp to the format's range. A failed write leaves the old file
 * whole with no temporary file beside it.
 */
#include "platform/foundation/PropertyList.h"

#include "support/TemporaryDeviceRoot.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <plist/plist.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using tavrin::test::TemporaryDeviceRoot;

// A system path, resolved under each test's device root by readDictionary and writeDictionary.
constexpr const char* settingsPath = "/var/jb/vmo/Library/Preferences/com.hollowmere.TavrinPrefs.plist";

// One key of each value kind that expectSettings checks, shared by the XML and binary tests.
const char* const xmlSettings = R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0">
<dict>
	<key>enable</key><false/>
	<key>pillPosition</key><integer>-2</integer>
	<key>xInset</key><real>18.5</real>
	<key>textColor</key><string>#FF0000</string>
	<key>list</key><array><string>a</string><integer>1</integer></array>
	<key>when</key><date>2024-03-05T09:05:00Z</date>
	<key>bytes</key><data>AAEC</data>
</dict>
</plist>
)";

// Converts XML to binary with libplist so both formats carry the same content. The input is
// expected to be valid XML.
std::string toBinary(const char* xml)
{
    plist_t root = nullptr;
    plist_from_memory(xml, uint32_t(strlen(xml)), &root);
    char* bytes = nullptr;
    uint32_t length = 0;
    plist_to_bin(root, &bytes, &length);
    std::string result(bytes, length);
    plist_to_bin_free(bytes);
    plist_free(root);
    return result;
}

void expectSettings(const Dictionary& settings)
{
    EXPECT_EQ(platform::valueForKey(settings, "enable"), Value(false));
    EXPECT_EQ(platform::valueForKey(settings, "pillPosition"), Value(-2));
    EXPECT_EQ(platform::valueForKey(settings, "xInset"), Value(18.5));
    EXPECT_EQ(platform::valueForKey(settings, "textColor"), Value("#FF0000"));
    EXPECT_EQ(platform::valueForKey(settings, "list"), Value(Array { "a", 1 }));
    // 1709629500 is the Unix time of the sample's 09:05:00Z date.
    EXPECT_EQ(platform::valueForKey(settings, "when"), Value::date(1709629500.0));
    EXPECT_EQ(platform::valueForKey(settings, "bytes"), Value(Value::Data { 0, 1, 2 }));
}

std::string repeated(const std::string& text, int count)
{
    std::string result;
    for (int i = 0; i < count; ++i)
        result += text;
    return result;
}

// Writes depth opening array tags and as many closing ones, so 500 gives a well-formed list 500
// levels deep.
std::string deeplyNestedXml(int depth)
{
    std::string xml = "<plist>";
    for (int i = 0; i < depth; ++i)
        xml += "<array>";
    for (int i = 0; i < depth; ++i)
        xml += "</array>";
    return xml + "</plist>";
}

// A binary list whose objects are each an array holding the next one.
std::string deeplyNestedBinary(uint32_t depth)
{
    // Object i is a one-element array holding a four-byte reference to object i+1, and the last
    // object is an empty array. For depth 3 the objects start at 8, 13 and 18, and the table
    // starts at 19.
    std::string bytes = "bplist00";
    std::vector<uint32_t> offsets;
    for (uint32_t i = 0; i < depth; ++i) {
        offsets.push_back(uint32_t(bytes.size()));
        if (i + 1 == depth) {
            bytes += char(0xA0);
            break;
        }
        bytes += char(0xA1);
        for (int shift = 24; shift >= 0; shift -= 8)
            bytes += char((i + 1) >> shift);
    }
    uint64_t tableOffset = bytes.size();
    for (uint32_t offset : offsets) {
        for (int shift = 24; shift >= 0; shift -= 8)
            bytes += char(offset >> shift);
    }
    // Sets four-byte offsets and references to match the writes above. Bytes 8 to 15 hold the
    // object count and bytes 24 to 31 the table's start, both big-endian. The fields left at zero
    // make object 0 the top.
    std::string trailer(32, '\0');
    trailer[6] = 4;
    trailer[7] = 4;
    for (int i = 0; i < 8; ++i) {
        trailer[8 + i] = char(uint64_t(depth) >> (56 - 8 * i));
        trailer[24 + i] = char(tableOffset >> (56 - 8 * i));
    }
    return bytes + trailer;
}

// `count` arrays, each holding the next one twice: 2^count nodes once expanded.
std::string exponentialBinary(uint8_t count = 40)
{
    // Each object but the last is a two-element array referring to object i+1 twice, so the file
    // grows linearly while expansion doubles per level. Offsets, references and the table start
    // are single bytes, so 8 + 3(count-1) + 1 must stay under 256, which allows a count of at most
    // 83. A count of 40 puts the table at 126.
    std::string bytes = "bplist00";
    std::vector<uint8_t> offsets;
    for (uint8_t i = 0; i < count; ++i) {
        offsets.push_back(uint8_t(bytes.size()));
        if (i + 1 == count) {
            bytes += char(0xA0);
        } else {
            bytes += char(0xA2);
            bytes += char(i + 1);
            bytes += char(i + 1);
        }
    }
    uint8_t tableOffset = uint8_t(bytes.size());
    for (uint8_t offset : offsets)
        bytes += char(offset);
    std::string trailer(32, '\0');
    trailer[6] = 1;
    trailer[7] = 1;
    // Only the low bytes of the count and table offset are set, which is enough for values under
    // 256.
    trailer[15] = char(count);
    trailer[31] = char(tableOffset);
    return bytes + trailer;
}

// A binary list of one dictionary {key: true}, the key given as its encoded object.
std::string binaryDictionaryWithKey(const std::string& keyObject)
{
    // Object 0 is the dictionary, object 1 the caller's key and object 2 the value. Each one-byte
    // offset is recorded just before its object is appended.
    std::string bytes = "bplist00";
    std::string offsets;
    offsets += char(bytes.size());
    bytes += "\xD1\x01\x02";
    offsets += char(bytes.size());
    bytes += keyObject;
    offsets += char(bytes.size());
    bytes += "\x09";
    uint8_t tableOffset = uint8_t(bytes.size());
    std::string trailer(32, '\0');
    trailer[6] = 1;
    trailer[7] = 1;
    trailer[15] = 3;
    trailer[31] = char(tableOffset);
    return bytes + offsets + trailer;
}

TEST(PropertyList, ReadsXmlAndBinaryAlike)
{
    TemporaryDeviceRoot device;
    device.writeFile(settingsPath, xmlSettings);
    expectSettings(platform::readDictionary(settingsPath));

    device.writeFile(settingsPath, toBinary(xmlSettings));
    expectSettings(platform::readDictionary(settingsPath));

    // A plain key built this way reads, so the NUL-key cases in the bad-file test differ only in
    // their key.
    std::string key = binaryDictionaryWithKey("\x53" "abc");
    auto keyed = platform::parsePropertyList(key.data(), key.size());
    ASSERT_TRUE(keyed && keyed->isDictionary());
    EXPECT_EQ(platform::valueForKey(keyed->asDictionary(), "abc"), Value(true));
}

// Nesting up to the limit still reads, in text and binary alike.
TEST(PropertyList, NestingWithinTheLimitReads)
{
    EXPECT_TRUE(platform::parsePropertyList(deeplyNestedXml(500).data(), deeplyNestedXml(500).size()));
    // Tags inside a comment or CDATA are text, not nesting, so this reads as one array holding one
    // string.
    std::string comment = "<plist><!-- <array><array> --><array><string><![CDATA[<dict>]]></string></array></plist>";
    EXPECT_TRUE(platform::parsePropertyList(comment.data(), comment.size()));
    std::string shared = exponentialBinary(12);
    // Twelve levels of sharing expand to 4096 nodes, which is still accepted, unlike the 21- and
    // 40-level versions below.
    EXPECT_TRUE(platform::parsePropertyList(shared.data(), shared.size()));
}

TEST(PropertyList, IntegersReadAsSigned64Bit)
{
    TemporaryDeviceRoot device;
    device.writeFile("/p.plist", "<plist><dict><key>min</key><integer>-9223372036854775808</integer>"
                                 "<key>max</key><integer>9223372036854775807</integer></dict></plist>");
    Dictionary numbers = platform::readDictionary("/p.plist");
    EXPECT_EQ(platform::valueForKey(numbers, "min").asInteger(), INT64_MIN);
    EXPECT_EQ(platform::valueForKey(numbers, "max").asInteger(), INT64_MAX);
}

// Beyond the signed range an integer saturates rather than wrapping: 2^64 - 1
// is not -1, 2^63 is not the smallest integer.
TEST(PropertyList, IntegersBeyondSigned64BitSaturate)
{
    TemporaryDeviceRoot device;
    device.writeFile("/p.plist", "<plist><dict><key>xInset</key><integer>18446744073709551615</integer>"
                                 "<key>wide</key><integer> +9223372036854775808 </integer>"
                                 "<key>huge</key><integer>000123456789012345678901234567890</integer>"
                                 "<key>low</key><integer>-9223372036854775809</integer>"
                                 "<key>small</key><integer>-1</integer>"
                                 "<key>text</key><string>18446744073709551615</string></dict></plist>");
    Dictionary numbers = platform::readDictionary("/p.plist");
    // 2^64-1 clamps to INT64_MAX, as do 2^63 written with a sign and spaces and a 33-digit value
    // with leading zeros. One below the minimum clamps to INT64_MIN, and digits inside a string
    // stay a string.
    EXPECT_EQ(platform::valueForKey(numbers, "xInset").asInteger(), INT64_MAX);
    EXPECT_EQ(platform::valueForKey(numbers, "wide").asInteger(), INT64_MAX);
    EXPECT_EQ(platform::valueForKey(numbers, "huge").asInteger(), INT64_MAX);
    EXPECT_EQ(platform::valueForKey(numbers, "low").asInteger(), INT64_MIN);
    EXPECT_EQ(platform::valueForKey(numbers, "small").asInteger(), -1);
    EXPECT_EQ(platform::valueForKey(numbers, "text").asString(), "18446744073709551615");
}

TEST(PropertyList, BadFilesReadAsAnEmptyDictionary)
{
    TemporaryDeviceRoot device;
    std::string binary = toBinary(xmlSettings);
    struct Case {
        const char* label;
        std::string bytes;
    };
    // Order matters: cases[4] is reused below as the array root.
    const Case cases[] = {
        { "empty", "" },
        { "garbage", "not a property list at all" },
        { "truncated XML", std::string(xmlSettings).substr(0, strlen(xmlSettings) / 2) },
        { "truncated binary", binary.substr(0, binary.size() - 10) },
        { "array root", "<plist><array><string>enable</string></array></plist>" },
        { "string root", "<plist><string>enable</string></plist>" },
        { "binary header only", "bplist00" },
        { "deep XML nesting", deeplyNestedXml(200000) },
        { "deep binary nesting", deeplyNestedBinary(100000) },
        { "binary with exponential sharing", exponentialBinary() },
        // A few hundred bytes that stand for two million nodes.
        { "binary sharing one object 2^21 times", exponentialBinary(21) },
        { "deep malformed XML", "<plist>" + repeated("<array>", 200000) },
        { "deep unknown XML elements", "<plist>" + repeated("<x>", 100000) + "<array/></plist>" },
        { "deep JSON", std::string(200000, '[') },
        { "deep bracketed list", std::string(200000, '(') },
        // libplist aborts the process on a key holding a NUL character.
        { "binary key holding a NUL", binaryDictionaryWithKey(std::string("\x53" "a\0b", 4)) },
        { "binary UTF-16 key holding a NUL", binaryDictionaryWithKey(std::string("\x62\0a\0\0", 5)) },
    };
    // Each case overwrites the same file, so after the loop the file holds the last case.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        device.writeFile(settingsPath, c.bytes);
        EXPECT_TRUE(platform::readDictionary(settingsPath).empty());
    }
    // The UTF-16 NUL-key file left by the loop is not a property list at all, so readPropertyList
    // gives nullopt rather than an empty dictionary.
    EXPECT_EQ(platform::readPropertyList(settingsPath), std::nullopt);
    // The array root is still a property list, only not a dictionary.
    device.writeFile(settingsPath, cases[4].bytes);
    EXPECT_TRUE(platform::readPropertyList(settingsPath)->isArray());
}

TEST(PropertyList, EveryTruncationOfABinaryFileIsRefusedOrRead)
{
    // Every strict prefix, including the empty one, parses to nullopt; only the whole file parses.
    std::string binary = toBinary(xmlSettings);
    // No prefix may crash the reader; none is a whole list either.
    for (size_t length = 0; length < binary.size(); ++length)
        EXPECT_EQ(platform::parsePropertyList(binary.data(), length), std::nullopt) << length;
    EXPECT_NE(platform::parsePropertyList(binary.data(), binary.size()), std::nullopt);
}

TEST(PropertyList, MissingUnreadableAndHugeFilesReadAsEmpty)
{
    TemporaryDeviceRoot device;
    // No file at all reads as empty.
    EXPECT_TRUE(platform::readDictionary(settingsPath).empty());

    // A folder or a FIFO in the file's place is not read (and must not block).
    std::filesystem::create_directories(device.hostPath(settingsPath));
    EXPECT_TRUE(platform::readDictionary(settingsPath).empty());
    std::filesystem::remove(device.hostPath(settingsPath));
    // Opening a FIFO that has no writer waits for one, so a reader that opened it plainly would
    // hang this test.
    ASSERT_EQ(mkfifo(device.hostPath(settingsPath).c_str(), 0644), 0);
    EXPECT_TRUE(platform::readDictionary(settingsPath).empty());
    std::filesystem::remove(device.hostPath(settingsPath));

    // A file above the size cap is refused without being parsed.
    device.writeFile(settingsPath, xmlSettings);
    // resize_file pads the file with zero bytes to one byte past maximumPropertyListSize, so size
    // alone decides the result.
    std::filesystem::resize_file(device.hostPath(settingsPath), platform::maximumPropertyListSize + 1);
    EXPECT_TRUE(platform::readDictionary(settingsPath).empty());

    // Root ignores file permissions, so the unreadable case runs only for other users.
    if (geteuid() != 0) {
        device.writeFile(settingsPath, xmlSettings);
        chmod(device.hostPath(settingsPath).c_str(), 0);
        EXPECT_TRUE(platform::readDictionary(settingsPath).empty());
    }
}

TEST(PropertyList, PathsOutsideTheDeviceAreNeitherReadNorWritten)
{
    TemporaryDeviceRoot device;
    std::string outside = std::filesystem::path(device.root()).parent_path() / "outside-device.plist";
    // The ".." above the root is refused before any write, so nothing appears beside the root
    // folder.
    EXPECT_FALSE(platform::writeDictionary("/../outside-device.plist", { { "a", 1 } }));
    EXPECT_FALSE(std::filesystem::exists(outside));
    EXPECT_TRUE(platform::readDictionary("/../../etc/passwd").empty());

    // Through links: one that leaves the device is refused, one that stays is followed.
    std::filesystem::path outsideFolder = device.root() + "-outside";
    // writeDictionaryAtHostPath writes at a host path directly. Here it makes the folder beside
    // the root that the links point to.
    ASSERT_TRUE(platform::writeDictionaryAtHostPath(outsideFolder / "x.plist", { { "a", 1 } }));
    std::filesystem::create_directories(device.hostPath("/var/jb"));
    std::filesystem::create_directory_symlink(outsideFolder, device.hostPath("/var/jb/absolute"));
    // The relative link sits in root/var/jb, so three ".." steps reach the root's parent and then
    // the outside folder.
    std::filesystem::create_directory_symlink("../../../" + outsideFolder.filename().string(), device.hostPath("/var/jb/relative"));
    EXPECT_TRUE(platform::readDictionary("/var/jb/absolute/x.plist").empty());
    EXPECT_TRUE(platform::readDictionary("/var/jb/relative/x.plist").empty());
    EXPECT_FALSE(platform::writeDictionary("/var/jb/absolute/y.plist", { { "a", 1 } }));
    EXPECT_FALSE(std::filesystem::exists(outsideFolder / "y.plist"));
    // Removed here because it lies beside the device root rather than in it.
    std::filesystem::remove_all(outsideFolder);

    ASSERT_TRUE(platform::writeDictionary("/var/inside/x.plist", { { "a", 2 } }));
    // Both links end at root/var/inside, one through a relative target and one through an absolute
    // target, and both are followed.
    std::filesystem::create_directory_symlink("../inside", device.hostPath("/var/jb/near"));
    std::filesystem::create_directory_symlink(device.hostPath("/var/inside"), device.hostPath("/var/jb/far"));
    EXPECT_EQ(platform::readDictionary("/var/jb/near/x.plist"), (Dictionary { { "a", 2 } }));
    EXPECT_EQ(platform::readDictionary("/var/jb/far/x.plist"), (Dictionary { { "a", 2 } }));
}

TEST(PropertyList, WritesRoundTripAndCreateFolders)
{
    TemporaryDeviceRoot device;
    Dictionary settings {
        { "enable", true },
        { "pillPosition", 2 },
        { "offset", -3 },
        { "xInset", 18.667 },
        { "textColor", "#00FF00" },
        { "nested", Dictionary { { "list", Array { 1, 2.5, "x" } } } },
        // XML keeps whole seconds of a date.
        { "when", Value::date(1709629500.0) },
        { "skipped", Value() },
    };
    ASSERT_TRUE(platform::writeDictionary(settingsPath, settings));
    Dictionary read = platform::readDictionary(settingsPath);
    // The null Value is not written, so it is erased before comparing.
    settings.erase("skipped");
    EXPECT_EQ(read, settings);
    // Writes produce XML.
    EXPECT_NE(device.readFile(settingsPath).find("<?xml"), std::string::npos);
}

// Dates are kept in 32-bit seconds from 2001: one further away is written at
// the nearest end it can have, and its key stays.
TEST(PropertyList, DatesBeyondTheFileFormatsRangeKeepTheirKeys)
{
    TemporaryDeviceRoot device;
    // 978307200 is the Unix time of 2001-01-01 UTC, the zero point of the file's date seconds.
    constexpr double from2001 = 978307200.0;
    ASSERT_TRUE(platform::writeDictionary(settingsPath, {
        { "late", Value::date(from2001 + 3e9) },
        { "early", Value::date(from2001 - 3e9) },
        { "lastSecond", Value::date(from2001 + INT32_MAX) },
    }));
    Dictionary read = platform::readDictionary(settingsPath);
    // 3e9 seconds falls outside the 32-bit range in both directions, so late clamps to INT32_MAX
    // and early to INT32_MIN seconds from 2001. Exactly INT32_MAX is kept as it is.
    EXPECT_EQ(read["late"], Value::date(from2001 + INT32_MAX));
    EXPECT_EQ(read["early"], Value::date(from2001 + INT32_MIN));
    EXPECT_EQ(read["lastSecond"], Value::date(from2001 + INT32_MAX));

    // A binary file's date that libplist cannot hand back whole reads as a
    // date that writes and reads back as itself.
    const std::string binary("\x62\x70\x6c\x69\x73\x74\x30\x30\xd4\x01\x02\x03\x04\x05\x06\x07\x08\x56\x65\x6e\x61\x62\x6c\x65\x5c\x70\x69\x6c\x6c\x50\x6f\x73\x69\x74\x69\x6f\x6e\x59\x74\x65\x78\x74\x43\x6f\x6c\x6f\x72\x56\x78\x49\x6e\x33\x65\x74\x08\x45\xea\x08\x00\x50\x61\x00\x00\x30\x30\x23\x40\x29\x00\x00\x00\x00\x00\x00\x08\x11\x18\x25\x2f\x31\x33\x37\x41\x00\x00\x00\x80\x00\x00\x01\x01\x00\x00\x00\x00\x00\x00\x00\x09\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x4a", 115);
    // The hand-built binary file holds a date under "pillPosition". It is written as XML and read
    // back, where it must match within one second because XML keeps whole seconds.
    auto parsed = platform::parsePropertyList(binary.data(), binary.size());
    ASSERT_TRUE(parsed && parsed->isDictionary());
    Value date = parsed->asDictionary().at("pillPosition");
    ASSERT_TRUE(date.isDate());
    auto xml = platform::serializePropertyList(*parsed);
    ASSERT_TRUE(xml);
    auto again = platform::parsePropertyList(xml->data(), xml->size());
    ASSERT_TRUE(again && again->isDictionary());
    EXPECT_NEAR(again->asDictionary().at("pillPosition").asDate(), date.asDate(), 1);
}

TEST(PropertyList, AFailedWriteLeavesThePreviousFileWhole)
{
    TemporaryDeviceRoot device;
    ASSERT_TRUE(platform::writeDictionary(settingsPath, { { "activePill", "com.hollowmere.Tavrin.TimePill" } }));
    std::string before = device.readFile(settingsPath);

    // The new content cannot be written in full (as when the disk is full).
    Dictionary large { { "activePill", "com.hollowmere.Tavrin.DatePill" }, { "padding", std::string(1 << 20, 'x') } };
    // A 4096-byte file size limit makes writing the 1 MB padding fail. SIGXFSZ is ignored so the
    // write returns an error instead of ending the process, and both settings are restored right
    // after.
    signal(SIGXFSZ, SIG_IGN);
    rlimit saved;
    getrlimit(RLIMIT_FSIZE, &saved);
    rlimit small = saved;
    small.rlim_cur = 4096;
    setrlimit(RLIMIT_FSIZE, &small);
    bool written = platform::writeDictionary(settingsPath, large);
    setrlimit(RLIMIT_FSIZE, &saved);
    signal(SIGXFSZ, SIG_DFL);

    EXPECT_FALSE(written);
    EXPECT_EQ(device.readFile(settingsPath), before);
    // No temporary file is left beside it.
    size_t files = 0;
    // Counts the folder's entries. Only the settings file may remain, so any temporary file from
    // the failed write must have been removed.
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(device.hostPath(settingsPath)).parent_path()))
        ++files;
    EXPECT_EQ(files, 1u);

    // A folder where the file should be cannot be replaced either.
    std::filesystem::create_directories(device.hostPath("/folder.plist"));
    EXPECT_FALSE(platform::writeDictionary("/folder.plist", { { "a", 1 } }));
    EXPECT_TRUE(std::filesystem::is_directory(device.hostPath("/folder.plist")));

    if (geteuid() != 0) {
        // A read-only folder prevents creating a new or temporary file. The mode is set back so
        // the device root can be removed. This case is skipped as root, which ignores the mode.
        chmod(std::filesystem::path(device.hostPath(settingsPath)).parent_path().c_str(), 0555);
        EXPECT_FALSE(platform::writeDictionary(settingsPath, large));
        EXPECT_EQ(device.readFile(settingsPath), before);
        chmod(std::filesystem::path(device.hostPath(settingsPath)).parent_path().c_str(), 0755);
    }
}

}
