#pragma once

// The device: its idiom (phone or pad) and the system version, which comes
// from the process information of Foundation.

#include "platform/runtime/NSObject.h"

#include <string>

enum UIUserInterfaceIdiom : long {
    UIUserInterfaceIdiomUnspecified = -1,
    UIUserInterfaceIdiomPhone = 0,
    UIUserInterfaceIdiomPad = 1,
};

class UIDevice : public NSObject {
    RT_DECLARE_CLASS(UIDevice)
public:
    static inline const rt::Sel<UIDevice*()> sel_currentDevice { "currentDevice" };
    static inline const rt::Sel<UIUserInterfaceIdiom()> sel_userInterfaceIdiom { "userInterfaceIdiom" };
    static inline const rt::Sel<std::string()> sel_systemVersion { "systemVersion" };
    static inline const rt::Sel<std::string()> sel_systemName { "systemName" };
    static inline const rt::Sel<std::string()> sel_model { "model" };

    static UIDevice* currentDevice();
    UIUserInterfaceIdiom userInterfaceIdiom() const;
    // "13.0", "12.4", "14.2.1": major.minor, and the patch when it is not 0.
    std::string systemVersion() const;
    std::string systemName() const { return "iOS"; }
    // "iPhone" or "iPad", after the idiom.
    std::string model() const;

    UIDevice() = default;
    ~UIDevice() override;
};

namespace platform {

// 0 phone, 1 pad.
void setUserInterfaceIdiom(int idiom);

}
