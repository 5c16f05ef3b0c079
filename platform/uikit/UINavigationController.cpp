/*
 * Manages a stack of view controllers with a bar at the top that shows the top controller's title
 * and a back button. Each view controller gets a navigation item on first request, stored as an
 * associated object. It also finds its navigation controller by walking up its parents. Push and
 * pop update the stack and the parent links, then either swap views at once or slide them. The
 * count in m_slides turns off touches on the whole view until the last overlapping slide has
 * finished, and viewDidAppear is sent only then.
 */
#include "platform/uikit/UINavigationController.h"

#include "platform/foundation/Dispatch.h"
#include "platform/runtime/Associated.h"
#include "platform/uikit/UIButton.h"
#include "platform/uikit/UIColor.h"
#include "platform/uikit/UIFont.h"
#include "platform/uikit/UILabel.h"

#include <algorithm>

namespace {

// The key of a view controller's navigation item.
const char navigationItemKey = 0;

// The back button's action, registered below on the navigation controller class.
const rt::Sel<void()> sel_backButtonTapped { "_backButtonTapped" };

// The title label starts one back-button width from each edge, and the button itself starts 8
// points in.
constexpr double backButtonInset = 8;
constexpr double backButtonWidth = 100;

}

RT_DEFINE_CLASS(UINavigationItem, NSObject)
{
    rt::addMethod(cls, sel_hidesBackButton, &UINavigationItem::hidesBackButton);
    rt::addMethod(cls, sel_setHidesBackButton, &UINavigationItem::setHidesBackButton);
    rt::addMethod(cls, sel_title, [](rt::Object* self, rt::SEL) { return static_cast<UINavigationItem*>(self)->title(); });
    rt::addMethod(cls, sel_setTitle, &UINavigationItem::setTitle);
}

UINavigationItem::~UINavigationItem() = default;

void UINavigationItem::setHidesBackButton(bool hides)
{
    // The bar is refreshed through the navigation controller that contains the item's owner.
    m_hidesBackButton = hides;
    // The bar that shows this item follows at once.
    UINavigationController* navigation = rt::send(m_owner.get(), UINavigationController::sel_navigationController);
    rt::send(navigation, UINavigationController::sel_updateNavigationBar);
}

void UINavigationItem::setTitle(std::optional<std::string> title)
{
    m_title = std::move(title);
}

RT_DEFINE_CLASS(UINavigationController, UIViewController)
{
    rt::addMethod(cls, sel_initWithRootViewController, &UINavigationController::initWithRootViewController);
    rt::addMethod(cls, sel_pushViewController_animated, &UINavigationController::pushViewController);
    rt::addMethod(cls, sel_popViewControllerAnimated, &UINavigationController::popViewControllerAnimated);
    rt::addMethod(cls, sel_topViewController, &UINavigationController::topViewController);
    rt::addMethod(cls, sel_viewControllers, [](rt::Object* self, rt::SEL) {
        return static_cast<UINavigationController*>(self)->viewControllers();
    });
    rt::addMethod(cls, sel_navigationBar, &UINavigationController::navigationBar);
    rt::addMethod(cls, sel_updateNavigationBar, &UINavigationController::updateNavigationBar);
    rt::addMethod(cls, UIViewController::sel_viewDidLoad, &UINavigationController::viewDidLoad);
    rt::addMethod(cls, UIViewController::sel_viewDidLayoutSubviews, &UINavigationController::viewDidLayoutSubviews);
    rt::addMethod(cls, sel_backButtonTapped, &UINavigationController::backButtonTapped);

    // Every view controller's navigation item and navigation controller.
    rt::Class* controller = UIViewController::classObject();
    // Installed on every view controller. The item is made on first request and bound to its
    // owner, and the address of navigationItemKey serves as the key.
    rt::addMethod(controller, sel_navigationItem, [](rt::Object* self, rt::SEL) -> UINavigationItem* {
        auto item = rt::getAssociatedObject(self, &navigationItemKey);
        if (!item) {
            auto created = create<UINavigationItem>();
            created->m_owner = static_cast<UIViewController*>(self);
            item = created;
            rt::setAssociatedObject(self, &navigationItemKey, item);
        }
        return static_cast<UINavigationItem*>(item.get());
    });
    rt::addMethod(controller, sel_navigationController, [](rt::Object* self, rt::SEL) -> UINavigationController* {
        // Starts at the parent, so a navigation controller asking for itself gets its own
        // navigation controller, if any.
        for (UIViewController* node = static_cast<UIViewController*>(self)->parentViewController(); node; node = node->parentViewController()) {
            if (auto* navigation = rt::cast<UINavigationController>(node))
                return navigation;
        }
        return nullptr;
    });
}

UINavigationController::UINavigationController() = default;
UINavigationController::~UINavigationController() = default;

rt::Object* UINavigationController::initWithRootViewController(UIViewController* root)
{
    // A failed base init returns null without touching the stack.
    if (!rt::send(this, NSObject::sel_init))
        return nullptr;
    // A null root leaves the stack empty.
    if (root)
        pushViewController(root, false);
    return this;
}

