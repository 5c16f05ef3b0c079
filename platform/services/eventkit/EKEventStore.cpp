/*
 * Answers the store's queries from the shared CalendarFolder. The calendar lists are taken once,
 * at init; each query refreshes the folder, maps the predicate's calendars to indices of the
 * folder's current files by file name, and builds objects from what it finds. Event objects are
 * cached on the folder's occurrences, so repeated queries return the same objects. Reminders and
 * their calendars are made afresh for each answer. A save rewrites the list's file and makes the
 * folder read it again.
 */
#include "EKEventStore.h"

#include "CalendarFolder.h"
#include "EKCalendar.h"
#include "EKEvent.h"
#include "EKPredicate.h"
#include "EKReminder.h"
#include "ReminderWriter.h"

#include "platform/foundation/Clock.h"
#include "platform/foundation/DeviceRoot.h"

#include <climits>
#include <cstdlib>
#include <sys/stat.h>

using Self = EKEventStore;

RT_DEFINE_CLASS(EKEventStore, NSObject)
{
    rt::addMethod(cls, NSObject::sel_init, &Self::init);
    rt::addMethod(cls, sel_calendars, &Self::calendars);
    rt::addMethod(cls, sel_predicateForEventsWithStartDate_endDate_calendars, &Self::predicateForEvents);
    rt::addMethod(cls, sel_predicateForIncompleteRemindersWithDueDateStarting_ending_calendars, &Self::predicateForIncompleteReminders);
    rt::addMethod(cls, sel_eventsMatchingPredicate, &Self::eventsMatchingPredicate);
    rt::addMethod(cls, sel_enumerateEventsMatchingPredicate_usingBlock, &Self::enumerateEventsMatchingPredicate);
    rt::addMethod(cls, sel_remindersMatchingPredicate, &Self::remindersMatchingPredicate);
    rt::addMethod(cls, sel_saveReminder_error, &Self::saveReminder);
}

rt::Object* EKEventStore::init()
{
    // The lists answered by calendars() and reminderLists() come from this one load and are not
    // refreshed by later queries.
    load();
    return this;
}

void EKEventStore::load()
{
    auto& folder = eventkit::CalendarFolder::shared();
    // The result is not checked: when the folder cannot be reached its files are none, and the
    // store then has no calendars.
    folder.refresh();
    m_entries.clear();
    for (const auto& file : folder.files()) {
        Entry entry;
        entry.calendar = EKCalendar::make(file->fileName(), file->title(), file->color(), file->writable());
        // A file with neither events nor to-dos is still an event calendar; one with both appears
        // in both lists.
        entry.isEventCalendar = file->hasEvents() || !file->hasTodos();
        entry.isReminderList = file->hasTodos();
        m_entries.push_back(std::move(entry));
    }
}

EKEventStore::Calendars EKEventStore::calendars() const
{
    Calendars result;
    for (const auto& entry : m_entries) {
        if (entry.isEventCalendar)
            result.push_back(entry.calendar);
    }
    return result;
}

EKEventStore::Calendars EKEventStore::reminderLists() const
{
    Calendars result;
    for (const auto& entry : m_entries) {
        if (entry.isReminderList)
            result.push_back(entry.calendar);
    }
    return result;
}

rt::Ref<EKPredicate> EKEventStore::predicateForEvents(double startDate, double endDate, std::optional<Calendars> calendars) const
{
    return EKPredicate::make(EKPredicate::Kind::Events, startDate, endDate, std::move(calendars));
}

rt::Ref<EKPredicate> EKEventStore::predicateForIncompleteReminders(std::optional<double> starting, std::optional<double> ending, std::optional<Calendars> calendars) const
{
    return EKPredicate::make(EKPredicate::Kind::IncompleteReminders, starting, ending, std::move(calendars));
}

