/*
 * Builds the JUnit XML for a suite's results and writes it to a file. junitReport groups the
 * results by folder, ordering the folders by their first appearance, and totals them per folder
 * and over the whole suite with Counts. testcase renders one result. Every string goes through
 * escaped, which uses xmlCharacter so that bytes XML cannot hold become U+FFFD. writeJUnitReport
 * refuses a folder as the target and otherwise hands the text to writeFileAtomically, readable by
 * all and writable by the owner.
 */
#include "sim/supervisor/suite/JUnitReport.h"

#include "sim/supervisor/DeviceFileIO.h"

#include <cstdio>
#include <map>

namespace fs = std::filesystem;

namespace sim {

namespace {

// The length of the UTF-8 sequence at `at` that XML can hold, or 0.
std::size_t xmlCharacter(const std::string& text, std::size_t at)
{
    auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    unsigned char first = byte(at);
    // ASCII: tab, newline, carriage return and every byte from 0x20 up are allowed. Other control
    // bytes give 0.
    if (first < 0x80)
        return first >= 0x20 || first == '\t' || first == '\n' || first == '\r' ? 1 : 0;
    // The lead byte fixes the length: 0xC2–0xDF gives two, 0xE0–0xEF three, 0xF0–0xF4 four. Bytes
    // 0x80–0xC1 give 0, as does a lead above 0xF4 or a sequence that runs past the end.
    std::size_t length = first >= 0xF0 ? 4 : first >= 0xE0 ? 3 : first >= 0xC2 ? 2 : 0;
    if (length == 0 || first > 0xF4 || at + length > text.size())
        return 0;
    // The lead byte keeps its low 7 − length bits. For a three-byte sequence the mask is 0xFF >> 4
    // = 0x0F.
    char32_t code = first & (0xFF >> (length + 1));
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(at + i) & 0xC0) != 0x80)
            return 0;
        code = (code << 6) | (byte(at + i) & 0x3F);
    }
    // Overlong three- and four-byte forms fail here. Overlong two-byte forms were already refused
    // with the leads below 0xC2. Example: E2 82 AC decodes to 0x20AC and is shortest, so it gives
    // 3.
    bool shortest = (length == 3 && code >= 0x800) || (length == 4 && code >= 0x10000) || length == 2;
    bool allowed = code <= 0x10FFFF && !(code >= 0xD800 && code <= 0xDFFF) && code != 0xFFFE && code != 0xFFFF;
    return shortest && allowed ? length : 0;
}

enum class Place { Text, Attribute };

std::string escaped(const std::string& text, Place place)
{
    std::string result;
    result.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        std::size_t length = xmlCharacter(text, i);
        // A bad byte becomes U+FFFD and only that byte is skipped, so the scan picks up again at
        // the next byte. Example: C3 28 becomes U+FFFD followed by "(".
        if (length == 0) {
            result += "\xEF\xBF\xBD";
            ++i;
            continue;
        }
        char c = text[i];
        if (c == '&')
            result += "&amp;";
        else if (c == '<')
            result += "&lt;";
        else if (c == '>')
            result += "&gt;";
        else if (c == '"' && place == Place::Attribute)
            result += "&quot;";
        else if (c == '\r')
            result += "&#13;";
        else if ((c == '\n' || c == '\t') && place == Place::Attribute)
            result += c == '\n' ? "&#10;" : "&#9;";
        else
            result.append(text, i, length);
        i += length;
    }
    return result;
}

std::string seconds(double value)
{
    char text[32];
    // Three decimals, rounded: 1.23456 gives "1.235".
    std::snprintf(text, sizeof text, "%.3f", value);
    return text;
}

struct Counts {
    std::size_t tests { 0 }, failures { 0 }, errors { 0 }, skipped { 0 };
    double seconds { 0 };