void UINavigationController::viewDidLoad()
{
    UIView* root = view();
    root->setBackgroundColor(UIColor::colorWithRed(0.949, 0.949, 0.969, 1).get());
    // The bar spans the width of the root view and reaches from the top edge to the bottom of the
    // bar area.
    m_bar = createWithFrame<UIView>(CGRectMake(0, 0, root->bounds().size.width, navigationBarTop + navigationBarHeight));
    m_bar->setBackgroundColor(UIColor::colorWithRed(0.976, 0.976, 0.976, 0.94).get());
    m_titleLabel = rt::make<UILabel>();
    m_titleLabel->setFont(UIFont::systemFontOfSize(17, UIFontWeightSemibold).get());
    m_titleLabel->setTextAlignment(NSTextAlignmentCenter);
    m_bar->addSubview(m_titleLabel.get());
    m_backButton = UIButton::buttonWithType(UIButtonTypeSystem);
    m_backButton->setTitle(std::string("\u2039 Back"), UIControlStateNormal);
    m_backButton->setContentHorizontalAlignment(UIControlContentHorizontalAlignmentLeft);
    m_backButton->addTarget(this, sel_backButtonTapped, UIControlEventTouchUpInside);
    m_bar->addSubview(m_backButton.get());
    root->addSubview(m_bar.get());
    // Shows a controller pushed before the view was loaded.
    showTop();
}

UIView* UINavigationController::navigationBar()
{
    // Reading the view loads it, so the bar exists before it is returned.
    view();
    return m_bar.get();
}

CGRect UINavigationController::contentFrame()
{
    CGRect b = view()->bounds();
    double top = navigationBarTop + navigationBarHeight;
    // The height never goes below 0, even when the view is shorter than the bar area.
    return CGRectMake(0, top, b.size.width, std::max(0.0, b.size.height - top));
}

void UINavigationController::viewDidLayoutSubviews()
{
    CGRect b = view()->bounds();
    rt::send(m_bar.get(), UIView::sel_setFrame, CGRectMake(0, 0, b.size.width, navigationBarTop + navigationBarHeight));
    // For a width of 375, the title sits at x 100 with a width of 175, and the back button sits at
    // x 8 with a width of 92.
    m_titleLabel->setFrame(CGRectMake(backButtonWidth, navigationBarTop, std::max(0.0, b.size.width - 2 * backButtonWidth), navigationBarHeight));
    m_backButton->setFrame(CGRectMake(backButtonInset, navigationBarTop, backButtonWidth - backButtonInset, navigationBarHeight));
    if (UIViewController* top = topViewController()) {
        // The top view keeps its own y (a view that moves itself, as for a
        // keyboard, stays moved); width and height follow the content area.
        UIView* topView = top->view();
        CGRect content = contentFrame();
        CGRect frame = topView->frame();
        // The frame is set only when the size differs, so an unchanged layout does not set the
        // frame again.
        if (frame.size.width != content.size.width || frame.size.height != content.size.height)
            rt::send(topView, UIView::sel_setFrame, CGRectMake(content.origin.x, frame.origin.y, content.size.width, content.size.height));
    }
    updateNavigationBar();
}

void UINavigationController::updateNavigationBar()
{
    // Before the view loads there is no bar to update.
    if (!m_bar)
        return;
    UIViewController* top = topViewController();
    UINavigationItem* item = rt::send(top, sel_navigationItem);
    // A missing item or a title that is not set shows an empty title.
    m_titleLabel->setText(item && item->title() ? *item->title() : std::string());
    m_backButton->setHidden(!isBackButtonVisible());
}

bool UINavigationController::isBackButtonVisible() const
{
    // With fewer than two controllers there is nothing to go back to.
    if (m_stack.size() < 2)
        return false;
    UINavigationItem* item = rt::send(m_stack.back().get(), sel_navigationItem);
    return !(item && item->hidesBackButton());
}

UIViewController* UINavigationController::topViewController() const
{
    return m_stack.empty() ? nullptr : m_stack.back().get();
}

void UINavigationController::pushViewController(UIViewController* controller, bool animated)
{
    // Null, or a controller already on the stack, is ignored, so a controller appears at most
    // once.
    if (!controller || std::find(m_stack.begin(), m_stack.end(), rt::Ref<UIViewController>(controller)) != m_stack.end())
        return;
    UIViewController* previous = topViewController();
    // There is an outgoing view only when both this view and the previous controller's view are
    // loaded.
    UIView* going = previous && previous->isViewLoaded() && isViewLoaded() ? previous->view() : nullptr;
    // A slide needs an animated push and an outgoing view that is still inside this view.
    // Otherwise that view is removed at once.
    bool slides = animated && going && going->superview() == view();
    if (going && !slides)
        rt::send(going, UIView::sel_removeFromSuperview);
    m_stack.push_back(rt::Ref<UIViewController>(controller));
    // The stack is updated before addChildViewController, and didMoveToParentViewController is
    // sent last, after the view work.
    rt::send(this, UIViewController::sel_addChildViewController, controller);
    if (isViewLoaded()) {
        rt::send(controller, UIViewController::sel_viewWillAppear, slides);
        showTop();
        if (slides)
            slide(controller->view(), going, Direction::Push);
        else
            topDidAppear(false);
    }
    rt::send(controller, UIViewController::sel_didMoveToParentViewController, static_cast<UIViewController*>(this));
}

