/*
 * Defines the runtime classes for a notification's presentation, each RT_DEFINE_CLASS block
 * binding selectors to the C++ members below so runtime reads such as valueForKey:, title or the
 * long-look selectors reach them. A short-look view owns an icon view and three labels: setContent
 * stores the values, copies them into those subviews and asks for layout, and layoutSubviews
 * places them by the view's current width. The banner window passes on only touches that land
 * inside a short-look view.
 */
#include "NotificationViews.h"

#include "platform/foundation/KeyValueCoding.h"
#include "platform/foundation/NSString.h"
#include "platform/foundation/ProcessInfo.h"
#include "platform/uikit/CALayer.h"
#include "platform/uikit/UIColor.h"
#include "platform/uikit/UIFont.h"
#include "platform/uikit/UIImageView.h"
#include "platform/uikit/UILabel.h"

namespace {

constexpr double platterCornerRadius = 13;
constexpr double margin = 12;
constexpr double iconSide = 20;
constexpr double titleHeight = 20;
constexpr double textHeight = 18;

// An unset text answers nil rather than an empty string, so a reader can tell a missing field from
// a blank one.
rt::Ref<rt::Object> stringObject(const std::optional<std::string>& text)
{
    if (!text)
        return nullptr;
    return NSString::string(*text);
}

// The label is added to parent here, so callers keep the reference only to set its text and frame.
rt::Ref<UILabel> makeLabel(double size, double weight, UIView* parent)
{
    auto label = rt::make<UILabel>();
    label->setFont(UIFont::systemFontOfSize(size, weight).get());
    label->setTextColor(UIColor::blackColor());
    rt::send(parent, UIView::sel_addSubview, static_cast<UIView*>(label.get()));
    return label;
}

}

RT_DEFINE_CLASS(NCNotificationRequest, NSObject)
{
    rt::addMethod(cls, sel_valueForKey, &NCNotificationRequest::valueForKey);
}

// Any key other than the two private identifiers answers nil instead of raising.
rt::Ref<rt::Object> NCNotificationRequest::valueForKey(std::string key) const
{
    if (key == "_sectionIdentifier")
        return stringObject(sectionIdentifier);
    if (key == "_notificationIdentifier")
        return stringObject(notificationIdentifier);
    return nullptr;
}

RT_DEFINE_CLASS(NCNotificationShortLookView, UIView)
{
    rt::addMethod(cls, sel_icons, [](rt::Object* self, rt::SEL) { return static_cast<NCNotificationShortLookView*>(self)->icons(); });
    rt::addMethod(cls, sel_title, [](rt::Object* self, rt::SEL) { return static_cast<NCNotificationShortLookView*>(self)->title(); });
    rt::addMethod(cls, sel_primaryText, [](rt::Object* self, rt::SEL) { return static_cast<NCNotificationShortLookView*>(self)->primaryText(); });
    rt::addMethod(cls, sel_secondaryText, [](rt::Object* self, rt::SEL) { return static_cast<NCNotificationShortLookView*>(self)->secondaryText(); });
    rt::addMethod(cls, UIView::sel_layoutSubviews, &NCNotificationShortLookView::layoutSubviews);
}

NCNotificationShortLookView::NCNotificationShortLookView()
{
    setBackgroundColor(UIColor::colorWithWhite(0.96, 0.92));
    layer()->setCornerRadius(platterCornerRadius);
    setClipsToBounds(true);
    m_iconView = rt::make<UIImageView>();
    m_iconView->setContentMode(1);
    rt::send(this, UIView::sel_addSubview, static_cast<UIView*>(m_iconView.get()));
    m_titleLabel = makeLabel(13, 0, this);
    m_primaryLabel = makeLabel(15, 0.4, this);
    m_secondaryLabel = makeLabel(15, 0, this);
}

NCNotificationShortLookView::~NCNotificationShortLookView() = default;