// Answers the indices of matching files in ascending order. An empty calendar list gives none, a
// null entry matches nothing, and a calendar listed twice still gives one index.
std::vector<uint32_t> EKEventStore::fileIndices(const std::optional<Calendars>& calendars, bool events) const
{
    // The folder may have been read again since this store was made; files
    // are matched by name.
    const auto& files = eventkit::CalendarFolder::shared().files();
    std::vector<uint32_t> indices;
    for (uint32_t index = 0; index < files.size(); ++index) {
        const auto& file = *files[index];
        bool kindMatches = events ? (file.hasEvents() || !file.hasTodos()) : file.hasTodos();
        if (!kindMatches)
            continue;
        if (calendars) {
            bool listed = false;
            for (const auto& calendar : *calendars) {
                if (calendar && calendar->fileName() == file.fileName())
                    listed = true;
            }
            if (!listed)
                continue;
        }
        indices.push_back(index);
    }
    return indices;
}

template<typename Visit>
void EKEventStore::visitEvents(EKPredicate* predicate, Visit&& visit)
{
    // A predicate of the reminder kind, or one missing either end, gives no call to the visitor at
    // all.
    if (!predicate || predicate->kind() != EKPredicate::Kind::Events || !predicate->start() || !predicate->end())
        return;
    auto& folder = eventkit::CalendarFolder::shared();
    folder.refresh();
    std::vector<uint32_t> indices = fileIndices(predicate->calendars(), true);
    auto occurrences = folder.occurrences(*predicate->start(), *predicate->end(), indices);
    // The visitor is first called with the count and no event, then once for each occurrence with
    // a count of 0. A false answer stops the walk.
    visit(occurrences.size(), nullptr);
    for (auto* found : occurrences) {
        // The event is made the first time an occurrence is answered and stored on it, so later
        // queries within the same expansion hand out the very same object.
        if (!found->event) {
            const auto& occurrence = found->occurrence;
            found->event = EKEvent::make(occurrence.component->title, occurrence.start, occurrence.end, occurrence.allDay, folder.calendarOfFile(found->file));
        }
        if (!visit(0, &found->event))
            return;
    }
}

std::vector<rt::Ref<EKEvent>> EKEventStore::eventsMatchingPredicate(EKPredicate* predicate)
{
    std::vector<rt::Ref<EKEvent>> result;
    // The first call, which brings the count, reserves the exact size before any events arrive.
    visitEvents(predicate, [&](size_t count, const rt::Ref<EKEvent>* event) {
        if (event)
            result.push_back(*event);
        else
            result.reserve(count);
        return true;
    });
    return result;
}

void EKEventStore::enumerateEventsMatchingPredicate(EKPredicate* predicate, EventBlock block)
{
    // Without a block nothing is done, not even a refresh of the folder.
    if (!block)
        return;
    visitEvents(predicate, [&](size_t, const rt::Ref<EKEvent>* event) {
        if (!event)
            return true;
        bool stop = false;
        block(event->get(), &stop);
        // The block's stop flag is turned into the visitor's "go on" answer.
        return !stop;
    });
}

namespace {

rt::Ref<EKReminder> makeReminder(const eventkit::CalendarFile& file, const eventkit::FolderReminder& reminder, const rt::Ref<EKCalendar>& calendar)
{
    const auto& todo = *reminder.todo;
    // A due value counts as a date without a time only when it is date-only and afterStart is not
    // set.
    bool dueIsDate = todo.due && todo.due->isDate && !todo.afterStart;
    return EKReminder::make(todo.title, reminder.due, dueIsDate, todo.completed, calendar, { file.fileName(), todo.uid, todo.ordinal });
}

}

std::vector<rt::Ref<EKReminder>> EKEventStore::remindersMatchingPredicate(EKPredicate* predicate)
{
    std::vector<rt::Ref<EKReminder>> result;
    if (!predicate || predicate->kind() != EKPredicate::Kind::IncompleteReminders)
        return result;
    auto& folder = eventkit::CalendarFolder::shared();
    folder.refresh();
    std::vector<uint32_t> indices = fileIndices(predicate->calendars(), false);
    // Flags indexed by file, so each reminder's file is tested in constant time.
    std::vector<bool> included(folder.files().size(), false);
    for (uint32_t index : indices)
        included[index] = true;
    // One calendar object per file, made at the file's first matching reminder and shared only by
    // the reminders of this answer.
    std::vector<rt::Ref<EKCalendar>> calendarOfFile(folder.files().size());
    for (const auto& reminder : folder.reminders()) {
        // Completed and undated to-dos are never answered, whatever the span.
        if (!included[reminder.file] || reminder.todo->completed || !reminder.due)
            continue;
        // Both ends are included and an absent end leaves that side open: with start 100 and end
        // 200, due 200 matches and 200.5 does not.
        if (predicate->start() && *reminder.due < *predicate->start())
            continue;
        if (predicate->end() && *reminder.due > *predicate->end())
            continue;
        const auto& file = *folder.files()[reminder.file];
        auto& calendar = calendarOfFile[reminder.file];
        if (!calendar)
            calendar = EKCalendar::make(file.fileName(), file.title(), file.color(), file.writable());
        result.push_back(makeReminder(file, reminder, calendar));
    }
    return result;
}

