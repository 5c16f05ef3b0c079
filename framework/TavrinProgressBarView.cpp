#include "TavrinProgressBarView.h"

#include "platform/uikit/CALayer.h"
#include "platform/uikit/UIColor.h"

namespace {
constexpr unsigned long curveEaseOut = 131072;
}

RT_DEFINE_CLASS(TavrinProgressBarView, UIView)
{
    rt::addMethod(cls, sel_setProgress, &TavrinProgressBarView::setProgress);
    rt::addMethod(cls, sel_setProgressColor, &TavrinProgressBarView::setProgressColor);
    rt::addMethod(cls, sel_progressColor, &TavrinProgressBarView::progressColor);
    rt::addMethod(cls, sel_overlayView, &TavrinProgressBarView::overlayView);
    rt::addMethod(cls, sel_setOverlayView, &TavrinProgressBarView::setOverlayView);
    rt::addMethod(cls, sel_vertical, &TavrinProgressBarView::vertical);
    rt::addMethod(cls, sel_setVertical, &TavrinProgressBarView::setVertical);
    rt::addMethod(cls, UIView::sel_layoutSubviews, &TavrinProgressBarView::layoutSubviews);
}

TavrinProgressBarView::TavrinProgressBarView() = default;
TavrinProgressBarView::~TavrinProgressBarView() = default;

rt::Ref<TavrinProgressBarView> TavrinProgressBarView::initWithProgressColor(UIColor* color)
{
    auto bar = rt::make<TavrinProgressBarView>();
    bar->m_progressColor = color;
    bar->layer()->setCornerRadius(1.5);
    bar->setClipsToBounds(true);
    bar->setBackgroundColor(UIColor::colorWithWhite(0.7, 0.3));
    bar->m_overlayView = rt::make<UIView>();
    bar->m_overlayView->setBackgroundColor(bar->m_progressColor);
    rt::send(bar.get(), UIView::sel_addSubview, bar->m_overlayView.get());
    return bar;
}

void TavrinProgressBarView::setProgressColor(UIColor* color)
{
    m_progressColor = color;
    if (m_overlayView)
        m_overlayView->setBackgroundColor(m_progressColor);
}

void TavrinProgressBarView::setProgress(double progress)
{
    if (m_overlayView)
        m_overlayView->setBackgroundColor(m_progressColor);
    double width = frame().size.width;
    double height = frame().size.height;
    rt::Ref<TavrinProgressBarView> self(this);
    UIView::animateWithDuration(0.2, 0.0, curveEaseOut, [self, progress, width, height] {
        if (self->m_vertical) {
            self->layer()->setCornerRadius(1.5);
            rt::send(self->m_overlayView.get(), UIView::sel_setFrame, CGRectMake(0, height - progress * height, width, height));
        } else {
            self->layer()->setCornerRadius(2.5);
            rt::send(self->m_overlayView.get(), UIView::sel_setFrame, CGRectMake(progress * width - width, 0, width, height));
        }
    }, nullptr);
}