UIViewController* UINavigationController::popViewControllerAnimated(bool animated)
{
    // The root controller is never popped.
    if (m_stack.size() < 2)
        return nullptr;
    rt::Ref<UIViewController> popped = m_stack.back();
    m_stack.pop_back();
    // The controller is told it is leaving before its view and parent link are removed.
    rt::send(popped.get(), UIViewController::sel_willMoveToParentViewController, static_cast<UIViewController*>(nullptr));
    UIView* going = popped->isViewLoaded() && isViewLoaded() ? popped->view() : nullptr;
    bool slides = animated && going && going->superview() == view();
    if (going && !slides)
        rt::send(going, UIView::sel_removeFromSuperview);
    rt::send(popped.get(), UIViewController::sel_removeFromParentViewController);
    if (isViewLoaded()) {
        // The controller that comes back gets viewWillAppear before it is shown.
        rt::send(topViewController(), UIViewController::sel_viewWillAppear, slides);
        showTop();
        if (slides) {
            // The popped view slides off above the one that comes back.
            rt::send(view(), UIView::sel_insertSubview_belowSubview, going, static_cast<UIView*>(m_bar.get()));
            slide(topViewController()->view(), going, Direction::Pop, popped);
        } else
            topDidAppear(false);
    }
    // The caller may still use the popped controller; it goes when the
    // current work of the main queue is done, as an autoreleased object does.
    platform::dispatch::async([popped] { });
    return popped.get();
}

void UINavigationController::slide(UIView* coming, UIView* going, Direction direction, rt::Ref<UIViewController> leaving)
{
    CGRect content = contentFrame();
    double width = content.size.width;
    // For a push 320 wide, the incoming view starts 320 to the right. For a pop, it starts left by
    // the parallax fraction of the width.
    double comingFrom = direction == Direction::Push ? width : -width * transitionParallax;
    double goingTo = direction == Direction::Push ? -width * transitionParallax : width;
    CGRect comingFrame = coming->frame();
    rt::send(coming, UIView::sel_setFrame, CGRectMake(content.origin.x + comingFrom, comingFrame.origin.y, comingFrame.size.width, comingFrame.size.height));
    // No touch lands on a view in motion.
    ++m_slides;
    // Overlapping slides share the count, so touches come back only when the last one finishes.
    view()->setUserInteractionEnabled(false);
    // The controller, both views and any leaving controller are kept alive until the completion
    // runs.
    rt::Ref<UINavigationController> protect(this);
    rt::Ref<UIView> comingView(coming);
    rt::Ref<UIView> goingView(going);
    UIView::animateWithDuration(transitionDuration, 0, UIViewAnimationOptionCurveEaseOut, [&] {
        CGRect comingNow = coming->frame();
        rt::send(coming, UIView::sel_setFrame, CGRectMake(content.origin.x, comingNow.origin.y, comingNow.size.width, comingNow.size.height));
        CGRect goingNow = going->frame();
        rt::send(going, UIView::sel_setFrame, CGRectMake(content.origin.x + goingTo, goingNow.origin.y, goingNow.size.width, goingNow.size.height));
    }, [protect, comingView, goingView, leaving, content](bool) {
        UINavigationController* self = protect.get();
        // The view that left goes, unless a later push or pop brought it
        // back on top.
        UIViewController* top = self->topViewController();
        bool goingIsTop = top && top->isViewLoaded() && top->view() == goingView.get();
        if (!goingIsTop) {
            rt::send(goingView.get(), UIView::sel_removeFromSuperview);
            CGRect frame = goingView->frame();
            // The removed view's x is put back to the content origin, so it is not off screen if
            // shown again.
            rt::send(goingView.get(), UIView::sel_setFrame, CGRectMake(content.origin.x, frame.origin.y, frame.size.width, frame.size.height));
        }
        if (--self->m_slides == 0) {
            self->view()->setUserInteractionEnabled(true);
            // viewDidAppear goes to the top controller only if its view is the one that slid in.
            if (top && top->isViewLoaded() && top->view() == comingView.get())
                self->topDidAppear(true);
        }
    });
}

void UINavigationController::topDidAppear(bool animated)
{
    rt::send(topViewController(), UIViewController::sel_viewDidAppear, animated);
}

void UINavigationController::showTop()
{
    UIViewController* top = topViewController();
    // Nothing is shown until the view has loaded the bar.
    if (!top || !m_bar)
        return;
    UIView* topView = top->view();
    rt::send(topView, UIView::sel_setFrame, contentFrame());
    // Placing the view below the bar keeps the bar drawn on top of the content.
    rt::send(view(), UIView::sel_insertSubview_belowSubview, topView, static_cast<UIView*>(m_bar.get()));
    updateNavigationBar();
}

void UINavigationController::backButtonTapped()
{
    // Sent through the runtime as an animated pop.
    rt::send(this, sel_popViewControllerAnimated, true);
}
