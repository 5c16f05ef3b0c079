#pragma once

// The classes of a notification's presentation.
//
// A notification request carries the identifiers of its source application
// (its section) and of the notification. Its compact presentation is an
// NCNotificationShortLookView (the application's icons, the application's
// name as title, the notification's title and message as primary and
// secondary text), the view of an NCNotificationShortLookViewController; the
// controller can present the full notification (the long look). Private
// fields are read with valueForKey:. Main thread only.

#include "platform/uikit/UIImage.h"
#include "platform/uikit/UIViewController.h"
#include "platform/uikit/UIWindow.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

class UIImageView;
class UILabel;

class NCNotificationRequest : public NSObject {
    RT_DECLARE_CLASS(NCNotificationRequest)
public:
    // Answers "_sectionIdentifier" and "_notificationIdentifier" (NSString),
    // nil when not set.
    rt::Ref<rt::Object> valueForKey(std::string key) const;

    std::optional<std::string> sectionIdentifier;
    std::optional<std::string> notificationIdentifier;
};

class NCNotificationShortLookView : public UIView {
    RT_DECLARE_CLASS(NCNotificationShortLookView)
public:
    static inline const rt::Sel<std::vector<rt::Ref<UIImage>>()> sel_icons { "icons" };
    static inline const rt::Sel<std::optional<std::string>()> sel_title { "title" };
    static inline const rt::Sel<std::optional<std::string>()> sel_primaryText { "primaryText" };
    static inline const rt::Sel<std::optional<std::string>()> sel_secondaryText { "secondaryText" };

    NCNotificationShortLookView();
    ~NCNotificationShortLookView() override;

    const std::vector<rt::Ref<UIImage>>& icons() const { return m_icons; }
    const std::optional<std::string>& title() const { return m_title; }
    const std::optional<std::string>& primaryText() const { return m_primaryText; }
    const std::optional<std::string>& secondaryText() const { return m_secondaryText; }
    void setContent(std::vector<rt::Ref<UIImage>> icons, std::optional<std::string> title, std::optional<std::string> primaryText, std::optional<std::string> secondaryText);
    void layoutSubviews();

private:
    std::vector<rt::Ref<UIImage>> m_icons;
    std::optional<std::string> m_title;
    std::optional<std::string> m_primaryText;
    std::optional<std::string> m_secondaryText;
    rt::Ref<UIImageView> m_iconView;
    rt::Ref<UILabel> m_titleLabel;
    rt::Ref<UILabel> m_primaryLabel;
    rt::Ref<UILabel> m_secondaryLabel;
};

class NCNotificationShortLookViewController : public UIViewController {
    RT_DECLARE_CLASS(NCNotificationShortLookViewController)
public:
    // From iOS 14.0.
    static inline const rt::Sel<void(bool, std::function<void()>)> sel__presentLongLookForScrollAnimated_completion { "_presentLongLookForScrollAnimated:completion:" };
    // Below iOS 14.0.
    static inline const rt::Sel<void(bool, std::function<void()>)> sel__presentLongLookAnimated_completion { "_presentLongLookAnimated:completion:" };

    // Answers "_notificationRequest".
    rt::Ref<rt::Object> valueForKey(std::string key) const;
    void presentLongLook(bool animated, std::function<void()> completion);

    rt::Ref<NCNotificationRequest> request;
    bool longLookPresented { false };
    bool longLookAnimated { false };
    // Told when the long look is presented.
    std::function<void()> onLongLook;
};

class UITransitionView : public UIView {
    RT_DECLARE_CLASS(UITransitionView)
};

// The banner's window covers the top of the screen, but only the banner
// itself takes touches: elsewhere (and while the banner is hidden) touches
// fall through to the windows below, the pill's among them.
class SBBannerWindow : public UIWindow {
    RT_DECLARE_CLASS(SBBannerWindow)
public:
    UIView* hitTest(CGPoint point, UIEvent* event);
};
