/*
 * Draws a stand-alone status band from plain views: a battery and four signal bars at the right
 * edge, white on a transparent, non-interactive strip as wide as the main screen and as tall as
 * statusBarHeight().
 */
#include "platform/springboard/StatusBarBand.h"

#include "platform/uikit/CALayer.h"
#include "platform/uikit/UIColor.h"
#include "platform/uikit/UIDevice.h"
#include "platform/uikit/UIScreen.h"

namespace platform {

double statusBarHeight()
{
    if (UIDevice::currentDevice()->userInterfaceIdiom() == UIUserInterfaceIdiomPad)
        return 24;
    return UIScreen::mainScreen()->bounds().size.height >= 812 ? 44 : 20;
}

rt::Ref<UIView> makeStatusBarBand()
{
    double width = UIScreen::mainScreen()->bounds().size.width;
    double height = statusBarHeight();
    auto band = create<UIView>();
    band->setFrame(CGRect { { 0, 0 }, { width, height } });
    band->setUserInteractionEnabled(false);

    // On bars taller than 30 points the row's middle sits 3 points below the centre: a height of
    // 44 gives a middle of 25.
    double middle = height > 30 ? height / 2 + 3 : height / 2;
    auto add = [&](CGRect frame, UIColor* colour, double radius) {
        auto view = create<UIView>();
        view->setFrame(frame);
        view->setBackgroundColor(colour);
        view->layer()->setCornerRadius(radius);
        band->addSubview(view.get());
        return view;
    };

    // Battery: an outlined body, its charge and the cap.
    double right = width - (height > 30 ? 26 : 8);
    // On a 375-point screen at height 44, right is 349, so the body spans x 324 to 349 and y 19 to
    // 31. The charge sits inside it and the cap lies just past right.
    auto body = add(CGRect { { right - 25, middle - 6 }, { 25, 12 } }, UIColor::clearColor(), 3.5);
    body->layer()->setBorderWidth(1);
    body->layer()->setBorderColor(UIColor::colorWithWhite(1, 0.45).get());
    add(CGRect { { right - 23, middle - 4 }, { 17, 8 } }, UIColor::whiteColor(), 1.5);
    add(CGRect { { right + 1, middle - 2 }, { 1.5, 4 } }, UIColor::colorWithWhite(1, 0.45).get(), 0.75);

    // Signal: four bars of rising height.
    double x = right - 25 - 8 - 4 * 4.5;
    for (int i = 0; i < 4; ++i) {
        // The bars are 4, 6.4, 8.8 and 11.2 points tall, 4.5 apart, and all end at middle + 5.
        double barHeight = 4 + i * 2.4;
        add(CGRect { { x + i * 4.5, middle + 5 - barHeight }, { 3, barHeight } }, UIColor::whiteColor(), 1);
    }
    return band;
}

}
