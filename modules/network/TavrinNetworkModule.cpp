/*
 * Registers the network bundle's principal class as a content module delegate, answering the
 * host's view controller request with a single lazily made pill controller.
 */
#include "TavrinNetworkModule.h"

#include "TavrinNetworkModuleViewController.h"
#include "framework/TavrinContentModuleDelegate.h"

RT_DEFINE_CLASS(TavrinNetworkModule, NSObject)
{
    cls->addProtocol(TavrinContentModuleDelegate::protocol());
    rt::addMethod(cls, TavrinContentModuleDelegate::sel_contentViewController, &TavrinNetworkModule::contentViewController);
}

TavrinNetworkModule::TavrinNetworkModule() = default;
TavrinNetworkModule::~TavrinNetworkModule() = default;

rt::Ref<TavrinContentModule> TavrinNetworkModule::contentViewController()
{
    // Made on the first request and returned again after that.
    if (!m_viewController)
        m_viewController = create<TavrinNetworkModuleViewController>();
    return m_viewController;
}
