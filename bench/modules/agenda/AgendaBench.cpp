// The agenda pills update at every layout pass, on the main thread, so each
// update must stay cheap however large the user's calendars are. The store
// here holds 5,000 events (a fifth of them recurring: daily, weekly and
// monthly, some in a zone of their own, some with exceptions) and 1,000
// reminders over 20 files. The cold query measures the first query after
// every file changed on disk: reading and parsing all of them.

#include "modules/calendar/TavrinCalendarModuleViewController.h"
#include "modules/date/TavrinDateModuleViewController.h"
#include "modules/date/TavrinDatePlatterViewController.h"
#include "modules/reminder/TavrinReminderModuleViewController.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/DeviceLocale.h"
#include "platform/foundation/DeviceRoot.h"
#include "platform/foundation/NSRunLoop.h"
#include "platform/services/eventkit/EKEventStore.h"
#include "platform/services/eventkit/EKCalendar.h"
#include "platform/services/eventkit/EKEvent.h"
#include "platform/services/eventkit/EKReminder.h"
#include "platform/services/eventkit/EKPredicate.h"
#include "platform/services/eventkit/Recurrence.h"
#include "platform/uikit/UIView.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <fcntl.h>
#include <sys/stat.h>
#include <vector>

namespace {

constexpr int fileCount = 20;
constexpr int eventsPerFile = 250;
constexpr int remindersPerFile = 50;
constexpr const char* storeFolder = "/var/mobile/Library/Calendars";

std::string stamp(double instant)
{
    time_t seconds = static_cast<time_t>(instant);
    struct tm parts {};
    gmtime_r(&seconds, &parts);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &parts);
    return text;
}

class Device {
public:
    Device()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "tavrin-agenda-bench-XXXXXX").string();
        m_root = mkdtemp(pattern.data());
        platform::setDeviceRoot(m_root);
        platform::setDeviceTimeZone("Europe/Berlin");
        platform::setDeviceLocale("en_US");
        double now = platform::parseLocalDateTime("2024-03-05 09:00").value();
        NSRunLoop::mainRunLoop()->useManualClock(now);
        std::filesystem::create_directories(m_root + storeFolder);

        const double day = 86400.0;
        for (int file = 0; file < fileCount; ++file) {
            std::string text = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Bench//EN\r\nX-WR-CALNAME:Calendar " + std::to_string(file) + "\r\n";
            for (int i = 0; i < eventsPerFile; ++i) {
                int n = file * eventsPerFile + i;
                text += "BEGIN:VEVENT\r\nUID:event-" + std::to_string(n) + "\r\nSUMMARY:Event " + std::to_string(n) + "\r\n";
                if (i % 5 == 0) {
                    // Recurring, started up to a year ago.
                    double start = now - day * (n % 365) + 3600.0 * (n % 10);
                    if (n % 3 == 0)
                        text += "DTSTART;TZID=America/New_York:" + stamp(start).substr(0, 15) + "\r\n";
                    else
                        text += "DTSTART:" + stamp(start) + "\r\n";
                    text += "DURATION:PT45M\r\n";
                    const char* rules[] = { "FREQ=DAILY", "FREQ=WEEKLY;BYDAY=MO,WE,FR", "FREQ=MONTHLY;BYMONTHDAY=5", "FREQ=WEEKLY;INTERVAL=2" };
                    text += std::string("RRULE:") + rules[n % 4] + "\r\n";
                    if (n % 2 == 0)
                        text += "EXDATE:" + stamp(start + 7 * day) + "\r\n";
                } else {
                    // Single events spread from half a year back to half a year on.
                    double start = now + day * ((n * 37) % 365 - 182) + 900.0 * (n % 40);
                    text += "DTSTART:" + stamp(start) + "\r\nDTEND:" + stamp(start + 3600.0) + "\r\n";
                }
                text += "END:VEVENT\r\n";
            }
            for (int i = 0; i < remindersPerFile; ++i) {
                int n = file * remindersPerFile + i;
                text += "BEGIN:VTODO\r\nUID:todo-" + std::to_string(n) + "\r\nSUMMARY:Reminder " + std::to_string(n) + "\r\n";
                if (n % 10 != 0)
                    text += "DUE:" + stamp(now + day * ((n * 13) % 120 - 30)) + "\r\n";
                if (n % 7 == 0)
                    text += "STATUS:COMPLETED\r\n";
                text += "END:VTODO\r\n";
            }
            text += "END:VCALENDAR\r\n";
            std::ofstream(m_root + storeFolder + "/calendar-" + std::to_string(file) + ".ics", std::ios::binary) << text;
        }
    }

    // Marks every file as changed on disk, as a sync would.
    void touchAll()
    {
        ++m_touches;
        for (int file = 0; file < fileCount; ++file) {
            std::string path = m_root + storeFolder + "/calendar-" + std::to_string(file) + ".ics";
            struct timespec times[2] = { { 1000000 + m_touches, 0 }, { 1000000 + m_touches, 0 } };
            utimensat(AT_FDCWD, path.c_str(), times, 0);
        }
    }

