// Turning the interface: the windows take the screen's turned bounds, and the
// window that hosts the status bar and the pill is turned onto the screen.

#include "platform/springboard/SpringBoard.h"

#include "platform/foundation/Clock.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/NSRunLoop.h"
#include "platform/springboard/ApplicationProcess.h"
#include "platform/springboard/ControlCenter.h"
#include "platform/springboard/SBHomeScreenViewController.h"
#include "platform/springboard/SpringBoardWindows.h"
#include "platform/springboard/StatusBar.h"
#include "platform/uikit/UIDevice.h"
#include "platform/uikit/UIScreen.h"
#include "platform/uikit/UIWindow.h"

#include <cstdio>

#include <initializer_list>

namespace {

// How long the interface takes to turn; the windows lay themselves out
// again when it is done.
constexpr double rotationDuration = 0.4;

// A quarter turn by the interface angle of an orientation, exact: a rounded
// sine would leave frames a hair off their points.
CGAffineTransform quarterTurn(UIInterfaceOrientation orientation, bool inverse)
{
    double c = 1, s = 0;
    if (orientation == UIInterfaceOrientationPortraitUpsideDown)
        c = -1;
    else if (orientation == UIInterfaceOrientationLandscapeRight)
        c = 0, s = 1;
    else if (orientation == UIInterfaceOrientationLandscapeLeft)
        c = 0, s = -1;
    if (inverse)
        s = -s;
    return CGAffineTransform { c, s, -s, c, 0, 0 };
}

}

void SpringBoard::rotateToInterfaceOrientation(UIInterfaceOrientation orientation)
{
    m_orientation = orientation;
    platform::setScreenOrientation(orientation);
    layOutForInterfaceOrientation();
    // The application in front turns with the device and lays itself out in
    // the turned bounds.
    if (m_applicationProcess && m_applicationProcess->isRunning()) {
        char request[96];
        std::snprintf(request, sizeof request, "{\"cmd\":\"rotate\",\"orientation\":%ld,\"time\":%.17g}", long(orientation), platform::now());
        m_applicationProcess->request(request);
        if (!NSRunLoop::mainRunLoop()->usesManualClock())
            showApplicationFrame();
    }
    NSNotificationCenter::defaultCenter()->postNotificationName("UIDeviceOrientationDidChangeNotification", UIDevice::currentDevice());
    rt::Ref<SpringBoard> self(this);
    platform::dispatch::after(rotationDuration, [self] {
        for (UIWindow* window : UIWindow::allWindows())
            window->setNeedsLayout();
    });
}

// The windows that follow the interface take the screen's turned bounds; the
// window that hosts the status bar and the pill is the panel itself, kept
// portrait and turned onto the screen, and the status bar in it lies along
// the top of the interface.
void SpringBoard::layOutForInterfaceOrientation()
{
    CGRect screen = UIScreen::mainScreen()->bounds();
    for (UIWindow* window : std::initializer_list<UIWindow*> { m_homeScreenWindow.get(), m_applicationWindow.get(), m_controlCenterWindow.get(), m_transformedWindow.get(),
             m_overlayWindow.get(), m_screenOffWindow.get() }) {
        rt::send(window, UIView::sel_setFrame, screen);
        window->setNeedsLayout();
    }
    // The status bars of the other windows stretch along the top.
    auto stretch = [&](UIView* view) {
        if (!view)
            return;
        CGRect frame = view->frame();
        frame.size.width = screen.size.width;
        rt::send(view, UIView::sel_setFrame, frame);
    };
    if (m_controlCenterWindow) {
        stretch(m_controlCenterWindow->controlCenterStatusBar());
        stretch(controlCenterStatusBar());
    }
    if (m_transformedContentView) {
        m_transformedContentView->setFrame(screen);
        for (const auto& holder : m_transformedContentView->subviews())
            holder->setFrame(screen);
        stretch(transformedStatusBar());
    }
    CGRect cover = screen;
    if (m_coverSheetWindow->isHidden())
        cover.origin.y = -cover.size.height;
    rt::send(m_coverSheetWindow.get(), UIView::sel_setFrame, cover);
    m_homeScreenViewController->screenBoundsChanged();
    if (m_applicationProcess)
        showApplicationScene();

    CGSize panel = UIScreen::mainScreen()->portraitSize();
    UIWindow* host = m_statusBarWindow.get();
    host->setTransform(quarterTurn(m_orientation, true));
    host->setBounds(CGRect { { 0, 0 }, panel });
    host->setCenter(CGPoint { screen.size.width / 2, screen.size.height / 2 });
    double height = platform::statusBarHeight();
    m_statusBar->setTransform(CGAffineTransformIdentity);
    m_statusBar->setBounds(CGRect { { 0, 0 }, { screen.size.width, height } });
    m_statusBar->setTransform(quarterTurn(m_orientation, false));
    m_statusBar->setCenter(host->convertPointFrom(CGPoint { screen.size.width / 2, height / 2 }, nullptr));
    host->setNeedsLayout();
}
