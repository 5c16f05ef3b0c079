#include "platform/springboard/SBHomeScreenViewController.h"

#include "platform/uikit/CALayer.h"
#include "platform/uikit/UIColor.h"
#include "platform/uikit/UIDevice.h"
#include "platform/uikit/UIFont.h"
#include "platform/uikit/UILabel.h"
#include "platform/uikit/UIScreen.h"
#include "platform/uikit/UIView.h"

#include <algorithm>
#include <array>
#include <cmath>

RT_DEFINE_CLASS(SBHomeScreenViewController, UIViewController)
{
    rt::addMethod(cls, sel_loadView, &SBHomeScreenViewController::loadView);
}

SBHomeScreenViewController::~SBHomeScreenViewController() = default;

namespace {

struct Icon {
    const char* name;
    double r, g, b;
};

constexpr std::array<Icon, 24> s_icons { {
    { "FaceTime", 0.20, 0.78, 0.35 }, { "Calendar", 0.98, 0.98, 0.98 }, { "Photos", 0.98, 0.80, 0.20 }, { "Camera", 0.55, 0.55, 0.58 },
    { "Mail", 0.10, 0.55, 0.98 }, { "Clock", 0.08, 0.08, 0.08 }, { "Maps", 0.45, 0.80, 0.45 }, { "Weather", 0.25, 0.60, 0.95 },
    { "Reminders", 0.95, 0.95, 0.95 }, { "Notes", 0.99, 0.85, 0.30 }, { "Stocks", 0.10, 0.10, 0.12 }, { "Books", 0.98, 0.55, 0.10 },
    { "App Store", 0.10, 0.60, 0.98 }, { "Podcasts", 0.60, 0.30, 0.90 }, { "TV", 0.12, 0.12, 0.14 }, { "Health", 0.98, 0.98, 0.98 },
    { "Home", 0.98, 0.60, 0.15 }, { "Wallet", 0.10, 0.10, 0.10 }, { "Settings", 0.55, 0.56, 0.60 }, { "Files", 0.20, 0.55, 0.95 },
    { "Phone", 0.25, 0.82, 0.35 }, { "Safari", 0.15, 0.55, 0.98 }, { "Messages", 0.28, 0.85, 0.38 }, { "Music", 0.98, 0.25, 0.35 },
} };

rt::Ref<UIView> makeView(CGRect frame, UIColor* colour)
{
    auto view = create<UIView>();
    view->setFrame(frame);
    view->setBackgroundColor(colour);
    return view;
}

void addIcon(UIView* parent, const Icon& icon, CGRect frame, bool withLabel)
{
    auto tile = makeView(frame, UIColor::colorWithRed(icon.r, icon.g, icon.b, 1).get());
    tile->layer()->setCornerRadius(frame.size.width * 0.225);
    parent->addSubview(tile.get());
    if (!withLabel)
        return;
    auto label = create<UILabel>();
    label->setFrame(CGRect { { frame.origin.x - 12, frame.origin.y + frame.size.height + 4 }, { frame.size.width + 24, 14 } });
    label->setText(icon.name);
    label->setFont(UIFont::systemFontOfSize(11).get());
    label->setTextColor(UIColor::whiteColor());
    label->setTextAlignment(1);
    parent->addSubview(label.get());
}

}

void SBHomeScreenViewController::loadView()
{
    CGRect screen = UIScreen::mainScreen()->bounds();
    double width = screen.size.width;
    double height = screen.size.height;
    bool pad = UIDevice::currentDevice()->userInterfaceIdiom() == UIUserInterfaceIdiomPad;

    auto root = makeView(screen, UIColor::blackColor());

    // The wallpaper: a vertical gradient laid down as thin bands.
    constexpr int bands = 32;
    for (int i = 0; i < bands; ++i) {
        double t = i / double(bands - 1);
        auto colour = UIColor::colorWithRed(0.16 + 0.42 * t, 0.30 - 0.06 * t, 0.62 - 0.10 * t, 1);
        double top = std::floor(height * i / bands);
        double bottom = std::ceil(height * (i + 1) / bands);
        root->addSubview(makeView(CGRect { { 0, top }, { width, bottom - top } }, colour.get()).get());
    }

    // The dock, with the last four icons.
    int columns = pad ? 6 : 4;
    double iconSize = pad ? 74 : 60;
    double dockHeight = iconSize + 36;
    CGRect dockFrame { { 12, height - dockHeight - 12 }, { width - 24, dockHeight } };
    auto dock = makeView(dockFrame, UIColor::colorWithWhite(1, 0.25).get());
    dock->layer()->setCornerRadius(30);
    root->addSubview(dock.get());
    double dockGap = (dockFrame.size.width - 4 * iconSize) / 5;
    for (int i = 0; i < 4; ++i) {
        CGRect frame { { dockGap + i * (iconSize + dockGap), (dockHeight - iconSize) / 2 }, { iconSize, iconSize } };
        addIcon(dock.get(), s_icons[s_icons.size() - 4 + i], frame, false);
    }

    // The grid, as many rows as fit above the dock.
    double gap = (width - columns * iconSize) / (columns + 1);
    double rowHeight = iconSize + 30;
    double top = height >= 800 ? 70 : 40;
    int rows = std::max(0, int((dockFrame.origin.y - top) / rowHeight));
    std::size_t index = 0;
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns && index < s_icons.size() - 4; ++column, ++index) {
            CGRect frame { { gap + column * (iconSize + gap), top + row * rowHeight }, { iconSize, iconSize } };
            addIcon(root.get(), s_icons[index], frame, true);
        }
    }
    setView(root.get());
}
