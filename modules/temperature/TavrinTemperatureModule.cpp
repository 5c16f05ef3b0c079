/*
 * Principal class of the temperature bundle: it adopts the content-module delegate protocol and
 * answers contentViewController by making the pill view controller on the first request and
 * returning that same one on every later call.
 */
#include "TavrinTemperatureModule.h"

#include "TavrinTemperatureModuleViewController.h"
#include "framework/TavrinContentModuleDelegate.h"

RT_DEFINE_CLASS(TavrinTemperatureModule, NSObject)
{
    cls->addProtocol(TavrinContentModuleDelegate::protocol());
    rt::addMethod(cls, TavrinContentModuleDelegate::sel_contentViewController, &TavrinTemperatureModule::contentViewController);
}

TavrinTemperatureModule::TavrinTemperatureModule() = default;
TavrinTemperatureModule::~TavrinTemperatureModule() = default;

rt::Ref<TavrinContentModule> TavrinTemperatureModule::contentViewController()
{
    if (!m_viewController)
        m_viewController = create<TavrinTemperatureModuleViewController>();
    return m_viewController;
}
