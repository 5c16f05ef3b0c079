#pragma once

// The platters of the agenda modules. Platter<Self> is what all three share:
// the rounded, faintly white look, the messages they answer and the empty
// answers to willBecomeActive and willResignActive. EventPlatter<Self, Row>
// is the whole calendar platter, which the date bundle repeats under its own
// names: up to three events of the calendar outlook window, one row each,
// rebuilt from a fresh query at every refresh, for reading only.
//
//   class TavrinCalendarPlatterViewController
//       : public agenda::EventPlatter<TavrinCalendarPlatterViewController, TavrinCalendarEventView> { ... };
//   RT_DEFINE_CLASS(TavrinCalendarPlatterViewController, UIViewController) { addPlatterMethods(cls); }

#include "modules/agenda/AgendaOutlook.h"

#include "framework/TavrinPillContainer.h"
#include "platform/runtime/NSObject.h"
#include "platform/uikit/CALayer.h"
#include "platform/uikit/UIColor.h"
#include "platform/uikit/UIView.h"
#include "platform/uikit/UIViewController.h"

#include <vector>

namespace agenda {

// Rows of the event platters: at most three, filling the platter's height
// less ten points above and below.
inline constexpr size_t maximumEventRows = 3;
inline constexpr double eventRowInset = 20.0;
inline constexpr double eventRowTop = 10.0;

inline CGRect eventRowFrame(CGRect platter, size_t index)
{
    double rowHeight = (platter.size.height - 20) / 3;
    return CGRectMake(eventRowInset, eventRowTop + rowHeight * static_cast<double>(index), platter.size.width - 2 * eventRowInset, rowHeight);
}

// Self defines viewWillAppear(bool), viewWillLayoutSubviews() and
// refreshCalendar(), or inherits them from EventPlatter.
template<typename Self>
class Platter : public UIViewController {
public:
    rt::Object* init()
    {
        if (!rt::sendSuper(this, Self::classObject(), NSObject::sel_init))
            return nullptr;
        view()->layer()->setCornerRadius(platterCornerRadius);
        view()->layer()->setCornerCurve("continuous");
        rt::send(view(), UIView::sel_setBackgroundColor, UIColor::colorWithWhite(1.0, platterBackgroundAlpha).get());
        return this;
    }
    void willBecomeActive() { }
    void willResignActive() { }
    bool canShowWhileLocked() const { return true; }

protected:
    // For the body of the platter class's RT_DEFINE_CLASS.
    static void addPlatterMethods(rt::Class* cls)
    {
        rt::addMethod(cls, NSObject::sel_init, &Self::init);
        rt::addMethod(cls, UIViewController::sel_viewWillAppear, &Self::viewWillAppear);
        rt::addMethod(cls, UIViewController::sel_viewWillLayoutSubviews, &Self::viewWillLayoutSubviews);
        rt::addMethod(cls, sel_refreshCalendar, &Self::refreshCalendar);
        rt::addMethod(cls, sel_willBecomeActive, &Self::willBecomeActive);
        rt::addMethod(cls, sel_willResignActive, &Self::willResignActive);
        rt::addMethod(cls, TavrinPillContainer::sel_canShowWhileLocked, &Self::canShowWhileLocked);
    }
};

// Row is the bundle's EventRowView.
template<typename Self, typename Row>
class EventPlatter : public Platter<Self> {
public:
    void viewWillAppear(bool) { }

    void refreshCalendar()
    {
        auto events = firstEventsInOutlook(maximumEventRows);
        for (auto& row : m_eventViews)
            rt::send(static_cast<UIView*>(row.get()), UIView::sel_removeFromSuperview);
        m_eventViews.clear();
        for (auto& event : events) {
            auto row = create<Row>();
            rt::send(row.get(), sel_setEvent, static_cast<rt::Object*>(event.get()));
            m_eventViews.push_back(row);
            if (m_eventViews.size() == maximumEventRows)
                break;
        }
    }

    void viewWillLayoutSubviews()
    {
        rt::send(this, sel_refreshCalendar);
        UIView* view = this->view();
        CGRect platter = view->frame();
        for (size_t i = 0; i < m_eventViews.size(); ++i) {
            UIView* row = m_eventViews[i].get();
            rt::send(row, UIView::sel_setFrame, eventRowFrame(platter, i));
            rt::send(view, UIView::sel_addSubview, row);
        }
    }

    const std::vector<rt::Ref<Row>>& eventViews() const { return m_eventViews; }

private:
    std::vector<rt::Ref<Row>> m_eventViews;
};

}
