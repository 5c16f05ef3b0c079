// The event store's iCalendar files, as any calendar program (or a person)
// writes them: read, every series expanded over a span around its start and
// around a fixed day, every to-do's due time worked out, and the first to-dos
// marked done and not done as the reminders pill does it.

#include "FuzzSupport.h"

#include "platform/services/eventkit/CalendarFile.h"
#include "platform/services/eventkit/Recurrence.h"
#include "platform/services/eventkit/ReminderWriter.h"

#include <cmath>

namespace {

constexpr const char* deviceZone = "Europe/Berlin";
constexpr double day = 86400;
// 2026-12-14 00:00 UTC.
constexpr double someDay = 1797206400;

void expand(const eventkit::CalendarFile& file, const eventkit::EventSeries& series, double from, double to)
{
    std::vector<eventkit::Occurrence> occurrences;
    double complete = eventkit::expandSeries(file, series, from, to, deviceZone, occurrences);
    FUZZ_CHECK(complete <= to, file.fileName());
    for (const auto& occurrence : occurrences) {
        FUZZ_CHECK(occurrence.component != nullptr, series.master.title);
        FUZZ_CHECK(eventkit::overlaps(occurrence.start, occurrence.end, from, to), series.master.title);
    }
}

bool completedInFile(const std::string& bytes, const std::string& uid)
{
    auto file = eventkit::CalendarFile::parse("fuzz.ics", bytes, {});
    for (const auto& todo : file->todos()) {
        if (todo.uid == uid)
            return todo.completed;
    }
    return false;
}

}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string bytes(reinterpret_cast<const char*>(data), size);
    auto file = eventkit::CalendarFile::parse("fuzz.ics", bytes, {});
    FUZZ_CHECK(file->color().size() == 7 && file->color()[0] == '#', file->color());
    FUZZ_CHECK(eventkit::validUTF8(file->title()) == file->title(), file->title());

    for (const auto& series : file->events()) {
        FUZZ_CHECK(eventkit::validUTF8(series.master.title) == series.master.title, series.master.title);
        double start = file->instant(series.master.start, deviceZone);
        if (std::isfinite(start))
            expand(*file, series, start - 7 * day, start + 62 * day);
        expand(*file, series, someDay - day, someDay + 14 * day);
    }

    // Only to-dos whose UID no other to-do shares can be told apart afterwards.
    int marked = 0;
    for (const auto& todo : file->todos()) {
        if (todo.due) {
            if (todo.afterStart)
                (void)file->instantAfter(*todo.due, *todo.afterStart, deviceZone);
            else
                (void)file->instant(*todo.due, deviceZone);
        }
        if (marked == 3)
            continue;
        ++marked;
        eventkit::ReminderLocation location { todo.uid, todo.ordinal };
        for (bool completed : { true, false }) {
            // As the store saves: a rewrite that does not read as saved is
            // refused, never written.
            auto rewritten = eventkit::rewriteCompletion(bytes, location, completed, someDay);
            if (!rewritten || !eventkit::readsAsRewritten(bytes, *rewritten, location, completed))
                continue;
            size_t sharing = 0;
            for (const auto& other : file->todos())
                sharing += other.uid == todo.uid;
            if (!todo.uid.empty() && sharing == 1)
                FUZZ_CHECK(completedInFile(*rewritten, todo.uid) == completed, *rewritten);
        }
    }
    return 0;
}
