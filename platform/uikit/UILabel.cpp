/*
 * Keeps a label's text and style, measures it through the renderer and fills a label render node.
 * The single-line width is cached in m_measuredWidth, and a value of -1 marks it stale whenever
 * the text or font changes. The marquee scrolls only while both enabled and running. It restarts
 * its clock each time it starts, and it keeps one count with the layout engine while it scrolls
 * inside a window. The destructor and updateMarqueeCount keep every marqueeStarted matched by
 * exactly one marqueeStopped.
 */
#include "UILabel.h"

#include "platform/foundation/Clock.h"
#include "platform/render/Node.h"
#include "platform/render/Text.h"
#include "platform/uikit/LayoutEngine.h"
#include "platform/uikit/UIColor.h"
#include "platform/uikit/UIFont.h"

#include <algorithm>
#include <cmath>

RT_DEFINE_CLASS(UILabel, UIView)
{
    rt::addMethod(cls, sel_text, [](rt::Object* self, rt::SEL) { return static_cast<UILabel*>(self)->text(); });
    rt::addMethod(cls, sel_setText, &UILabel::setText);
    rt::addMethod(cls, sel_textColor, &UILabel::textColor);
    rt::addMethod(cls, sel_setTextColor, &UILabel::setTextColor);
    rt::addMethod(cls, sel_font, &UILabel::font);
    rt::addMethod(cls, sel_setFont, &UILabel::setFont);
    rt::addMethod(cls, sel_textAlignment, &UILabel::textAlignment);
    rt::addMethod(cls, sel_setTextAlignment, &UILabel::setTextAlignment);
    rt::addMethod(cls, sel_numberOfLines, &UILabel::numberOfLines);
    rt::addMethod(cls, sel_setNumberOfLines, &UILabel::setNumberOfLines);
    rt::addMethod(cls, sel_adjustsFontSizeToFitWidth, &UILabel::adjustsFontSizeToFitWidth);
    rt::addMethod(cls, sel_setAdjustsFontSizeToFitWidth, &UILabel::setAdjustsFontSizeToFitWidth);
    rt::addMethod(cls, sel_minimumScaleFactor, &UILabel::minimumScaleFactor);
    rt::addMethod(cls, sel_setMinimumScaleFactor, &UILabel::setMinimumScaleFactor);
    rt::addMethod(cls, sel_marqueeEnabled, &UILabel::marqueeEnabled);
    rt::addMethod(cls, sel_setMarqueeEnabled, &UILabel::setMarqueeEnabled);
    rt::addMethod(cls, sel_marqueeRunning, &UILabel::marqueeRunning);
    rt::addMethod(cls, sel_setMarqueeRunning, &UILabel::setMarqueeRunning);
    rt::addMethod(cls, UIView::sel_sizeThatFits, &UILabel::sizeThatFits);
    rt::addMethod(cls, UIView::sel_didMoveToWindow, &UILabel::didMoveToWindow);
}

UILabel::~UILabel()
{
    // Balances a count taken in updateMarqueeCount, so a label destroyed while scrolling in a
    // window does not leave the screen animating.
    if (m_marqueeCounted)
        platform::LayoutEngine::marqueeStopped();
}

void UILabel::setText(std::string text)
{
    // Equal text keeps the cached width and causes no redraw.
    if (text == m_text)
        return;
    m_text = std::move(text);
    // Any text change makes the cached width stale, and textWidth measures again when next asked.
    m_measuredWidth = -1;
    platform::setNeedsDisplay();
}

rt::Ref<UIColor> UILabel::textColor() const
{
    return m_textColor ? m_textColor : rt::Ref<UIColor>(UIColor::blackColor());
}

void UILabel::setTextColor(UIColor* color)
{
    m_textColor = rt::Ref<UIColor>(color);
    platform::setNeedsDisplay();
}

UIFont* UILabel::font() const
{
    // The default font is made on first read and stored, so later reads return the same object.
    if (!m_font)
        const_cast<UILabel*>(this)->m_font = UIFont::systemFontOfSize(UIFont::systemFontSize());
    return m_font.get();
}

void UILabel::setFont(UIFont* font)
{
    m_font = rt::Ref<UIFont>(font);
    m_measuredWidth = -1;
    platform::setNeedsDisplay();
}

void UILabel::setTextAlignment(NSTextAlignment alignment)
{
    // An out-of-range value such as 7 is stored as left.
    m_textAlignment = (alignment >= NSTextAlignmentLeft && alignment <= NSTextAlignmentRight) ? alignment : NSTextAlignmentLeft;
    platform::setNeedsDisplay();
}

