#pragma once

// The notification pill: the source application's icon and one line of text
// for each banner the host captures, for "notificationDuration" seconds after
// the latest. A tap opens the application or expands the captured banner,
// as "tapToOpen" says; it never chooses this pill. Main thread only.

#include "framework/TavrinContentModule.h"
#include "framework/TavrinPillContainer.h"
#include "framework/TavrinPillDefaults.h"

#include <optional>
#include <string>

class NSNotification;
class UIImageView;
class UILabel;

class TavrinNotificationModuleViewController : public TavrinContentModule {
    RT_DECLARE_CLASS(TavrinNotificationModuleViewController)
public:
    static inline const rt::Sel<void(NSNotification*)> sel_presentNotificationWithInfo { "presentNotificationWithInfo:" };
    static inline const rt::Sel<void()> sel_resignNotification { "resignNotification" };

    TavrinNotificationModuleViewController();
    ~TavrinNotificationModuleViewController() override;

    RT_METHOD(NSObject::sel_init, init);
    RT_METHOD(UIViewController::sel_viewDidLoad, viewDidLoad);
    RT_METHOD(UIViewController::sel_viewWillLayoutSubviews, viewWillLayoutSubviews);
    RT_METHOD(sel_presentNotificationWithInfo, presentNotificationWithInfo);
    RT_METHOD(TavrinContentModule::sel_tapGestureFired, tapGestureFired);
    RT_METHOD(sel_resignNotification, resignNotification);
    RT_METHOD(TavrinContentModule::sel_setDarkModeEnabled, setDarkModeEnabled);
    RT_METHOD(TavrinContentModule::sel_userSelectable, userSelectable);
    TAVRIN_PILL_IGNORES_ACTIVATION("nothing in this pill asks whether it is the active one");
    TAVRIN_PILL_SHOWS_WHILE_LOCKED("the banners it shows were headed for the lock screen anyway");

private:
    rt::Ref<UIImageView> m_iconImageView;
    rt::Ref<UILabel> m_notificationLabel;
    std::optional<std::string> m_notificationIdentifier;
    std::optional<std::string> m_appIdentifier;
};
