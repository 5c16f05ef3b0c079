#pragma once

// One stock item of a status bar: the time, the cellular signal, the wifi
// signal or the battery, drawn from plain views in the item's colour. Both
// status-bar generations use it; their foreground views place the items with
// placeStatusBarItems() at every layout pass.
//
// The level items show a level: the battery its percent (the fill's width),
// the signal and wifi their bars (the bars above the level dimmed). The
// signal item also shows the carrier's name left of its bars when it has one.

#include "platform/uikit/UIView.h"

#include <optional>
#include <string>

class UIImageView;
class UILabel;

class UIStatusBarItemView : public UIView {
    RT_DECLARE_CLASS(UIStatusBarItemView)
public:
    enum class Kind { Time, Signal, Wifi, Battery };

    static rt::Ref<UIStatusBarItemView> itemWithKind(Kind);

    Kind kind() const { return m_kind; }
    // "time", "signal", "wifi", "battery".
    const char* name() const;
    // The item's size in points.
    CGSize itemSize() const;

    void setItemColor(UIColor*);
    // The time item's text.
    void setTimeText(std::string);
    std::string timeText() const;
    // The battery item's charging bolt.
    void setShowsCharging(bool);
    bool showsCharging() const;

    // The words the item shows (the time, the carrier), or nullopt for a glyph.
    std::optional<std::string> text() const;
    // A level item's level (battery 0-100, signal 0-4, wifi 0-3), kept
    // within its range; nullopt for the time.
    std::optional<int> level() const;
    void setLevel(int);
    // The carrier's name beside the signal bars; empty shows none.
    void setCarrierText(std::string);

    UIStatusBarItemView() = default;
    ~UIStatusBarItemView() override;

private:
    void build();
    void showLevel();
    int maximumLevel() const;

    Kind m_kind { Kind::Time };
    int m_level { 0 };
    rt::Ref<UIColor> m_color;
    rt::Ref<UILabel> m_label;
    rt::Ref<UIView> m_bolt;
    rt::Ref<UIImageView> m_glyph;
    std::vector<rt::Ref<UIView>> m_filled;
    std::vector<rt::Ref<UIView>> m_outlined;
};

namespace platform {

// The status bar's height on this screen: 44 points on tall phones, 20 on
// others, 24 on a pad.
double statusBarHeight();

// Where an item of that kind sits in a foreground view of these bounds.
CGRect statusBarItemFrame(UIStatusBarItemView::Kind, CGRect bounds);

// Places the item subviews of a foreground view: the time at the left, then
// signal, wifi and battery at the right, as on a phone with a sensor housing.
void placeStatusBarItems(UIView* foregroundView);

// The device's time as the status bar shows it ("9:05").
std::string statusBarTimeText();

}
