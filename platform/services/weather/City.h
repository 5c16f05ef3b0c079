#pragma once

// A city of the weather framework: the device's current location or the
// city of a forecast. Its condition is read from the weather source at each
// question, so a city object always answers with the weather as it is now;
// when its city has left the source, it answers with what it last knew.

#include "platform/runtime/NSObject.h"

#include <string>

class City : public NSObject {
    RT_DECLARE_CLASS(City)
public:
    static inline const rt::Sel<std::string()> sel_name { "name" };
    static inline const rt::Sel<int()> sel_conditionCode { "conditionCode" };
    static inline const rt::Sel<bool()> sel_autoUpdate { "autoUpdate" };
    static inline const rt::Sel<void(bool)> sel_setAutoUpdate { "setAutoUpdate:" };

    // Which city of the source this is.
    enum class Role { Local, Forecast };

    static rt::Ref<City> cityWithRole(Role, std::string name, int conditionCode);

    Role role() const { return m_role; }
    const std::string& name() const { return m_name; }
    int conditionCode() const;
    bool autoUpdate() const { return m_autoUpdate; }
    void setAutoUpdate(bool autoUpdate) { m_autoUpdate = autoUpdate; }

    City() = default;
    ~City() override;

private:
    Role m_role { Role::Local };
    std::string m_name;
    mutable int m_conditionCode { 0 };
    bool m_autoUpdate { false };
};
