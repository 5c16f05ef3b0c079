/*
 * Principal object for the calendar bundle: the host asks it for a content view controller through
 * the delegate protocol, and it creates the calendar pill controller on the first request and
 * returns that same instance on every later request.
 */
#include "TavrinCalendarModule.h"

#include "TavrinCalendarModuleViewController.h"
#include "framework/TavrinContentModuleDelegate.h"

RT_DEFINE_CLASS(TavrinCalendarModule, NSObject)
{
    cls->addProtocol(TavrinContentModuleDelegate::protocol());
    rt::addMethod(cls, TavrinContentModuleDelegate::sel_contentViewController, &TavrinCalendarModule::contentViewController);
}

TavrinCalendarModule::TavrinCalendarModule() = default;
TavrinCalendarModule::~TavrinCalendarModule() = default;

rt::Ref<TavrinContentModule> TavrinCalendarModule::contentViewController()
{
    if (!m_viewController)
        m_viewController = create<TavrinCalendarModuleViewController>();
    return m_viewController;
}
