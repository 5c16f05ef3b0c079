/*
 * Shows the installed applications as a scrolling column of rows and lets a tap add each one to a
 * stored app list or take it off. Initialisation takes the applications once from the process-wide
 * source and sorts them by name. loadView builds one Row per application and viewDidLayoutSubviews
 * places the rows. A tap reaches rowTapped, which finds the row by its button and calls
 * toggleApplication. The checkmarks are never held here: entries, toggleApplication and
 * showCheckmarks each reread the list from SparkAppList under the picker's identifier and key, so
 * changes made elsewhere appear at the next refresh.
 */
#include "SparkAppListTableViewController.h"

#include "platform/outside/SparkAppList.h"
#include "platform/uikit/CALayer.h"
#include "platform/uikit/UIButton.h"
#include "platform/uikit/UIColor.h"
#include "platform/uikit/UIFont.h"
#include "platform/uikit/UIImage.h"
#include "platform/uikit/UIImageView.h"
#include "platform/uikit/UILabel.h"
#include "platform/uikit/UINavigationController.h"
#include "platform/uikit/UIScreen.h"
#include "platform/uikit/UIScrollView.h"

#include <algorithm>

namespace {

// Row geometry in points; listTop is also the gap left below the last row.
constexpr double rowHeight = 56;
constexpr double listInset = 16;
constexpr double listTop = 35;
constexpr double iconSize = 32;
constexpr double textMargin = 16;
constexpr double checkmarkWidth = 24;

// One source for the whole process, shared by every picker; it is called only during
// initialisation, so setting it later does not change pickers already initialised.
SparkAppListTableViewController::ApplicationSource& applicationSource()
{
    static SparkAppListTableViewController::ApplicationSource source;
    return source;
}

const rt::Sel<void(rt::Object*)> sel_rowTapped { "_rowTapped:" };

}

// The views of one application's row; the button covers the whole row and is what rowTapped
// matches against the sender.
struct SparkAppListTableViewController::Row {
    std::string bundleIdentifier;
    rt::Ref<UIView> background;
    rt::Ref<UIImageView> icon;
    rt::Ref<UILabel> name;
    rt::Ref<UILabel> checkmark;
    rt::Ref<UIButton> button;
};

RT_DEFINE_CLASS(SparkAppListTableViewController, UIViewController)
{
    rt::addMethod(cls, sel_initWithIdentifier_andKey, &SparkAppListTableViewController::initWithIdentifierAndKey);
    rt::addMethod(cls, UIViewController::sel_loadView, &SparkAppListTableViewController::loadView);
    rt::addMethod(cls, UIViewController::sel_viewDidLayoutSubviews, &SparkAppListTableViewController::viewDidLayoutSubviews);
    rt::addMethod(cls, sel_rowTapped, &SparkAppListTableViewController::rowTapped);
}

SparkAppListTableViewController::SparkAppListTableViewController() = default;
SparkAppListTableViewController::~SparkAppListTableViewController() = default;

void SparkAppListTableViewController::setApplicationSource(ApplicationSource source)
{
    applicationSource() = std::move(source);
}

rt::Object* SparkAppListTableViewController::initWithIdentifierAndKey(std::string identifier, std::string key)
{
    // A null result from init ends initialisation with null.
    if (!rt::send(this, NSObject::sel_init))
        return nullptr;
    m_identifier = std::move(identifier);
    m_key = std::move(key);
    // Without a source the picker keeps no applications, so it builds no rows and toggles nothing.
    if (applicationSource())
        m_applications = applicationSource()();
    // The stable sort keeps the source's order among equal names; the comparison is bytewise, so
    // "Zoo" sorts before "apple".
    std::stable_sort(m_applications.begin(), m_applications.end(), [](const auto& a, const auto& b) { return a.name < b.name; });
    rt::send(rt::send(this, UINavigationController::sel_navigationItem), UINavigationItem::sel_setTitle, std::optional<std::string>("Applications"));
    return this;
}

std::vector<SparkAppListTableViewController::Entry> SparkAppListTableViewController::entries() const
{
    // The stored list is read on each call, so checked reflects the file now, not the picker's
    // last toggle.
    auto list = SparkAppList::getAppListForIdentifier(m_identifier, m_key);
    std::vector<Entry> result;
    for (const auto& application : m_applications) {
        bool checked = std::find(list.begin(), list.end(), application.bundleIdentifier) != list.end();
        result.push_back({ application.bundleIdentifier, application.name, checked });
    }
    return result;
}

bool SparkAppListTableViewController::toggleApplication(const std::string& bundleIdentifier)
{
    auto listed = std::find_if(m_applications.begin(), m_applications.end(), [&](const auto& application) {
        return application.bundleIdentifier == bundleIdentifier;
    });
    // Only applications the picker shows can be toggled; any other identifier leaves the stored
    // list untouched.
    if (listed == m_applications.end())
        return false;
    auto list = SparkAppList::getAppListForIdentifier(m_identifier, m_key);
    // Removal takes off the first match only; an addition is appended, so a new entry goes to the
    // end of the stored order.
    if (auto it = std::find(list.begin(), list.end(), bundleIdentifier); it != list.end())
        list.erase(it);
    else
        list.push_back(bundleIdentifier);
    // showCheckmarks then rereads the file, so the marks show what the file holds after this
    // write.
    SparkAppList::setAppList(list, m_identifier, m_key);
    showCheckmarks();
    return true;
}

