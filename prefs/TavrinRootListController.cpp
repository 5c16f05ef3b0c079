/*
 * Builds the preferences pane in code and handles the actions its rows need. init creates a header
 * container, then one container per group from the row table, turning each row into a view through
 * a factory per row kind. Keyed rows get the shared domain and their key, and load their stored
 * value as they are built. Link rows send respring or selectBlacklistApps to this controller. The
 * controller also listens for the keyboard's show and hide notifications and slides its root view
 * up and back, guarded by a flag at file scope.
 */
#include "TavrinRootListController.h"

#include "PRXNumericalSelectionView.h"
#include "PRXTextEntryView.h"
#include "TavrinPaneRows.h"

#include "framework/TavrinNotifications.h"
#include "framework/TavrinSettingsKeys.h"
#include "platform/foundation/DarwinNotifyCenter.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/ProcessInfo.h"
#include "platform/outside/SparkAppListUI/SparkAppListTableViewController.h"
#include "platform/outside/TavrinUI/PRXExternalLinkView.h"
#include "platform/outside/TavrinUI/PRXLibColorPicker.h"
#include "platform/outside/TavrinUI/PRXPageLinkView.h"
#include "platform/outside/TavrinUI/PRXPreferencesSwitchView.h"
#include "platform/outside/TavrinUI/PRXSectionHeaderView.h"
#include "platform/outside/TavrinUI/PRXSliderView.h"
#include "platform/uikit/UIButton.h"
#include "platform/uikit/UIColor.h"
#include "platform/uikit/UIFont.h"
#include "platform/uikit/UILabel.h"
#include "platform/uikit/UINavigationController.h"
#include "platform/uikit/UISegmentedControl.h"
#include "platform/uikit/UITextField.h"

// Module-wide: the pane is moved up for the keyboard.
namespace {
// Read through isKeyboardShowing and changed only by the two keyboard handlers; being at file
// scope, it is shared by every controller in the module.
bool keyboardShowing = false;
}

