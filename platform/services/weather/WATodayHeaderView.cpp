/*
 * Builds and lays out the weather platter's header. Each text is a label inside a
 * UIVisualEffectView's contentView, and the condition image is a direct subview of the header.
 * updateContent creates the location, description, image and temperature views on its first call
 * and adds or removes the alert text to match m_content.alert. It then copies the content into
 * them, reapplies vibrancy and colour, and asks for layout. layoutSubviews positions everything
 * from the header's width, but does nothing until updateContent has run once, because
 * m_location.label is its sign that the subviews exist.
 */
#include "platform/services/weather/WATodayHeaderView.h"

#include "platform/uikit/UIColor.h"
#include "platform/uikit/UIFont.h"
#include "platform/uikit/UIImage.h"
#include "platform/uikit/UIImageView.h"
#include "platform/uikit/UILabel.h"
#include "platform/uikit/UIVisualEffectView.h"

#include <algorithm>

namespace {

constexpr double margin = 16;
// The temperature column and the image are both reserved at the right edge, and layoutSubviews
// subtracts both from the width left for the left-hand texts.
constexpr double temperatureWidth = 110;
constexpr double imageSide = 36;
// The system's own text colours: dark and translucent over its light material.
constexpr double primaryAlpha = 0.85;
constexpr double secondaryAlpha = 0.6;

// Sets a frame through the runtime's setFrame selector; it is used alike for effect views, labels
// and the image view.
void place(UIView* view, CGRect frame)
{
    rt::send(view, UIView::sel_setFrame, frame);
}

}

// Registers updateContent and layoutSubviews under their selectors, so runtime sends of
// _updateContent and layoutSubviews reach these members.
RT_DEFINE_CLASS(WATodayHeaderView, UIView)
{
    rt::addMethod(cls, sel__updateContent, &WATodayHeaderView::updateContent);
    rt::addMethod(cls, UIView::sel_layoutSubviews, &WATodayHeaderView::layoutSubviews);
}

WATodayHeaderView::WATodayHeaderView() = default;
WATodayHeaderView::~WATodayHeaderView() = default;

// Creates an effect view with no effect yet (restyle gives it vibrancy), nests a new label in its
// contentView and adds the effect view to this header. Subviews are added in call order, so later
// texts sit above earlier ones.
WATodayHeaderView::Text WATodayHeaderView::makeText(double fontSize, double weight, NSTextAlignment alignment)
{
    Text text;
    text.effectView = UIVisualEffectView::initWithEffect(nullptr);
    text.label = create<UILabel>();
    text.label->setFont(UIFont::systemFontOfSize(fontSize, weight).get());
    text.label->setTextAlignment(alignment);
    rt::send(text.effectView->contentView(), UIView::sel_addSubview, static_cast<UIView*>(text.label.get()));
    rt::send(this, UIView::sel_addSubview, static_cast<UIView*>(text.effectView.get()));
    return text;
}

// Gives the effect view a fresh vibrancy effect over a light blur and the label black at the given
// alpha; updateContent calls this at every update, not only after creation.
void WATodayHeaderView::restyle(Text& text, double alpha)
{
    auto vibrancy = UIVibrancyEffect::effectForBlurEffect(UIBlurEffect::effectWithStyle(UIBlurEffectStyleLight).get());
    rt::send(text.effectView.get(), UIVisualEffectView::sel_setEffect, static_cast<UIVisualEffect*>(vibrancy.get()));
    rt::send(text.label.get(), UILabel::sel_setTextColor, UIColor::colorWithWhite(0, alpha).get());
}

void WATodayHeaderView::updateContent()
{
    // The image view is added between the description and the temperature, so the stacking order
    // is location, description, image, temperature, with an alert added later on top.
    if (!m_location.label) {
        m_location = makeText(15, 0.3, NSTextAlignmentLeft);
        m_description = makeText(13, 0, NSTextAlignmentLeft);
        m_conditionImageView = create<UIImageView>();
        m_conditionImageView->setContentMode(UIViewContentModeScaleAspectFit);
        m_conditionImageView->setTintColor(UIColor::colorWithWhite(0, primaryAlpha).get());
        rt::send(this, UIView::sel_addSubview, static_cast<UIView*>(m_conditionImageView.get()));
        m_temperature = makeText(40, -0.4, NSTextAlignmentRight);
    }
    // The alert text is made when the content gains an alert and torn down when it loses one;
    // removing the effect view takes its label with it. m_alertLabel mirrors the label for
    // alertLabel() and is cleared together with m_alert.
    if (m_content.alert && !m_alert.label) {
        m_alert = makeText(12, 0.23, NSTextAlignmentLeft);
        m_alertLabel = m_alert.label;
    } else if (!m_content.alert && m_alert.label) {
        rt::send(m_alert.effectView.get(), UIView::sel_removeFromSuperview);
        m_alert = {};
        m_alertLabel = nullptr;
    }

    m_location.label->setText(m_content.locationName);
    m_description.label->setText(m_content.conditionDescription);
    m_temperature.label->setText(m_content.temperature);
    rt::send(m_conditionImageView.get(), UIImageView::sel_setImage, m_content.conditionImage.get());
    restyle(m_location, primaryAlpha);
    restyle(m_description, secondaryAlpha);
    restyle(m_temperature, primaryAlpha);
    if (m_alert.label) {
        // By the branch above, m_alert.label exists here only when m_content.alert holds a value.
        m_alert.label->setText(*m_content.alert);
        restyle(m_alert, secondaryAlpha);
    }
    // The image's tint follows the label colour in layoutSubviews, so layout is requested after
    // every update.
    rt::send(this, UIView::sel_setNeedsLayout);
}

void WATodayHeaderView::layoutSubviews()
{
    // Before the first updateContent there are no subviews to place.
    if (!m_location.label)
        return;
    double width = bounds().size.width;
    // Width left for location and description after both margins, the temperature column and the
    // image: a width of 360 gives 360 − 32 − 110 − 36 = 182, and narrow bounds clamp it to 0.
    double textWidth = std::max(0.0, width - 2 * margin - temperatureWidth - imageSide);
    place(m_location.effectView.get(), CGRectMake(margin, 14, textWidth, 20));
    place(m_description.effectView.get(), CGRectMake(margin, 36, textWidth, 18));
    // The image sits directly left of the temperature column: for a width of 360 its x is 360 − 16
    // − 110 − 36 = 198, where the text column (16 + 182) ends.
    place(m_conditionImageView.get(), CGRectMake(width - margin - temperatureWidth - imageSide, 16, imageSide, imageSide));
    // The condition's glyph is drawn as the text beside it: dark over the
    // system's light material, white where its labels are made white.
    if (auto color = m_location.label->textColor())
        m_conditionImageView->setTintColor(color.get());
    // The temperature column starts at width − 16 − 110, which is 234 for a width of 360. It is
    // taller than the other texts to fit its 40-point font.
    place(m_temperature.effectView.get(), CGRectMake(width - margin - temperatureWidth, 8, temperatureWidth, 50));
    if (m_alert.effectView)
        place(m_alert.effectView.get(), CGRectMake(margin, 60, std::max(0.0, width - 2 * margin), 18));
    // Each label fills its effect view's bounds as the frames above have just set them; m_alert is
    // skipped by the null check when there is no alert.
    for (Text* text : { &m_location, &m_description, &m_temperature, &m_alert }) {
        if (text->label)
            place(text->label.get(), text->effectView->bounds());
    }
}
