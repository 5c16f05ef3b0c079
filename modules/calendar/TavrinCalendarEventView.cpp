#include "TavrinCalendarEventView.h"

using Self = TavrinCalendarEventView;

RT_DEFINE_CLASS(TavrinCalendarEventView, UIView)
{
    rt::addMethod(cls, NSObject::sel_init, &Self::init);
    rt::addMethod(cls, agenda::sel_setEvent, &Self::setEvent);
    rt::addMethod(cls, UIView::sel_layoutSubviews, &Self::layoutSubviews);
}

TavrinCalendarEventView::TavrinCalendarEventView() = default;
TavrinCalendarEventView::~TavrinCalendarEventView() = default;

rt::Object* TavrinCalendarEventView::init()
{
    if (!rt::sendSuper(this, classObject(), NSObject::sel_init))
        return nullptr;
    agenda::buildEventRow(this, m_views);
    return this;
}

void TavrinCalendarEventView::setEvent(rt::Object* event)
{
    agenda::bindEventRow(m_views, dynamic_cast<EKEvent*>(event));
}

void TavrinCalendarEventView::layoutSubviews()
{
    agenda::layoutEventRow(this, m_views);
}
