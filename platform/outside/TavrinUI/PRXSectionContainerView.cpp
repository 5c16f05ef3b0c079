/*
 * A group keeps its rows in m_sections and one separator per gap in m_separators, so n rows have n
 * - 1 separators, and separator i - 1 lies on the top edge of row i. insertSection appends a row
 * and lays out at once. layoutSubviews places each row at the sum of the earlier rows' heights, at
 * full width. contentHeight gives that same sum, which the list uses as the group's height.
 */
#include "PRXSectionContainerView.h"

#include "PRXMetrics.h"

#include "platform/uikit/CALayer.h"
#include "platform/uikit/UIColor.h"

#include <algorithm>

using namespace prx;

RT_DEFINE_CLASS(PRXSectionContainerView, UIView)
{
    rt::addMethod(cls, UIView::sel_initWithFrame, &PRXSectionContainerView::initWithFrame);
    rt::addMethod(cls, sel_insertSection, &PRXSectionContainerView::insertSection);
    rt::addMethod(cls, UIView::sel_layoutSubviews, &PRXSectionContainerView::layoutSubviews);
}

PRXSectionContainerView::PRXSectionContainerView() = default;
PRXSectionContainerView::~PRXSectionContainerView() = default;

rt::Object* PRXSectionContainerView::initWithFrame(CGRect frame)
{
    if (!rt::sendSuper(this, classObject(), UIView::sel_initWithFrame, frame))
        return nullptr;
    setBackgroundColor(UIColor::whiteColor());
    // The rounded corners, together with clipping, also trim the corners of the first and last
    // rows.
    layer()->setCornerRadius(metrics::groupCornerRadius);
    setClipsToBounds(true);
    return this;
}

void PRXSectionContainerView::insertSection(PRXPreferencesSection* section)
{
    // Null is ignored, and so is a row already in this group, which keeps the two vectors in step.
    if (!section || section->superview() == this)
        return;
    // A separator is added only when a row already stands above the new one.
    if (!m_sections.empty()) {
        auto separator = rt::make<UIView>();
        const auto* gray = metrics::separatorGray;
        separator->setBackgroundColor(UIColor::colorWithRed(gray[0], gray[1], gray[2], 1).get());
        m_separators.push_back(separator);
        rt::send(this, UIView::sel_addSubview, static_cast<UIView*>(separator.get()));
    }
    m_sections.push_back(rt::Ref<PRXPreferencesSection>(section));
    rt::send(this, UIView::sel_addSubview, static_cast<UIView*>(section));
    rt::send(this, UIView::sel_layoutSubviews);
}

double PRXSectionContainerView::contentHeight() const
{
    double height = 0;
    for (const auto& section : m_sections)
        height += double(section->height());
    return height;
}

void PRXSectionContainerView::layoutSubviews()
{
    double width = bounds().size.width;
    double y = 0;
    for (size_t i = 0; i < m_sections.size(); ++i) {
        double height = double(m_sections[i]->height());
        rt::send(m_sections[i].get(), UIView::sel_setFrame, CGRectMake(0, y, width, height));
        // Example: rows of 44, 64 and 44 sit at y 0, 44 and 108; the separators are centred on 44
        // and 108 and start at rowMargin.
        if (i > 0 && i - 1 < m_separators.size())
            m_separators[i - 1]->setFrame(CGRectMake(metrics::rowMargin, y - metrics::separatorThickness / 2,
                std::max(0.0, width - metrics::rowMargin), metrics::separatorThickness));
        y += height;
    }
}
