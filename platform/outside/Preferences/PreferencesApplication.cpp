/*
 * Builds the Settings app's first page as a scroll view of custom buttons over one rounded white
 * group, and the app object that wraps it in a navigation controller and a window. makeRows
 * rebuilds the buttons and their grey highlight views from the entries, and viewDidLayoutSubviews
 * places them. The touch actions show and hide a row's highlight by matching the sender against
 * the rows. The entries, rows and highlights are parallel vectors indexed alike, and each loop
 * stops at the shorter of the pair it walks.
 */
#include "PreferencesApplication.h"

#include "PreferencesKeyboardView.h"

#include "platform/uikit/CALayer.h"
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
constexpr double rowMargin = 16;
constexpr double groupCornerRadius = 10;

const rt::Sel<void(rt::Object*)> sel_rowTapped { "_rowTapped:" };
const rt::Sel<void(rt::Object*)> sel_rowTouchedDown { "_rowTouchedDown:" };
const rt::Sel<void(rt::Object*)> sel_rowTouchLeft { "_rowTouchLeft:" };

// Owns the one PreferencesApplication and stays empty until launch() fills it.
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
    rt::addMethod(cls, sel_rowTouchedDown, &PreferencesRootListController::rowTouchedDown);
    rt::addMethod(cls, sel_rowTouchLeft, &PreferencesRootListController::rowTouchLeft);
    rt::addMethod(cls, UIViewController::sel_viewWillAppear, &PreferencesRootListController::viewWillAppear);
}

PreferencesRootListController::PreferencesRootListController() = default;
PreferencesRootListController::~PreferencesRootListController() = default;

void PreferencesRootListController::setEntries(std::vector<platform::PreferenceEntry> entries)
{
    m_entries = std::move(entries);
    // Before the view loads, loadView builds the rows itself, so only a view that is already
    // loaded needs rebuilding here.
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
    // Old buttons and the old group leave the view before new ones are made, so a second call
    // leaves no stale rows behind.
    for (const auto& row : m_rows)
        row->removeFromSuperview();
    m_rows.clear();
    m_highlights.clear();
    if (m_background)
        m_background->removeFromSuperview();
    m_background = rt::make<UIView>();
    m_background->setBackgroundColor(UIColor::whiteColor());
    m_background->layer()->setCornerRadius(groupCornerRadius);
    m_background->setClipsToBounds(true);
    view()->addSubview(m_background.get());
    for (const auto& entry : m_entries) {
        auto highlight = rt::make<UIView>();
        highlight->setBackgroundColor(UIColor::colorWithRed(selectionGray, selectionGray, selectionGray * 1.02, 1).get());
        highlight->setAlpha(0);
        // Highlights sit inside the clipped group so its rounded corners cut the grey, while the
        // buttons go into the scroll view above the group.
        m_background->addSubview(highlight.get());
        m_highlights.push_back(highlight);
        auto row = UIButton::buttonWithType(UIButtonTypeCustom);
        row->setTitle(entry.label, UIControlStateNormal);
        row->setTitleColor(UIColor::blackColor(), UIControlStateNormal);
        row->setContentHorizontalAlignment(UIControlContentHorizontalAlignmentLeft);
        row->addTarget(this, sel_rowTapped, UIControlEventTouchUpInside);
        // Touch-down and drag-enter light the row; drag-exit, cancel and touch-up outside clear
        // it; only touch-up inside opens the pane.
        row->addTarget(this, sel_rowTouchedDown, UIControlEventTouchDown | UIControlEventTouchDragEnter);
        row->addTarget(this, sel_rowTouchLeft, UIControlEventTouchDragExit | UIControlEventTouchCancel | UIControlEventTouchUpOutside);
        view()->addSubview(row.get());
        m_rows.push_back(row);
    }
    view()->setNeedsLayout();
}

