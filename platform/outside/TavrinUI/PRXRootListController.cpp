/*
 * PRXSectionViewController owns a scrolling list and an ordered vector of containers;
 * stackContainers places those containers from top to bottom and sets the list's content size.
 * PRXRootListController creates the section controller in init, and in loadView embeds its list as
 * a child view filling the root view. The list restacks on each insertion, on its own layout, and
 * on the parent's layout, so containers whose heights changed get new frames.
 */
#include "PRXRootListController.h"

#include "PRXMetrics.h"

#include "platform/uikit/UIColor.h"
#include "platform/uikit/UIScreen.h"
#include "platform/uikit/UIScrollView.h"

#include <algorithm>

using namespace prx;

namespace {

// Builds the list colour from the first three components of metrics::listBackground, fully opaque.
rt::Ref<UIColor> listBackground()
{
    const auto* c = metrics::listBackground;
    return UIColor::colorWithRed(c[0], c[1], c[2], 1);
}

}

RT_DEFINE_CLASS(PRXSectionViewController, UIViewController)
{
    rt::addMethod(cls, sel_insertSectionContainer, &PRXSectionViewController::insertSectionContainer);
    rt::addMethod(cls, UIViewController::sel_loadView, &PRXSectionViewController::loadView);
    rt::addMethod(cls, UIViewController::sel_viewDidLayoutSubviews, &PRXSectionViewController::viewDidLayoutSubviews);
}

PRXSectionViewController::PRXSectionViewController() = default;
PRXSectionViewController::~PRXSectionViewController() = default;

void PRXSectionViewController::loadView()
{
    // Starts at the main screen's bounds; when the list is embedded, the parent resets the frame
    // to its root bounds.
    auto list = createWithFrame<UIScrollView>(UIScreen::mainScreen()->bounds());
    list->setBackgroundColor(listBackground().get());
    setView(list.get());
}

UIScrollView* PRXSectionViewController::scrollView()
{
    return rt::cast<UIScrollView>(view());
}

void PRXSectionViewController::insertSectionContainer(UIView* container)
{
    // Null and an already-inserted container are ignored, so no container is stacked twice.
    if (!container || std::find(m_containers.begin(), m_containers.end(), rt::Ref<UIView>(container)) != m_containers.end())
        return;
    m_containers.push_back(rt::Ref<UIView>(container));
    rt::send(view(), UIView::sel_addSubview, container);
    // Restacks at once, so the new container gets its frame without waiting for a layout pass.
    stackContainers();
}

void PRXSectionViewController::viewDidLayoutSubviews()
{
    stackContainers();
}

void PRXSectionViewController::stackContainers()
{
    UIScrollView* list = scrollView();
    // Without a scroll view there is nothing to place.
    if (!list)
        return;
    double width = list->bounds().size.width;
    double y = 0;
    // Example: a 200-point header sits at y 0 to 200 at full width; the next group sits at 200 +
    // groupSpacing, inset on both sides, as tall as its rows together.
    for (const auto& container : m_containers) {
        if (auto* group = rt::cast<PRXSectionContainerView>(container.get())) {
            y += metrics::groupSpacing;
            double height = group->contentHeight();
            rt::send(container.get(), UIView::sel_setFrame, CGRectMake(metrics::groupInset, y, std::max(0.0, width - 2 * metrics::groupInset), height));
            y += height;
        } else {
            // A container that is not a group gets no spacing and the full width, and must answer
            // the height selector, as every PRXPreferencesSection does.
            double height = double(rt::send(container.get(), PRXPreferencesSection::sel_height));
            rt::send(container.get(), UIView::sel_setFrame, CGRectMake(0, y, width, height));
            y += height;
        }
    }
    // The content size is the last container's bottom plus padding, so the last group can scroll
    // clear of the bottom edge.
    list->setContentSize({ width, y + metrics::listBottomPadding });
}

RT_DEFINE_CLASS(PRXRootListController, PSListController)
{
    rt::addMethod(cls, NSObject::sel_init, &PRXRootListController::init);
    rt::addMethod(cls, sel_sectionViewController, &PRXRootListController::sectionViewController);
    rt::addMethod(cls, UIViewController::sel_loadView, &PRXRootListController::loadView);
    rt::addMethod(cls, UIViewController::sel_viewDidLayoutSubviews, &PRXRootListController::viewDidLayoutSubviews);
}

PRXRootListController::PRXRootListController() = default;
PRXRootListController::~PRXRootListController() = default;

rt::Object* PRXRootListController::init()
{
    if (!rt::sendSuper(this, classObject(), NSObject::sel_init))
        return nullptr;
    // Created here so loadView can embed it; loadView builds only a bare root if this is null.
    m_sectionViewController = create<PRXSectionViewController>();
    return this;
}

void PRXRootListController::loadView()
{
    auto root = createWithFrame<UIView>(UIScreen::mainScreen()->bounds());
    root->setBackgroundColor(listBackground().get());
    setView(root.get());
    if (!m_sectionViewController)
        return;
    // Follows the container order: add the child, add its view, then tell it that it moved to this
    // parent.
    rt::send(this, UIViewController::sel_addChildViewController, static_cast<UIViewController*>(m_sectionViewController.get()));
    UIView* list = m_sectionViewController->view();
    rt::send(list, UIView::sel_setFrame, root->bounds());
    // The autoresizing mask keeps the list filling the root as the root's bounds change.
    list->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
    rt::send(root.get(), UIView::sel_addSubview, list);
    rt::send(m_sectionViewController.get(), UIViewController::sel_didMoveToParentViewController, static_cast<UIViewController*>(this));
}

void PRXRootListController::viewDidLayoutSubviews()
{
    // Restacks on the parent's layout too, so a size change of the pane reaches the containers.
    if (m_sectionViewController)
        m_sectionViewController->stackContainers();
}
