/*
 * Gives every row a height of its own, starting at the default row height, and a white background
 * at init. setHeight clamps the value and asks the superview, the group holding the row, to lay
 * itself out again so that the rows below move.
 */
#include "PRXPreferencesSection.h"

#include "PRXMetrics.h"

#include "platform/uikit/UIColor.h"

RT_DEFINE_CLASS(PRXPreferencesSection, UIView)
{
    rt::addMethod(cls, UIView::sel_initWithFrame, &PRXPreferencesSection::initWithFrame);
    rt::addMethod(cls, sel_height, &PRXPreferencesSection::height);
    rt::addMethod(cls, sel_setHeight, &PRXPreferencesSection::setHeight);
}

// This initializer replaces the in-class value of 44 with metrics::defaultRowHeight.
PRXPreferencesSection::PRXPreferencesSection()
    : m_height(long(prx::metrics::defaultRowHeight))
{
}

PRXPreferencesSection::~PRXPreferencesSection() = default;

rt::Object* PRXPreferencesSection::initWithFrame(CGRect frame)
{
    if (!rt::sendSuper(this, classObject(), UIView::sel_initWithFrame, frame))
        return nullptr;
    setBackgroundColor(UIColor::whiteColor());
    return this;
}

void PRXPreferencesSection::setHeight(long height)
{
    m_height = height < 0 ? 0 : height;
    rt::send(superview(), UIView::sel_setNeedsLayout);
}
