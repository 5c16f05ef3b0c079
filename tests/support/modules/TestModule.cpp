// A module bundle for tests, built several times under different names. Its
// pill shows one label with its name; the flags below make it selectable or
// not, and give it a platter.

#include "framework/TavrinContentModule.h"
#include "framework/TavrinContentModuleDelegate.h"
#include "platform/uikit/UIColor.h"
#include "platform/uikit/UIFont.h"
#include "platform/uikit/UILabel.h"

#ifndef TEST_MODULE_NAME
#error "TEST_MODULE_NAME names the module"
#endif
#ifndef TEST_MODULE_SELECTABLE
// When the build sets this to 0, userSelectable answers false.
#define TEST_MODULE_SELECTABLE 1
#endif
#ifndef TEST_MODULE_PLATTER
// When nonzero, init builds a platter controller with its own label, and hasExpandableContent
// answers true.
#define TEST_MODULE_PLATTER 0
#endif
// A principal class without the module protocol, or one that answers false
// to isSupported: the host must refuse both.
#ifndef TEST_MODULE_NO_PROTOCOL
#define TEST_MODULE_NO_PROTOCOL 0
#endif
#ifndef TEST_MODULE_UNSUPPORTED
// When nonzero, the module's metaclass answers false to isSupported.
#define TEST_MODULE_UNSUPPORTED 0
#endif

// Pasting and stringizing go through two levels so that a macro argument such as TEST_MODULE_NAME
// is expanded first. With one level, the macro's own name would be used.
#define TEST_CONCAT2(a, b) a##b
#define TEST_CONCAT(a, b) TEST_CONCAT2(a, b)
#define TEST_STRING2(a) #a
#define TEST_STRING(a) TEST_STRING2(a)
// With TEST_MODULE_NAME set to Foo these give TavrinFooModule and TavrinFooModuleViewController,
// so each build of the bundle defines its own class names.
#define ModuleClass TEST_CONCAT(TEST_CONCAT(Tavrin, TEST_MODULE_NAME), Module)
#define PillClass TEST_CONCAT(TEST_CONCAT(Tavrin, TEST_MODULE_NAME), ModuleViewController)

namespace {
// Counts updatePillData calls across every pill of this build. The exported function at the end of
// the file reads it.
int s_updates = 0;
}

class PillClass : public TavrinContentModule {
    RT_DECLARE_CLASS(PillClass)
public:
    rt::Object* init()
    {
        // The superclass init runs first, and a null result returns before the label is made.
        if (!rt::sendSuper(this, classObject(), NSObject::sel_init))
            return nullptr;
        m_label = rt::make<UILabel>();
        m_label->setText(TEST_STRING(TEST_MODULE_NAME));
        rt::send(view(), UIView::sel_addSubview, static_cast<UIView*>(m_label.get()));
        if (TEST_MODULE_PLATTER) {
            auto platter = create<UIViewController>();
            auto text = rt::make<UILabel>();
            // Adjacent string literals join, giving the module's name followed by " platter".
            text->setText(TEST_STRING(TEST_MODULE_NAME) " platter");
            text->setFrame(CGRectMake(10, 10, 200, 20));
            rt::send(platter->view(), UIView::sel_addSubview, static_cast<UIView*>(text.get()));
            setPlatterViewController(platter);
        }
        return this;
    }
    void updatePillData()
    {
        ++s_updates;
        m_label->setFrame(view()->bounds());
    }

private:
    rt::Ref<UILabel> m_label;
};

// The class is registered under the stringized expanded name, so its runtime name matches the C++
// class name of this build.
RT_DEFINE_CLASS_NAMED(PillClass, TEST_STRING(PillClass), TavrinContentModule::classObject())
{
    rt::addMethod(cls, NSObject::sel_init, &PillClass::init);
    rt::addMethod(cls, TavrinContentModule::sel_updatePillData, &PillClass::updatePillData);
    rt::addMethod(cls, TavrinContentModule::sel_userSelectable, [](rt::Object*, rt::SEL) { return TEST_MODULE_SELECTABLE != 0; });
    rt::addMethod(cls, TavrinContentModule::sel_hasExpandableContent, [](rt::Object*, rt::SEL) { return TEST_MODULE_PLATTER != 0; });
}

class ModuleClass : public NSObject {
    RT_DECLARE_CLASS(ModuleClass)
public:
    // Creates the pill on the first call and returns that same pill afterwards.
    rt::Ref<TavrinContentModule> contentViewController()
    {
        if (!m_pill)
            m_pill = create<PillClass>();
        return m_pill;
    }

private:
    rt::Ref<PillClass> m_pill;
};

RT_DEFINE_CLASS_NAMED(ModuleClass, TEST_STRING(ModuleClass), NSObject::classObject())
{
    // TEST_MODULE_NO_PROTOCOL leaves the class without the module protocol, while
    // contentViewController is still added.
    if (!TEST_MODULE_NO_PROTOCOL)
        cls->addProtocol(TavrinContentModuleDelegate::protocol());
    rt::addMethod(cls, TavrinContentModuleDelegate::sel_contentViewController, &ModuleClass::contentViewController);
    // The method is added to meta, so isSupported answers as a class method.
    if (TEST_MODULE_UNSUPPORTED)
        rt::addMethod(meta, TavrinContentModuleDelegate::sel_isSupported, [](rt::Object*, rt::SEL) { return false; });
}

// How often this module's pill refreshed, for tests that load it in-process.
extern "C" __attribute__((visibility("default"))) int TEST_CONCAT(TEST_MODULE_NAME, UpdateCount)() { return s_updates; }
