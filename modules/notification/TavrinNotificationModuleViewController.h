#pragma once

// The notification pill: the source application's icon and one line of text
// for each banner the host captures, for "notificationDuration" seconds after
// the latest. A tap opens the application or expands the captured banner,
// as "tapToOpen" says; it never chooses this pill. Main thread only.

#include "framework/TavrinContentModule.h"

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

    rt::Object* init();
    void viewDidLoad();
    void viewWillLayoutSubviews();
    void presentNotificationWithInfo(NSNotification*);
    void tapGestureFired();
    void resignNotification();
    void setDarkModeEnabled(bool enabled);
    bool userSelectable() const { return false; }
    void didBecomeActive() { }
    void didResignActive() { }
    void viewWillAppear(bool) { }
    bool canShowWhileLocked() const { return true; }

private:
    rt::Ref<UIImageView> m_iconImageView;
    rt::Ref<UILabel> m_notificationLabel;
    std::optional<std::string> m_notificationIdentifier;
    std::optional<std::string> m_appIdentifier;
};