UIButton* SparkAppListTableViewController::rowForApplication(const std::string& bundleIdentifier) const
{
    // Returns the row's button, the view that receives taps, not its background.
    for (const auto& row : m_rows) {
        if (row->bundleIdentifier == bundleIdentifier)
            return row->button.get();
    }
    return nullptr;
}

void SparkAppListTableViewController::loadView()
{
    // The scroll view starts at the main screen's size and becomes the controller's view; the rows
    // get their frames later, in viewDidLayoutSubviews.
    auto list = createWithFrame<UIScrollView>(UIScreen::mainScreen()->bounds());
    list->setBackgroundColor(UIColor::colorWithRed(0.949, 0.949, 0.969, 1).get());
    setView(list.get());
    for (const auto& application : m_applications) {
        auto row = std::make_shared<Row>();
        row->bundleIdentifier = application.bundleIdentifier;
        row->background = rt::make<UIView>();
        row->background->setBackgroundColor(UIColor::whiteColor());
        row->icon = UIImageView::initWithImage(application.icon.get());
        // A corner radius of 0.225 of the icon size, 7.2 points for the 32-point icon, with
        // clipping so the image itself is rounded.
        row->icon->layer()->setCornerRadius(iconSize * 0.225);
        row->icon->setClipsToBounds(true);
        row->name = rt::make<UILabel>();
        row->name->setText(application.name);
        row->name->setFont(UIFont::systemFontOfSize(17).get());
        row->checkmark = rt::make<UILabel>();
        row->checkmark->setText("\u2713");
        row->checkmark->setFont(UIFont::systemFontOfSize(20, UIFontWeightSemibold).get());
        row->checkmark->setTextColor(UIColor::systemBlueColor());
        row->button = UIButton::buttonWithType(UIButtonTypeCustom);
        // Every row's button sends _rowTapped: to this controller, and rowTapped tells the rows
        // apart by the sender.
        row->button->addTarget(this, sel_rowTapped, UIControlEventTouchUpInside);
        // The button is added last so it lies over the icon and labels and catches touches
        // anywhere in the row.
        for (UIView* part : { static_cast<UIView*>(row->icon.get()), static_cast<UIView*>(row->name.get()), static_cast<UIView*>(row->checkmark.get()), static_cast<UIView*>(row->button.get()) })
            row->background->addSubview(part);
        list->addSubview(row->background.get());
        m_rows.push_back(row);
    }
    // Once all rows exist, each checkmark is shown or hidden from the stored list.
    showCheckmarks();
}

void SparkAppListTableViewController::viewDidLayoutSubviews()
{
    auto* list = rt::cast<UIScrollView>(view());
    // Layout does nothing unless the view is a UIScrollView, as loadView makes it.
    if (!list)
        return;
    // For a list 375 points wide, each row is 343 wide. The name starts at 64 and gets 343 - 64 -
    // 24 - 16 = 239 points, and the checkmark sits at 303.
    double width = std::max(0.0, list->bounds().size.width - 2 * listInset);
    double y = listTop;
    for (const auto& row : m_rows) {
        row->background->setFrame(CGRectMake(listInset, y, width, rowHeight));
        row->icon->setFrame(CGRectMake(textMargin, (rowHeight - iconSize) / 2, iconSize, iconSize));
        double nameX = textMargin + iconSize + textMargin;
        row->name->setFrame(CGRectMake(nameX, 0, std::max(0.0, width - nameX - checkmarkWidth - textMargin), rowHeight));
        row->checkmark->setFrame(CGRectMake(width - textMargin - checkmarkWidth, 0, checkmarkWidth, rowHeight));
        row->button->setFrame(CGRectMake(0, 0, width, rowHeight));
        y += rowHeight;
    }
    // The content height is the top gap, the rows and the same gap below: three rows give 35 + 168
    // + 35 = 238 points.
    list->setContentSize({ list->bounds().size.width, y + listTop });
}

void SparkAppListTableViewController::rowTapped(rt::Object* sender)
{
    // A sender that is not one of the rows' buttons is ignored.
    for (const auto& row : m_rows) {
        if (row->button.get() == sender) {
            toggleApplication(row->bundleIdentifier);
            return;
        }
    }
}

void SparkAppListTableViewController::showCheckmarks()
{
    auto list = SparkAppList::getAppListForIdentifier(m_identifier, m_key);
    for (const auto& row : m_rows)
        row->checkmark->setHidden(std::find(list.begin(), list.end(), row->bundleIdentifier) == list.end());
}