namespace {

using namespace tavrin::pane;

// The size of the bold title shown above each segmented control.
constexpr double selectionTitleFontSize = 18;
// The link rows' text colour.
constexpr double linkRed = 0.0, linkGreen = 0.478, linkBlue = 1.0;

// The views' selectors take std::string, so each string view from the table is copied into one.
std::string text(std::string_view view) { return std::string(view); }

// Identifier and key are set before loadValue, which reads under them, and the default is set
// before it too, so the loaded value is applied last.
rt::Ref<PRXPreferencesSection> makeSwitch(const Row& row)
{
    auto view = create<PRXPreferencesSwitchView>();
    rt::send(view.get(), PRXPreferencesSection::sel_setIdentifier, text(domain));
    rt::send(view.get(), PRXPreferencesSection::sel_setSpecifier, text(row.key));
    // The switch takes its 1.0 or 0.0 default through the slider's value selector, as a float.
    rt::send(view.get(), UISlider::sel_setValue, float(row.defaultValue));
    rt::send(view.get(), PRXPreferencesSection::sel_setHeaderText, text(row.label));
    rt::send(view.get(), PRXPreferencesSection::sel_setSubtitleText, text(row.subtitle));
    rt::send(view.get(), PRXPreferencesSection::sel_loadValue);
    return view;
}

// Same order as the switch. The inner slider is then set to show its value and given the row's
// range, for example 0 to 50 for the insets.
rt::Ref<PRXPreferencesSection> makeSlider(const Row& row)
{
    auto view = create<PRXSliderView>();
    rt::send(view.get(), PRXPreferencesSection::sel_setIdentifier, text(domain));
    rt::send(view.get(), PRXPreferencesSection::sel_setSpecifier, text(row.key));
    rt::send(rt::send(view.get(), UIButton::sel_titleLabel), UILabel::sel_setText, text(row.label));
    rt::send(view.get(), UISlider::sel_setValue, float(row.defaultValue));
    rt::send(view.get(), PRXPreferencesSection::sel_loadValue);
    PRXSlider* slider = rt::send(view.get(), PRXSliderView::sel_slider);
    rt::send(slider, PRXSlider::sel_setShowValue, true);
    rt::send(slider, UISlider::sel_setMinimumValue, row.minimum);
    rt::send(slider, UISlider::sel_setMaximumValue, row.maximum);
    return view;
}

// Carries only header and subtitle text; with no identifier or key set, nothing is stored for it.
rt::Ref<PRXPreferencesSection> makeTitle(const Row& row)
{
    auto view = create<PRXPageLinkView>();
    rt::send(view.get(), PRXPreferencesSection::sel_setHeaderText, text(row.label));
    rt::send(view.get(), PRXPreferencesSection::sel_setSubtitleText, text(row.subtitle));
    return view;
}

// Made without init, then initialised with the segment titles before anything else is sent to it.
rt::Ref<PRXPreferencesSection> makeSelection(const Row& row)
{
    auto view = rt::make<PRXNumericalSelectionView>();
    std::vector<std::string> items(row.items.begin(), row.items.end());
    rt::send(view.get(), PRXNumericalSelectionView::sel_initWithItemArray, std::move(items));
    rt::send(view.get(), PRXPreferencesSection::sel_setIdentifier, text(domain));
    rt::send(view.get(), PRXPreferencesSection::sel_setSpecifier, text(row.key));
    // The stored double index is truncated back to a segment: 2.0 selects the third segment.
    rt::send(rt::send(view.get(), PRXNumericalSelectionView::sel_segmentedControl), UISegmentedControl::sel_setSelectedSegmentIndex, long(row.defaultValue));
    rt::send(view.get(), PRXPreferencesSection::sel_loadValue);
    return view;
}

rt::Ref<PRXPreferencesSection> makeLink(const Row& row, rt::Object* target)
{
    auto view = create<PRXExternalLinkView>();
    auto color = UIColor::colorWithRed(linkRed, linkGreen, linkBlue, 1.0);
    UILabel* header = rt::send(view.get(), PRXExternalLinkView::sel_headerLabel);
    rt::send(header, UILabel::sel_setText, text(row.label));
    rt::send(header, UILabel::sel_setTextColor, color.get());
    UILabel* subtitle = rt::send(view.get(), PRXExternalLinkView::sel_subtitleLabel);
    rt::send(subtitle, UILabel::sel_setText, text(row.subtitle));
    rt::send(subtitle, UILabel::sel_setTextColor, color.get());
    // Only Respring gets its own selector; every other action, None included, is wired to
    // selectBlacklistApps.
    rt::SEL action = row.action == Action::Respring ? TavrinRootListController::sel_respring.sel() : TavrinRootListController::sel_selectBlacklistApps.sel();
    // The controller passed in is the target, so a tap on the link button calls that controller's
    // method.
    rt::send(rt::send(view.get(), PRXExternalLinkView::sel_linkButton), UIControl::sel_addTarget_action_forControlEvents,
        target, action, static_cast<unsigned long>(UIControlEventTouchUpInside));
    return view;
}

rt::Ref<PRXPreferencesSection> makeColor(const Row& row)
{
    auto view = rt::make<PRXLibColorPicker>();
    // The picker's own init takes key, domain and default hex, so no separate setters or loadValue
    // are sent here.
    rt::send(view.get(), PRXLibColorPicker::sel_initWithKey_identifier_withDefaultHEX, text(row.key), text(domain), text(row.defaultText));
    rt::send(rt::send(view.get(), PRXExternalLinkView::sel_headerLabel), UILabel::sel_setText, text(row.label));
    return view;
}

rt::Ref<PRXPreferencesSection> makeText(const Row& row)
{
    auto view = rt::make<PRXTextEntryView>();
    rt::send(view.get(), PRXTextEntryView::sel_initWithSpecifier_andIdentifier_andTitle_andExample, text(row.key), text(domain), text(row.label), text(row.defaultText));
    // Sent after the init, since the init is what sets the key and domain that loadValue reads
    // under.
    rt::send(view.get(), PRXPreferencesSection::sel_loadValue);
    return view;
}

void insert(PRXSectionContainerView* group, const rt::Ref<PRXPreferencesSection>& row)
{
    rt::send(group, PRXSectionContainerView::sel_insertSection, row.get());
}

}

using Self = TavrinRootListController;

RT_DEFINE_CLASS(TavrinRootListController, PRXRootListController)
{
    rt::addMethod(cls, NSObject::sel_init, &Self::init);
    rt::addMethod(cls, PSListController::sel_specifiers, &Self::specifiers);
    rt::addMethod(cls, sel_respring, &Self::respring);
    rt::addMethod(cls, sel_selectBlacklistApps, &Self::selectBlacklistApps);
    rt::addMethod(cls, sel_keyboardWillAppear, &Self::keyboardWillAppear);
    rt::addMethod(cls, sel_keyboardWillDisappear, &Self::keyboardWillDisappear);
    rt::addMethod(cls, sel_setViewMovedUp, &Self::setViewMovedUp);
}

TavrinRootListController::TavrinRootListController() = default;
TavrinRootListController::~TavrinRootListController() = default;

