#pragma once

// Labels. Text is drawn and measured by the renderer with the label's font;
// sizeThatFits: and sizeToFit measure through it, so a label sized to fit
// draws exactly into its bounds. A marquee label whose text is wider than its
// bounds scrolls the text left at a constant speed on the run loop's clock
// while marqueeRunning is on, repeating after a gap. Setting the text or font
// does not cause a layout pass (the label has no constraints to update).

#include "platform/uikit/UIView.h"

#include <string>

enum NSTextAlignment : long {
    NSTextAlignmentLeft = 0,
    NSTextAlignmentCenter = 1,
    NSTextAlignmentRight = 2,
};

class UILabel : public UIView {
    RT_DECLARE_CLASS(UILabel)
public:
    static inline const rt::Sel<std::string()> sel_text { "text" };
    static inline const rt::Sel<void(std::string)> sel_setText { "setText:" };
    static inline const rt::Sel<rt::Ref<UIColor>()> sel_textColor { "textColor" };
    static inline const rt::Sel<void(UIColor*)> sel_setTextColor { "setTextColor:" };
    static inline const rt::Sel<UIFont*()> sel_font { "font" };
    static inline const rt::Sel<void(UIFont*)> sel_setFont { "setFont:" };
    static inline const rt::Sel<NSTextAlignment()> sel_textAlignment { "textAlignment" };
    static inline const rt::Sel<void(NSTextAlignment)> sel_setTextAlignment { "setTextAlignment:" };
    static inline const rt::Sel<long()> sel_numberOfLines { "numberOfLines" };
    static inline const rt::Sel<void(long)> sel_setNumberOfLines { "setNumberOfLines:" };
    static inline const rt::Sel<bool()> sel_adjustsFontSizeToFitWidth { "adjustsFontSizeToFitWidth" };
    static inline const rt::Sel<void(bool)> sel_setAdjustsFontSizeToFitWidth { "setAdjustsFontSizeToFitWidth:" };
    static inline const rt::Sel<double()> sel_minimumScaleFactor { "minimumScaleFactor" };
    static inline const rt::Sel<void(double)> sel_setMinimumScaleFactor { "setMinimumScaleFactor:" };
    static inline const rt::Sel<bool()> sel_marqueeEnabled { "marqueeEnabled" };
    static inline const rt::Sel<void(bool)> sel_setMarqueeEnabled { "setMarqueeEnabled:" };
    static inline const rt::Sel<bool()> sel_marqueeRunning { "marqueeRunning" };
    static inline const rt::Sel<void(bool)> sel_setMarqueeRunning { "setMarqueeRunning:" };

    // Scrolling speed of a running marquee, in points per second.
    static constexpr double marqueeSpeed = 30.0;

    const std::string& text() const { return m_text; }
    void setText(std::string);
    // Black unless set; setting null restores black.
    rt::Ref<UIColor> textColor() const;
    void setTextColor(UIColor*);
    // The system font of 17 points unless set; setting null restores it.
    UIFont* font() const;
    void setFont(UIFont*);
    NSTextAlignment textAlignment() const { return m_textAlignment; }
    // 0 left, 1 centre, 2 right; other values read as left.
    void setTextAlignment(NSTextAlignment);
    long numberOfLines() const { return m_numberOfLines; }
    // 0 means as many lines as needed; negative values read as 0.
    void setNumberOfLines(long);
    bool adjustsFontSizeToFitWidth() const { return m_adjustsFontSizeToFitWidth; }
    void setAdjustsFontSizeToFitWidth(bool adjusts) { m_adjustsFontSizeToFitWidth = adjusts; }
    double minimumScaleFactor() const { return m_minimumScaleFactor; }
    void setMinimumScaleFactor(double);
    bool marqueeEnabled() const { return m_marqueeEnabled; }
    void setMarqueeEnabled(bool);
    bool marqueeRunning() const { return m_marqueeRunning; }
    void setMarqueeRunning(bool);

    // The size of the text: one line unless numberOfLines allows more, then
    // wrapped to the given width. Empty text fits in (0, 0).
    CGSize sizeThatFits(CGSize) const;
    // The left shift of a running marquee at the current time, 0 otherwise.
    double marqueeOffset() const;

    UILabel() = default;
    ~UILabel() override;

protected:
    void fillRenderNode(render::Node&) const override;

private:
    bool isMarqueeScrolling() const { return m_marqueeEnabled && m_marqueeRunning; }
    void marqueeChanged(bool wasScrolling);
    // A scrolling marquee keeps the screen animating only while its label is
    // in a window: one left running in a view off screen costs nothing.
    void updateMarqueeCount();
    void didMoveToWindow();
    double textWidth() const;

    std::string m_text;
    rt::Ref<UIColor> m_textColor;
    rt::Ref<UIFont> m_font;
    NSTextAlignment m_textAlignment { NSTextAlignmentLeft };
    long m_numberOfLines { 1 };
    bool m_adjustsFontSizeToFitWidth { false };
    double m_minimumScaleFactor { 0 };
    bool m_marqueeEnabled { false };
    bool m_marqueeRunning { false };
    double m_marqueeStart { 0 };
    bool m_marqueeCounted { false };
    // The single-line width of m_text in m_font, measured when first needed.
    mutable double m_measuredWidth { -1 };
};