// Only the first icon is shown, and an empty list clears the image; unset strings show as empty
// labels while the getters still answer them as unset.
void NCNotificationShortLookView::setContent(std::vector<rt::Ref<UIImage>> icons, std::optional<std::string> title, std::optional<std::string> primaryText, std::optional<std::string> secondaryText)
{
    m_icons = std::move(icons);
    m_title = std::move(title);
    m_primaryText = std::move(primaryText);
    m_secondaryText = std::move(secondaryText);
    m_iconView->setImage(m_icons.empty() ? nullptr : m_icons.front().get());
    m_titleLabel->setText(m_title.value_or(""));
    m_primaryLabel->setText(m_primaryText.value_or(""));
    m_secondaryLabel->setText(m_secondaryText.value_or(""));
    rt::send(this, UIView::sel_setNeedsLayout);
}

// Rows sit at fixed heights and only widths follow the view. For a width of 360: the icon is 20
// square at (12, 12), the title starts at x 44 and is 360 − 36 − 20 = 304 wide, the primary text
// sits at y 12 + 20 + 4 = 36 and the secondary at y 54, both 336 wide.
void NCNotificationShortLookView::layoutSubviews()
{
    double width = bounds().size.width;
    rt::send(static_cast<UIView*>(m_iconView.get()), UIView::sel_setFrame, CGRectMake(margin, margin, iconSide, iconSide));
    rt::send(static_cast<UIView*>(m_titleLabel.get()), UIView::sel_setFrame, CGRectMake(margin * 2 + iconSide, margin, width - 3 * margin - iconSide, titleHeight));
    rt::send(static_cast<UIView*>(m_primaryLabel.get()), UIView::sel_setFrame, CGRectMake(margin, margin + iconSide + 4, width - 2 * margin, textHeight));
    rt::send(static_cast<UIView*>(m_secondaryLabel.get()), UIView::sel_setFrame, CGRectMake(margin, margin + iconSide + 4 + textHeight, width - 2 * margin, textHeight));
}

RT_DEFINE_CLASS(NCNotificationShortLookViewController, UIViewController)
{
    rt::addMethod(cls, sel_valueForKey, &NCNotificationShortLookViewController::valueForKey);
    // Each generation of the system presents the long look with its own
    // method; the other one does nothing there, as if it were absent.
    rt::addMethod(cls, sel__presentLongLookForScrollAnimated_completion, [](rt::Object* self, rt::SEL, bool animated, std::function<void()> completion) {
        // Both long-look selectors are always registered and the version check inside decides
        // which one acts, so calling the other generation's selector has no effect and raises no
        // error.
        if (NSProcessInfo::processInfo()->isOperatingSystemAtLeastVersion({ 14, 0, 0 }))
            static_cast<NCNotificationShortLookViewController*>(self)->presentLongLook(animated, std::move(completion));
    });
    rt::addMethod(cls, sel__presentLongLookAnimated_completion, [](rt::Object* self, rt::SEL, bool animated, std::function<void()> completion) {
        if (!NSProcessInfo::processInfo()->isOperatingSystemAtLeastVersion({ 14, 0, 0 }))
            static_cast<NCNotificationShortLookViewController*>(self)->presentLongLook(animated, std::move(completion));
    });
}

rt::Ref<rt::Object> NCNotificationShortLookViewController::valueForKey(std::string key) const
{
    if (key == "_notificationRequest")
        return request;
    return nullptr;
}

// The flags are set before onLongLook runs, so the callback already sees the long look as
// presented; completion runs last, synchronously.
void NCNotificationShortLookViewController::presentLongLook(bool animated, std::function<void()> completion)
{
    longLookPresented = true;
    longLookAnimated = animated;
    if (onLongLook)
        onLongLook();
    if (completion)
        completion();
}

RT_DEFINE_CLASS(UITransitionView, UIView) { }

RT_DEFINE_CLASS(SBBannerWindow, UIWindow)
{
    rt::addMethod(cls, UIView::sel_hitTest_withEvent, &SBBannerWindow::hitTest);
}

// Walks from the hit view up towards the window: if any view on the way, the hit view included, is
// a short-look view the original hit is answered; reaching the window or running out of superviews
// answers nil.
UIView* SBBannerWindow::hitTest(CGPoint point, UIEvent* event)
{
    UIView* hit = UIView::hitTest(point, event);
    for (UIView* view = hit; view && view != this; view = view->superview()) {
        if (rt::cast<NCNotificationShortLookView>(view))
            return hit;
    }
    return nullptr;
}
