/*
 * Builds each stock status-bar item from plain views: a label, rounded bars, an outlined battery
 * with a fill, a cap and a hidden bolt, or a drawn template glyph for wifi. It then recolours and
 * resizes those views when the colour, level, carrier or charging state changes.
 * statusBarItemFrame() gives each kind a fixed slot from the bounds, and placeStatusBarItems()
 * applies those slots to a foreground view's items through the runtime. Items must come from
 * itemWithKind(), which fixes the kind before the parts are built.
 */
#include "platform/springboard/StatusBarItemView.h"

#include "platform/foundation/Clock.h"
#include "platform/foundation/DeviceLocale.h"
#include "platform/foundation/NSDateFormatter.h"
#include "platform/uikit/CALayer.h"
#include "platform/uikit/UIColor.h"
#include "platform/uikit/UIDevice.h"
#include "platform/uikit/UIFont.h"
#include "platform/uikit/UIImage.h"
#include "platform/uikit/UIImageView.h"
#include "platform/uikit/UILabel.h"
#include "platform/uikit/UIScreen.h"
#include "platform/render/Image.h"

#include <cmath>
#include <vector>

#include <algorithm>
#include <cmath>

RT_DEFINE_CLASS(UIStatusBarItemView, UIView) { }

UIStatusBarItemView::~UIStatusBarItemView() = default;

namespace {

// Item sizes, in points.
constexpr CGSize timeSize { 54, 18 };
constexpr CGSize signalSize { 18, 11 };
constexpr CGSize wifiSize { 16, 11 };
constexpr CGSize batterySize { 27, 12 };

// Where the items sit: the time's left edge, the margin right of the
// battery, and the gaps between the right-hand items.
constexpr double timeLeft = 16;
constexpr double rightMargin = 26;
constexpr double compactRightMargin = 8;
constexpr double itemGap = 6;
// On tall phones the items sit in the bands beside the sensor housing, which
// ends above the bar's middle: their middle is this much higher.
constexpr double tallPhoneRaise = 2.667;

// The carrier's name, left of the signal bars.
constexpr double carrierFontSize = 12;
constexpr double carrierGap = 4;
constexpr double carrierHeight = 14;

// Bars above the level stay in place, faint, as on a phone.
constexpr double emptyBarAlpha = 0.3;
// The battery's fill at a full charge, and the level below which it turns red.
constexpr double batteryFillWidth = 17;
constexpr int lowBatteryLevel = 20;

// Status-bar heights.
constexpr double tallPhoneHeight = 44;
constexpr double phoneHeight = 20;
constexpr double padHeight = 24;
constexpr double tallScreenHeight = 812;

// The wifi glyph as a device draws it: a quarter-circle fan opening upwards
// from a point at the bottom, cut into a wedge and two bands, as a template
// image (its alpha), so that it takes the item's colour.
constexpr double wifiPixelsPerPoint = 4;
// Each pair is an inner and an outer radius in points from the fan's apex. The first starts at 0,
// which makes the solid wedge.
constexpr double wifiBands[][2] = { { 0, 3.4 }, { 5.0, 7.2 }, { 8.6, 10.8 } };
constexpr double wifiHalfAngle = 0.25 * 3.14159265358979323846;

rt::Ref<UIImage> wifiGlyph()
{
    // Rendered once per process and shared by every wifi item: 64 by 44 pixels at 4 pixels per
    // point.
    static rt::Ref<UIImage> s_glyph = [] {
        int width = static_cast<int>(wifiSize.width * wifiPixelsPerPoint);
        int height = static_cast<int>(wifiSize.height * wifiPixelsPerPoint);
        double apexX = wifiSize.width / 2;
        double apexY = wifiSize.height - 0.2;
        constexpr int samples = 4;
        std::vector<uint8_t> rgba(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 0);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                int covered = 0;
                for (int sy = 0; sy < samples; ++sy) {
                    for (int sx = 0; sx < samples; ++sx) {
                        // Each pixel is sampled on a 4 by 4 grid. dx and dy give a sample's offset
                        // from the apex in points, with dy growing upwards.
                        double dx = (x + (sx + 0.5) / samples) / wifiPixelsPerPoint - apexX;
                        double dy = apexY - (y + (sy + 0.5) / samples) / wifiPixelsPerPoint;
                        double radius = std::hypot(dx, dy);
                        // Samples below the apex, or more than 45 degrees either side of straight
                        // up, fall outside the fan.
                        if (dy <= 0 || std::atan2(std::fabs(dx), dy) > wifiHalfAngle)
                            continue;
                        for (const auto& band : wifiBands)
                            covered += radius >= band[0] && radius <= band[1];
                    }
                }
                uint8_t* pixel = &rgba[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4];
                pixel[0] = pixel[1] = pixel[2] = 255;
                // Alpha is the covered share of the 16 samples: 16 gives 255, 8 gives 127 and none
                // leaves the pixel transparent.
                pixel[3] = static_cast<uint8_t>(covered * 255 / (samples * samples));
            }
        }
        auto image = UIImage::imageWithRenderImage(render::imageFromRGBA(width, height, rgba.data()), wifiPixelsPerPoint);
        // In template mode the image view draws the glyph in the tint colour that setItemColor
        // sets.
        return image ? image->imageWithRenderingMode(UIImageRenderingModeAlwaysTemplate) : image;
    }();
    return s_glyph;
}

