#include "TavrinDateEventView.h"

using Self = TavrinDateEventView;

RT_DEFINE_CLASS(TavrinDateEventView, UIView)
{
    rt::addMethod(cls, NSObject::sel_init, &Self::init);
    rt::addMethod(cls, agenda::sel_setEvent, &Self::setEvent);
    rt::addMethod(cls, UIView::sel_layoutSubviews, &Self::layoutSubviews);
}

TavrinDateEventView::TavrinDateEventView() = default;
TavrinDateEventView::~TavrinDateEventView() = default;

rt::Object* TavrinDateEventView::init()
{
    if (!rt::sendSuper(this, classObject(), NSObject::sel_init))
        return nullptr;
    agenda::buildEventRow(this, m_views);
    return this;
}

void TavrinDateEventView::setEvent(rt::Object* event)
{
    agenda::bindEventRow(m_views, dynamic_cast<EKEvent*>(event));
}

void TavrinDateEventView::layoutSubviews()
{
    agenda::layoutEventRow(this, m_views);
}
