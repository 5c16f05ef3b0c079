#include "TavrinCalendarModuleViewController.h"

#include "AgendaOutlook.h"
#include "TavrinCalendarPlatterViewController.h"

#include "framework/TavrinModule.h"
#include "framework/TavrinPillContainer.h"

#include <cstdio>

namespace {

// The dot sits a third of the pill's height in from the left; the title as
// far in from the right.
constexpr double marginFraction = 1.0 / 3.0;

}

RT_DEFINE_CLASS(TavrinCalendarModuleViewController, TavrinContentModule)
{
}

TavrinCalendarModuleViewController::TavrinCalendarModuleViewController() = default;
TavrinCalendarModuleViewController::~TavrinCalendarModuleViewController() = default;

rt::Object* TavrinCalendarModuleViewController::init()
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
    m_titleLabel->setFont(UIFont::systemFontOfSize(9).get());
    m_titleLabel->setTextAlignment(NSTextAlignmentCenter);

    rt::send(view(), UIView::sel_addSubview, m_backgroundView.get());
    rt::send(view(), UIView::sel_addSubview, static_cast<UIView*>(m_titleLabel.get()));

    setPlatterViewController(create<TavrinCalendarPlatterViewController>());
    rt::send(this, TavrinContentModule::sel_updatePillData);
    return this;
}

void TavrinCalendarModuleViewController::updatePillData()
{
    m_events = agenda::eventsInOutlook();
    int count = static_cast<int>(m_events.size());
    m_titleLabel->setText(count == 1 ? "Event" : "Events");
    char text[16];
    std::snprintf(text, sizeof text, "%d", count);
    m_countLabel->setText(text);
    rt::send(platterViewController().get(), agenda::sel_refreshCalendar);
}

void TavrinCalendarModuleViewController::setDarkModeEnabled(bool enabled)
{
    rt::sendSuper(this, classObject(), TavrinContentModule::sel_setDarkModeEnabled, enabled);
    m_titleLabel->setTextColor(enabled ? UIColor::whiteColor() : UIColor::blackColor());
}

void TavrinCalendarModuleViewController::viewWillLayoutSubviews()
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

bool TavrinCalendarModuleViewController::hasExpandableContent()
{
    return true;
}

void TavrinCalendarModuleViewController::didBecomeActive() { }

void TavrinCalendarModuleViewController::didResignActive() { }

bool TavrinCalendarModuleViewController::canShowWhileLocked()
{
    return true;
}

// The bundle's principal class: hands the host this one pill view controller.
TAVRIN_MODULE_PRINCIPAL_CLASS(TavrinCalendarModule, TavrinCalendarModuleViewController);
