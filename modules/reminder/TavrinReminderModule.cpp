/*
 * Registers the reminders bundle's principal class as a content module delegate, answering the
 * host's view controller request with one pill controller made lazily.
 */
#include "TavrinReminderModule.h"

#include "TavrinReminderModuleViewController.h"
#include "framework/TavrinContentModuleDelegate.h"

RT_DEFINE_CLASS(TavrinReminderModule, NSObject)
{
    cls->addProtocol(TavrinContentModuleDelegate::protocol());
    rt::addMethod(cls, TavrinContentModuleDelegate::sel_contentViewController, &TavrinReminderModule::contentViewController);
}

TavrinReminderModule::TavrinReminderModule() = default;
TavrinReminderModule::~TavrinReminderModule() = default;

rt::Ref<TavrinContentModule> TavrinReminderModule::contentViewController()
{
    // Made on the first request, and the same controller is returned afterwards.
    if (!m_viewController)
        m_viewController = create<TavrinReminderModuleViewController>();
    return m_viewController;
}