private:
    std::string m_root;
    long m_touches { 0 };
};

Device& device()
{
    static Device* made = new Device;
    return *made;
}

void BM_ColdFirstQuery(benchmark::State& state)
{
    device();
    for (auto _ : state) {
        state.PauseTiming();
        device().touchAll();
        state.ResumeTiming();
        auto store = create<EKEventStore>();
        double now = platform::now();
        auto events = store->eventsMatchingPredicate(store->predicateForEvents(now, now + 31 * 86400.0, store->calendars()).get());
        auto reminders = store->remindersMatchingPredicate(store->predicateForIncompleteReminders(now, now + 31 * 86400.0, std::nullopt).get());
        benchmark::DoNotOptimize(events.size() + reminders.size());
    }
}
BENCHMARK(BM_ColdFirstQuery)->Unit(benchmark::kMillisecond);

// The clock moves a second between updates, as it does between layout passes.
void advanceClock()
{
    NSRunLoop::mainRunLoop()->moveClock(1.0);
}

void BM_ReminderPillUpdate(benchmark::State& state)
{
    device();
    auto pill = create<TavrinReminderModuleViewController>();
    for (auto _ : state) {
        advanceClock();
        rt::send(pill.get(), TavrinContentModule::sel_updatePillData);
    }
    state.counters["reminders"] = static_cast<double>(pill->reminders().size());
}
BENCHMARK(BM_ReminderPillUpdate)->Unit(benchmark::kMicrosecond);

void BM_CalendarPillUpdate(benchmark::State& state)
{
    device();
    auto pill = create<TavrinCalendarModuleViewController>();
    for (auto _ : state) {
        advanceClock();
        rt::send(pill.get(), TavrinContentModule::sel_updatePillData);
    }
    state.counters["events"] = static_cast<double>(pill->events().size());
}
BENCHMARK(BM_CalendarPillUpdate)->Unit(benchmark::kMicrosecond);

// The date pill's own update is its text a quarter of a second after the
// trigger; its platter queries the store at each of its layout passes.
void BM_DatePillUpdate(benchmark::State& state)
{
    device();
    auto pill = create<TavrinDateModuleViewController>();
    for (auto _ : state) {
        rt::send(pill.get(), TavrinDateModuleViewController::sel_updateDate);
        NSRunLoop::mainRunLoop()->advance(0.25);
    }
}
BENCHMARK(BM_DatePillUpdate)->Unit(benchmark::kMicrosecond);

// A file of 300 series whose rules never yield (every second of the 30th of
// February) and one that yields every second of leap days, expanded over the
// span a query expands: the bound on each rule's search is what keeps this
// from taking minutes.
void BM_ExpandNeverYieldingSeries(benchmark::State& state)
{
    std::string text = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Bench//EN\r\n";
    for (int i = 0; i < 300; ++i)
        text += "BEGIN:VEVENT\r\nUID:never-" + std::to_string(i) + "\r\nDTSTART:20240101T000000Z\r\nRRULE:FREQ=SECONDLY;BYMONTH=2;BYMONTHDAY=30\r\nSUMMARY:Never\r\nEND:VEVENT\r\n";
    text += "BEGIN:VEVENT\r\nUID:leap\r\nDTSTART:20230101T000000Z\r\nRRULE:FREQ=SECONDLY;BYMONTH=2;BYMONTHDAY=29\r\nSUMMARY:Leap\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";
    auto file = eventkit::CalendarFile::parse("never.ics", text, {});
    // 2024-02-20 00:00 UTC, and the five weeks a query expands.
    const double from = 1708387200.0, to = from + 35 * 86400.0;
    std::vector<eventkit::Occurrence> found;
    for (auto _ : state) {
        found.clear();
        for (const auto& series : file->events())
            eventkit::expandSeries(*file, series, from, to, "Europe/Berlin", found);
        benchmark::DoNotOptimize(found.size());
    }
    state.counters["occurrences"] = static_cast<double>(found.size());
}
BENCHMARK(BM_ExpandNeverYieldingSeries)->Unit(benchmark::kMillisecond);

void BM_DatePlatterLayout(benchmark::State& state)
{
    device();
    auto pill = create<TavrinDateModuleViewController>();
    auto platter = pill->platterViewController();
    rt::send(platter->view(), UIView::sel_setFrame, CGRectMake(8, 38, 374, 100));
    for (auto _ : state) {
        advanceClock();
        rt::send(platter.get(), UIViewController::sel_viewWillLayoutSubviews);
    }
}
BENCHMARK(BM_DatePlatterLayout)->Unit(benchmark::kMicrosecond);

}
