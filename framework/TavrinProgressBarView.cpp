/*
 * Wires the bar's methods into the runtime so that modules, which find the class only by name, can
 * reach them by message. createByName makes an instance and sends initWithProgressColor:, which
 * builds the grey track and adds one overlay view as the fill. The fill is always as large as the
 * bar and is only shifted, with clipping hiding the part outside. setProgress: measures the bar's
 * frame at the call and animates the fill's offset.
 */
#include "TavrinProgressBarView.h"

#include "platform/uikit/CALayer.h"
#include "platform/uikit/UIColor.h"

namespace {
constexpr UIViewAnimationOptions curveEaseOut = UIViewAnimationOptionCurveEaseOut;
}

RT_DEFINE_CLASS(TavrinProgressBarView, UIView)
{
    // Without these registrations, messages sent by name from modules would not reach the C++
    // members.
    rt::addMethod(cls, sel_setProgress, &TavrinProgressBarView::setProgress);
    rt::addMethod(cls, sel_setProgressColor, &TavrinProgressBarView::setProgressColor);
    rt::addMethod(cls, sel_progressColor, &TavrinProgressBarView::progressColor);
    rt::addMethod(cls, sel_overlayView, &TavrinProgressBarView::overlayView);
    rt::addMethod(cls, sel_setOverlayView, &TavrinProgressBarView::setOverlayView);
    rt::addMethod(cls, sel_vertical, &TavrinProgressBarView::vertical);
    rt::addMethod(cls, sel_setVertical, &TavrinProgressBarView::setVertical);
    rt::addMethod(cls, UIView::sel_layoutSubviews, &TavrinProgressBarView::layoutSubviews);
    rt::addMethod(cls, sel_initWithProgressColor, &TavrinProgressBarView::initWithProgressColor);
}

TavrinProgressBarView::TavrinProgressBarView() = default;
TavrinProgressBarView::~TavrinProgressBarView() = default;

rt::Ref<UIView> TavrinProgressBarView::createByName(UIColor* color)
{
    rt::Class* cls = rt::getClass(className);
    if (!cls)
        return nullptr;
    rt::Ref<rt::Object> instance = cls->createInstance();
    return rt::Ref<UIView>(rt::cast<UIView>(rt::send(instance.get(), sel_initWithProgressColor, color)));
}

rt::Object* TavrinProgressBarView::initWithProgressColor(UIColor* color)
{
    // When the superclass init answers nil, nil is returned and no track or fill is built.
    if (!rt::send(this, NSObject::sel_init))
        return nullptr;
    m_progressColor = rt::Ref<UIColor>(color);
    layer()->setCornerRadius(1.5);
    // Clipping is what turns the full-size shifted fill into a partial bar.
    setClipsToBounds(true);
    setBackgroundColor(UIColor::colorWithWhite(0.7, 0.3));
    m_overlayView = rt::make<UIView>();
    m_overlayView->setBackgroundColor(m_progressColor);
    rt::send(this, UIView::sel_addSubview, m_overlayView.get());
    return this;
}

void TavrinProgressBarView::setProgressColor(UIColor* color)
{
    m_progressColor = rt::Ref<UIColor>(color);
    if (m_overlayView)
        m_overlayView->setBackgroundColor(m_progressColor);
}

void TavrinProgressBarView::setProgress(double progress)
{
    // The colour is applied again on each call, so an overlay set through setOverlayView: takes
    // the progress colour too.
    if (m_overlayView)
        m_overlayView->setBackgroundColor(m_progressColor);
    // The size is taken now, so a later frame change only shows at the next call.
    double width = frame().size.width;
    double height = frame().size.height;
    // The block holds its own reference, so the bar stays alive until the animation has run.
    rt::Ref<TavrinProgressBarView> self(this);
    UIView::animateWithDuration(0.2, 0.0, curveEaseOut, [self, progress, width, height] {
        if (self->m_vertical) {
            self->layer()->setCornerRadius(1.5);
            // Shifted down by the unfilled part: height 40, progress 0.25 gives y 30, leaving the
            // bottom 10 points visible.
            rt::send(self->m_overlayView.get(), UIView::sel_setFrame, CGRectMake(0, height - progress * height, width, height));
        } else {
            self->layer()->setCornerRadius(2.5);
            // Shifted left by the unfilled part: width 100, progress 0.3 gives x -70, leaving the
            // left 30 points visible.
            rt::send(self->m_overlayView.get(), UIView::sel_setFrame, CGRectMake(progress * width - width, 0, width, height));
        }
    }, nullptr);
}