rt::Object* TavrinRootListController::init()
{
    // Null from the superclass init is passed on before any view is built.
    if (!rt::sendSuper(this, classObject(), NSObject::sel_init))
        return nullptr;

    PRXSectionViewController* sections = rt::send(this, PRXRootListController::sel_sectionViewController);

    auto header = create<PRXSectionHeaderView>();
    rt::send(header.get(), PRXPreferencesSection::sel_setHeaderText, text(headerText));
    rt::send(header.get(), PRXPreferencesSection::sel_setSubtitleText, text(headerSubtitle));
    // The header container goes in first, above every group.
    rt::send(sections, PRXSectionViewController::sel_insertSectionContainer, static_cast<UIView*>(header.get()));

    // Asked once, then used to skip each row marked for 13.0 and later.
    bool fromOS13 = NSProcessInfo::processInfo()->isOperatingSystemAtLeastVersion({ 13, 0, 0 });
    for (const Group& rows : groups()) {
        // Each group gets its own container, inserted after its rows even if every row was
        // skipped.
        auto group = create<PRXSectionContainerView>();
        for (const Row& row : rows) {
            if (row.requiresOS13 && !fromOS13)
                continue;
            switch (row.kind) {
            case RowKind::Switch:
                insert(group.get(), makeSwitch(row));
                break;
            case RowKind::Slider:
                insert(group.get(), makeSlider(row));
                break;
            // A selection row becomes two sections in order: a title whose button label is bold at
            // 18 points, then the segmented control.
            case RowKind::Selection: {
                auto title = makeTitle(row);
                UIButton* button = rt::send(title.get(), PRXPageLinkView::sel_button);
                rt::send(rt::send(button, UIButton::sel_titleLabel), UILabel::sel_setFont, UIFont::boldSystemFontOfSize(selectionTitleFontSize).get());
                insert(group.get(), title);
                insert(group.get(), makeSelection(row));
                break;
            }
            case RowKind::GroupTitle:
                insert(group.get(), makeTitle(row));
                break;
            case RowKind::Link:
                insert(group.get(), makeLink(row, this));
                break;
            case RowKind::Color:
                insert(group.get(), makeColor(row));
                break;
            case RowKind::Text:
                insert(group.get(), makeText(row));
                break;
            }
        }
        rt::send(sections, PRXSectionViewController::sel_insertSectionContainer, static_cast<UIView*>(group.get()));
    }

    // From here on, the keyboard's will-show and will-hide notifications call the two handlers
    // below.
    auto* center = NSNotificationCenter::defaultCenter();
    center->addObserver(this, sel_keyboardWillAppear, std::string(UIKeyboardWillShowNotification));
    center->addObserver(this, sel_keyboardWillDisappear, std::string(UIKeyboardWillHideNotification));
    return this;
}

// Loads the Root specifier list once, with this controller as target, and hands back the cached
// list on later calls.
Array TavrinRootListController::specifiers()
{
    if (!m_specifiers)
        m_specifiers = rt::send(this, PSListController::sel_loadSpecifiersFromPlistName_target, std::string("Root"), static_cast<rt::Object*>(this));
    return *m_specifiers;
}

void TavrinRootListController::respring()
{
    // Posts the restart notification; nothing else changes in the pane.
    platform::notify::post(TavrinNotification::respring);
}

// Pushes the app picker, set to the blacklist's identifier and key, onto this controller's
// navigation stack with animation, and keeps the back button visible.
void TavrinRootListController::selectBlacklistApps()
{
    auto picker = rt::make<SparkAppListTableViewController>();
    rt::send(picker.get(), SparkAppListTableViewController::sel_initWithIdentifier_andKey,
        std::string(tavrin::blacklistIdentifier), std::string(tavrin::blacklistKey));
    UINavigationController* navigation = rt::send(this, UINavigationController::sel_navigationController);
    rt::send(navigation, UINavigationController::sel_pushViewController_animated, static_cast<UIViewController*>(picker.get()), true);
    rt::send(rt::send(this, UINavigationController::sel_navigationItem), UINavigationItem::sel_setHidesBackButton, false);
}

void TavrinRootListController::keyboardWillAppear()
{
    // Only the first will-show moves the pane. Another will-show while it is up leaves it where it
    // is, so it never ends up two shifts high.
    if (!keyboardShowing)
        rt::send(this, sel_setViewMovedUp, true);
    keyboardShowing = true;
}

// A will-hide that no will-show came before would move the pane down below
// its place, where it could only be brought back by another keyboard; the
// pane moves back only when it is up.
void TavrinRootListController::keyboardWillDisappear()
{
    if (keyboardShowing)
        rt::send(this, sel_setViewMovedUp, false);
    keyboardShowing = false;
}

// Shifts the root view by keyboardShift inside a UIView animation block of keyboardShiftDuration
// seconds.
void TavrinRootListController::setViewMovedUp(bool up)
{
    rt::Class* view = UIView::classObject();
    rt::send(view, UIView::sel_beginAnimations_context, std::optional<std::string>(), static_cast<void*>(nullptr));
    rt::send(view, UIView::sel_setAnimationDuration, keyboardShiftDuration);
    UIView* root = rt::send(this, UIViewController::sel_view);
    CGRect frame = rt::send(root, UIView::sel_frame);
    // Up subtracts 300 from the origin and down adds it back, so a frame at y = 0 goes to -300 and
    // returns to 0.
    frame.origin.y += up ? -keyboardShift : keyboardShift;
    rt::send(root, UIView::sel_setFrame, frame);
    rt::send(view, UIView::sel_commitAnimations);
}

// Reads the file-scope flag, so it answers for the module rather than for one controller.
bool TavrinRootListController::isKeyboardShowing()
{
    return keyboardShowing;
}
