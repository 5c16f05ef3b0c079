// `tavrin-sim test` from outside: a folder of scenarios that pass, fail, err
// and hang, its JUnit file read back with an XML parser, the matrix, shards,
// usage errors, and an interrupted suite.

#include <expat.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

extern char** environ;

namespace {

// mkdtemp fills the X's in its argument's buffer and answers that path, a new empty folder.
fs::path temporaryFolder()
{
    std::string pattern = (fs::temp_directory_path() / "tavrin-suite-test-XXXXXX").string();
    return mkdtemp(pattern.data());
}

void write(const fs::path& file, const std::string& text)
{
    // Parents are created first, so nested names such as more/fail.scn can be written.
    fs::create_directories(file.parent_path());
    std::ofstream(file) << text;
}

std::string read(const fs::path& file)
{
    std::ifstream stream(file);
    std::ostringstream text;
    text << stream.rdbuf();
    return text.str();
}

// Runs the tool as a child with stdout and stderr sent to files; the parent keeps the pid and must
// call wait to reap it.
struct Suite {
    pid_t pid { -1 };
    fs::path out, err;

    // Starts tavrin-sim test in `folder` with the arguments, the product and
    // the tests' module bundles as its device image, and `environment` added.
    Suite(const fs::path& folder, const std::vector<std::string>& arguments, const std::map<std::string, std::string>& environment = {})
        : out(folder / ".out")
        , err(folder / ".err")
    {
        std::vector<std::string> words { TAVRIN_SIM_PROGRAM, "test" };
        words.insert(words.end(), arguments.begin(), arguments.end());
        // The device image is a colon-joined list, with the product's image first and then the
        // tests' bundles.
        std::map<std::string, std::string> variables { { "TAVRIN_DEVICE_IMAGE", std::string(DEVICE_IMAGE) + ":" + TEST_DEVICE_IMAGES } };
        // map::insert keeps an existing key, so environment adds variables but cannot replace
        // TAVRIN_DEVICE_IMAGE.
        variables.insert(environment.begin(), environment.end());
        pid = fork();
        if (pid != 0)
            return;
        // Relative arguments such as "reports/junit.xml" or "os.scn" resolve against the folder; a
        // failed chdir ends the child with 127.
        if (chdir(folder.c_str()) != 0)
            _exit(127);
        // Set in the child only, so the test process's environment stays as it was.
        for (const auto& [name, value] : variables)
            setenv(name.c_str(), value.c_str(), 1);
        int o = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600), e = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(o, 1);
        dup2(e, 2);
        std::vector<char*> argv;
        for (auto& word : words)
            argv.push_back(word.data());
        argv.push_back(nullptr);
        // execv takes argv[0] as the path; argv's pointers point into words, which lives until the
        // exec.
        execv(argv[0], argv.data());
        _exit(127);
    }
    int wait()
    {
        int status = 0;
        waitpid(pid, &status, 0);
        return status;
    }
};

struct Outcome {
    int status;
    std::string out, err;
};

Outcome runSuite(const fs::path& folder, const std::vector<std::string>& arguments, const std::map<std::string, std::string>& environment = {})
{
    Suite suite(folder, arguments, environment);
    int status = suite.wait();
    // A death by signal maps to 128 plus the signal, as shells report it, so it cannot pass for an
    // exit status such as 1 or 2.
    Outcome outcome { WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status), read(suite.out), read(suite.err) };
    // Removed after reading, so the next run in the same folder starts without them.
    fs::remove(suite.out);
    fs::remove(suite.err);
    return outcome;
}

std::set<std::string> lines(const std::string& text)
{
    std::set<std::string> result;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);)
        result.insert(line.substr(0, line.rfind(" (")));
    return result;
}

// A parsed XML element, enough to read a JUnit file.
struct Element {
    std::string name;
    std::map<std::string, std::string> attributes;
    std::string text;
    std::vector<std::unique_ptr<Element>> children;

    // Searches depth first, in document order, over every descendant but not the element itself.
    std::vector<const Element*> all(const std::string& wanted) const
    {
        std::vector<const Element*> found;
        for (const auto& child : children) {
            if (child->name == wanted)
                found.push_back(child.get());
            for (const Element* deeper : child->all(wanted))
                found.push_back(deeper);
        }
        return found;
    }
};