void UILabel::setNumberOfLines(long lines)
{
    // A negative count such as -3 is stored as 0.
    m_numberOfLines = std::max(lines, 0L);
    platform::setNeedsDisplay();
}

void UILabel::setMinimumScaleFactor(double factor)
{
    // NaN or infinity gives 0, and finite values are clamped, so 1.5 becomes 1 and -0.2 becomes 0.
    m_minimumScaleFactor = std::isfinite(factor) ? std::clamp(factor, 0.0, 1.0) : 0;
}

void UILabel::setMarqueeEnabled(bool enabled)
{
    if (enabled == m_marqueeEnabled)
        return;
    // The state before the change is read first, since isMarqueeScrolling depends on the flag that
    // changes next.
    bool wasScrolling = isMarqueeScrolling();
    m_marqueeEnabled = enabled;
    marqueeChanged(wasScrolling);
}

void UILabel::setMarqueeRunning(bool running)
{
    if (running == m_marqueeRunning)
        return;
    bool wasScrolling = isMarqueeScrolling();
    m_marqueeRunning = running;
    marqueeChanged(wasScrolling);
}

// The text scrolls while the marquee is both enabled and running; it starts
// again from the beginning each time it starts.
void UILabel::marqueeChanged(bool)
{
    // Both setters return early when nothing changes, so scrolling here means it has just started,
    // and the offset starts from zero.
    if (isMarqueeScrolling())
        m_marqueeStart = platform::now();
    updateMarqueeCount();
    platform::setNeedsDisplay();
}

void UILabel::updateMarqueeCount()
{
    // Only a scrolling label that is in a window counts, and the stored flag stops the same label
    // from counting twice.
    bool counts = isMarqueeScrolling() && window();
    if (counts == m_marqueeCounted)
        return;
    m_marqueeCounted = counts;
    if (counts)
        platform::LayoutEngine::marqueeStarted();
    else
        platform::LayoutEngine::marqueeStopped();
}

void UILabel::didMoveToWindow()
{
    // Moving into or out of a window can change whether the scrolling label counts.
    updateMarqueeCount();
}

double UILabel::textWidth() const
{
    if (m_measuredWidth < 0)
        m_measuredWidth = m_text.empty() ? 0 : render::measureText(m_text, font()->toRender()).width;
    return m_measuredWidth;
}

CGSize UILabel::sizeThatFits(CGSize size) const
{
    if (m_text.empty())
        return CGSizeZero;
    double maxWidth = 0;
    // A single-line label, or a width that is infinite, NaN or not positive, passes 0 as the width
    // limit.
    if (m_numberOfLines != 1 && std::isfinite(size.width) && size.width > 0)
        maxWidth = size.width;
    render::Size measured = render::measureText(m_text, font()->toRender(), maxWidth, static_cast<int>(m_numberOfLines));
    return { measured.width, measured.height };
}

double UILabel::marqueeOffset() const
{
    // Text that fits in the bounds does not move.
    if (!m_marqueeEnabled || !m_marqueeRunning || textWidth() <= bounds().size.width)
        return 0;
    double cycle = render::marqueeCycleLength(m_text, font()->toRender());
    double elapsed = std::max(0.0, platform::now() - m_marqueeStart);
    // For example, 5 s at 30 points per second is 150 points, which is 30 points into a 120-point
    // cycle.
    return cycle > 0 ? std::fmod(elapsed * marqueeSpeed, cycle) : 0;
}

void UILabel::fillRenderNode(render::Node& node) const
{
    node.kind = render::Node::Kind::Label;
    node.text = m_text;
    node.font = font()->toRender();
    node.textColor = textColor()->toRender();
    node.alignment = static_cast<render::TextAlignment>(m_textAlignment);
    // The line count is capped at 1,048,576 so it fits in an int.
    node.numberOfLines = static_cast<int>(std::min<long>(m_numberOfLines, 1 << 20));
    double available = bounds().size.width;
    if (m_adjustsFontSizeToFitWidth && m_numberOfLines == 1 && !m_text.empty()) {
        double width = textWidth();
        if (width > available && width > 0) {
            // For example, a text 200 points wide in 100 points scales the font by 0.5, or by 0.6
            // if that is the minimum factor. With no minimum set, the scale never goes below 0.01.
            double scale = std::max(available / width, m_minimumScaleFactor > 0 ? m_minimumScaleFactor : 0.01);
            node.font.size *= scale;
        }
    }
    if (m_marqueeEnabled && m_marqueeRunning) {
        // The node is marked as a marquee even when the text fits; in that case its offset is 0.
        node.marquee = true;
        node.marqueeOffset = marqueeOffset();
    }
}
