/*
 * Windows and the process-wide registry of them. Each window adds itself by raw pointer on
 * construction and takes itself out on destruction. Showing a window adds a strong reference to
 * the visible list, so shown windows stay alive while hidden ones don't. The key window is held
 * weakly. The root controller's view fills the window and resizes with it, and the root controller
 * gets appearance calls when the window is shown or hidden and when it is replaced. Windows are
 * ordered by level, then by creation.
 */
#include "UIWindow.h"

#include "platform/uikit/LayoutEngine.h"
#include "platform/uikit/UIApplication.h"
#include "platform/uikit/UIScreen.h"
#include "platform/uikit/UIViewController.h"

#include <algorithm>

namespace {

struct Registry {
    std::vector<UIWindow*> windows;
    // Visible windows are kept alive, as the application keeps its windows.
    std::vector<rt::Ref<UIWindow>> visible;
    rt::Weak<UIWindow> key;
    // Starts at 1 and only grows, so each window's serial breaks ties in level by creation order.
    uint64_t nextSerial { 1 };
};

Registry& registry()
{
    // Never destroyed, so windows released at exit still find it.
    static Registry* const s_registry = new Registry;
    return *s_registry;
}

}

RT_DEFINE_CLASS(UIWindow, UIView)
{
    rt::addMethod(cls, NSObject::sel_init, &UIWindow::init);
    rt::addMethod(cls, sel_windowLevel, &UIWindow::windowLevel);
    rt::addMethod(cls, sel_setWindowLevel, &UIWindow::setWindowLevel);
    rt::addMethod(cls, sel_rootViewController, &UIWindow::rootViewController);
    rt::addMethod(cls, sel_setRootViewController, &UIWindow::setRootViewController);
    rt::addMethod(cls, sel_makeKeyAndVisible, &UIWindow::makeKeyAndVisible);
    rt::addMethod(cls, sel_makeKeyWindow, &UIWindow::makeKeyWindow);
    rt::addMethod(cls, sel_isKeyWindow, &UIWindow::isKeyWindow);
    rt::addMethod(cls, UIView::sel_setHidden, &UIWindow::setHidden);
    rt::addMethod(cls, UIResponder::sel_nextResponder, &UIWindow::nextResponder);
    rt::addMethod(meta, sel_keyWindow, [](rt::Object*, rt::SEL) { return UIWindow::keyWindow(); });
}

UIWindow::UIWindow()
{
    m_isWindow = true;
    // Windows start hidden; they are shown only through setHidden(false), for example by
    // makeKeyAndVisible.
    m_hidden = true;
    auto& r = registry();
    m_serial = r.nextSerial++;
    r.windows.push_back(this);
}

UIWindow::~UIWindow()
{
    auto& windows = registry().windows;
    windows.erase(std::remove(windows.begin(), windows.end(), this), windows.end());
}

rt::Object* UIWindow::init()
{
    return rt::send(this, sel_initWithFrame, UIScreen::mainScreen()->bounds());
}

void UIWindow::setWindowLevel(double level)
{
    // NaN or infinite levels become the normal level.
    m_windowLevel = std::isfinite(level) ? level : UIWindowLevelNormal;
    platform::setNeedsDisplay();
}

void UIWindow::setRootViewController(UIViewController* controller)
{
    if (m_rootViewController.get() == controller)
        return;
    // Held because removing the old root's view and the appearance calls may drop other
    // references.
    rt::Ref<UIWindow> keep(this);
    rt::Ref<UIViewController> previous = m_rootViewController;
    if (previous) {
        // The old root disappears only if the window is visible, and before its view is removed.
        if (isVisible())
            previous->beginAppearance(false, false);
        // A view that has already moved to another superview is left where it is.
        if (previous->isViewLoaded() && previous->m_view->superview() == this)
            rt::send(previous->m_view.get(), sel_removeFromSuperview);
    }
    m_rootViewController = rt::Ref<UIViewController>(controller);
    // With null, the window is left with no root after the old one is removed.
    if (!controller)
        return;
    UIView* view = controller->view();
    if (!view)
        return;
    rt::send(view, sel_setFrame, bounds());
    // Flexible in both axes, so autoresizing keeps the view over the whole window when the
    // window's size changes.
    view->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
    rt::send(static_cast<UIView*>(this), sel_addSubview, view);
    if (isVisible())
        controller->beginAppearance(true, false);
}

void UIWindow::makeKeyAndVisible()
{
    rt::send(this, sel_makeKeyWindow);
    // Key first, then shown.
    rt::send(static_cast<UIView*>(this), sel_setHidden, false);
}

void UIWindow::makeKeyWindow()
{
    // Any window can become key, shown or not; only hiding it clears the key.
    registry().key = this;
}

bool UIWindow::isKeyWindow() const
{
    return registry().key.get() == this;
}

void UIWindow::setHidden(bool hidden)
{
    bool wasHidden = isHidden();
    rt::Ref<UIWindow> keep(this);
    // The superclass stores the flag and requests a redraw; this method acts only on a real
    // change.
    rt::sendSuper(this, UIWindow::classObject(), sel_setHidden, hidden);
    if (isHidden() == wasHidden)
        return;
    auto& r = registry();
    if (!isHidden()) {
        r.visible.push_back(keep);
        platform::LayoutEngine::markNeedsLayout(this);
        platform::LayoutEngine::treeAttached(this);
        if (m_rootViewController)
            m_rootViewController->beginAppearance(true, false);
    } else {
        r.visible.erase(std::remove(r.visible.begin(), r.visible.end(), keep), r.visible.end());
        // Hiding the key window leaves no key window; no other window takes its place.
        if (r.key.get() == this)
            r.key = nullptr;
        if (m_rootViewController)
            m_rootViewController->beginAppearance(false, false);
    }
}

std::vector<UIWindow*> UIWindow::allWindows()
{
    std::vector<UIWindow*> windows = registry().windows;
    // Lowest level first; windows of equal level stay in creation order.
    std::stable_sort(windows.begin(), windows.end(), [](UIWindow* a, UIWindow* b) {
        if (a->m_windowLevel != b->m_windowLevel)
            return a->m_windowLevel < b->m_windowLevel;
        return a->m_serial < b->m_serial;
    });
    return windows;
}

std::vector<UIWindow*> UIWindow::visibleWindows()
{
    std::vector<UIWindow*> windows = allWindows();
    windows.erase(std::remove_if(windows.begin(), windows.end(), [](UIWindow* w) { return w->isHidden(); }), windows.end());
    return windows;
}

UIWindow* UIWindow::keyWindow()
{
    return registry().key.get();
}

UIResponder* UIWindow::nextResponder() const
{
    // The application follows a window in the responder chain.
    return UIApplication::existingApplication();
}
