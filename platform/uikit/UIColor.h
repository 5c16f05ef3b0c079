#pragma once

// Colours. A colour remembers the space it was made in: white (a grey level)
// or RGB. Two colours are equal only when both space and components match, so
// whiteColor equals colorWithWhite:1 alpha:1 but not colorWithRed:1 green:1
// blue:1 alpha:1 — the comparison the product relies on. Components are kept
// as given (clamped to 0...1, non-finite read as 0). Immutable.

#include "platform/runtime/NSObject.h"
#include "platform/uikit/Forward.h"

class UIColor : public NSObject {
    RT_DECLARE_CLASS(UIColor)
public:
    enum class Space { White, RGB };

    static inline const rt::Sel<rt::Ref<UIColor>(double, double, double, double)> sel_colorWithRed_green_blue_alpha { "colorWithRed:green:blue:alpha:" };
    static inline const rt::Sel<rt::Ref<UIColor>(double, double)> sel_colorWithWhite_alpha { "colorWithWhite:alpha:" };
    static inline const rt::Sel<UIColor*()> sel_whiteColor { "whiteColor" };
    static inline const rt::Sel<UIColor*()> sel_blackColor { "blackColor" };
    static inline const rt::Sel<UIColor*()> sel_clearColor { "clearColor" };
    static inline const rt::Sel<rt::Ref<UIColor>(double)> sel_colorWithAlphaComponent { "colorWithAlphaComponent:" };
    static inline const rt::Sel<bool(double*, double*, double*, double*)> sel_getRed_green_blue_alpha { "getRed:green:blue:alpha:" };
    static inline const rt::Sel<bool(double*, double*)> sel_getWhite_alpha { "getWhite:alpha:" };

    static rt::Ref<UIColor> colorWithRed(double red, double green, double blue, double alpha);
    static rt::Ref<UIColor> colorWithWhite(double white, double alpha);

    // Shared instances; the grey ones (white, black, clear, the greys) are in the white space.
    static UIColor* whiteColor();
    static UIColor* blackColor();
    static UIColor* clearColor();
    static UIColor* grayColor();
    static UIColor* lightGrayColor();
    static UIColor* darkGrayColor();
    static UIColor* redColor();
    static UIColor* greenColor();
    static UIColor* blueColor();
    static UIColor* yellowColor();
    static UIColor* orangeColor();
    static UIColor* cyanColor();
    static UIColor* magentaColor();
    static UIColor* purpleColor();
    static UIColor* brownColor();
    static UIColor* systemBlueColor();
    static UIColor* systemRedColor();
    static UIColor* systemGreenColor();
    static UIColor* systemOrangeColor();
    static UIColor* systemYellowColor();
    static UIColor* systemGrayColor();
    static UIColor* labelColor();

    rt::Ref<UIColor> colorWithAlphaComponent(double alpha) const;

    // RGB components of the colour in either space; always succeeds.
    bool getRed(double* red, double* green, double* blue, double* alpha) const;
    // Succeeds only for a colour of the white space.
    bool getWhite(double* white, double* alpha) const;

    Space space() const { return m_space; }
    double alphaComponent() const { return m_alpha; }
    bool isEqual(rt::Object* other) const;
    std::string description() const;

    render::Color toRender() const;

    UIColor() = default;
    ~UIColor() override;

private:
    Space m_space { Space::White };
    // White space: m_red holds the grey level.
    double m_red { 0 };
    double m_green { 0 };
    double m_blue { 0 };
    double m_alpha { 0 };
};

// Equality as the platform compares colours; null equals only null.
bool colorsEqual(const UIColor*, const UIColor*);
