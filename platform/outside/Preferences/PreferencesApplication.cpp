#include "PreferencesApplication.h"

#include "PreferencesKeyboardView.h"

#include "platform/uikit/UIButton.h"
#include "platform/uikit/UIColor.h"
#include "platform/uikit/UIFont.h"
#include "platform/uikit/UILabel.h"
#include "platform/uikit/UINavigationController.h"
#include "platform/uikit/UIScreen.h"
#include "platform/uikit/UIScrollView.h"
#include "platform/uikit/UIWindow.h"

#include <algorithm>
#include <memory>

namespace {

constexpr double rowHeight = 44;
constexpr double listInset = 16;
constexpr double listTop = 35;

const rt::Sel<void(rt::Object*)> sel_rowTapped { "_rowTapped:" };

std::unique_ptr<PreferencesApplication>& theApplication()
{
    static std::unique_ptr<PreferencesApplication> application;
    return application;
}

}

RT_DEFINE_CLASS(PreferencesRootListController, UIViewController)
{
    rt::addMethod(cls, UIViewController::sel_loadView, &PreferencesRootListController::loadView);
    rt::addMethod(cls, UIViewController::sel_viewDidLayoutSubviews, &PreferencesRootListController::viewDidLayoutSubviews);
    rt::addMethod(cls, sel_rowTapped, &PreferencesRootListController::rowTapped);
}

PreferencesRootListController::PreferencesRootListController() = default;
PreferencesRootListController::~PreferencesRootListController() = default;

void PreferencesRootListController::setEntries(std::vector<platform::PreferenceEntry> entries)
{
    m_entries = std::move(entries);
    if (isViewLoaded())
        makeRows();
}

void PreferencesRootListController::loadView()
{
    auto list = createWithFrame<UIScrollView>(UIScreen::mainScreen()->bounds());
    list->setBackgroundColor(UIColor::colorWithRed(0.949, 0.949, 0.969, 1).get());
    setView(list.get());
    makeRows();
}

void PreferencesRootListController::makeRows()
{
    for (const auto& row : m_rows)
        row->removeFromSuperview();
    m_rows.clear();
    for (const auto& entry : m_entries) {
        auto row = UIButton::buttonWithType(UIButtonTypeCustom);
        row->setBackgroundColor(UIColor::whiteColor());
        row->setTitle(entry.label, UIControlStateNormal);
        row->setTitleColor(UIColor::blackColor(), UIControlStateNormal);
        row->setContentHorizontalAlignment(UIControlContentHorizontalAlignmentLeft);
        row->addTarget(this, sel_rowTapped, UIControlEventTouchUpInside);
        view()->addSubview(row.get());
        m_rows.push_back(row);
    }
    view()->setNeedsLayout();
}

void PreferencesRootListController::viewDidLayoutSubviews()
{
    double width = std::max(0.0, view()->bounds().size.width - 2 * listInset);
    double y = listTop;
    for (const auto& row : m_rows) {
        row->setFrame(CGRectMake(listInset, y, width, rowHeight));
        y += rowHeight;
    }
    if (auto* list = rt::cast<UIScrollView>(view()))
        list->setContentSize({ view()->bounds().size.width, y + listTop });
}

UIButton* PreferencesRootListController::rowForEntry(const std::string& label) const
{
    for (size_t i = 0; i < m_entries.size() && i < m_rows.size(); ++i) {
        if (m_entries[i].label == label)
            return m_rows[i].get();
    }
    return nullptr;
}

UIViewController* PreferencesRootListController::openEntry(const std::string& label)
{
    auto entry = std::find_if(m_entries.begin(), m_entries.end(), [&](const auto& e) { return e.label == label; });
    if (entry == m_entries.end())
        return nullptr;
    rt::Ref<UIViewController> pane = platform::loadPreferencePane(*entry);
    if (!pane)
        return nullptr;
    rt::send(pane.get(), UINavigationController::sel_navigationItem)->setTitle(entry->label);
    UINavigationController* navigation = rt::send(this, UINavigationController::sel_navigationController);
    rt::send(navigation, UINavigationController::sel_pushViewController_animated, pane.get(), true);
    return pane.get();
}

void PreferencesRootListController::rowTapped(rt::Object* sender)
{
    for (size_t i = 0; i < m_rows.size() && i < m_entries.size(); ++i) {
        if (m_rows[i].get() == sender) {
            openEntry(m_entries[i].label);
            return;
        }
    }
}

PreferencesApplication::PreferencesApplication()
{
    CGRect screen = UIScreen::mainScreen()->bounds();
    m_root = create<PreferencesRootListController>();
    rt::send(m_root.get(), UINavigationController::sel_navigationItem)->setTitle(std::string("Settings"));
    m_root->setEntries(platform::preferenceEntries());
    m_navigation = rt::make<UINavigationController>();
    m_navigation->initWithRootViewController(m_root.get());
    m_window = createWithFrame<UIWindow>(screen);
    m_window->setRootViewController(m_navigation.get());
    m_keyboard = createWithFrame<PreferencesKeyboardView>(CGRectMake(0, screen.size.height - PreferencesKeyboardView::keyboardHeight,
        screen.size.width, PreferencesKeyboardView::keyboardHeight));
    m_window->addSubview(m_keyboard.get());
    m_window->makeKeyAndVisible();
}

PreferencesApplication& PreferencesApplication::launch()
{
    auto& application = theApplication();
    if (!application)
        application.reset(new PreferencesApplication());
    return *application;
}

PreferencesApplication* PreferencesApplication::current()
{
    return theApplication().get();
}

UIViewController* PreferencesApplication::topViewController() const
{
    return m_navigation->topViewController();
}