rt::Ref<UIView> addPart(UIView* parent, CGRect frame, double radius)
{
    auto view = create<UIView>();
    view->setFrame(frame);
    view->layer()->setCornerRadius(radius);
    view->setUserInteractionEnabled(false);
    parent->addSubview(view.get());
    return view;
}

}

rt::Ref<UIStatusBarItemView> UIStatusBarItemView::itemWithKind(Kind kind)
{
    auto item = create<UIStatusBarItemView>();
    // The kind must be set before build(), which picks the parts by it.
    item->m_kind = kind;
    item->setUserInteractionEnabled(false);
    item->build();
    // The level starts at the maximum, so the showLevel() run inside setItemColor draws a full
    // 17-point battery fill and fully opaque bars.
    item->m_level = item->maximumLevel();
    item->setItemColor(UIColor::whiteColor());
    return item;
}

const char* UIStatusBarItemView::name() const
{
    switch (m_kind) {
    case Kind::Time:
        return "time";
    case Kind::Signal:
        return "signal";
    case Kind::Wifi:
        return "wifi";
    case Kind::Battery:
        return "battery";
    }
    return "";
}

CGSize UIStatusBarItemView::itemSize() const
{
    switch (m_kind) {
    case Kind::Time:
        return timeSize;
    case Kind::Signal:
        // With a carrier, the signal item widens by the label's width plus a 4-point gap: a
        // 38-point label gives an item 60 by 11.
        if (m_label && !m_label->text().empty())
            return CGSize { m_label->frame().size.width + carrierGap + signalSize.width, signalSize.height };
        return signalSize;
    case Kind::Wifi:
        return wifiSize;
    case Kind::Battery:
        return batterySize;
    }
    return {};
}

void UIStatusBarItemView::build()
{
    setFrame(CGRect { { 0, 0 }, itemSize() });
    switch (m_kind) {
    case Kind::Time:
        m_label = create<UILabel>();
        m_label->setFrame(CGRect { { 0, 0 }, timeSize });
        m_label->setFont(UIFont::systemFontOfSize(15, 0.3).get());
        m_label->setTextAlignment(NSTextAlignmentCenter);
        addSubview(m_label.get());
        break;
    case Kind::Signal:
        for (int i = 0; i < 4; ++i) {
            // The bars are 4, 6.3, 8.6 and 10.9 points tall, 3 wide and 5 apart, all
            // bottom-aligned on the 11-point height.
            double height = 4 + i * 2.3;
            m_filled.push_back(addPart(this, CGRect { { i * 5.0, signalSize.height - height }, { 3, height } }, 1));
        }
        break;
    case Kind::Wifi:
        m_glyph = create<UIImageView>();
        m_glyph->setFrame(CGRect { { 0, 0 }, wifiSize });
        m_glyph->setUserInteractionEnabled(false);
        m_glyph->setImage(wifiGlyph().get());
        addSubview(m_glyph.get());
        break;
    case Kind::Battery: {
        auto body = addPart(this, CGRect { { 0, 0 }, { 24, 12 } }, 3.5);
        body->layer()->setBorderWidth(1);
        m_outlined.push_back(body);
        // The fill must stay first, because showLevel() resizes m_filled.front(). The cap comes
        // after it so that it is coloured along with the fill.
        m_filled.push_back(addPart(this, CGRect { { 2, 2 }, { 17, 8 } }, 1.5));
        m_filled.push_back(addPart(this, CGRect { { 25, 4 }, { 1.5, 4 } }, 0.75));
        m_bolt = addPart(this, CGRect { { 9, 1 }, { 6, 10 } }, 1);
        m_bolt->setBackgroundColor(UIColor::colorWithRed(0.2, 0.85, 0.3, 1).get());
        m_bolt->setHidden(true);
        break;
    }
    }
}

