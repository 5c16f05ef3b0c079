#pragma once

// Segmented controls: a row of titled segments of equal width, at most one
// selected. A tap that lifts over a segment selects it and sends
// value-changed (a momentary control sends it without keeping the
// selection); choosing the selected segment again sends nothing. Setting the
// selection from code sends nothing either.

#include "platform/uikit/UIControl.h"

#include <optional>
#include <string>
#include <vector>

inline constexpr long UISegmentedControlNoSegment = -1;

class UISegmentedControl : public UIControl {
    RT_DECLARE_CLASS(UISegmentedControl)
public:
    static inline const rt::Sel<rt::Object*(std::vector<std::string>)> sel_initWithItems { "initWithItems:" };
    static inline const rt::Sel<unsigned long()> sel_numberOfSegments { "numberOfSegments" };
    static inline const rt::Sel<long()> sel_selectedSegmentIndex { "selectedSegmentIndex" };
    static inline const rt::Sel<void(long)> sel_setSelectedSegmentIndex { "setSelectedSegmentIndex:" };
    static inline const rt::Sel<std::optional<std::string>(unsigned long)> sel_titleForSegmentAtIndex { "titleForSegmentAtIndex:" };
    static inline const rt::Sel<void(std::optional<std::string>, unsigned long)> sel_setTitle_forSegmentAtIndex { "setTitle:forSegmentAtIndex:" };
    static inline const rt::Sel<void(std::optional<std::string>, unsigned long, bool)> sel_insertSegmentWithTitle_atIndex_animated { "insertSegmentWithTitle:atIndex:animated:" };
    static inline const rt::Sel<void(unsigned long, bool)> sel_removeSegmentAtIndex_animated { "removeSegmentAtIndex:animated:" };
    static inline const rt::Sel<void()> sel_removeAllSegments { "removeAllSegments" };
    static inline const rt::Sel<void(bool, unsigned long)> sel_setEnabled_forSegmentAtIndex { "setEnabled:forSegmentAtIndex:" };
    static inline const rt::Sel<bool(unsigned long)> sel_isEnabledForSegmentAtIndex { "isEnabledForSegmentAtIndex:" };
    static inline const rt::Sel<bool()> sel_isMomentary { "isMomentary" };
    static inline const rt::Sel<void(bool)> sel_setMomentary { "setMomentary:" };
    static inline const rt::Sel<UIColor*()> sel_selectedSegmentTintColor { "selectedSegmentTintColor" };
    static inline const rt::Sel<void(UIColor*)> sel_setSelectedSegmentTintColor { "setSelectedSegmentTintColor:" };

    static constexpr double defaultHeight = 32;

    // A control with one segment per item, nothing selected, sized to fit
    // its titles.
    static rt::Ref<UISegmentedControl> initWithItems(const std::vector<std::string>& items);

    unsigned long numberOfSegments() const { return m_segments.size(); }
    long selectedSegmentIndex() const { return m_selectedIndex; }
    // -1 clears the selection; an index past the segments is ignored.
    void setSelectedSegmentIndex(long index);
    std::optional<std::string> titleForSegmentAtIndex(unsigned long index) const;
    void setTitle(std::optional<std::string> title, unsigned long index);
    // Indexes past the end append.
    void insertSegmentWithTitle(std::optional<std::string> title, unsigned long index, bool animated);
    void removeSegmentAtIndex(unsigned long index, bool animated);
    void removeAllSegments();
    void setEnabledForSegment(bool enabled, unsigned long index);
    bool isEnabledForSegmentAtIndex(unsigned long index) const;
    bool isMomentary() const { return m_momentary; }
    void setMomentary(bool momentary) { m_momentary = momentary; }
    UIColor* selectedSegmentTintColor() const { return m_selectedTint.get(); }
    void setSelectedSegmentTintColor(UIColor*);

    // The segment under a point in the control's space, or -1.
    long segmentIndexAtPoint(CGPoint) const;
    CGRect rectForSegment(unsigned long index) const;

    CGSize sizeThatFits(CGSize) const;

    UISegmentedControl();
    ~UISegmentedControl() override;

protected:
    bool beginTracking(UITouch*, UIEvent*) override;
    void endTracking(UITouch*, UIEvent*) override;
    void fillRenderNode(render::Node&) const override;

private:
    struct Segment {
        std::string title;
        bool enabled { true };
    };
    rt::Object* setUpWithItems(std::vector<std::string> items);

    std::vector<Segment> m_segments;
    long m_selectedIndex { UISegmentedControlNoSegment };
    bool m_momentary { false };
    rt::Ref<UIColor> m_selectedTint;
};
