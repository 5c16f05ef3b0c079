#pragma once

// A system sheet that another service shows over everything (the sharing
// sheet, the screenshot editor, ...), named by the service's bundle
// identifier. SpringBoard presents it in the overlay window and sends it the
// appearance calls through the runtime; `dismiss` takes it away again, also
// while it is still appearing.

#include "platform/uikit/UIViewController.h"

#include <string>

class SBRemoteTransientOverlayHostViewController : public UIViewController {
    RT_DECLARE_CLASS(SBRemoteTransientOverlayHostViewController)
public:
    static inline const rt::Sel<std::string()> sel_serviceBundleIdentifier { "serviceBundleIdentifier" };
    static inline const rt::Sel<void()> sel_dismiss { "dismiss" };

    static inline constexpr const char* sharingService = "com.apple.SharingViewService";
    static inline constexpr const char* screenshotService = "com.apple.ScreenshotServicesService";

    static rt::Ref<SBRemoteTransientOverlayHostViewController> overlayForService(std::string serviceBundleIdentifier);

    std::string serviceBundleIdentifier() const { return m_serviceBundleIdentifier; }
    void dismiss();
    void loadView();

    SBRemoteTransientOverlayHostViewController() = default;
    ~SBRemoteTransientOverlayHostViewController() override;

private:
    std::string m_serviceBundleIdentifier;
};
