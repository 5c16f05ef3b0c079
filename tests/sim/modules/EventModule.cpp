// An event module for scenarios: whenever the device's orientation changes it
// asks the pill container for the temporary place, and gives it back two
// seconds later, the way the event modules do on their own events. On
// "TavrinTestHangNotification" it never returns, which leaves SpringBoard
// hung, as a module caught in a loop would; a test that waits for the hang
// names a pipe in TAVRIN_TEST_HANG_PIPE, which gets a byte first.

#include "framework/TavrinContentModule.h"
#include "framework/TavrinContentModuleDelegate.h"
#include "framework/TavrinPillContainer.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/uikit/UIColor.h"
#include "platform/uikit/UIFont.h"
#include "platform/uikit/UILabel.h"

#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr const char* eventIdentifier = "com.hollowmere.Tavrin.EventPill";
constexpr double holdSeconds = 2.0;

}

class TavrinEventModuleViewController : public TavrinContentModule {
    RT_DECLARE_CLASS(TavrinEventModuleViewController)
public:
    rt::Object* init()
    {
        if (!rt::sendSuper(this, classObject(), NSObject::sel_init))
            return nullptr;
        m_label = rt::make<UILabel>();
        m_label->setText("Event");
        rt::send(view(), UIView::sel_addSubview, static_cast<UIView*>(m_label.get()));
        return this;
    }
    void updatePillData() { m_label->setFrame(view()->bounds()); }

private:
    rt::Ref<UILabel> m_label;
};

RT_DEFINE_CLASS(TavrinEventModuleViewController, TavrinContentModule)
{
    rt::addMethod(cls, NSObject::sel_init, &TavrinEventModuleViewController::init);
    rt::addMethod(cls, TavrinContentModule::sel_updatePillData, &TavrinEventModuleViewController::updatePillData);
}

class TavrinEventModule : public NSObject {
    RT_DECLARE_CLASS(TavrinEventModule)
public:
    rt::Object* init()
    {
        NSNotificationCenter::defaultCenter()->addObserverForName("UIDeviceOrientationDidChangeNotification", nullptr, [](NSNotification*) {
            rt::send(TavrinPillContainer::sharedInstance().get(), TavrinPillContainer::sel_requestPillForIdentifier_primary, std::string(eventIdentifier), false);
            platform::dispatch::after(holdSeconds, [] {
                rt::send(TavrinPillContainer::sharedInstance().get(), TavrinPillContainer::sel_sacrificePillForIdentifier, std::string(eventIdentifier));
            });
        });
        NSNotificationCenter::defaultCenter()->addObserverForName("TavrinTestHangNotification", nullptr, [](NSNotification*) {
            if (const char* pipe = std::getenv("TAVRIN_TEST_HANG_PIPE")) {
                int fd = ::open(pipe, O_WRONLY | O_CLOEXEC);
                if (fd >= 0) {
                    (void)!::write(fd, "h", 1);
                    ::close(fd);
                }
            }
            for (;;)
                ::pause();
        });
        return this;
    }
    rt::Ref<TavrinContentModule> contentViewController()
    {
        if (!m_pill)
            m_pill = create<TavrinEventModuleViewController>();
        return m_pill;
    }

private:
    rt::Ref<TavrinContentModule> m_pill;
};

RT_DEFINE_CLASS(TavrinEventModule, NSObject)
{
    cls->addProtocol(TavrinContentModuleDelegate::protocol());
    rt::addMethod(cls, NSObject::sel_init, &TavrinEventModule::init);
    rt::addMethod(cls, TavrinContentModuleDelegate::sel_contentViewController, &TavrinEventModule::contentViewController);
}
