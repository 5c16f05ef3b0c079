/*
 * Builds a titled row whose header is a left-aligned custom button and whose optional gray
 * subtitle sits below it. The button's normal-state title holds the header text, and headerText
 * reads that title back. initWithFrame must run before either setter, because both use the button
 * and label it creates. layoutSubviews chooses between a full-height button and a stacked pair,
 * depending on whether the subtitle is empty.
 */
#include "PRXPageLinkView.h"

#include "PRXRowParts.h"

#include "platform/uikit/UIButton.h"

using namespace prx;

// Registers the members under their selectors, so messages sent by selector, including the
// header's sel_button, reach them.
RT_DEFINE_CLASS(PRXPageLinkView, PRXPreferencesSection)
{
    rt::addMethod(cls, UIView::sel_initWithFrame, &PRXPageLinkView::initWithFrame);
    rt::addMethod(cls, sel_setHeaderText, &PRXPageLinkView::setHeaderText);
    rt::addMethod(cls, sel_setSubtitleText, &PRXPageLinkView::setSubtitleText);
    rt::addMethod(cls, sel_button, &PRXPageLinkView::button);
    rt::addMethod(cls, UIView::sel_layoutSubviews, &PRXPageLinkView::layoutSubviews);
}

PRXPageLinkView::PRXPageLinkView() = default;
PRXPageLinkView::~PRXPageLinkView() = default;

rt::Object* PRXPageLinkView::initWithFrame(CGRect frame)
{
    // The base class initializer runs first and gives the white background; a failed base init
    // ends here with null.
    if (!rt::sendSuper(this, classObject(), UIView::sel_initWithFrame, frame))
        return nullptr;
    // Replaces the default row height that the base constructor set.
    setHeight(long(metrics::titledRowHeight));
    m_button = UIButton::buttonWithType(UIButtonTypeCustom);
    m_button->setTitleColor(UIColor::blackColor(), UIControlStateNormal);
    m_button->setContentHorizontalAlignment(UIControlContentHorizontalAlignmentLeft);
    m_button->titleLabel()->setFont(UIFont::systemFontOfSize(metrics::titleFontSize).get());
    m_subtitleLabel = makeSubtitleLabel();
    rt::send(this, UIView::sel_addSubview, static_cast<UIView*>(m_button.get()));
    rt::send(this, UIView::sel_addSubview, static_cast<UIView*>(m_subtitleLabel.get()));
    return this;
}

void PRXPageLinkView::setHeaderText(std::string text)
{
    m_button->setTitle(std::move(text), UIControlStateNormal);
}

std::string PRXPageLinkView::headerText() const
{
    // A button with no title for the normal state answers empty text here.
    return m_button->titleForState(UIControlStateNormal).value_or("");
}

void PRXPageLinkView::setSubtitleText(std::string text)
{
    m_subtitleLabel->setText(std::move(text));
    // An empty or non-empty subtitle changes which layout applies, so the row is marked for
    // layout; the header setter needs no such call.
    setNeedsLayout();
}

void PRXPageLinkView::layoutSubviews()
{
    CGRect b = bounds();
    // The width is clamped at 0, so a row narrower than both margins gets no negative width.
    double width = std::max(0.0, b.size.width - 2 * metrics::rowMargin);
    // With no subtitle, the button fills the full height so its title is centred; the subtitle
    // label keeps its old frame but shows no text.
    if (m_subtitleLabel->text().empty()) {
        m_button->setFrame(CGRectMake(metrics::rowMargin, 0, width, b.size.height));
        return;
    }
    // For a 64-point row, the button spans y 9 to 33 and the subtitle spans 33 to 51, so they meet
    // one point below the middle.
    m_button->setFrame(CGRectMake(metrics::rowMargin, b.size.height / 2 - 23, width, 24));
    m_subtitleLabel->setFrame(CGRectMake(metrics::rowMargin, b.size.height / 2 + 1, width, 18));
}
