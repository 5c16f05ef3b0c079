/*
 * Principal class of the time bundle: it adopts the content-module delegate protocol and answers
 * contentViewController by making the pill view controller once and returning that same one on
 * every later call.
 */
#include "TavrinTimeModule.h"

#include "TavrinTimeModuleViewController.h"
#include "framework/TavrinContentModuleDelegate.h"

RT_DEFINE_CLASS(TavrinTimeModule, NSObject)
{
    cls->addProtocol(TavrinContentModuleDelegate::protocol());
    rt::addMethod(cls, TavrinContentModuleDelegate::sel_contentViewController, &TavrinTimeModule::contentViewController);
}

TavrinTimeModule::TavrinTimeModule() = default;
TavrinTimeModule::~TavrinTimeModule() = default;

rt::Ref<TavrinContentModule> TavrinTimeModule::contentViewController()
{
    if (!m_viewController)
        m_viewController = create<TavrinTimeModuleViewController>();
    return m_viewController;
}
