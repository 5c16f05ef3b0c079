// Notification banners: the first layout pass of a banner's short-look view
// hands what it shows to the notification pill ("TavrinNotificationBanner"),
// hides the system banner when the user asked for it, and lets the pill ask
// this banner to expand later. Short-look views outside a banner (the
// notification list) are left alone. Installed in every process.

#include "HookTable.h"

#include "framework/TavrinNotifications.h"
#include "framework/TavrinSettings.h"
#include "platform/foundation/KeyValueCoding.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/NSString.h"
#include "platform/foundation/ProcessInfo.h"
#include "platform/services/banners/NotificationViews.h"
#include "platform/uikit/UIImage.h"

namespace {

// The flag marks a short-look view already handed to the pill, because layoutSubviews runs many
// times for the same view.
const rt::Sel<bool()> sel_tavrinPresented { "tavrinPresented" };
const rt::Sel<void(bool)> sel_setTavrinPresented { "setTavrinPresented:" };
const rt::Sel<void()> sel_expandNotificationForTavrin { "expandNotificationForTavrin" };

// Superview steps from the short-look view to where a banner's transition view and banner window
// sit; the transition-level ancestor is the view that gets hidden and later shown again.
constexpr int transitionViewLevel = 4;
constexpr int bannerWindowLevel = 7;

// Values of the notifContent setting, choosing which text is sent to the pill under "appName".
enum NotificationContent { AppName = 0, Title = 1, Message = 2 };

// Stops at a null superview and returns null, so a view with too few ancestors gives null, which
// no class check matches.
UIView* ancestor(UIView* view, int levels)
{
    for (int level = 0; level < levels && view; ++level)
        view = rt::send(view, UIView::sel_superview);
    return view;
}

// False when no class of that name is loaded in this process, so an absent class counts as no
// match.
bool isKindOfClassNamed(rt::Object* object, const char* className)
{
    rt::Class* cls = rt::getClass(className);
    return cls && rt::isKindOf(object, cls);
}

// Reads a field of the controller's "_notificationRequest" by key-value coding; a value that is
// not a string, or is null, gives nullopt.
std::optional<std::string> requestField(UIView* view, const char* key)
{
    UIViewController* controller = rt::send(view, UIView::sel__viewControllerForAncestor);
    rt::Ref<rt::Object> request = rt::send(controller, sel_valueForKey, std::string("_notificationRequest"));
    rt::Ref<rt::Object> value = rt::send(request.get(), sel_valueForKey, std::string(key));
    if (auto* string = rt::cast<NSString>(value.get()))
        return string->string();
    return std::nullopt;
}

// Title gives primaryText and Message gives secondaryText, each falling back to the title when
// absent; AppName and any other value give the title. For example, content 2 on a banner with no
// secondary text sends the title.
std::optional<std::string> chosenText(UIView* view, int content)
{
    std::optional<std::string> title = rt::send(view, NCNotificationShortLookView::sel_title);
    std::optional<std::string> text;
    if (content == Message)
        text = rt::send(view, NCNotificationShortLookView::sel_secondaryText);
    else if (content == Title)
        text = rt::send(view, NCNotificationShortLookView::sel_primaryText);
    else
        return title;
    return text ? text : title;
}

void capture(UIView* view)
{
    // One hand-over per view, however often it lays out.
    if (rt::send(view, sel_tavrinPresented))
        return;
    UIView* fourth = ancestor(view, transitionViewLevel);
    // Either ancestor check is enough. A view that fails both is not flagged, so every later
    // layout pass checks it again.
    bool banner = isKindOfClassNamed(fourth, "UITransitionView") || isKindOfClassNamed(ancestor(view, bannerWindowLevel), "SBBannerWindow");
    if (!banner)
        return;
    // Flagged before the icon check, so a banner without an icon is not reconsidered either.
    rt::send(view, sel_setTavrinPresented, true);

    // One read of the settings file serves both keys. A false setting explicitly unhides the
    // transition view.
    Dictionary settings = tavrin::readSettingsDictionary();
    int content = tavrin::settingFrom(settings, tavrin::key::notifContent).intValue();
    bool hideStockBanner = tavrin::settingFrom(settings, tavrin::key::hideStockBanner).boolValue();
    rt::send(fourth, UIView::sel_setHidden, hideStockBanner);

    std::vector<rt::Ref<UIImage>> icons = rt::send(view, NCNotificationShortLookView::sel_icons);
    // Without a usable first icon nothing is posted and no observer is added, although the system
    // banner may already be hidden.
    if (icons.empty() || !icons.front())
        return;

    Dictionary userInfo;
    userInfo["iconImage"] = Value(icons.front());
    if (auto text = chosenText(view, content))
        userInfo["appName"] = Value(*text);
    if (auto section = requestField(view, "_sectionIdentifier"))
        userInfo["appIdentifier"] = Value(*section);
    std::optional<std::string> identifier = requestField(view, "_notificationIdentifier");
    if (identifier)
        userInfo["notificationIdentifier"] = Value(*identifier);
    NSNotificationCenter::defaultCenter()->postNotificationName(TavrinNotification::notificationBanner, nullptr, std::move(userInfo));

    // Without an identifier there is no name for the pill to ask by.
    if (identifier)
        NSNotificationCenter::defaultCenter()->addObserver(view, sel_expandNotificationForTavrin, std::string(TavrinNotification::notificationBanner) + *identifier, nullptr);
}

// Unhides the transition ancestor that capture may have hidden, then opens the long look. From
// 14.0 on, the scroll variant is used with animation; earlier systems use the older selector
// without animation. Both get an empty completion.
void expand(UIView* view)
{
    rt::send(ancestor(view, transitionViewLevel), UIView::sel_setHidden, false);
    UIViewController* controller = rt::send(view, UIView::sel__viewControllerForAncestor);
    if (NSProcessInfo::processInfo()->isOperatingSystemAtLeastVersion({ 14, 0, 0 }))
        rt::send(controller, NCNotificationShortLookViewController::sel__presentLongLookForScrollAnimated_completion, true, std::function<void()>());
    else
        rt::send(controller, NCNotificationShortLookViewController::sel__presentLongLookAnimated_completion, false, std::function<void()>());
}

}

// The original runs first, so that the view's text and icons are set before capture reads them.
TAVRIN_HOOK(Notification, "NCNotificationShortLookView", "layoutSubviews",
    [](const tavrin::Original<void()>& original, UIView* self) {
        original(self);
        capture(self);
    });

// Sent by the observer that capture registers under the notificationBanner name followed by the
// notification identifier.
TAVRIN_ADD_METHOD(Notification, "NCNotificationShortLookView", "expandNotificationForTavrin", [](UIView* self) { expand(self); });

// Backs the once-per-view check in capture.
TAVRIN_ADD_PROPERTY(Notification, "NCNotificationShortLookView", "tavrinPresented", bool);