    // Each result adds one test, and at most one of failure, error or skipped according to its
    // outcome; a bool adds as 0 or 1.
    void add(const CaseResult& result)
    {
        ++tests;
        failures += result.outcome == CaseOutcome::Failed;
        errors += result.outcome == CaseOutcome::Error;
        skipped += result.outcome == CaseOutcome::Skipped;
        seconds += result.seconds;
    }
    std::string attributes() const
    {
        return "tests=\"" + std::to_string(tests) + "\" failures=\"" + std::to_string(failures) + "\" errors=\"" + std::to_string(errors)
            + "\" skipped=\"" + std::to_string(skipped) + "\" time=\"" + sim::seconds(seconds) + "\"";
    }
};

std::string testcase(const CaseResult& result)
{
    const SuiteCase& c = result.suiteCase;
    // The name is the file's last component plus its combination, as in "login.scn [os=12.5]". The
    // classname carries the folder, and file carries the whole path.
    std::string name = fs::path(c.file).filename().string() + (c.combination.empty() ? "" : " [" + c.combination + "]");
    std::string xml = "    <testcase name=\"" + escaped(name, Place::Attribute) + "\" classname=\"" + escaped(c.folder, Place::Attribute) + "\" file=\""
        + escaped(c.file, Place::Attribute) + "\" time=\"" + seconds(result.seconds) + "\"";
    const char* element = result.outcome == CaseOutcome::Failed ? "failure" : result.outcome == CaseOutcome::Error ? "error" : nullptr;
    // Only a passed case with neither output nor report closes at once. Every other case opens the
    // element.
    if (result.outcome == CaseOutcome::Passed && result.output.empty() && result.report.empty())
        return xml + "/>\n";
    xml += ">\n";
    if (result.outcome == CaseOutcome::Skipped)
        xml += "      <skipped message=\"" + escaped(result.message, Place::Attribute) + "\"/>\n";
    // A failure gets the type expectation and an error gets the type error, each with the report
    // as its text.
    if (element) {
        xml += std::string("      <") + element + " message=\"" + escaped(result.message, Place::Attribute) + "\" type=\""
            + (result.outcome == CaseOutcome::Failed ? "expectation" : "error") + "\">" + escaped(result.report, Place::Text) + "</" + element + ">\n";
    }
    if (!result.output.empty())
        xml += "      <system-out>" + escaped(result.output, Place::Text) + "</system-out>\n";
    // A failure's text is the report already.
    if (!element && !result.report.empty())
        xml += "      <system-err>" + escaped(result.report, Place::Text) + "</system-err>\n";
    return xml + "    </testcase>\n";
}

}

std::string junitReport(const std::vector<CaseResult>& results)
{
    // Folders in the order of their first case, cases in the order given.
    std::vector<std::string> folders;
    std::map<std::string, std::vector<const CaseResult*>> byFolder;
    Counts all;
    for (const auto& result : results) {
        // byFolder[] makes an empty list the first time a folder is seen, and that emptiness is
        // the signal to record the folder's place in the order.
        auto& list = byFolder[result.suiteCase.folder];
        if (list.empty())
            folders.push_back(result.suiteCase.folder);
        list.push_back(&result);
        all.add(result);
    }
    // The top element's counts cover all results; each testsuite's counts cover only its folder.
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<testsuites name=\"tavrin-sim test\" " + all.attributes() + ">\n";
    for (const auto& folder : folders) {
        Counts counts;
        std::string cases;
        for (const CaseResult* result : byFolder[folder]) {
            counts.add(*result);
            cases += testcase(*result);
        }
        xml += "  <testsuite name=\"" + escaped(folder, Place::Attribute) + "\" " + counts.attributes() + ">\n" + cases + "  </testsuite>\n";
    }
    return xml + "</testsuites>\n";
}

bool writeJUnitReport(const fs::path& file, const std::vector<CaseResult>& results, std::string& error)
{
    std::error_code code;
    // A folder given as the path fails here with a plain message. If the check itself fails,
    // is_directory gives false and the write goes ahead.
    if (fs::is_directory(file, code)) {
        error = "cannot write " + file.string() + ": it is a folder";
        return false;
    }
    constexpr auto mode = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read;
    return writeFileAtomically(file, junitReport(results), mode, error);
}

}
