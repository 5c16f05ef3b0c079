/*
 * Builds the home screen from the installed-applications table: a banded wallpaper, a translucent
 * dock holding the dock entries and a grid of labelled icons above it. loadView fills a fresh root
 * view; screenBoundsChanged empties the loaded root and fills it again at the new bounds, so the
 * layout follows the current screen. Icon size and column count depend on whether the device is a
 * pad.
 */
#include "platform/springboard/SBHomeScreenViewController.h"

#include "platform/springboard/InstalledApplications.h"
#include "platform/springboard/SBIconView.h"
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
#include <string>
#include <vector>

RT_DEFINE_CLASS(SBHomeScreenViewController, UIViewController)
{
    rt::addMethod(cls, sel_loadView, &SBHomeScreenViewController::loadView);
}

SBHomeScreenViewController::~SBHomeScreenViewController() = default;

namespace {

rt::Ref<UIView> makeView(CGRect frame, UIColor* colour)
{
    auto view = create<UIView>();
    view->setFrame(frame);
    view->setBackgroundColor(colour);
    return view;
}

void addIcon(UIView* parent, const platform::InstalledApplication& icon, CGRect frame, bool withLabel)
{
    auto tile = SBIconView::iconViewForApplication(std::string(icon.bundleIdentifier), frame);
    tile->setBackgroundColor(UIColor::colorWithRed(icon.red, icon.green, icon.blue, 1).get());
    // 0.225 of the side, the same corner fraction as the drawn icons.
    tile->layer()->setCornerRadius(frame.size.width * 0.225);
    parent->addSubview(tile.get());
    if (!withLabel)
        return;
    auto label = create<UILabel>();
    // The label runs 12 points past the icon on each side and sits 4 points below it.
    label->setFrame(CGRect { { frame.origin.x - 12, frame.origin.y + frame.size.height + 4 }, { frame.size.width + 24, 14 } });
    label->setText(std::string(icon.displayName));
    label->setFont(UIFont::systemFontOfSize(11).get());
    label->setTextColor(UIColor::whiteColor());
    label->setTextAlignment(NSTextAlignmentCenter);
    parent->addSubview(label.get());
}

}

void SBHomeScreenViewController::loadView()
{
    auto root = makeView(UIScreen::mainScreen()->bounds(), UIColor::blackColor());
    fillHomeScreen(root.get());
    setView(root.get());
}

void SBHomeScreenViewController::screenBoundsChanged()
{
    if (!isViewLoaded())
        return;
    UIView* root = view();
    // Iterates over a copy, because removing a subview changes the list being walked.
    for (auto subview : std::vector<rt::Ref<UIView>>(root->subviews()))
        subview->removeFromSuperview();
    root->setFrame(UIScreen::mainScreen()->bounds());
    fillHomeScreen(root);
}

void SBHomeScreenViewController::fillHomeScreen(UIView* root)
{
    CGRect screen = UIScreen::mainScreen()->bounds();
    double width = screen.size.width;
    double height = screen.size.height;
    bool pad = UIDevice::currentDevice()->userInterfaceIdiom() == UIUserInterfaceIdiomPad;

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
    // 12-point margins on the sides and below the dock.
    CGRect dockFrame { { 12, height - dockHeight - 12 }, { width - 24, dockHeight } };
    auto dock = makeView(dockFrame, UIColor::colorWithWhite(1, 0.25).get());
    dock->layer()->setCornerRadius(30);
    root->addSubview(dock.get());
    std::vector<const platform::InstalledApplication*> grid;
    std::vector<const platform::InstalledApplication*> docked;
    for (const auto& application : platform::installedApplications())
        (application.inDock ? docked : grid).push_back(&application);
    // Spreads the dock icons with equal gaps at both ends and between: a 366-point dock with four
    // 60-point icons gives (366 - 240) / 5 = 25.2.
    double dockGap = (dockFrame.size.width - double(docked.size()) * iconSize) / double(docked.size() + 1);
    for (std::size_t i = 0; i < docked.size(); ++i) {
        // Icons are centred vertically in the dock: (96 - 60) / 2 = 18.
        CGRect frame { { dockGap + double(i) * (iconSize + dockGap), (dockHeight - iconSize) / 2 }, { iconSize, iconSize } };
        addIcon(dock.get(), *docked[i], frame, false);
    }

    // The grid, as many rows as fit above the dock.
    double gap = (width - columns * iconSize) / (columns + 1);
    double rowHeight = iconSize + 30;
    double top = height >= 800 ? 70 : 40;
    // At height 844 the dock starts at 736, so (736 - 70) / 90 = 7.4 gives 7 rows; max keeps a
    // short screen at zero rows.
    int rows = std::max(0, int((dockFrame.origin.y - top) / rowHeight));
    std::size_t index = 0;
    for (int row = 0; row < rows; ++row) {
        // Filling stops when the grid runs out, so on a phone the 20 grid entries take five full
        // rows of four and the remaining rows stay empty.
        for (int column = 0; column < columns && index < grid.size(); ++column, ++index) {
            CGRect frame { { gap + column * (iconSize + gap), top + row * rowHeight }, { iconSize, iconSize } };
            addIcon(root, *grid[index], frame, true);
        }
    }
}
