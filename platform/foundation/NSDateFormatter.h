#pragma once

// Formats dates as text through ICU: with a Unicode date-format pattern
// ("h:mm", "MMM dd", "HH:mm:ss"), or with the locale's date and time styles.
// Whichever was set last wins, as on the system. Without a locale or time
// zone of its own, a formatter uses the device's (DeviceLocale.h).
// Text is what ICU gives: from ICU 72 on, en_US puts U+202F (narrow no-break
// space) before AM/PM.

#include "platform/runtime/NSObject.h"

#include <memory>
#include <optional>
#include <string>

enum NSDateFormatterStyle : unsigned long {
    NSDateFormatterNoStyle = 0,
    NSDateFormatterShortStyle = 1,
    NSDateFormatterMediumStyle = 2,
    NSDateFormatterLongStyle = 3,
    NSDateFormatterFullStyle = 4,
};

class NSDateFormatter : public NSObject {
    RT_DECLARE_CLASS(NSDateFormatter)
public:

    NSDateFormatter();
    ~NSDateFormatter() override;

    void setDateFormat(std::string pattern);
    // The pattern set last, or nullopt when styles are in use.
    const std::optional<std::string>& dateFormat() const { return m_pattern; }
    void setDateStyle(NSDateFormatterStyle style);
    void setTimeStyle(NSDateFormatterStyle style);
    NSDateFormatterStyle dateStyle() const { return m_dateStyle; }
    NSDateFormatterStyle timeStyle() const { return m_timeStyle; }
    void setLocale(std::string identifier);
    void setTimeZone(std::string identifier);
    std::string locale() const;
    std::string timeZone() const;

    // "" for an empty pattern, or for no pattern and both styles none.
    std::string stringFromDate(double date) const;
    // Reads text written in the formatter's pattern or styles.
    std::optional<double> dateFromString(const std::string& text) const;

private:
    struct Cache;
    void invalidate();
    // The ICU formatter for the present settings; null when nothing is formatted.
    Cache* cache() const;

    std::optional<std::string> m_pattern;
    NSDateFormatterStyle m_dateStyle { NSDateFormatterNoStyle };
    NSDateFormatterStyle m_timeStyle { NSDateFormatterNoStyle };
    std::optional<std::string> m_locale;
    std::optional<std::string> m_timeZone;
    mutable std::unique_ptr<Cache> m_cache;
};
