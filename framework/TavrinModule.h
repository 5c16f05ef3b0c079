#pragma once

// A module's principal class in one line.
//
//   TAVRIN_MODULE_PRINCIPAL_CLASS(TavrinTimeModule, TavrinTimeModuleViewController);
//
// defines the class named first (the bundle's NSPrincipalClass): it conforms
// to TavrinContentModuleDelegate, can be made with alloc/init, makes one pill
// view controller of the class named second on the first request of
// `contentViewController`, and hands out that same controller on every later
// request. Write it at namespace scope in one source file of the bundle, where
// the pill view controller's class is complete.

#include "TavrinContentModule.h"
#include "TavrinContentModuleDelegate.h"

#define TAVRIN_MODULE_PRINCIPAL_CLASS(ModuleClass, PillClass)                                                         \
    class ModuleClass : public NSObject {                                                                            \
        RT_DECLARE_CLASS(ModuleClass)                                                                                \
    public:                                                                                                          \
        rt::Ref<TavrinContentModule> contentViewController()                                                         \
        {                                                                                                            \
            if (!m_viewController)                                                                                   \
                m_viewController = create<PillClass>();                                                              \
            return m_viewController;                                                                                 \
        }                                                                                                            \
                                                                                                                     \
    private:                                                                                                         \
        rt::Ref<PillClass> m_viewController;                                                                         \
    };                                                                                                               \
    RT_DEFINE_CLASS(ModuleClass, NSObject)                                                                           \
    {                                                                                                                \
        cls->addProtocol(TavrinContentModuleDelegate::protocol());                                                   \
        rt::addMethod(cls, TavrinContentModuleDelegate::sel_contentViewController, &ModuleClass::contentViewController); \
    }                                                                                                                \
    static_assert(true, "a principal class is one statement")
