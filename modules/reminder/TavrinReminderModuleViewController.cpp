/*
 * Runs the reminders count pill. Init sets up the shared count-pill views, attaches the reminders
 * platter, subscribes to the refresh notification and counts once. Each count fetches the
 * outlook's incomplete reminders through a new store and shows how many there are.
 */
#include "TavrinReminderModuleViewController.h"

#include "TavrinReminderNotifications.h"
#include "TavrinReminderPlatterViewController.h"

#include "framework/TavrinModule.h"
#include "platform/foundation/NSNotificationCenter.h"

#include <string>

namespace {

constexpr double titleFontSize = 7;

}

RT_DEFINE_CLASS(TavrinReminderModuleViewController, TavrinContentModule)
{
    addCountPillMethods(cls);
}

TavrinReminderModuleViewController::TavrinReminderModuleViewController() = default;
TavrinReminderModuleViewController::~TavrinReminderModuleViewController() = default;

rt::Object* TavrinReminderModuleViewController::init()
{
    if (!initCountPill(titleFontSize))
        return nullptr;
    setPlatterViewController(create<TavrinReminderPlatterViewController>());
    // A row's successful save posts this notification, so completing a reminder triggers a
    // recount.
    NSNotificationCenter::defaultCenter()->addObserver(this, TavrinContentModule::sel_updatePillData, std::string(EKRSRefreshDataNotification), nullptr);
    rt::send(this, TavrinContentModule::sel_updatePillData);
    return this;
}

void TavrinReminderModuleViewController::updatePillData()
{
    // A new store is made on each count, and the fetched list is kept in m_reminders.
    auto store = create<EKEventStore>();
    m_reminders = agenda::remindersInOutlook(store.get());
    showCount(m_reminders.size(), "Reminder", "Reminders");
}

// The bundle's principal class: hands the host this one pill view controller.
TAVRIN_MODULE_PRINCIPAL_CLASS(TavrinReminderModule, TavrinReminderModuleViewController);
