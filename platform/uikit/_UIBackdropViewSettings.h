#pragma once

// Settings of a backdrop: a style (2030 dark, 2020 light; other styles draw
// dark), the graphics quality it was asked for, and the blur radius.

#include "platform/runtime/NSObject.h"

class _UIBackdropViewSettings : public NSObject {
    RT_DECLARE_CLASS(_UIBackdropViewSettings)
public:
    static inline const rt::Sel<rt::Ref<_UIBackdropViewSettings>(long, long)> sel_settingsForStyle_graphicsQuality { "settingsForStyle:graphicsQuality:" };
    static inline const rt::Sel<rt::Ref<_UIBackdropViewSettings>(long)> sel_settingsForStyle { "settingsForStyle:" };
    static inline const rt::Sel<long()> sel_style { "style" };
    static inline const rt::Sel<long()> sel_graphicsQuality { "graphicsQuality" };
    static inline const rt::Sel<double()> sel_blurRadius { "blurRadius" };
    static inline const rt::Sel<void(double)> sel_setBlurRadius { "setBlurRadius:" };

    static constexpr long styleDark = 2030;
    static constexpr long styleLight = 2020;

    // A fresh settings object each time, as the platform gives.
    static rt::Ref<_UIBackdropViewSettings> settingsForStyle(long style, long graphicsQuality);
    static rt::Ref<_UIBackdropViewSettings> settingsForStyle(long style);

    long style() const { return m_style; }
    long graphicsQuality() const { return m_graphicsQuality; }
    double blurRadius() const { return m_blurRadius; }
    // Negative and non-finite radii read as 0.
    void setBlurRadius(double);
    rt::Ref<_UIBackdropViewSettings> copy() const;

    _UIBackdropViewSettings() = default;
    ~_UIBackdropViewSettings() override;

private:
    long m_style { styleDark };
    long m_graphicsQuality { 100 };
    double m_blurRadius { 20 };
};
