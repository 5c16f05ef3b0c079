#pragma once

// A named notification with an optional sender object and user info. The
// notification keeps its object alive for as long as it exists.

#include "Value.h"

#include "platform/runtime/NSObject.h"

#include <string>

class NSNotification : public NSObject {
    RT_DECLARE_CLASS(NSNotification)
public:
    static inline const rt::Sel<std::string()> sel_name { "name" };
    static inline const rt::Sel<rt::Object*()> sel_object { "object" };

    static rt::Ref<NSNotification> notificationWithName(std::string name, rt::Object* object = nullptr, Dictionary userInfo = {});

    const std::string& name() const { return m_name; }
    rt::Object* object() const { return m_object.get(); }
    const Dictionary& userInfo() const { return m_userInfo; }

private:
    std::string m_name;
    rt::Ref<rt::Object> m_object;
    Dictionary m_userInfo;
};
