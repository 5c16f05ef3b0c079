/*
 * Defines the runtime class for one registered module and its factory. The factory stores the
 * metadata and the module object, then asks the module for its pill view controller and gives the
 * pill the metadata's identifier. The pill controller is never stored: each contentViewController
 * call asks the module again. The runtime methods hand runtime callers the same two objects the
 * C++ accessors return.
 */
#include "TavrinModuleInstance.h"

#include "framework/TavrinContentModule.h"
#include "framework/TavrinContentModuleDelegate.h"
#include "platform/outside/TavrinModuleRepository.h"

RT_DEFINE_CLASS(TavrinModuleInstance, NSObject)
{
    // Wrapped as plain object references, so callers that know the class only by name can read
    // them.
    rt::addMethod(cls, sel_metadata, [](rt::Object* self, rt::SEL) {
        return rt::Ref<rt::Object>(static_cast<TavrinModuleInstance*>(self)->metadata());
    });
    rt::addMethod(cls, sel_module, [](rt::Object* self, rt::SEL) {
        return rt::Ref<rt::Object>(static_cast<TavrinModuleInstance*>(self)->module());
    });
}

TavrinModuleInstance::TavrinModuleInstance() = default;
TavrinModuleInstance::~TavrinModuleInstance() = default;

rt::Ref<TavrinModuleInstance> TavrinModuleInstance::initWithMetadata(TavrinModuleMetadata* metadata, rt::Object* module)
{
    auto instance = rt::make<TavrinModuleInstance>();
    instance->m_metadata = rt::Ref<TavrinModuleMetadata>(metadata);
    instance->m_module = rt::Ref<rt::Object>(module);
    // Asking for the pill view controller creates it: this is where each
    // module's pill comes into being and reads its settings.
    auto pill = instance->contentViewController();
    // Right after it is created, the pill is given the identifier the repository lists its module
    // under.
    rt::send(pill.get(), TavrinContentModule::sel_setIdentifier, rt::send(metadata, TavrinModuleMetadata::sel_identifier));
    return instance;
}

rt::Ref<TavrinContentModule> TavrinModuleInstance::contentViewController() const
{
    return rt::send(m_module.get(), TavrinContentModuleDelegate::sel_contentViewController);
}
