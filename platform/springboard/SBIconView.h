#pragma once

// An application's icon on the home screen. A tap on it opens the
// application, as SpringBoard's launch does; while the icons are being
// edited a tap opens nothing.

#include "platform/uikit/UIView.h"

#include <optional>
#include <string>

class SBIconView : public UIView {
    RT_DECLARE_CLASS(SBIconView)
public:
    static inline const rt::Sel<void()> sel__handleTap { "_handleTap" };

    static rt::Ref<SBIconView> iconViewForApplication(std::string bundleIdentifier, CGRect frame);
    const std::string& applicationBundleIdentifier() const { return m_bundleIdentifier; }
    void handleTap();

    SBIconView() = default;
    ~SBIconView() override;

private:
    std::string m_bundleIdentifier;
};

namespace platform {

// The centre of that application's icon on the screen, when the icon is on
// the home screen in view and a touch there would reach it.
std::optional<CGPoint> visibleIconCentre(const std::string& bundleIdentifier);

}
