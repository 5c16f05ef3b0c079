/*
 * Principal class of the volume bundle: it adopts the content-module delegate protocol and answers
 * contentViewController by making the pill view controller once and returning that same one on
 * every later call.
 */
#include "TavrinVolumeModule.h"

#include "TavrinVolumeModuleViewController.h"
#include "framework/TavrinContentModuleDelegate.h"

RT_DEFINE_CLASS(TavrinVolumeModule, NSObject)
{
    cls->addProtocol(TavrinContentModuleDelegate::protocol());
    rt::addMethod(cls, TavrinContentModuleDelegate::sel_contentViewController, &TavrinVolumeModule::contentViewController);
}

TavrinVolumeModule::TavrinVolumeModule() = default;
TavrinVolumeModule::~TavrinVolumeModule() = default;

rt::Ref<TavrinContentModule> TavrinVolumeModule::contentViewController()
{
    if (!m_viewController)
        m_viewController = create<TavrinVolumeModuleViewController>();
    return m_viewController;
}
