/*
 * Builds a tappable settings row from a title, a subtitle, a chevron and a transparent button the
 * size of the row. It lays the row out as a link, or as a centred action when the row is the only
 * section in its group. initWithFrame creates and adds the views once. layoutSubviews chooses the
 * style on every pass from the superview, so a row moved into another group changes its look at
 * the next layout.
 */
#include "PRXExternalLinkView.h"

#include "PRXRowParts.h"
#include "PRXSectionContainerView.h"

#include "platform/uikit/UIButton.h"

using namespace prx;

namespace {
constexpr double chevronWidth = 20;
}

RT_DEFINE_CLASS(PRXExternalLinkView, PRXPreferencesSection)
{
    rt::addMethod(cls, UIView::sel_initWithFrame, &PRXExternalLinkView::initWithFrame);
    rt::addMethod(cls, sel_headerLabel, &PRXExternalLinkView::headerLabel);
    rt::addMethod(cls, sel_subtitleLabel, &PRXExternalLinkView::subtitleLabel);
    rt::addMethod(cls, sel_linkButton, &PRXExternalLinkView::linkButton);
    rt::addMethod(cls, UIView::sel_layoutSubviews, &PRXExternalLinkView::layoutSubviews);
}

PRXExternalLinkView::PRXExternalLinkView() = default;
PRXExternalLinkView::~PRXExternalLinkView() = default;

rt::Object* PRXExternalLinkView::initWithFrame(CGRect frame)
{
    // Initialisation goes through the superclass's initWithFrame: by way of the runtime; a null
    // result ends it with null.
    if (!rt::sendSuper(this, classObject(), UIView::sel_initWithFrame, frame))
        return nullptr;
    // The row is tall enough for a title above a subtitle.
    setHeight(long(metrics::titledRowHeight));
    m_headerLabel = makeTitleLabel();
    m_subtitleLabel = makeSubtitleLabel();
    // The chevron reuses the title label's font and is tinted the separator grey.
    m_chevron = makeTitleLabel();
    m_chevron->setText("\u203A");
    const auto* gray = metrics::separatorGray;
    m_chevron->setTextColor(UIColor::colorWithRed(gray[0], gray[1], gray[2], 1).get());
    m_chevron->setTextAlignment(NSTextAlignmentRight);
    m_linkButton = UIButton::buttonWithType(UIButtonTypeCustom);
    // The button is added last so it lies above the labels and receives taps anywhere in the row.
    for (UIView* view : { static_cast<UIView*>(m_headerLabel.get()), static_cast<UIView*>(m_subtitleLabel.get()),
             static_cast<UIView*>(m_chevron.get()), static_cast<UIView*>(m_linkButton.get()) })
        rt::send(this, UIView::sel_addSubview, view);
    return this;
}

bool PRXExternalLinkView::isAloneInItsGroup() const
{
    // Outside a PRXSectionContainerView the row never counts as alone, so it keeps its link style.
    auto* group = rt::cast<PRXSectionContainerView>(superview());
    return group && group->sections().size() == 1;
}

void PRXExternalLinkView::layoutSubviews()
{
    CGRect b = bounds();
    // Alone in its group the row is an action button, as in the platform's
    // own Settings app: centred, without the chevron of a link.
    bool button = isAloneInItsGroup();
    NSTextAlignment alignment = button ? NSTextAlignmentCenter : NSTextAlignmentLeft;
    m_headerLabel->setTextAlignment(alignment);
    m_subtitleLabel->setTextAlignment(alignment);
    m_chevron->setHidden(button);
    // The chevron's frame is set even while it is hidden, so it is already in place if the row
    // later shares its group.
    m_chevron->setFrame(CGRectMake(b.size.width - metrics::rowMargin - chevronWidth, 0, chevronWidth, b.size.height));
    // The text is kept clear of the chevron only when the chevron shows.
    double trailing = button ? metrics::rowMargin : metrics::rowMargin + chevronWidth;
    layoutTitleAndSubtitle(m_headerLabel.get(), m_subtitleLabel.get(), b, trailing);
    m_linkButton->setFrame(CGRectMake(0, 0, b.size.width, b.size.height));
}
