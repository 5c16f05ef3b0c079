/*
 * Keeps the process's one shared application in a slot that lives for the whole process. The first
 * init fills it. sharedApplication goes through the runtime's class method, which makes a plain
 * application only when the slot is empty. setSharedApplication overwrites the slot, and
 * existingApplication reads it without creating anything.
 */
#include "UIApplication.h"

#include "platform/uikit/UIWindow.h"

namespace {

rt::Ref<UIApplication>& sharedSlot()
{
    // Allocated once and never deleted, so the slot outlives static destructors at process exit.
    static rt::Ref<UIApplication>* const s_application = new rt::Ref<UIApplication>;
    return *s_application;
}

}

RT_DEFINE_CLASS(UIApplication, UIResponder)
{
    rt::addMethod(meta, sel_sharedApplication, [](rt::Object*, rt::SEL) -> UIApplication* {
        // Lazy: only an empty slot gets a plain UIApplication.
        if (!sharedSlot())
            sharedSlot() = create<UIApplication>();
        return sharedSlot().get();
    });
    rt::addMethod(cls, NSObject::sel_init, &UIApplication::init);
    rt::addMethod(cls, sel_keyWindow, &UIApplication::keyWindow);
    rt::addMethod(cls, sel_windows, &UIApplication::windows);
    rt::addMethod(cls, sel_statusBarOrientation, &UIApplication::statusBarOrientation);
    rt::addMethod(cls, sel_activeInterfaceOrientation, &UIApplication::activeInterfaceOrientation);
}

UIApplication::~UIApplication() = default;

UIApplication* UIApplication::sharedApplication()
{
    return rt::send(UIApplication::classObject(), sel_sharedApplication);
}

UIApplication* UIApplication::existingApplication()
{
    return sharedSlot().get();
}

rt::Object* UIApplication::init()
{
    // The first application made in the process is the application.
    if (!sharedSlot())
        sharedSlot() = rt::Ref<UIApplication>(this);
    return this;
}

UIWindow* UIApplication::keyWindow() const
{
    return UIWindow::keyWindow();
}

std::vector<UIWindow*> UIApplication::windows() const
{
    return UIWindow::allWindows();
}

namespace platform {

void setSharedApplication(UIApplication* application)
{
    sharedSlot() = rt::Ref<UIApplication>(application);
}

}
