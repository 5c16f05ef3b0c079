/*
 * Registers the name and object accessors as runtime methods and builds notifications, moving the
 * name and user info in.
 */
#include "NSNotification.h"

RT_DEFINE_CLASS(NSNotification, NSObject)
{
    // The lambda's deduced return type copies the name into the std::string that sel_name returns.
    rt::addMethod(cls, sel_name, [](rt::Object* self, rt::SEL) { return static_cast<NSNotification*>(self)->name(); }, "@@:");
    rt::addMethod(cls, sel_object, &NSNotification::object, "@@:");
}

rt::Ref<NSNotification> NSNotification::notificationWithName(std::string name, rt::Object* object, Dictionary userInfo)
{
    auto notification = rt::make<NSNotification>();
    notification->m_name = std::move(name);
    notification->m_object = rt::Ref<rt::Object>(object);
    notification->m_userInfo = std::move(userInfo);
    return notification;
}
