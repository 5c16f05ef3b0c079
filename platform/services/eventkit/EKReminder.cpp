/*
 * Registers EKReminder's selectors with the runtime and builds reminders. Their Source records the
 * file name, UID and ordinal that saveReminder uses to find the to-do again. Only the completion
 * can be changed after make, and only on this object.
 */
#include "EKReminder.h"

#include "EKCalendar.h"

RT_DEFINE_CLASS(EKReminder, NSObject)
{
    rt::addMethod(cls, sel_title, [](rt::Object* self, rt::SEL) { return std::optional<std::string>(static_cast<EKReminder*>(self)->title()); });
    rt::addMethod(cls, sel_dueDate, &EKReminder::dueDate);
    rt::addMethod(cls, sel_isCompleted, &EKReminder::isCompleted);
    rt::addMethod(cls, sel_setCompleted, &EKReminder::setCompleted);
    rt::addMethod(cls, sel_calendar, &EKReminder::calendar);
}

rt::Ref<EKReminder> EKReminder::make(std::string title, std::optional<double> dueDate, bool dueIsDate, bool completed, rt::Ref<EKCalendar> calendar, Source source)
{
    auto reminder = rt::make<EKReminder>();
    reminder->m_title = std::move(title);
    // A missing due value stays nullopt; dueIsDate only changes what dueDateHasTime answers.
    reminder->m_dueDate = dueDate;
    reminder->m_dueIsDate = dueIsDate;
    reminder->m_completed = completed;
    reminder->m_calendar = std::move(calendar);
    reminder->m_source = std::move(source);
    return reminder;
}
