/*
 * Builds the pane's header block: a bold centred title over a gray centred subtitle, both at full
 * width, on a clear background so that the list colour shows through. When inserted into the list
 * rather than into a group, it gets the list's full width and no group spacing. It sets its own
 * height at init.
 */
#include "PRXSectionHeaderView.h"

#include "PRXMetrics.h"

#include "platform/uikit/UIColor.h"
#include "platform/uikit/UIFont.h"
#include "platform/uikit/UILabel.h"

using namespace prx;

RT_DEFINE_CLASS(PRXSectionHeaderView, PRXPreferencesSection)
{
    rt::addMethod(cls, UIView::sel_initWithFrame, &PRXSectionHeaderView::initWithFrame);
    rt::addMethod(cls, sel_setHeaderText, &PRXSectionHeaderView::setHeaderText);
    rt::addMethod(cls, sel_setSubtitleText, &PRXSectionHeaderView::setSubtitleText);
    rt::addMethod(cls, UIView::sel_layoutSubviews, &PRXSectionHeaderView::layoutSubviews);
}

PRXSectionHeaderView::PRXSectionHeaderView() = default;
PRXSectionHeaderView::~PRXSectionHeaderView() = default;

rt::Object* PRXSectionHeaderView::initWithFrame(CGRect frame)
{
    if (!rt::sendSuper(this, classObject(), UIView::sel_initWithFrame, frame))
        return nullptr;
    // A clear background replaces the base class's white.
    setBackgroundColor(UIColor::clearColor());
    setHeight(long(metrics::headerViewHeight));
    m_headerLabel = rt::make<UILabel>();
    m_headerLabel->setFont(UIFont::boldSystemFontOfSize(metrics::headerFontSize).get());
    m_headerLabel->setTextAlignment(NSTextAlignmentCenter);
    m_subtitleLabel = rt::make<UILabel>();
    m_subtitleLabel->setFont(UIFont::systemFontOfSize(metrics::headerSubtitleFontSize).get());
    const auto* gray = metrics::subtitleGray;
    m_subtitleLabel->setTextColor(UIColor::colorWithRed(gray[0], gray[1], gray[2], 1).get());
    m_subtitleLabel->setTextAlignment(NSTextAlignmentCenter);
    rt::send(this, UIView::sel_addSubview, static_cast<UIView*>(m_headerLabel.get()));
    rt::send(this, UIView::sel_addSubview, static_cast<UIView*>(m_subtitleLabel.get()));
    return this;
}

void PRXSectionHeaderView::setHeaderText(std::string text)
{
    m_headerLabel->setText(std::move(text));
}

// The layout here does not depend on the subtitle text, so no relayout is requested.
void PRXSectionHeaderView::setSubtitleText(std::string text)
{
    m_subtitleLabel->setText(std::move(text));
}

void PRXSectionHeaderView::layoutSubviews()
{
    double width = bounds().size.width;
    double height = bounds().size.height;
    // For a height of 140, the title spans y 26 to 70 and the subtitle spans 74 to 96, leaving a
    // 4-point gap on each side of the middle.
    m_headerLabel->setFrame(CGRectMake(0, height / 2 - 44, width, 44));
    m_subtitleLabel->setFrame(CGRectMake(0, height / 2 + 4, width, 22));
}
