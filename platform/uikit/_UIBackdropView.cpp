/*
 * Draws a backdrop from its settings and, after a change of settings, fades the old look out over
 * the new. transitionToSettings records the previous style, blur radius and start time, and
 * stretches the animator's animatingUntil so frames keep being drawn. fillRenderNode then adds a
 * node with the old look and a falling alpha for transitionDuration.
 */
#include "_UIBackdropView.h"

#include "platform/foundation/Clock.h"
#include "platform/render/Node.h"
#include "platform/uikit/LayoutEngine.h"
#include "platform/uikit/ViewAnimator.h"
#include "platform/uikit/_UIBackdropViewSettings.h"

RT_DEFINE_CLASS(_UIBackdropView, UIView)
{
    rt::addMethod(cls, sel_initWithSettings, &_UIBackdropView::initWithSettingsSelector);
    rt::addMethod(cls, sel_initWithFrame_autosizesToFitSuperview_settings, &_UIBackdropView::initWithFrameSettings);
    rt::addMethod(cls, sel_inputSettings, &_UIBackdropView::inputSettings);
    rt::addMethod(cls, sel_transitionToSettings, &_UIBackdropView::transitionToSettings);
    rt::addMethod(cls, sel_transitionToStyle, &_UIBackdropView::transitionToStyle);
}

_UIBackdropView::~_UIBackdropView() = default;

rt::Ref<_UIBackdropView> _UIBackdropView::initWithSettings(_UIBackdropViewSettings* settings)
{
    auto view = rt::make<_UIBackdropView>();
    // The runtime send lets the init selector reach the instance's registered method.
    rt::send(view.get(), sel_initWithSettings, settings);
    return view;
}

rt::Object* _UIBackdropView::initWithSettingsSelector(_UIBackdropViewSettings* settings)
{
    return initWithFrameSettings(CGRectZero, false, settings);
}

rt::Object* _UIBackdropView::initWithFrameSettings(CGRect frame, bool autosizesToFitSuperview, _UIBackdropViewSettings* settings)
{
    // Runs initWithFrame: through the runtime before the autoresizing mask and settings are
    // applied.
    rt::Object* result = rt::send(this, sel_initWithFrame, frame);
    if (autosizesToFitSuperview)
        setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
    takeSettings(settings);
    return result;
}

void _UIBackdropView::takeSettings(_UIBackdropViewSettings* settings)
{
    // Null settings give a fresh dark settings object rather than leaving m_settings empty.
    m_settings = settings ? rt::Ref<_UIBackdropViewSettings>(settings) : _UIBackdropViewSettings::settingsForStyle(_UIBackdropViewSettings::styleDark);
    platform::setNeedsDisplay();
}

void _UIBackdropView::transitionToSettings(_UIBackdropViewSettings* settings)
{
    if (!settings)
        return;
    // With no current settings there is no old look to fade from, so the new ones are taken
    // without a transition.
    if (!m_settings)
        return takeSettings(settings);
    m_previousStyle = m_settings->style();
    m_previousBlurRadius = m_settings->blurRadius();
    m_transitionStart = platform::now();
    // Keeps redraws going for the whole fade, even when no view animation is running.
    platform::ViewAnimator::extendAnimatingUntil(m_transitionStart + transitionDuration);
    takeSettings(settings);
}

void _UIBackdropView::transitionToStyle(long style)
{
    // The new settings keep the current quality (100 when there are no settings) and the current
    // blur radius, so only the style changes.
    auto settings = _UIBackdropViewSettings::settingsForStyle(style, m_settings ? m_settings->graphicsQuality() : 100);
    if (m_settings)
        settings->setBlurRadius(m_settings->blurRadius());
    transitionToSettings(settings.get());
}

bool _UIBackdropView::isTransitioning() const
{
    // -1 means no transition has started.
    if (m_transitionStart < 0)
        return false;
    double elapsed = platform::now() - m_transitionStart;
    return elapsed >= 0 && elapsed < transitionDuration;
}

void _UIBackdropView::fillRenderNode(render::Node& node) const
{
    node.kind = render::Node::Kind::Backdrop;
    _UIBackdropViewSettings* settings = m_settings.get();
    node.backdropStyle = settings ? static_cast<int>(settings->style()) : static_cast<int>(_UIBackdropViewSettings::styleDark);
    node.blurRadius = settings ? settings->blurRadius() : 20;
    if (!isTransitioning())
        return;
    // The old look fades out over the new one.
    double progress = platform::evaluateCurve(platform::AnimationCurve::EaseInOut, (platform::now() - m_transitionStart) / transitionDuration);
    render::Node old;
    old.kind = render::Node::Kind::Backdrop;
    old.backdropStyle = static_cast<int>(m_previousStyle);
    old.blurRadius = m_previousBlurRadius;
    old.bounds = node.bounds;
    old.centerX = node.bounds.x + node.bounds.width / 2;
    old.centerY = node.bounds.y + node.bounds.height / 2;
    old.cornerRadius = node.cornerRadius;
    old.continuousCorners = node.continuousCorners;
    old.alpha = 1 - progress;
    // The old look goes first among the children, centred on the node's bounds and keeping its
    // corners.
    node.children.insert(node.children.begin(), std::move(old));
}
