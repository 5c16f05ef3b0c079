/*
 * Registers TavrinBluetoothBatteryModule as a runtime class that conforms to the content module
 * delegate protocol.
 */
#include "TavrinBluetoothBatteryModule.h"

#include "TavrinBluetoothBatteryModuleViewController.h"
#include "framework/TavrinContentModuleDelegate.h"

RT_DEFINE_CLASS(TavrinBluetoothBatteryModule, NSObject)
{
    cls->addProtocol(TavrinContentModuleDelegate::protocol());
    rt::addMethod(cls, TavrinContentModuleDelegate::sel_contentViewController, &TavrinBluetoothBatteryModule::contentViewController);
}

TavrinBluetoothBatteryModule::TavrinBluetoothBatteryModule() = default;
TavrinBluetoothBatteryModule::~TavrinBluetoothBatteryModule() = default;

rt::Ref<TavrinContentModule> TavrinBluetoothBatteryModule::contentViewController()
{
    // Created on first request and kept afterwards, so every later call returns the same view
    // controller.
    if (!m_viewController)
        m_viewController = create<TavrinBluetoothBatteryModuleViewController>();
    return m_viewController;
}
