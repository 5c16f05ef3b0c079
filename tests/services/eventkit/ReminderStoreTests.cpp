#include "EventKitTestSupport.h"

#include "platform/foundation/NSRunLoop.h"
#include "platform/foundation/WriteFault.h"

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <map>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace tavrin::test {

namespace {

std::vector<std::string> reminderTitles(const std::vector<rt::Ref<EKReminder>>& reminders)
{
    std::vector<std::string> result;
    for (const auto& reminder : reminders)
        result.push_back(reminder->title());
    return result;
}

// The lines of a file, without their ends, for comparing two versions.
std::vector<std::string> linesOf(const std::string& bytes)
{
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < bytes.size()) {
        size_t end = bytes.find('\n', start);
        if (end == std::string::npos)
            end = bytes.size();
        lines.push_back(bytes.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

}

using ReminderStore = StoreTest;

TEST_F(ReminderStore, DueDatesFromDueOrStartAndDurationCompletedAndUndatedLeftOut)
{
    installDataFile("todo-due-pacific.ics");
    installDataFile("todo-due-date.ics");
    installDataFile("todo-completed.ics");
    installDataFile("todo-attachment.ics");
    installDataFile("todo-extended-params.ics");
    writeStoreFile("home.ics", calendarFile(
        "BEGIN:VTODO\nUID:1\nSUMMARY:Start plus duration\nDTSTART:20240305T100000\nDURATION:PT2H\nEND:VTODO\n"
        "BEGIN:VTODO\nUID:2\nSUMMARY:Completed by date only\nDUE:20240305T110000\nCOMPLETED:20240301T100000Z\nEND:VTODO\n"
        "BEGIN:VTODO\nUID:3\nSUMMARY:Start without duration\nDTSTART:20240305T100000\nEND:VTODO\n"));

    auto all = store()->allReminders();
    std::map<std::string, rt::Ref<EKReminder>> byTitle;
    for (const auto& reminder : all)
        byTitle[reminder->title()] = reminder;
    EXPECT_EQ(byTitle["Do something..."]->dueDate(), utc("20110324T191500"));
    EXPECT_EQ(byTitle["todo 1"]->dueDate(), local("2011-04-27 00:00"));
    EXPECT_FALSE(byTitle["todo 1"]->dueDateHasTime());
    EXPECT_EQ(byTitle["Start plus duration"]->dueDate(), local("2024-03-05 12:00"));
    EXPECT_EQ(byTitle["Start without duration"]->dueDate(), std::nullopt);
    EXPECT_TRUE(byTitle["Task #5"]->isCompleted());
    EXPECT_TRUE(byTitle["Completed by date only"]->isCompleted());
    EXPECT_FALSE(byTitle["Task #1"]->isCompleted());

    EXPECT_EQ(reminderTitles(reminders(local("2024-03-05 09:00"), local("2024-04-05 09:00"))), (std::vector<std::string> { "Start plus duration" }));
    EXPECT_EQ(reminderTitles(reminders(utc("20110324T191500"), utc("20110324T191500"))), (std::vector<std::string> { "Do something..." }));
}

TEST_F(ReminderStore, SavingChangesOnlyTheCompletionLines)
{
    installDataFile("todo-attachment.ics");
    std::string before = readStoreFile("todo-attachment.ics");
    auto made = store();
    auto all = made->allReminders();
    ASSERT_EQ(all.size(), 1u);
    all[0]->setCompleted(true);
    NSRunLoop::mainRunLoop()->useManualClock(utc("20240305T080000"));
    ASSERT_TRUE(made->saveReminder(all[0].get(), nullptr));

    std::string after = readStoreFile("todo-attachment.ics");
    std::vector<std::string> old = linesOf(before);
    std::vector<std::string> now = linesOf(after);
    std::vector<std::string> expected = old;
    // The file has bare line feeds, and keeps them.
    for (auto& line : expected) {
        if (line == "STATUS:NEEDS-ACTION")
            line = "STATUS:COMPLETED";
    }
    auto end = std::find(expected.begin(), expected.end(), "END:VTODO");
    ASSERT_NE(end, expected.end());
    end = expected.insert(end, "COMPLETED:20240305T080000Z");
    expected.insert(end + 1, "LAST-MODIFIED:20240305T080000Z");
    EXPECT_EQ(now, expected);
    EXPECT_TRUE(store()->allReminders()[0]->isCompleted());

    // And back: the completion date goes, the status returns.
    auto again = store();
    auto reread = again->allReminders();
    reread[0]->setCompleted(false);
    ASSERT_TRUE(again->saveReminder(reread[0].get(), nullptr));
    std::string undone = readStoreFile("todo-attachment.ics");
    EXPECT_EQ(undone.find("COMPLETED:2024"), std::string::npos);
    EXPECT_NE(undone.find("STATUS:NEEDS-ACTION\n"), std::string::npos);
    EXPECT_FALSE(store()->allReminders()[0]->isCompleted());
}

// The lines a to-do lacks go before its alarms, where a component's own
// properties belong, and before a stray END that would close it early for
// a reader, so that the saved reminder reads as saved.
TEST_F(ReminderStore, AddedCompletionLinesStayInsideTheToDo)
{
    const std::string alarm = "BEGIN:VALARM\nACTION:DISPLAY\nTRIGGER:-PT5M\nEND:VALARM\n";
    const std::string cases[] = {
        "BEGIN:VTODO\nUID:1\nSUMMARY:Call\n" + alarm + "END:VTODO\n",
        "BEGIN:VTODO\nUID:1\nSUMMARY:Call\nEND:VALARM\nX-NOTE:after\nEND:VTODO\n",
    };
    for (const auto& todo : cases) {
        SCOPED_TRACE(todo);
        writeStoreFile("list.ics", calendarFile(todo));
        auto made = store();
        auto all = made->allReminders();
        ASSERT_EQ(all.size(), 1u);
        all[0]->setCompleted(true);
        ASSERT_TRUE(made->saveReminder(all[0].get(), nullptr));

        std::string after = readStoreFile("list.ics");
        size_t status = after.find("STATUS:COMPLETED");
        ASSERT_NE(status, std::string::npos) << after;
        EXPECT_LT(after.find("COMPLETED:2024"), after.find("END:VALARM")) << after;
        EXPECT_LT(status, after.find("END:VALARM")) << after;
        EXPECT_LT(after.find("SUMMARY:Call"), status) << after;
        EXPECT_TRUE(store()->allReminders()[0]->isCompleted()) << after;
    }
}

TEST_F(ReminderStore, RefusedSavesLeaveTheFileAsItWas)
{
    std::string list = calendarFile("BEGIN:VTODO\nUID:1\nSUMMARY:Fixed\nDUE:20240306T100000\nEND:VTODO\n");
    writeStoreFile("locked.ics", list);
    writeStoreFile("gone.ics", list);
    auto made = store();
    auto all = made->allReminders();
    ASSERT_EQ(all.size(), 2u);
    makeReadOnly("locked.ics");
    std::filesystem::remove(storePath("gone.ics"));

    std::string error;
    all[1]->setCompleted(true);
    EXPECT_FALSE(made->saveReminder(all[1].get(), &error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(readStoreFile("locked.ics"), list);
    auto lists = store()->reminderLists();
    ASSERT_EQ(lists.size(), 1u);
    EXPECT_EQ(lists[0]->title(), "locked");
    EXPECT_FALSE(lists[0]->allowsContentModifications());

    all[0]->setCompleted(true);
    EXPECT_FALSE(made->saveReminder(all[0].get(), nullptr));
    EXPECT_FALSE(std::filesystem::exists(storePath("gone.ics")));

    // A list whose to-do has been taken out since it was read.
    writeStoreFile("changed.ics", list);
    auto third = store()->allReminders();
    writeStoreFile("changed.ics", calendarFile("BEGIN:VTODO\nUID:2\nSUMMARY:Other\nEND:VTODO\n"));
    EXPECT_FALSE(store()->saveReminder(third.back().get(), nullptr));
    EXPECT_FALSE(store()->saveReminder(nullptr, nullptr));

    // No temporary file is left behind.
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(storePath("x")).parent_path()))
        EXPECT_NE(entry.path().filename().string()[0], '.') << entry.path();
}


// A list that is a link is saved where the link leads, inside the device, and
// the link stays; one that leads out of the device is never written.
TEST_F(ReminderStore, SavesGoThroughLinksInsideTheDeviceOnly)
{
    namespace fs = std::filesystem;
    std::string list = calendarFile("BEGIN:VTODO\nUID:1\nSUMMARY:Linked\nEND:VTODO\n");
    writeStoreFile("target.list", list);
    fs::create_symlink("target.list", storePath("inside.ics"));
    std::string pattern = (fs::temp_directory_path() / "tavrin-outside-XXXXXX").string();
    ASSERT_TRUE(::mkdtemp(pattern.data()));
    fs::path outside = fs::path(pattern) / "outside.ics";
    { std::ofstream(outside, std::ios::binary) << list; }
    fs::create_symlink(outside, storePath("outside.ics"));

    auto made = store();
    auto all = made->allReminders();
    ASSERT_EQ(all.size(), 2u);
    for (auto& reminder : all)
        reminder->setCompleted(true);
    std::string error;
    EXPECT_TRUE(made->saveReminder(all[0].get(), &error)) << error;
    EXPECT_TRUE(fs::is_symlink(storePath("inside.ics")));
    EXPECT_NE(readStoreFile("target.list"), list);
    EXPECT_FALSE(made->saveReminder(all[1].get(), &error));
    EXPECT_TRUE(fs::is_symlink(storePath("outside.ics")));
    std::ifstream in(outside, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), list);
    fs::remove_all(pattern);
}


// The writer finds a to-do's lines as libical nests them: any END closes the
// component that is open, and only to-dos right inside a calendar are
// reminders. On files whose BEGIN and END lines do not pair (one from the
// fuzzer: a to-do's BEGIN without its END, closed by another component's
// END), every save either lands, the reminder reading as saved and every
// other as it was, or is refused with the file left byte for byte.
TEST_F(ReminderStore, SavesOnUnpairedComponentsLandWhereAReaderLooksOrAreRefused)
{
    struct Case {
        const char* name;
        std::string body;
        // The reminders a reader lists, and whether each save lands.
        std::vector<std::string> titles;
        std::vector<bool> lands;
    };
    const Case cases[] = {
        { "nested, without UIDs",
            "BEGIN:VTODO\nSUMMARY:Outer\nBEGIN:VTODO\nSUMMARY:Nested\nEND:VTODO\nEND:VTODO\n"
            "BEGIN:VTODO\nSUMMARY:After\nEND:VTODO\n",
            { "Outer", "After" }, { true, true } },
        { "BEGIN without END, closed by an alarm's END",
            "BEGIN:VTODO\nUID:a\nSUMMARY:Open\nEND:VALARM\nSTATUS:NEEDS-ACTION\n"
            "BEGIN:VTODO\nUID:b\nSUMMARY:Next\nEND:VTODO\n",
            { "Open", "Next" }, { true, true } },
        { "BEGIN without END, the next to-do inside it",
            "BEGIN:VTODO\nUID:a\nSUMMARY:Open\nBEGIN:VTODO\nUID:b\nSUMMARY:Inner\nEND:VTODO\nEND:VEVENT\n"
            "BEGIN:VTODO\nUID:c\nSUMMARY:Last\nEND:VTODO\n",
            { "Open", "Last" }, { true, true } },
        { "one UID on two to-dos",
            "BEGIN:VTODO\nUID:same\nSUMMARY:First\nEND:VTODO\nBEGIN:VTODO\nUID:same\nSUMMARY:Second\nEND:VTODO\n",
            { "First", "Second" }, { true, true } },
        { "the calendar closed early",
            "BEGIN:VTODO\nUID:a\nSUMMARY:Kept\nEND:VTODO\nEND:VTODO\nBEGIN:VTODO\nUID:b\nSUMMARY:Outside\nEND:VTODO\n",
            { "Kept" }, { true } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string list = calendarFile(c.body);
        for (size_t target = 0; target < c.titles.size(); ++target) {
            writeStoreFile("odd.ics", list);
            auto made = store();
            auto all = made->allReminders();
            ASSERT_EQ(reminderTitles(all), c.titles);
            all[target]->setCompleted(true);
            bool saved = made->saveReminder(all[target].get(), nullptr);
            EXPECT_EQ(saved, c.lands[target]) << c.titles[target];
            auto reread = store()->allReminders();
            ASSERT_EQ(reminderTitles(reread), c.titles);
            if (!saved) {
                EXPECT_EQ(readStoreFile("odd.ics"), list);
            }
            for (size_t i = 0; i < reread.size(); ++i)
                EXPECT_EQ(reread[i]->isCompleted(), saved && i == target) << c.titles[target] << " saved, " << c.titles[i] << " read\n" << readStoreFile("odd.ics");
        }
    }
}

// A file the writer cannot match line for line to what a reader lists is
// not written: here a calendar inside a top component of another kind, whose
// to-dos a reader lists and the writer does not look for.
TEST_F(ReminderStore, ASaveTheWriterCannotPlaceIsRefused)
{
    std::string list = "BEGIN:VWRAPPER\nBEGIN:VCALENDAR\nBEGIN:VTODO\nUID:1\nSUMMARY:Wrapped\nEND:VTODO\nEND:VCALENDAR\nEND:VWRAPPER\n";
    writeStoreFile("wrapped.ics", list);
    auto made = store();
    auto all = made->allReminders();
    ASSERT_EQ(reminderTitles(all), (std::vector<std::string> { "Wrapped" }));
    std::string error;
    all[0]->setCompleted(true);
    EXPECT_FALSE(made->saveReminder(all[0].get(), &error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(readStoreFile("wrapped.ics"), list);
}

// A save that cannot write its file (a full disk), or whose process dies
// between writing the new file and putting it in place, leaves the list as
// it was, and the store goes on reading it.
TEST_F(ReminderStore, SavesThatFailOrDieBeforeTheirRenameLeaveTheListWhole)
{
    std::string list = calendarFile("BEGIN:VTODO\nUID:1\nSUMMARY:Pay\nDUE:20240306T100000\nEND:VTODO\n");
    writeStoreFile("bills.ics", list);

    platform::setWriteFault(platform::WriteFault::NoSpace);
    auto made = store();
    auto all = made->allReminders();
    ASSERT_EQ(all.size(), 1u);
    all[0]->setCompleted(true);
    bool saved = made->saveReminder(all[0].get(), nullptr);
    platform::setWriteFault(platform::WriteFault::None);
    EXPECT_FALSE(saved);
    EXPECT_EQ(readStoreFile("bills.ics"), list);

    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        platform::setWriteFault(platform::WriteFault::KillBeforeRename);
        auto again = store();
        auto reminders = again->allReminders();
        if (!reminders.empty()) {
            reminders[0]->setCompleted(true);
            again->saveReminder(reminders[0].get(), nullptr);
        }
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the save was not killed before its rename";
    EXPECT_EQ(readStoreFile("bills.ics"), list);

    // The hidden temporary file left behind is not read as a list.
    auto lists = store()->reminderLists();
    ASSERT_EQ(lists.size(), 1u);
    EXPECT_EQ(lists[0]->title(), "bills");
    auto reread = store()->allReminders();
    ASSERT_EQ(reread.size(), 1u);
    EXPECT_FALSE(reread[0]->isCompleted());
    reread[0]->setCompleted(true);
    EXPECT_TRUE(store()->saveReminder(reread[0].get(), nullptr));
    EXPECT_TRUE(store()->allReminders()[0]->isCompleted());
}

}
