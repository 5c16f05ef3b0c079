#include "TavrinDatePlatterViewController.h"

#include "modules/calendar/AgendaOutlook.h"
#include "TavrinDateEventView.h"

#include "framework/TavrinPillContainer.h"

using Self = TavrinDatePlatterViewController;

RT_DEFINE_CLASS(TavrinDatePlatterViewController, UIViewController)
{
    rt::addMethod(cls, NSObject::sel_init, &Self::init);
    rt::addMethod(cls, UIViewController::sel_viewWillAppear, &Self::viewWillAppear);
    rt::addMethod(cls, UIViewController::sel_viewWillLayoutSubviews, &Self::viewWillLayoutSubviews);
    rt::addMethod(cls, agenda::sel_refreshCalendar, &Self::refreshCalendar);
    rt::addMethod(cls, agenda::sel_willBecomeActive, &Self::willBecomeActive);
    rt::addMethod(cls, agenda::sel_willResignActive, &Self::willResignActive);
    rt::addMethod(cls, TavrinPillContainer::sel_canShowWhileLocked, &Self::canShowWhileLocked);
}

TavrinDatePlatterViewController::TavrinDatePlatterViewController() = default;
TavrinDatePlatterViewController::~TavrinDatePlatterViewController() = default;

rt::Object* TavrinDatePlatterViewController::init()
{
    if (!rt::sendSuper(this, classObject(), NSObject::sel_init))
        return nullptr;
    view()->layer()->setCornerRadius(agenda::platterCornerRadius);
    view()->layer()->setCornerCurve("continuous");
    rt::send(view(), UIView::sel_setBackgroundColor, UIColor::colorWithWhite(1.0, agenda::platterBackgroundAlpha).get());
    return this;
}

void TavrinDatePlatterViewController::refreshCalendar()
{
    auto events = agenda::eventsInOutlook();
    for (auto& row : m_eventViews)
        rt::send(static_cast<UIView*>(row.get()), UIView::sel_removeFromSuperview);
    m_eventViews.clear();
    for (auto& event : events) {
        auto row = create<TavrinDateEventView>();
        rt::send(row.get(), agenda::sel_setEvent, static_cast<rt::Object*>(event.get()));
        m_eventViews.push_back(row);
        if (m_eventViews.size() == agenda::maximumEventRows)
            break;
    }
}

void TavrinDatePlatterViewController::viewWillLayoutSubviews()
{
    rt::send(this, agenda::sel_refreshCalendar);
    CGRect platter = view()->frame();
    for (size_t i = 0; i < m_eventViews.size(); ++i) {
        UIView* row = m_eventViews[i].get();
        rt::send(row, UIView::sel_setFrame, agenda::eventRowFrame(platter, i));
        rt::send(view(), UIView::sel_addSubview, row);
    }
}