std::unique_ptr<Element> parseXml(const std::string& text, std::string& error)
{
    struct Parse {
        std::unique_ptr<Element> root;
        // Holds the elements started but not yet ended; the top is where new children and text go.
        std::vector<Element*> open;
    } parse;
    XML_Parser parser = XML_ParserCreate("UTF-8");
    XML_SetUserData(parser, &parse);
    XML_SetElementHandler(
        parser,
        [](void* data, const XML_Char* name, const XML_Char** attributes) {
            auto& p = *static_cast<Parse*>(data);
            auto element = std::make_unique<Element>();
            element->name = name;
            // expat gives attributes as name, value pairs ending in a null name.
            for (int i = 0; attributes[i]; i += 2)
                element->attributes[attributes[i]] = attributes[i + 1];
            Element* raw = element.get();
            // The first element becomes the root; every later one joins the element open above it.
            if (p.open.empty())
                p.root = std::move(element);
            else
                p.open.back()->children.push_back(std::move(element));
            p.open.push_back(raw);
        },
        [](void* data, const XML_Char*) { static_cast<Parse*>(data)->open.pop_back(); });
    XML_SetCharacterDataHandler(parser, [](void* data, const XML_Char* text, int length) {
        auto& p = *static_cast<Parse*>(data);
        if (!p.open.empty())
            p.open.back()->text.append(text, std::size_t(length));
    });
    // The whole text goes in one call marked final, so an unclosed element is an error.
    if (XML_Parse(parser, text.data(), int(text.size()), 1) == XML_STATUS_ERROR) {
        error = std::string(XML_ErrorString(XML_GetErrorCode(parser))) + " at line " + std::to_string(XML_GetCurrentLineNumber(parser));
        // On error the partial tree is dropped, and the caller gets null and the message.
        parse.root.reset();
    }
    XML_ParserFree(parser);
    return std::move(parse.root);
}

}

TEST(Suite, ReportsEachScenarioAndWritesAJUnitFileThatParses)
{
    fs::path folder = temporaryFolder();
    // Four scenarios: one passes and dumps, one in a subfolder fails an expect, one uses an
    // unknown command, and one hangs SpringBoard; notes.txt is no scenario and must not count.
    write(folder / "pass.scn", "boot\nadvance 1\nexpect pill.texts == [\"9:05\"]\ndump\n");
    write(folder / "more/fail.scn", "boot\nadvance 1\nexpect pill.texts == [\"10:00\"]\n");
    write(folder / "error.scn", "boot\nfrobnicate\n");
    // The tests' event module hangs SpringBoard on this notification.
    write(folder / "hang.scn", "boot\npost TavrinTestHangNotification\n");
    write(folder / "notes.txt", "not a scenario\n");

    // The 10 s device timeout is what the hang line reports.
    auto outcome = runSuite(folder, { "--jobs", "2", "--junit", "reports/junit.xml" }, { { "TAVRIN_DEVICE_TIMEOUT", "10" } });
    EXPECT_EQ(outcome.status, 1) << outcome.out << outcome.err;
    auto printed = lines(outcome.out);
    for (const char* line : {
             "pass   pass.scn",
             "fail   more/fail.scn: line 3: expect pill.texts == [\"10:00\"] (actual: [\"9:05\"])",
             "error  error.scn: line 2: unknown command 'frobnicate'",
             "error  hang.scn: line 2: device failure: SpringBoard stopped answering for 10 s",
             "1 passed, 3 failed",
         })
        EXPECT_TRUE(printed.contains(line)) << line << "\n--- printed:\n" << outcome.out;
    // The summary is the last line, after every scenario line.
    EXPECT_EQ(outcome.out.substr(outcome.out.rfind("1 passed")), "1 passed, 3 failed\n");

    std::string error;
    auto root = parseXml(read(folder / "reports/junit.xml"), error);
    ASSERT_TRUE(root) << error;
    EXPECT_EQ(root->name, "testsuites");
    // A failed expect is a JUnit failure, while the unknown command and the hang are errors; 1 + 2
    // make the printed 3 failed.
    EXPECT_EQ(root->attributes["tests"], "4");
    EXPECT_EQ(root->attributes["failures"], "1");
    EXPECT_EQ(root->attributes["errors"], "2");
    std::map<std::string, std::string> suites;
    for (const Element* suite : root->all("testsuite"))
        suites[suite->attributes.at("name")] = suite->attributes.at("tests");
    // Each folder is a testsuite named by its path in the suite folder, with the top one named
    // ".".
    EXPECT_EQ(suites, (std::map<std::string, std::string> { { ".", "3" }, { "more", "1" } }));
    std::map<std::string, const Element*> cases;
    for (const Element* testcase : root->all("testcase"))
        cases[testcase->attributes.at("name")] = testcase;
    ASSERT_EQ(cases.size(), 4u);
    EXPECT_TRUE(cases["pass.scn"]->all("failure").empty());
    // The dump's output becomes the case's system-out.
    EXPECT_NE(cases["pass.scn"]->all("system-out").at(0)->text.find("\"pill\""), std::string::npos) << "the dump is the output";
    auto failures = cases["fail.scn"]->all("failure");
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_EQ(failures[0]->attributes.at("message"), "line 3: expect pill.texts == [\"10:00\"] (actual: [\"9:05\"])");
    EXPECT_NE(failures[0]->text.find("actual:   [\"9:05\"]"), std::string::npos) << failures[0]->text;
    EXPECT_EQ(cases["fail.scn"]->attributes.at("classname"), "more");
    EXPECT_GT(std::stod(cases["fail.scn"]->attributes.at("time")), 0.0);
    ASSERT_EQ(cases["hang.scn"]->all("error").size(), 1u);
    EXPECT_NE(cases["hang.scn"]->all("error")[0]->attributes.at("message").find("stopped answering"), std::string::npos);
    ASSERT_EQ(cases["error.scn"]->all("error").size(), 1u);
    fs::remove_all(folder);
}