void UIStatusBarItemView::setItemColor(UIColor* color)
{
    m_color = rt::Ref<UIColor>(color);
    if (m_label)
        m_label->setTextColor(color);
    if (m_glyph)
        m_glyph->setTintColor(color);
    for (const auto& part : m_filled)
        part->setBackgroundColor(color);
    for (const auto& part : m_outlined) {
        part->setBackgroundColor(UIColor::clearColor());
        part->layer()->setBorderColor(color->colorWithAlphaComponent(0.45).get());
    }
    // The loop above paints the battery fill in the colour as well, so showLevel() runs last to
    // turn it red again on a low charge.
    showLevel();
}

int UIStatusBarItemView::maximumLevel() const
{
    switch (m_kind) {
    case Kind::Time:
        return 0;
    case Kind::Signal:
        return 4;
    case Kind::Wifi:
        return 3;
    case Kind::Battery:
        return 100;
    }
    return 0;
}

std::optional<int> UIStatusBarItemView::level() const
{
    if (m_kind == Kind::Time)
        return std::nullopt;
    return m_level;
}

void UIStatusBarItemView::setLevel(int level)
{
    if (m_kind == Kind::Time)
        return;
    // Out-of-range levels are clamped: setLevel(7) on wifi stores 3, and setLevel(-1) stores 0.
    m_level = std::clamp(level, 0, maximumLevel());
    showLevel();
}

void UIStatusBarItemView::showLevel()
{
    switch (m_kind) {
    case Kind::Time:
        return;
    case Kind::Signal:
    case Kind::Wifi:
        for (std::size_t i = 0; i < m_filled.size(); ++i)
            m_filled[i]->setAlpha(int(i) < m_level ? 1.0 : emptyBarAlpha);
        return;
    case Kind::Battery: {
        if (m_filled.empty())
            return;
        UIView* fill = m_filled.front().get();
        CGRect frame = fill->frame();
        // The fill's width scales with the percent: 50 gives 8.5 points and 100 gives the full 17.
        frame.size.width = batteryFillWidth * m_level / 100.0;
        fill->setFrame(frame);
        // At 20 percent or below the fill turns red, unless the bolt shows; while charging it
        // keeps the item's colour.
        if (m_level <= lowBatteryLevel && !showsCharging())
            fill->setBackgroundColor(UIColor::colorWithRed(1, 0.23, 0.19, 1).get());
        else if (m_color)
            fill->setBackgroundColor(m_color.get());
        return;
    }
    }
}

void UIStatusBarItemView::setCarrierText(std::string text)
{
    if (m_kind != Kind::Signal)
        return;
    // The label is created on first use and takes the colour already set, because setItemColor ran
    // before it existed.
    if (!m_label) {
        m_label = create<UILabel>();
        m_label->setFont(UIFont::systemFontOfSize(carrierFontSize, 0.3).get());
        if (m_color)
            m_label->setTextColor(m_color.get());
        addSubview(m_label.get());
    }
    m_label->setText(std::move(text));
    // The text is measured on one 14-point line with practically unlimited width. Empty text
    // measures as zero, so the bars move back to x 0.
    CGSize fitted = m_label->text().empty() ? CGSize {} : m_label->sizeThatFits(CGSize { 1e6, carrierHeight });
    m_label->setFrame(CGRect { { 0, (signalSize.height - carrierHeight) / 2 }, { std::ceil(fitted.width), carrierHeight } });
    // A measured width of 37.2 gives a 38-point label, centred at y -1.5, with bars at 42, 47, 52
    // and 57.
    double offset = fitted.width > 0 ? std::ceil(fitted.width) + carrierGap : 0;
    for (std::size_t i = 0; i < m_filled.size(); ++i) {
        CGRect frame = m_filled[i]->frame();
        frame.origin.x = offset + double(i) * 5.0;
        m_filled[i]->setFrame(frame);
    }
    // Only the size changes; the origin stays. placeStatusBarItems() grows the item leftwards at
    // the next layout pass.
    CGRect frame = this->frame();
    frame.size = itemSize();
    setFrame(frame);
}

