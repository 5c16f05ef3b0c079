/*
 * A button keeps per-state title and colour maps and mirrors the entry for its current state into
 * a label subview. Every setter, and every control state change through stateDidChange, calls
 * updateTitle. updateTitle sets the label's text, colour, visibility and alpha, and asks for
 * layout when the text changed. layoutSubviews then sizes the label to its text within the bounds
 * and places it: centred vertically, horizontally as the content alignment says.
 */
#include "platform/uikit/UIButton.h"

#include "platform/uikit/UIColor.h"
#include "platform/uikit/UIFont.h"
#include "platform/uikit/UILabel.h"

#include <algorithm>
#include <cmath>

RT_DEFINE_CLASS(UIButton, UIControl)
{
    rt::addMethod(meta, sel_buttonWithType, [](rt::Object*, rt::SEL, long type) { return buttonWithType(type); });
    rt::addMethod(cls, sel_buttonType, &UIButton::buttonType);
    rt::addMethod(cls, sel_setTitle_forState, &UIButton::setTitle);
    rt::addMethod(cls, sel_titleForState, &UIButton::titleForState);
    rt::addMethod(cls, sel_currentTitle, &UIButton::currentTitle);
    rt::addMethod(cls, sel_setTitleColor_forState, &UIButton::setTitleColor);
    rt::addMethod(cls, sel_titleColorForState, &UIButton::titleColorForState);
    rt::addMethod(cls, sel_titleLabel, &UIButton::titleLabel);
    rt::addMethod(cls, UIView::sel_initWithFrame, &UIButton::initWithFrame);
    rt::addMethod(cls, UIView::sel_layoutSubviews, &UIButton::layoutSubviews);
    rt::addMethod(cls, UIView::sel_sizeThatFits, &UIButton::sizeThatFits);
}

UIButton::UIButton() = default;
UIButton::~UIButton() = default;

rt::Ref<UIButton> UIButton::buttonWithType(long type)
{
    // The type is set before initWithFrame, because initWithFrame makes the label and updateTitle
    // reads m_type for the colour and the dimming.
    auto button = rt::make<UIButton>();
    button->m_type = type;
    rt::send(button.get(), UIView::sel_initWithFrame, CGRectZero);
    return button;
}

rt::Object* UIButton::initWithFrame(CGRect frame)
{
    rt::sendSuper(this, UIButton::classObject(), UIView::sel_initWithFrame, frame);
    // Made during init, so the label is a subview from the start.
    titleLabel();
    return this;
}

UILabel* UIButton::titleLabel()
{
    if (!m_titleLabel) {
        m_titleLabel = createWithFrame<UILabel>(CGRectZero);
        m_titleLabel->setUserInteractionEnabled(false);
        m_titleLabel->setTextAlignment(NSTextAlignmentCenter);
        m_titleLabel->setFont(UIFont::systemFontOfSize(15));
        rt::send(this, UIView::sel_addSubview, static_cast<UIView*>(m_titleLabel.get()));
        // Titles or colours set before the label existed reach it now, since updateTitle does
        // nothing without a label.
        updateTitle();
    }
    return m_titleLabel.get();
}

// A state's own value, else the normal state's.
template<typename Map>
static auto lookUp(const Map& map, unsigned long state) -> const typename Map::mapped_type*
{
    // Only the exact state, then normal; bits are not tried one by one. Highlighted|Selected with
    // only a normal title set yields the normal title.
    for (unsigned long candidate : { state, static_cast<unsigned long>(UIControlStateNormal) }) {
        auto it = map.find(candidate);
        if (it != map.end())
            return &it->second;
    }
    return nullptr;
}

void UIButton::setTitle(std::optional<std::string> title, unsigned long state)
{
    // A nullopt title removes the state's own entry, so that state falls back to normal again.
    if (title)
        m_titles[state] = std::move(*title);
    else
        m_titles.erase(state);
    updateTitle();
}

std::optional<std::string> UIButton::titleForState(unsigned long state) const
{
    if (auto* title = lookUp(m_titles, state))
        return *title;
    return std::nullopt;
}

void UIButton::setTitleColor(UIColor* color, unsigned long state)
{
    if (color)
        m_titleColors[state] = rt::Ref<UIColor>(color);
    else
        m_titleColors.erase(state);
    updateTitle();
}

// Order: the state's own or normal colour, then white for custom buttons, then light grey when
// disabled, else the tint. A disabled system button with no colours set gets light grey.
UIColor* UIButton::titleColorForState(unsigned long state) const
{
    if (auto* color = lookUp(m_titleColors, state))
        return color->get();
    if (m_type == UIButtonTypeCustom)
        return UIColor::whiteColor();
    if (state & UIControlStateDisabled)
        return UIColor::lightGrayColor();
    return tintColor();
}

void UIButton::stateDidChange()
{
    updateTitle();
}

void UIButton::updateTitle()
{
    if (!m_titleLabel)
        return;
    auto title = currentTitle();
    // Compared before setText, so only a text change asks for layout; colour and alpha changes do
    // not.
    bool changed = m_titleLabel->text() != title.value_or("");
    m_titleLabel->setText(title.value_or(""));
    m_titleLabel->setTextColor(titleColorForState(state()));
    // Hidden both for no title and for an empty one.
    rt::send(m_titleLabel.get(), UIView::sel_setHidden, !title || title->empty());
    // A system button's title fades while the finger is on it.
    bool dimmed = m_type != UIButtonTypeCustom && isHighlighted();
    rt::send(m_titleLabel.get(), UIView::sel_setAlpha, dimmed ? 0.2 : 1.0);
    if (changed)
        setNeedsLayout();
}

void UIButton::layoutSubviews()
{
    rt::sendSuper(this, UIButton::classObject(), UIView::sel_layoutSubviews);
    if (!m_titleLabel)
        return;
    CGRect area = bounds();
    CGSize size = m_titleLabel->sizeThatFits(area.size);
    // Rounded up to whole points but never past the bounds: text 40.3 wide gets 41 in bounds 100
    // wide, and 30 in bounds 30 wide.
    size.width = std::min(std::ceil(size.width), area.size.width);
    size.height = std::min(std::ceil(size.height), area.size.height);
    double x = CGRectGetMidX(area) - size.width / 2;
    // Any alignment other than left or right keeps the centred x.
    if (contentHorizontalAlignment() == UIControlContentHorizontalAlignmentLeft)
        x = area.origin.x;
    else if (contentHorizontalAlignment() == UIControlContentHorizontalAlignmentRight)
        x = CGRectGetMaxX(area) - size.width;
    rt::send(static_cast<UIView*>(m_titleLabel.get()), UIView::sel_setFrame,
        CGRectMake(x, CGRectGetMidY(area) - size.height / 2, size.width, size.height));
}

CGSize UIButton::sizeThatFits(CGSize size) const
{
    // The proposed size is ignored; with no text the answer is 30 by 30.
    if (!m_titleLabel || m_titleLabel->text().empty())
        return { 30, 30 };
    CGSize text = m_titleLabel->sizeThatFits({ 0, 0 });
    // Width is the text's own, with no padding. Height is the text plus 12, at least 30: text 18
    // high gives 30, and 20 high gives 32.
    return { std::ceil(text.width), std::max(30.0, std::ceil(text.height) + 12) };
}
