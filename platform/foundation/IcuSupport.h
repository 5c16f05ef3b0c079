#pragma once

// ICU objects set up the way the platform's date classes need them. Not
// part of the platform's interface; for the date classes' sources only.

#include <memory>
#include <string>
#include <unicode/gregocal.h>
#include <unicode/locid.h>
#include <unicode/timezone.h>

namespace platform::icu_support {

// The zone of that identifier; GMT when ICU does not know it.
std::unique_ptr<icu::TimeZone> timeZone(const std::string& identifier);
bool isKnownTimeZone(const std::string& identifier);
icu::Locale locale(const std::string& identifier);
// A Gregorian calendar in the zone and locale, lenient.
std::unique_ptr<icu::GregorianCalendar> gregorianCalendar(const std::string& timeZone, const std::string& locale);

inline UDate toUDate(double seconds) { return seconds * 1000.0; }
inline double fromUDate(UDate milliseconds) { return milliseconds / 1000.0; }

}
