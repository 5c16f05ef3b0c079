/*
 * Calendar count pill: init sets up the count pill with a 9-point title, attaches the calendar
 * platter and runs one update straight away. Each update re-queries the outlook window's events,
 * shows their count with the singular or plural word, and then asks the platter to refresh.
 */
#include "TavrinCalendarModuleViewController.h"

#include "TavrinCalendarPlatterViewController.h"

#include "framework/TavrinModule.h"

namespace {

constexpr double titleFontSize = 9;

}

RT_DEFINE_CLASS(TavrinCalendarModuleViewController, TavrinContentModule)
{
    addCountPillMethods(cls);
}

TavrinCalendarModuleViewController::TavrinCalendarModuleViewController() = default;
TavrinCalendarModuleViewController::~TavrinCalendarModuleViewController() = default;

rt::Object* TavrinCalendarModuleViewController::init()
{
    // If the count pill setup fails, init returns nullptr before any platter is made or any update
    // is sent.
    if (!initCountPill(titleFontSize))
        return nullptr;
    setPlatterViewController(create<TavrinCalendarPlatterViewController>());
    rt::send(this, TavrinContentModule::sel_updatePillData);
    return this;
}

void TavrinCalendarModuleViewController::updatePillData()
{
    // The stored list is replaced, not merged, on each update, so events() always reflects the
    // latest query.
    m_events = agenda::eventsInOutlook();
    showCount(m_events.size(), "Event", "Events");
    rt::send(platterViewController().get(), agenda::sel_refreshCalendar);
}

// The bundle's principal class: hands the host this one pill view controller.
TAVRIN_MODULE_PRINCIPAL_CLASS(TavrinCalendarModule, TavrinCalendarModuleViewController);
