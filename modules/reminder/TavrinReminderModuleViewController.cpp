#include "TavrinReminderModuleViewController.h"

#include "ReminderQuery.h"
#include "TavrinReminderNotifications.h"
#include "TavrinReminderPlatterViewController.h"

#include "framework/TavrinModule.h"
#include "framework/TavrinPillContainer.h"
#include "platform/foundation/NSNotificationCenter.h"

#include <cstdio>

namespace {

// The dot sits a fifth of the pill's height in from the left; the title as
// far in from the right.
constexpr double marginFraction = 1.0 / 5.0;
constexpr double titleFontSize = 7;

}

RT_DEFINE_CLASS(TavrinReminderModuleViewController, TavrinContentModule)
{
}

TavrinReminderModuleViewController::TavrinReminderModuleViewController() = default;
TavrinReminderModuleViewController::~TavrinReminderModuleViewController() = default;

rt::Object* TavrinReminderModuleViewController::init()
{
    if (!rt::sendSuper(this, classObject(), NSObject::sel_init))
        return nullptr;

    m_backgroundView = rt::make<UIView>();
    m_countLabel = rt::make<UILabel>();
    m_countLabel->setTextColor(UIColor::whiteColor());
    m_countLabel->setFont(UIFont::systemFontOfSize(agenda::countFontSize).get());
    m_countLabel->setTextAlignment(NSTextAlignmentRight);
    rt::send(m_backgroundView.get(), UIView::sel_addSubview, static_cast<UIView*>(m_countLabel.get()));

    m_titleLabel = rt::make<UILabel>();
    m_titleLabel->setTextColor(rt::send(TavrinPillContainer::sharedInstance(), TavrinPillContainer::sel_textColor).get());
    m_titleLabel->setFont(UIFont::systemFontOfSize(titleFontSize).get());
    m_titleLabel->setTextAlignment(NSTextAlignmentCenter);

    rt::send(view(), UIView::sel_addSubview, m_backgroundView.get());
    rt::send(view(), UIView::sel_addSubview, static_cast<UIView*>(m_titleLabel.get()));

    setPlatterViewController(create<TavrinReminderPlatterViewController>());
    NSNotificationCenter::defaultCenter()->addObserver(this, TavrinContentModule::sel_updatePillData, std::string(EKRSRefreshDataNotification), nullptr);
    rt::send(this, TavrinContentModule::sel_updatePillData);
    return this;
}

void TavrinReminderModuleViewController::updatePillData()
{
    auto store = create<EKEventStore>();
    m_reminders = agenda::remindersInOutlook(store.get());
    unsigned long count = m_reminders.size();
    m_titleLabel->setText(count == 1 ? "Reminder" : "Reminders");
    char text[24];
    std::snprintf(text, sizeof text, "%lu", count);
    m_countLabel->setText(text);
}

void TavrinReminderModuleViewController::setDarkModeEnabled(bool enabled)
{
    rt::sendSuper(this, classObject(), TavrinContentModule::sel_setDarkModeEnabled, enabled);
    m_titleLabel->setTextColor(enabled ? UIColor::whiteColor() : UIColor::blackColor());
}

void TavrinReminderModuleViewController::viewWillLayoutSubviews()
{
    CGRect frame = view()->frame();
    double width = frame.size.width;
    double height = frame.size.height;
    double margin = height * marginFraction;
    double dot = agenda::countDotSize;

    rt::send(m_backgroundView.get(), UIView::sel_setFrame, CGRectMake(margin, height / 2 - dot / 2, dot, dot));
    m_backgroundView->layer()->setCornerRadius(dot / 2);
    rt::send(m_backgroundView.get(), UIView::sel_setBackgroundColor, agenda::countDotColor().get());
    m_backgroundView->setClipsToBounds(true);

    rt::send(static_cast<UIView*>(m_countLabel.get()), UIView::sel_sizeToFit);
    CGSize count = m_countLabel->frame().size;
    rt::send(static_cast<UIView*>(m_countLabel.get()), UIView::sel_setFrame, CGRectMake(dot / 2 - count.width / 2, dot / 2 - count.height / 2, count.width, count.height));

    rt::send(static_cast<UIView*>(m_titleLabel.get()), UIView::sel_sizeToFit);
    CGSize title = m_titleLabel->frame().size;
    rt::send(static_cast<UIView*>(m_titleLabel.get()), UIView::sel_setFrame, CGRectMake(width - margin - title.width, height / 2 - title.height / 2, title.width, title.height));
}

bool TavrinReminderModuleViewController::hasExpandableContent()
{
    return true;
}

void TavrinReminderModuleViewController::didBecomeActive() { }

void TavrinReminderModuleViewController::didResignActive() { }

bool TavrinReminderModuleViewController::canShowWhileLocked()
{
    return true;
}

// The bundle's principal class: hands the host this one pill view controller.
TAVRIN_MODULE_PRINCIPAL_CLASS(TavrinReminderModule, TavrinReminderModuleViewController);
