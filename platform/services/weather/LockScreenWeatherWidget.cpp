/*
 * Keeps one lock-screen weather widget for the process: a data-source controller and a platter,
 * made on the first show and kept afterwards. Showing adds the platter's view to the given view,
 * sets its frame and rebuilds its content. Hiding only takes the view out, so the next show reuses
 * the same objects.
 */
#include "platform/services/weather/LockScreenWeatherWidget.h"

#include "platform/services/weather/WALockscreenWidgetViewController.h"
#include "platform/services/weather/WATodayAutoupdatingLocationModel.h"
#include "platform/services/weather/WAWeatherPlatterViewController.h"
#include "platform/uikit/UIView.h"

namespace platform::weather {

namespace {

struct Widget {
    rt::Ref<WALockscreenWidgetViewController> dataSource;
    rt::Ref<WAWeatherPlatterViewController> platter;
};

Widget& widget()
{
    static Widget s_widget;
    return s_widget;
}

}

void showLockScreenWidget(UIView* lockScreenView, CGRect frame)
{
    // A null view returns before anything is created, so the platter can stay null.
    if (!lockScreenView)
        return;
    Widget& shown = widget();
    if (!shown.platter) {
        shown.dataSource = create<WALockscreenWidgetViewController>();
        shown.platter = create<WAWeatherPlatterViewController>();
        // The platter is wired once, with its model set to the data source's today model.
        rt::send(shown.platter.get(), WAWeatherPlatterViewController::sel_setModel, shown.dataSource->todayModel().get());
    }
    UIView* view = shown.platter->view();
    // The view is added before its frame is set. Adding it to a different view moves it there.
    rt::send(lockScreenView, UIView::sel_addSubview, view);
    rt::send(view, UIView::sel_setFrame, frame);
    rt::send(shown.platter.get(), WAWeatherPlatterViewController::sel__updateViewContent);
}

void hideLockScreenWidget()
{
    // isViewLoaded is checked so that hiding a platter whose view was never loaded does not load
    // it just to remove it.
    if (auto& platter = widget().platter; platter && platter->isViewLoaded())
        rt::send(platter->view(), UIView::sel_removeFromSuperview);
}

WAWeatherPlatterViewController* lockScreenWidgetPlatter()
{
    return widget().platter.get();
}

}
