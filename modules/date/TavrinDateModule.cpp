/*
 * Principal object for the date bundle: through the delegate protocol it creates the date pill
 * controller on the first request and hands back that same instance on every later one.
 */
#include "TavrinDateModule.h"

#include "TavrinDateModuleViewController.h"
#include "framework/TavrinContentModuleDelegate.h"

RT_DEFINE_CLASS(TavrinDateModule, NSObject)
{
    cls->addProtocol(TavrinContentModuleDelegate::protocol());
    rt::addMethod(cls, TavrinContentModuleDelegate::sel_contentViewController, &TavrinDateModule::contentViewController);
}

TavrinDateModule::TavrinDateModule() = default;
TavrinDateModule::~TavrinDateModule() = default;

rt::Ref<TavrinContentModule> TavrinDateModule::contentViewController()
{
    if (!m_viewController)
        m_viewController = create<TavrinDateModuleViewController>();
    return m_viewController;
}
