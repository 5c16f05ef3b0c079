#pragma once

// The Gregorian calendar in a time zone: components of a date, day and month
// arithmetic (adding a month to the 31st clamps to the month's last day), the
// start of a day. Dates are seconds since 1970.

#include "DeviceLocale.h"

#include "platform/runtime/NSObject.h"

#include <climits>
#include <string>

class NSCalendar : public NSObject {
    RT_DECLARE_CLASS(NSCalendar)
public:
    // Unit flags, with the platform's values.
    enum Unit : unsigned {
        UnitEra = 2,
        UnitYear = 4,
        UnitMonth = 8,
        UnitDay = 16,
        UnitHour = 32,
        UnitMinute = 64,
        UnitSecond = 128,
        UnitWeekday = 512,
    };
    // A component that was not asked for, or is not set.
    static constexpr int undefined = INT_MAX;

    struct DateComponents {
        int year { undefined };
        int month { undefined };
        int day { undefined };
        int hour { undefined };
        int minute { undefined };
        int second { undefined };
        // 1 is Sunday.
        int weekday { undefined };
        // 0 before Christ, 1 after.
        int era { undefined };
    };

    // Gregorian, in the device's time zone and locale of this moment.
    static rt::Ref<NSCalendar> currentCalendar();
    static rt::Ref<NSCalendar> gregorianCalendar();

    const std::string& timeZone() const { return m_timeZone; }
    void setTimeZone(std::string identifier);

    // The components that unitFlags asks for; the others are undefined.
    DateComponents components(unsigned unitFlags, double date) const;
    // Components left undefined take their smallest value (year 1, January,
    // the 1st, midnight); out-of-range values carry over.
    double dateFromComponents(const DateComponents&) const;
    double dateByAddingDays(int days, double date) const;
    double dateByAddingMonths(int months, double date) const;
    // Adds every defined component of year, month, day, hour, minute, second.
    double dateByAddingComponents(const DateComponents&, double date) const;
    double startOfDayForDate(double date) const;
    bool isDateInToday(double date) const;
    bool isDate(double date, double sameDayAsDate) const;

private:
    std::string m_timeZone;
    std::string m_locale;
};

namespace platform {

// The first local midnight in the device's time zone after the date.
double nextLocalMidnight(double after);

}