TEST(Suite, AMatrixRunsEveryCombinationWithTheScenariosOwnKeysWinning)
{
    fs::path folder = temporaryFolder();
    // Neither boots: the state before boot is the device's description.
    write(folder / "os.scn", "expect os == \"none\"\n");
    // The scenario's own width wins under every device, while height still comes from the matrix
    // device: 667 for iphone-se and 1080 for ipad.
    write(folder / "screen.scn", "device width=400\nexpect screen == {}\n");
    const std::vector<std::string> matrix { "--matrix", "os=12.5,15.0", "--matrix", "device=iphone-se,ipad" };

    auto outcome = runSuite(folder, matrix);
    EXPECT_EQ(outcome.status, 1) << outcome.err;
    auto printed = lines(outcome.out);
    // 2 os × 2 devices × 2 scenarios = 8 case lines, and the summary makes 9.
    EXPECT_EQ(printed.size(), 9u) << outcome.out;
    for (const char* line : {
             "fail   os.scn [os=12.5 device=iphone-se]: line 1: expect os == \"none\" (actual: \"12.5\")",
             "fail   os.scn [os=15.0 device=ipad]: line 1: expect os == \"none\" (actual: \"15.0\")",
             "fail   screen.scn [os=12.5 device=iphone-se]: line 2: expect screen == {} (actual: {\"height\":667.0,\"orientation\":1,\"scale\":2.0,\"width\":400.0})",
             "fail   screen.scn [os=15.0 device=ipad]: line 2: expect screen == {} (actual: {\"height\":1080.0,\"orientation\":1,\"scale\":2.0,\"width\":400.0})",
             "0 passed, 8 failed",
         })
        EXPECT_TRUE(printed.contains(line)) << line << "\n--- printed:\n" << outcome.out;

    // Two shards of the filtered list run each of its cases once between them.
    std::multiset<std::string> ran;
    std::size_t skipped = 0;
    for (const char* shard : { "1/2", "2/2" }) {
        auto arguments = matrix;
        // Both shards see the same matrix and a filter keeping only os.scn, whose 4 combinations
        // they split between them.
        arguments.insert(arguments.end(), { "--shard", shard, "--filter", "os.scn" });
        auto part = runSuite(folder, arguments);
        EXPECT_EQ(part.status, 1) << part.err;
        for (const auto& line : lines(part.out)) {
            // A "fail" line's name lies between its 7-character prefix "fail   " and the first
            // ':'; any other line is a summary, and the number after its last ", " is added up.
            if (line.rfind("fail", 0) == 0)
                ran.insert(line.substr(7, line.find(':') - 7));
            else
                skipped += std::stoul(line.substr(line.rfind(", ") + 2));
        }
    }
    // A multiset, so a case run by both shards would show twice.
    EXPECT_EQ(ran, (std::multiset<std::string> { "os.scn [os=12.5 device=iphone-se]", "os.scn [os=12.5 device=ipad]", "os.scn [os=15.0 device=iphone-se]",
                       "os.scn [os=15.0 device=ipad]" }));
    EXPECT_EQ(skipped, 4u);
    fs::remove_all(folder);
}

