/*
 * Principal object for the conditions bundle: the host asks it for a content view controller
 * through the delegate protocol, and it creates the conditions pill controller once and returns
 * that same instance on every later request.
 */
#include "TavrinConditionsModule.h"

#include "TavrinConditionsModuleViewController.h"
#include "framework/TavrinContentModuleDelegate.h"

RT_DEFINE_CLASS(TavrinConditionsModule, NSObject)
{
    cls->addProtocol(TavrinContentModuleDelegate::protocol());
    rt::addMethod(cls, TavrinContentModuleDelegate::sel_contentViewController, &TavrinConditionsModule::contentViewController);
}

TavrinConditionsModule::TavrinConditionsModule() = default;
TavrinConditionsModule::~TavrinConditionsModule() = default;

rt::Ref<TavrinContentModule> TavrinConditionsModule::contentViewController()
{
    if (!m_viewController)
        m_viewController = create<TavrinConditionsModuleViewController>();
    return m_viewController;
}
