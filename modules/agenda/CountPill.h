#pragma once

// The pill of the calendar and reminders modules: a count in a red dot at the
// left and a title ("Event"/"Events", "Reminder"/"Reminders") at the right,
// each inset from its end by a fraction of the pill's height. Each bundle
// names its own pill class after this template and writes its own refresh:
//
//   class TavrinCalendarModuleViewController : public agenda::CountPill<TavrinCalendarModuleViewController> { ... };
//   RT_DEFINE_CLASS(TavrinCalendarModuleViewController, TavrinContentModule) { addCountPillMethods(cls); }

#include "modules/agenda/AgendaOutlook.h"

#include "framework/TavrinContentModule.h"
#include "framework/TavrinPillContainer.h"
#include "framework/TavrinPillDefaults.h"
#include "platform/runtime/NSObject.h"
#include "platform/uikit/CALayer.h"
#include "platform/uikit/UIColor.h"
#include "platform/uikit/UIFont.h"
#include "platform/uikit/UILabel.h"
#include "platform/uikit/UIView.h"

#include <cstdio>

namespace agenda {

template<typename Self>
class CountPill : public TavrinContentModule {
public:
    // The title's colour follows the status bar; the count stays white on red.
    void setDarkModeEnabled(bool enabled)
    {
        m_titleLabel->setTextColor(tavrin::applyPillDarkMode(static_cast<Self*>(this), enabled));
    }

    void viewWillLayoutSubviews()
    {
        CGRect frame = view()->frame();
        double width = frame.size.width;
        double height = frame.size.height;
        double margin = height * Self::marginFraction;
        double dot = countDotSize;

        rt::send(m_backgroundView.get(), UIView::sel_setFrame, CGRectMake(margin, height / 2 - dot / 2, dot, dot));
        m_backgroundView->layer()->setCornerRadius(dot / 2);
        rt::send(m_backgroundView.get(), UIView::sel_setBackgroundColor, countDotColor().get());
        m_backgroundView->setClipsToBounds(true);

        rt::send(static_cast<UIView*>(m_countLabel.get()), UIView::sel_sizeToFit);
        CGSize count = m_countLabel->frame().size;
        rt::send(static_cast<UIView*>(m_countLabel.get()), UIView::sel_setFrame, CGRectMake(dot / 2 - count.width / 2, dot / 2 - count.height / 2, count.width, count.height));

        rt::send(static_cast<UIView*>(m_titleLabel.get()), UIView::sel_sizeToFit);
        CGSize title = m_titleLabel->frame().size;
        rt::send(static_cast<UIView*>(m_titleLabel.get()), UIView::sel_setFrame, CGRectMake(width - margin - title.width, height / 2 - title.height / 2, title.width, title.height));
    }

    bool hasExpandableContent() const { return true; }

    UILabel* titleLabel() const { return m_titleLabel.get(); }
    UILabel* countLabel() const { return m_countLabel.get(); }
    UIView* backgroundView() const { return m_backgroundView.get(); }

protected:
    // The first steps of the pill's init: false when the base refused.
    bool initCountPill(double titleFontSize)
    {
        if (!rt::sendSuper(this, Self::classObject(), NSObject::sel_init))
            return false;

        m_backgroundView = rt::make<UIView>();
        m_countLabel = rt::make<UILabel>();
        m_countLabel->setTextColor(UIColor::whiteColor());
        m_countLabel->setFont(UIFont::systemFontOfSize(countFontSize).get());
        m_countLabel->setTextAlignment(NSTextAlignmentRight);
        rt::send(m_backgroundView.get(), UIView::sel_addSubview, static_cast<UIView*>(m_countLabel.get()));

        m_titleLabel = rt::make<UILabel>();
        m_titleLabel->setTextColor(rt::send(TavrinPillContainer::sharedInstance(), TavrinPillContainer::sel_textColor).get());
        m_titleLabel->setFont(UIFont::systemFontOfSize(titleFontSize).get());
        m_titleLabel->setTextAlignment(NSTextAlignmentCenter);

        rt::send(view(), UIView::sel_addSubview, m_backgroundView.get());
        rt::send(view(), UIView::sel_addSubview, static_cast<UIView*>(m_titleLabel.get()));
        return true;
    }

    void showCount(unsigned long count, const char* one, const char* many)
    {
        m_titleLabel->setText(count == 1 ? one : many);
        char text[24];
        std::snprintf(text, sizeof text, "%lu", count);
        m_countLabel->setText(text);
    }

    // For the body of the pill class's RT_DEFINE_CLASS.
    static void addCountPillMethods(rt::Class* cls)
    {
        rt::addMethod(cls, TavrinContentModule::sel_setDarkModeEnabled, &CountPill::setDarkModeEnabled);
        rt::addMethod(cls, UIViewController::sel_viewWillLayoutSubviews, &CountPill::viewWillLayoutSubviews);
        rt::addMethod(cls, TavrinContentModule::sel_hasExpandableContent, &CountPill::hasExpandableContent);
    }

private:
    rt::Ref<UILabel> m_titleLabel;
    rt::Ref<UILabel> m_countLabel;
    rt::Ref<UIView> m_backgroundView;
};

}
