#pragma once

// One registered module: the repository's description of it and the
// module's principal-class instance. Both are fixed at creation.

#include "platform/runtime/NSObject.h"

class TavrinModuleMetadata;
class TavrinContentModule;

class TavrinModuleInstance : public NSObject {
    RT_DECLARE_CLASS(TavrinModuleInstance)
public:
    static inline const rt::Sel<rt::Ref<rt::Object>()> sel_metadata { "metadata" };
    static inline const rt::Sel<rt::Ref<rt::Object>()> sel_module { "module" };

    static rt::Ref<TavrinModuleInstance> initWithMetadata(TavrinModuleMetadata* metadata, rt::Object* module);

    TavrinModuleInstance();
    ~TavrinModuleInstance() override;

    TavrinModuleMetadata* metadata() const { return m_metadata.get(); }
    rt::Object* module() const { return m_module.get(); }
    // The module's pill view controller, asked afresh of the module each time.
    rt::Ref<TavrinContentModule> contentViewController() const;

private:
    rt::Ref<TavrinModuleMetadata> m_metadata;
    rt::Ref<rt::Object> m_module;
};