TEST(Suite, UsageErrorsExitWithTwoBeforeAnythingRuns)
{
    fs::path folder = temporaryFolder();
    write(folder / "os.scn", "expect os == \"14.0\"\n");
    fs::create_directories(folder / "a-folder");
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases {
        { { "--matrix", "colour=red" }, "unknown device key 'colour'" },
        { { "--matrix", "os=12.5,,14.0" }, "empty value" },
        { { "--matrix", "os=12.5", "--matrix", "os=14.0" }, "names os twice" },
        { { "--matrix", "device=iphone-99" }, "unknown device 'iphone-99'" },
        { { "--matrix", "width=8000" }, "pixels" },
        { { "--shard", "3/2" }, "K/N" },
        { { "--shard", "0/2" }, "K/N" },
        { { "--jobs", "0" }, "--jobs" },
        { { "--junit", "a-folder" }, "names a folder" },
        { { "--colour" }, "unknown option --colour" },
        { { "missing-folder" }, "no such file or folder: missing-folder" },
    };
    for (const auto& [arguments, message] : cases) {
        auto outcome = runSuite(folder, arguments);
        EXPECT_EQ(outcome.status, 2) << arguments[0];
        EXPECT_NE(outcome.err.find(message), std::string::npos) << outcome.err;
        // A usage error prints nothing to stdout, not even a summary.
        EXPECT_EQ(outcome.out, "") << "nothing runs";
    }
    // Without a matrix the device's own os is "14.0", so os.scn passes and the suite exits 0.
    auto passing = runSuite(folder, { "os.scn" });
    EXPECT_EQ(passing.status, 0) << passing.out << passing.err;
    // rfind from size − 2 skips the final newline and finds the one before the last line.
    EXPECT_EQ(passing.out.substr(passing.out.rfind('\n', passing.out.size() - 2) + 1), "1 passed, 0 failed\n");
    fs::remove_all(folder);
}

// Ctrl-C while two devices hang: both SpringBoards are killed, both device
// folders removed, and the suite ends by the signal.
TEST(Suite, AnInterruptedSuiteLeavesNoProcessOrDeviceFolderBehind)
{
    fs::path folder = temporaryFolder();
    // TMPDIR sends the tool's device folders here, so they can be checked afterwards.
    fs::path devices = folder / "tmp";
    fs::create_directories(devices);
    fs::path pipe = folder / "hung";
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    write(folder / "suite/a.scn", "boot\npost TavrinTestHangNotification\n");
    write(folder / "suite/b.scn", "boot\npost TavrinTestHangNotification\n");

    Suite suite(folder, { "suite", "--jobs", "2" }, { { "TMPDIR", devices.string() }, { "TAVRIN_TEST_HANG_PIPE", pipe.string() } });
    // Opening blocks until a hung SpringBoard opens the other end.
    int hung = open(pipe.c_str(), O_RDONLY);
    ASSERT_GE(hung, 0);
    char byte = 0;
    ASSERT_EQ(::read(hung, &byte, 1), 1);
    kill(suite.pid, SIGINT);
    int status = suite.wait();
    close(hung);

    // The tool must end by SIGINT itself rather than with an exit status.
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGINT) << status << "\n" << read(suite.out) << read(suite.err);
    EXPECT_TRUE(fs::is_empty(devices)) << "a device folder is left";
    std::error_code code;
    // A process whose command line names the devices folder is still running; the error_code form
    // keeps a vanished /proc entry from throwing.
    for (fs::directory_iterator it("/proc", code), end; !code && it != end; it.increment(code)) {
        const auto& entry = *it;
        std::string command = read(entry.path() / "cmdline");
        // cmdline separates its arguments with NULs.
        std::replace(command.begin(), command.end(), '\0', ' ');
        EXPECT_EQ(command.find(devices.string()), std::string::npos) << "still running: " << command;
    }
    EXPECT_NE(read(suite.out).find("(interrupted)"), std::string::npos) << read(suite.out);
    fs::remove_all(folder);
}