std::vector<rt::Ref<EKReminder>> EKEventStore::allReminders()
{
    std::vector<rt::Ref<EKReminder>> result;
    auto& folder = eventkit::CalendarFolder::shared();
    folder.refresh();
    // Same building as above, but with no filtering by list, completion or due date.
    std::vector<rt::Ref<EKCalendar>> calendarOfFile(folder.files().size());
    for (const auto& reminder : folder.reminders()) {
        const auto& file = *folder.files()[reminder.file];
        auto& calendar = calendarOfFile[reminder.file];
        if (!calendar)
            calendar = EKCalendar::make(file.fileName(), file.title(), file.color(), file.writable());
        result.push_back(makeReminder(file, reminder, calendar));
    }
    return result;
}

bool EKEventStore::saveReminder(EKReminder* reminder, std::string* error)
{
    // Fills in the error text when one was asked for, so each refusal is a single return of false.
    auto fail = [error](const char* reason) {
        if (error)
            *error = reason;
        return false;
    };
    if (!reminder || reminder->source().fileName.empty())
        return fail("The reminder belongs to no list.");
    const std::string& fileName = reminder->source().fileName;
    auto hostFolder = platform::devicePath(eventkit::storeFolderPath);
    // A name holding a slash is refused, so it can only name an entry directly inside the store
    // folder.
    if (!hostFolder || fileName.find('/') != std::string::npos)
        return fail("The reminder's list is outside the store.");
    auto& folder = eventkit::CalendarFolder::shared();
    // A list that is a link is written where the link leads, so that the
    // link stays; one leading out of the device is not written at all.
    auto checked = platform::devicePath(std::string(eventkit::storeFolderPath) + "/" + fileName);
    if (!checked)
        return fail("The reminder's list leads out of the device.");
    std::string path = *checked;
    // realpath follows links. When it fails, the unresolved path is kept and readFile decides
    // whether it can be read.
    if (char* target = ::realpath(checked->c_str(), nullptr)) {
        path = target;
        std::free(target);
    }
    auto read = eventkit::CalendarFolder::readFile(path);
    if (!read)
        return fail("The reminder's list no longer exists.");
    // Only the owner's write bit is tested, on the mode read together with the bytes.
    if ((read->second.mode & S_IWUSR) == 0)
        return fail("The reminder's list is read-only.");
    // Without a UID the to-do is known only by its place, which holds only as
    // long as the file is the one the reminder was read from.
    if (reminder->source().uid.empty()) {
        // The folder's stamp of the file (inode, size, modification time, mode) must equal the one
        // just read, or the ordinal may point to another to-do.
        auto known = folder.file(reminder->source().fileName);
        if (!known || !(known->stamp() == read->second))
            return fail("The reminder's list changed since the reminder was read.");
    }
    eventkit::ReminderLocation location { reminder->source().uid, reminder->source().ordinal };
    auto rewritten = eventkit::rewriteCompletion(read->first, location, reminder->isCompleted(), platform::now());
    if (!rewritten)
        return fail("The reminder's list no longer holds the reminder.");
    // The rewritten text is checked to read back as exactly this change before anything is
    // written; if it does not, the file is left untouched.
    if (!eventkit::readsAsRewritten(read->first, *rewritten, location, reminder->isCompleted()))
        return fail("The reminder's list is not laid out so that the change can be written.");
    if (!eventkit::replaceFileAtomically(path, *rewritten))
        return fail("The reminder's list could not be written.");
    // Forgetting the reading makes the next refresh look again even if the watch saw nothing, as
    // when the write went where a link leads.
    folder.invalidate(reminder->source().fileName);
    return true;
}
