/*
 * Registers the notification bundle's principal class as a content module delegate, answering the
 * host's view controller request with one pill controller made lazily.
 */
#include "TavrinNotificationModule.h"

#include "TavrinNotificationModuleViewController.h"
#include "framework/TavrinContentModuleDelegate.h"

RT_DEFINE_CLASS(TavrinNotificationModule, NSObject)
{
    cls->addProtocol(TavrinContentModuleDelegate::protocol());
    rt::addMethod(cls, TavrinContentModuleDelegate::sel_contentViewController, &TavrinNotificationModule::contentViewController);
}

TavrinNotificationModule::TavrinNotificationModule() = default;
TavrinNotificationModule::~TavrinNotificationModule() = default;

rt::Ref<TavrinContentModule> TavrinNotificationModule::contentViewController()
{
    // Made on the first request, and the same controller is returned afterwards.
    if (!m_viewController)
        m_viewController = create<TavrinNotificationModuleViewController>();
    return m_viewController;
}