std::optional<std::string> UIStatusBarItemView::text() const
{
    // An empty carrier label reads as no text, while the time item answers even an empty string.
    if (!m_label || (m_kind == Kind::Signal && m_label->text().empty()))
        return std::nullopt;
    return m_label->text();
}

void UIStatusBarItemView::setTimeText(std::string text)
{
    if (m_label)
        m_label->setText(std::move(text));
}

std::string UIStatusBarItemView::timeText() const
{
    return m_label ? m_label->text() : std::string();
}

void UIStatusBarItemView::setShowsCharging(bool charging)
{
    if (m_bolt)
        m_bolt->setHidden(!charging);
    showLevel();
}

bool UIStatusBarItemView::showsCharging() const
{
    return m_bolt && !m_bolt->isHidden();
}

namespace platform {

double statusBarHeight()
{
    if (UIDevice::currentDevice()->userInterfaceIdiom() == UIUserInterfaceIdiomPad)
        return padHeight;
    // A portrait height of 812 points or more gives 44; a height of 667, for example, gives 20.
    return UIScreen::mainScreen()->portraitSize().height >= tallScreenHeight ? tallPhoneHeight : phoneHeight;
}

CGRect statusBarItemFrame(UIStatusBarItemView::Kind kind, CGRect bounds)
{
    using Kind = UIStatusBarItemView::Kind;
    double height = bounds.size.height;
    // Bars taller than 30 points count as tall phones. With bounds of 375 by 44, middle is 19.333
    // and right is 349; a 20-point bar keeps a middle of 10 and an 8-point margin.
    double middle = height > 30 ? height / 2 - tallPhoneRaise : height / 2;
    double right = bounds.size.width - (height > 30 ? rightMargin : compactRightMargin);
    double x = timeLeft;
    CGSize size = timeSize;
    switch (kind) {
    case Kind::Time:
        break;
    // The right-hand items are packed leftwards from right in the order battery, wifi, signal. In
    // the 375-point example they sit at x 322, 300 and 276.
    case Kind::Battery:
        size = batterySize;
        x = right - batterySize.width;
        break;
    case Kind::Wifi:
        size = wifiSize;
        x = right - batterySize.width - itemGap - wifiSize.width;
        break;
    case Kind::Signal:
        size = signalSize;
        x = right - batterySize.width - itemGap - wifiSize.width - itemGap - signalSize.width;
        break;
    }
    return CGRect { { x, middle - size.height / 2 }, size };
}

void placeStatusBarItems(UIView* foregroundView)
{
    CGRect bounds = foregroundView->bounds();
    for (const auto& subview : foregroundView->subviews()) {
        auto* item = rt::cast<UIStatusBarItemView>(subview.get());
        // Subviews that are not items, such as the capsule, keep their frames.
        if (!item)
            continue;
        // An item wider than its kind (the signal with a carrier) grows to the left.
        CGRect frame = statusBarItemFrame(item->kind(), bounds);
        // A 60-point signal item has an extra of 42, so it starts at 234 while its right edge
        // stays at 294.
        double extra = item->itemSize().width - frame.size.width;
        if (extra > 0) {
            frame.origin.x -= extra;
            frame.size.width += extra;
        }
        // The frame is sent through the runtime's setFrame:, so a replaced implementation receives
        // it.
        rt::send(item, UIView::sel_setFrame, frame);
    }
}

std::string statusBarTimeText()
{
    auto formatter = create<NSDateFormatter>();
    // A device locale that starts with "en" gets 12-hour time with no day-period marker, as in
    // "9:05". Any other locale gets 24-hour time, as in "21:05".
    bool twelveHour = deviceLocale().rfind("en", 0) == 0;
    formatter->setDateFormat(twelveHour ? "h:mm" : "H:mm");
    return formatter->stringFromDate(now());
}

}