void PreferencesRootListController::viewDidLayoutSubviews()
{
    // For example, a 375-point-wide view with 3 rows gets a group 343 wide at (16, 35) and 132
    // tall, buttons 311 wide starting at x 32, and a content height of 35 + 132 + 35 = 202.
    double width = std::max(0.0, view()->bounds().size.width - 2 * listInset);
    double y = listTop;
    for (size_t i = 0; i < m_rows.size(); ++i) {
        m_rows[i]->setFrame(CGRectMake(listInset + rowMargin, y, std::max(0.0, width - 2 * rowMargin), rowHeight));
        if (i < m_highlights.size())
            m_highlights[i]->setFrame(CGRectMake(0, y - listTop, width, rowHeight));
        y += rowHeight;
    }
    if (m_background)
        m_background->setFrame(CGRectMake(listInset, listTop, width, y - listTop));
    if (auto* list = rt::cast<UIScrollView>(view()))
        list->setContentSize({ view()->bounds().size.width, y + listTop });
}

UIButton* PreferencesRootListController::rowForEntry(const std::string& label) const
{
    // When labels repeat, the first row whose entry has the label wins.
    for (size_t i = 0; i < m_entries.size() && i < m_rows.size(); ++i) {
        if (m_entries[i].label == label)
            return m_rows[i].get();
    }
    return nullptr;
}

UIView* PreferencesRootListController::highlightForRow(rt::Object* row) const
{
    for (size_t i = 0; i < m_rows.size() && i < m_highlights.size(); ++i) {
        if (m_rows[i].get() == row)
            return m_highlights[i].get();
    }
    return nullptr;
}

bool PreferencesRootListController::isEntryHighlighted(const std::string& label) const
{
    // A label with no row passes null on, which matches no row and reads false.
    UIView* highlight = highlightForRow(rowForEntry(label));
    return highlight && highlight->alpha() > 0;
}

void PreferencesRootListController::rowTouchedDown(rt::Object* sender)
{
    if (UIView* highlight = highlightForRow(sender))
        highlight->setAlpha(1);
}

void PreferencesRootListController::rowTouchLeft(rt::Object* sender)
{
    if (UIView* highlight = highlightForRow(sender))
        highlight->setAlpha(0);
}

void PreferencesRootListController::viewWillAppear(bool animated)
{
    // The row that led away is deselected as the list comes back.
    for (const auto& highlight : m_highlights) {
        // Rows that are already clear are left alone, so only lit rows fade.
        if (highlight->alpha() == 0)
            continue;
        UIView* view = highlight.get();
        if (animated)
            UIView::animateWithDuration(deselectionDuration, [view] { view->setAlpha(0); });
        else
            view->setAlpha(0);
    }
}

UIViewController* PreferencesRootListController::openEntry(const std::string& label, bool animated)
{
    auto entry = std::find_if(m_entries.begin(), m_entries.end(), [&](const auto& e) { return e.label == label; });
    if (entry == m_entries.end())
        return nullptr;
    rt::Ref<UIViewController> pane = platform::loadPreferencePane(*entry);
    if (!pane)
        return nullptr;
    // The pane's navigation title is the entry's label, set before the push.
    rt::send(pane.get(), UINavigationController::sel_navigationItem)->setTitle(entry->label);
    UINavigationController* navigation = rt::send(this, UINavigationController::sel_navigationController);
    rt::send(navigation, UINavigationController::sel_pushViewController_animated, pane.get(), animated);
    return pane.get();
}

void PreferencesRootListController::rowTapped(rt::Object* sender)
{
    for (size_t i = 0; i < m_rows.size() && i < m_entries.size(); ++i) {
        // The sender is matched by identity to find the entry its row was made for.
        if (m_rows[i].get() == sender) {
            // A row that leads nowhere does not stay selected.
            if (!openEntry(m_entries[i].label))
                rowTouchLeft(sender);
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
    // The keyboard sits flush with the screen's bottom, keyboardHeight tall and full width, added
    // straight to the window after the root view controller is set.
    m_keyboard = createWithFrame<PreferencesKeyboardView>(CGRectMake(0, screen.size.height - PreferencesKeyboardView::keyboardHeight,
        screen.size.width, PreferencesKeyboardView::keyboardHeight));
    m_window->addSubview(m_keyboard.get());
    m_window->makeKeyAndVisible();
}

PreferencesApplication& PreferencesApplication::launch()
{
    auto& application = theApplication();
    // Uses reset with new because the constructor is private and make_unique could not reach it.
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
