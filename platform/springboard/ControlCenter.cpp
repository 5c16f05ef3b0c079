/*
 * Builds the control centre's views: a dimmed full-screen window with four rounded tiles and a
 * status bar whose clock runs, a status bar wrapped in a holder view, and a content view that
 * carries a status bar through an inner holder. Each factory sizes its views from the main
 * screen's bounds at the moment it is called.
 */
#include "platform/springboard/ControlCenter.h"

#include "platform/uikit/CALayer.h"
#include "platform/uikit/UIColor.h"
#include "platform/uikit/UIScreen.h"

RT_DEFINE_CLASS(CCUIStatusBar, UIView) { }
RT_DEFINE_CLASS(SBControlCenterWindow, UIWindow) { }
RT_DEFINE_CLASS(_SBOrientationTransformedContentView, UIView) { }

CCUIStatusBar::~CCUIStatusBar() = default;
SBControlCenterWindow::~SBControlCenterWindow() = default;
_SBOrientationTransformedContentView::~_SBOrientationTransformedContentView() = default;

namespace {

// The control centre's module tiles: two rows of two, under the status bar.
constexpr double tileSize = 150;
constexpr double tileGap = 16;
constexpr double tilesTop = 80;
constexpr double tileCornerRadius = 24;

}

rt::Ref<CCUIStatusBar> CCUIStatusBar::statusBarWithFrame(CGRect frame)
{
    auto holder = create<CCUIStatusBar>();
    holder->setFrame(frame);
    holder->setUserInteractionEnabled(false);
    // The status bar takes its frame in the holder's coordinates, so it sits at the holder's
    // origin and fills it.
    holder->m_statusBar = UIStatusBar_Base::statusBarForCurrentSystem(CGRect { { 0, 0 }, frame.size });
    holder->addSubview(holder->m_statusBar.get());
    // Style 1 is the light-content style, for the dimmed backdrop.
    holder->m_statusBar->requestStyle(1);
    return holder;
}

rt::Ref<SBControlCenterWindow> SBControlCenterWindow::controlCenterWindow()
{
    CGRect screen = UIScreen::mainScreen()->bounds();
    auto window = create<SBControlCenterWindow>();
    window->setFrame(screen);
    window->setBackgroundColor(UIColor::colorWithWhite(0, 0.55).get());
    // Centres the two columns: on a 390-point-wide screen, (390 - 300 - 16) / 2 = 37, giving tiles
    // at x 37 and 203, y 80 and 246.
    double left = (screen.size.width - 2 * tileSize - tileGap) / 2;
    for (int row = 0; row < 2; ++row) {
        for (int column = 0; column < 2; ++column) {
            auto tile = create<UIView>();
            tile->setFrame(CGRect { { left + column * (tileSize + tileGap), tilesTop + row * (tileSize + tileGap) }, { tileSize, tileSize } });
            tile->setBackgroundColor(UIColor::colorWithWhite(0.3, 0.7).get());
            tile->layer()->setCornerRadius(tileCornerRadius);
            window->addSubview(tile.get());
        }
    }
    // Added after the tiles, so the status bar lies above them.
    window->m_statusBar = CCUIStatusBar::statusBarWithFrame(CGRect { { 0, 0 }, { screen.size.width, platform::statusBarHeight() } });
    window->addSubview(window->m_statusBar.get());
    window->m_statusBar->statusBar()->startClock();
    return window;
}

rt::Ref<_SBOrientationTransformedContentView> _SBOrientationTransformedContentView::contentViewWithStatusBar()
{
    CGRect screen = UIScreen::mainScreen()->bounds();
    auto contentView = create<_SBOrientationTransformedContentView>();
    contentView->setFrame(screen);
    contentView->setUserInteractionEnabled(false);
    auto holder = create<UIView>();
    holder->setFrame(CGRect { { 0, 0 }, screen.size });
    contentView->addSubview(holder.get());
    // The status bar is kept here but lives inside the holder, not directly in the content view.
    contentView->m_statusBar = UIStatusBar_Base::statusBarForCurrentSystem(CGRect { { 0, 0 }, { screen.size.width, platform::statusBarHeight() } });
    holder->addSubview(contentView->m_statusBar.get());
    return contentView;
}
