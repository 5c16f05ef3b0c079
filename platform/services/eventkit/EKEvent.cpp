/*
 * Registers EKEvent's selectors with the runtime and builds events that have no setters. Each one
 * carries a single occurrence's dates and a calendar object that it may share with other events.
 */
#include "EKEvent.h"

#include "EKCalendar.h"

RT_DEFINE_CLASS(EKEvent, NSObject)
{
    // Wrapped because the selector answers an optional title.
    rt::addMethod(cls, sel_title, [](rt::Object* self, rt::SEL) { return std::optional<std::string>(static_cast<EKEvent*>(self)->title()); });
    rt::addMethod(cls, sel_startDate, &EKEvent::startDate);
    rt::addMethod(cls, sel_endDate, &EKEvent::endDate);
    rt::addMethod(cls, sel_isAllDay, &EKEvent::isAllDay);
    rt::addMethod(cls, sel_calendar, &EKEvent::calendar);
}

rt::Ref<EKEvent> EKEvent::make(std::string title, double startDate, double endDate, bool allDay, rt::Ref<EKCalendar> calendar)
{
    auto event = rt::make<EKEvent>();
    event->m_title = std::move(title);
    event->m_startDate = startDate;
    event->m_endDate = endDate;
    event->m_allDay = allDay;
    event->m_calendar = std::move(calendar);
    return event;
}
