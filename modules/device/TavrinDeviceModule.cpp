/*
 * Principal object for the device bundle: the host asks it for a content view controller through
 * the delegate protocol, and it creates the device pill controller once and reuses it on later
 * requests.
 */
#include "TavrinDeviceModule.h"

#include "TavrinDeviceModuleViewController.h"
#include "framework/TavrinContentModuleDelegate.h"

RT_DEFINE_CLASS(TavrinDeviceModule, NSObject)
{
    cls->addProtocol(TavrinContentModuleDelegate::protocol());
    rt::addMethod(cls, TavrinContentModuleDelegate::sel_contentViewController, &TavrinDeviceModule::contentViewController);
}

TavrinDeviceModule::TavrinDeviceModule() = default;
TavrinDeviceModule::~TavrinDeviceModule() = default;

rt::Ref<TavrinContentModule> TavrinDeviceModule::contentViewController()
{
    if (!m_viewController)
        m_viewController = create<TavrinDeviceModuleViewController>();
    return m_viewController;
}
