/*
 * Runtime classes for visual effects and the view that shows them. Effects are made only through
 * their class factories and kept by reference. The view makes a content subview when initialized
 * and keeps it over its bounds: at once on a size change, and again in layoutSubviews. At render
 * time only a blur turns the view's node into a backdrop; with any other effect, or none, the node
 * is left as it was.
 */
#include "platform/uikit/UIVisualEffectView.h"

#include "platform/render/Node.h"
#include "platform/uikit/_UIBackdropViewSettings.h"

RT_DEFINE_CLASS(UIVisualEffect, NSObject) { }

UIVisualEffect::~UIVisualEffect() = default;

RT_DEFINE_CLASS(UIBlurEffect, UIVisualEffect)
{
    // Registered on the metaclass, so the message is sent to the class object itself.
    rt::addMethod(meta, sel_effectWithStyle, [](rt::Object*, rt::SEL, long style) { return UIBlurEffect::effectWithStyle(style); });
}

UIBlurEffect::~UIBlurEffect() = default;

rt::Ref<UIBlurEffect> UIBlurEffect::effectWithStyle(long style)
{
    // The style is stored unchecked; at render time only Dark is told apart, and any other value
    // draws as light.
    auto effect = rt::make<UIBlurEffect>();
    effect->m_style = style;
    return effect;
}

RT_DEFINE_CLASS(UIVibrancyEffect, UIVisualEffect)
{
    rt::addMethod(meta, sel_effectForBlurEffect, [](rt::Object*, rt::SEL, UIBlurEffect* blur) { return UIVibrancyEffect::effectForBlurEffect(blur); });
}

UIVibrancyEffect::~UIVibrancyEffect() = default;

rt::Ref<UIVibrancyEffect> UIVibrancyEffect::effectForBlurEffect(UIBlurEffect* blur)
{
    auto effect = rt::make<UIVibrancyEffect>();
    // The blur may be null, leaving a vibrancy effect with no blur.
    effect->m_blurEffect = rt::Ref<UIBlurEffect>(blur);
    return effect;
}

RT_DEFINE_CLASS(UIVisualEffectView, UIView)
{
    rt::addMethod(cls, sel_initWithEffect, &UIVisualEffectView::initWithEffectSelector);
    rt::addMethod(cls, sel_contentView, &UIVisualEffectView::contentView);
    rt::addMethod(cls, sel_effect, &UIVisualEffectView::effect);
    rt::addMethod(cls, sel_setEffect, &UIVisualEffectView::setEffect);
    rt::addMethod(cls, UIView::sel_layoutSubviews, &UIVisualEffectView::layoutSubviews);
}

UIVisualEffectView::UIVisualEffectView() = default;
UIVisualEffectView::~UIVisualEffectView() = default;

rt::Ref<UIVisualEffectView> UIVisualEffectView::initWithEffect(UIVisualEffect* effect)
{
    auto view = rt::make<UIVisualEffectView>();
    // Sent as a message, so a subclass override of initWithEffect: runs.
    rt::send(view.get(), sel_initWithEffect, effect);
    return view;
}

rt::Object* UIVisualEffectView::initWithEffectSelector(UIVisualEffect* effect)
{
    // If the superclass init fails, null is returned and no content view is created.
    if (!rt::send(this, UIView::sel_initWithFrame, CGRectZero))
        return nullptr;
    m_effect = rt::Ref<UIVisualEffect>(effect);
    // The content is a subview, so anything added to it is drawn over the backdrop.
    m_contentView = create<UIView>();
    rt::send(this, UIView::sel_addSubview, m_contentView.get());
    return this;
}

void UIVisualEffectView::setEffect(UIVisualEffect* effect)
{
    m_effect = rt::Ref<UIVisualEffect>(effect);
}

void UIVisualEffectView::layoutSubviews()
{
    if (m_contentView)
        rt::send(m_contentView.get(), UIView::sel_setFrame, bounds());
}

void UIVisualEffectView::boundsSizeChanged(CGSize)
{
    // The content follows at once, not only at the next layout pass, so that
    // what is measured right after a resize is already right.
    if (m_contentView)
        m_contentView->setFrame(bounds());
}

void UIVisualEffectView::fillRenderNode(render::Node& node) const
{
    // Vibrancy only changes how the content is drawn; a blur draws a backdrop.
    auto* blur = rt::cast<UIBlurEffect>(m_effect.get());
    if (!blur)
        return;
    node.kind = render::Node::Kind::Backdrop;
    // Light and ExtraLight both map to the light backdrop.
    node.backdropStyle = static_cast<int>(blur->style() == UIBlurEffectStyleDark ? _UIBackdropViewSettings::styleDark : _UIBackdropViewSettings::styleLight);
    // A fixed radius for every blur style.
    node.blurRadius = 20;
}
