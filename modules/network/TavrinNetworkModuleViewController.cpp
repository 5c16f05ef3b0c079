/*
 * Drives the network pill. Init builds a down icon and label and an up icon and label. The first
 * layout pass sends the first sample, and each sample schedules the next one, turning the change
 * in the interface totals into the labels' text. The sampling state lives at file scope rather
 * than in the controller, so every instance shares it and only one loop is ever started.
 */
#include "TavrinNetworkModuleViewController.h"

#include "NetworkData.h"

#include "framework/TavrinIcons.h"
#include "framework/TavrinModule.h"
#include "framework/TavrinPillContainer.h"
#include "platform/foundation/PerformSelector.h"
#include "platform/uikit/UIColor.h"
#include "platform/uikit/UIFont.h"
#include "platform/uikit/UIImageView.h"
#include "platform/uikit/UILabel.h"

// Module-wide: whether the sampling loop is still to be started, and the
// sums of the last sample. Touched on the main thread only.
namespace {
// Cleared after the first layout pass, so later passes never start a second loop.
bool firstRun = true;
bool sampledBefore = false;
int64_t previousReceived = 0;
int64_t previousSent = 0;
}

namespace {

// Seconds between samples, so each label shows bytes per interval.
constexpr double sampleInterval = 1.0;
constexpr double labelFontSize = 7;
constexpr double iconWidth = 6;
constexpr double iconHeight = 8;

// The named template icon, tinted with the given opaque colour.
rt::Ref<UIImageView> makeIcon(const char* name, double red, double green, double blue)
{
    auto icon = rt::make<UIImageView>();
    icon->setImage(tavrin::templateIcon(name).get());
    icon->setTintColor(UIColor::colorWithRed(red, green, blue, 1.0).get());
    return icon;
}

rt::Ref<UILabel> makeLabel()
{
    auto label = rt::make<UILabel>();
    label->setTextAlignment(NSTextAlignmentCenter);
    // Starts in the pill container's text colour; setDarkModeEnabled replaces it later.
    label->setTextColor(rt::send(TavrinPillContainer::sharedInstance(), TavrinPillContainer::sel_textColor).get());
    label->setFont(UIFont::systemFontOfSize(labelFontSize, UIFontWeightSemibold).get());
    return label;
}

void placeLabel(UILabel* label, CGRect frame)
{
    rt::send(static_cast<UIView*>(label), UIView::sel_setFrame, frame);
    rt::send(label, UILabel::sel_setMarqueeEnabled, true);
    rt::send(label, UILabel::sel_setMarqueeRunning, true);
}

}

RT_DEFINE_CLASS(TavrinNetworkModuleViewController, TavrinContentModule)
{
}

TavrinNetworkModuleViewController::TavrinNetworkModuleViewController() = default;
TavrinNetworkModuleViewController::~TavrinNetworkModuleViewController() = default;

rt::Object* TavrinNetworkModuleViewController::init()
{
    if (!rt::sendSuper(this, classObject(), NSObject::sel_init))
        return nullptr;
    m_downloadImageView = makeIcon("down", 0.45, 0.91, 0.18);
    m_downloadLabel = makeLabel();
    m_uploadImageView = makeIcon("up", 0.91, 0.19, 0.18);
    m_uploadLabel = makeLabel();
    for (UIView* subview : { static_cast<UIView*>(m_downloadImageView.get()), static_cast<UIView*>(m_downloadLabel.get()),
             static_cast<UIView*>(m_uploadImageView.get()), static_cast<UIView*>(m_uploadLabel.get()) })
        rt::send(view(), UIView::sel_addSubview, subview);
    return this;
}

void TavrinNetworkModuleViewController::viewWillLayoutSubviews()
{
    CGRect frame = view()->frame();
    double width = frame.size.width;
    double height = frame.size.height;
    // Example: width 100 and height 20 give labelWidth 50 - 4 - 6 = 40. The down icon sits at x 4,
    // y 6 and its label spans x 10 to 50. The up icon sits at x 50 and its label spans x 56 to 96.
    double labelWidth = width / 2 - height / 5 - iconWidth;

    rt::send(static_cast<UIView*>(m_downloadImageView.get()), UIView::sel_setFrame, CGRectMake(height / 5, height / 2 - iconHeight / 2, iconWidth, iconHeight));
    placeLabel(m_downloadLabel.get(), CGRectMake(height / 5 + iconWidth, 0, labelWidth, height));
    rt::send(static_cast<UIView*>(m_uploadImageView.get()), UIView::sel_setFrame, CGRectMake(width / 2, height / 2 - iconHeight / 2, iconWidth, iconHeight));
    placeLabel(m_uploadLabel.get(), CGRectMake(width / 2 + iconWidth, 0, labelWidth, height));

    // Only the first pass sends the first sample; sampling continues through checkNetworkSpeed
    // rescheduling itself.
    if (firstRun)
        rt::send(this, sel_checkNetworkSpeed);
    firstRun = false;
}

void TavrinNetworkModuleViewController::checkNetworkSpeed()
{
    // The 32-bit sums widen before subtracting, so a sum that wrapped gives a negative delta,
    // which formatSpeed shows as "0.00".
    auto [received, sent] = getNetworkData();
    // The first sample has no interval behind it: it only sets the totals.
    int64_t receivedDelta = sampledBefore ? int64_t(received) - previousReceived : 0;
    int64_t sentDelta = sampledBefore ? int64_t(sent) - previousSent : 0;
    previousReceived = received;
    previousSent = sent;
    sampledBefore = true;

    m_downloadLabel->setText(formatSpeed(receivedDelta));
    m_uploadLabel->setText(formatSpeed(sentDelta));

    // Each sample queues the next one; nothing here cancels it.
    platform::performSelectorAfterDelay(this, sel_checkNetworkSpeed, nullptr, sampleInterval);
}

void TavrinNetworkModuleViewController::setDarkModeEnabled(bool enabled)
{
    // Both labels take the text colour the shared helper returns for the mode.
    UIColor* colour = tavrin::applyPillDarkMode(this, enabled);
    m_downloadLabel->setTextColor(colour);
    m_uploadLabel->setTextColor(colour);
}

// The bundle's principal class: hands the host this one pill view controller.
TAVRIN_MODULE_PRINCIPAL_CLASS(TavrinNetworkModule, TavrinNetworkModuleViewController);
