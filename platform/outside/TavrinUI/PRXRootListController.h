#pragma once

// A settings pane built in code from groups of rows.
//
// The pane's view holds the view of its section view controller, a list
// that scrolls: the containers inserted into it (a header block, then the
// groups) stand one below the other in insertion order, each group inset
// from the sides, with space between them.

#include "PRXSectionContainerView.h"

#include "platform/outside/Preferences/PSListController.h"

#include <vector>

class UIScrollView;

class PRXSectionViewController : public UIViewController {
    RT_DECLARE_CLASS(PRXSectionViewController)
public:
    static inline const rt::Sel<void(UIView*)> sel_insertSectionContainer { "insertSectionContainer:" };

    void insertSectionContainer(UIView*);
    const std::vector<rt::Ref<UIView>>& sectionContainers() const { return m_containers; }
    UIScrollView* scrollView();

    void loadView();
    void viewDidLayoutSubviews();
    // Places the containers and sets the list's content size.
    void stackContainers();

    PRXSectionViewController();
    ~PRXSectionViewController() override;

private:
    std::vector<rt::Ref<UIView>> m_containers;
};

class PRXRootListController : public PSListController {
    RT_DECLARE_CLASS(PRXRootListController)
public:
    static inline const rt::Sel<PRXSectionViewController*()> sel_sectionViewController { "sectionViewController" };

    rt::Object* init();
    PRXSectionViewController* sectionViewController() const { return m_sectionViewController.get(); }
    void loadView();
    void viewDidLayoutSubviews();

    PRXRootListController();
    ~PRXRootListController() override;

private:
    rt::Ref<PRXSectionViewController> m_sectionViewController;
};
