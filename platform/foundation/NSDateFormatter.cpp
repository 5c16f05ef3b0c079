/*
 * Formats and parses dates with an ICU DateFormat built lazily from the formatter's settings. Each
 * setter stores its value and drops the cached formatter. cache() rebuilds it on the next use, or
 * when the device locale generation has moved on. It picks a SimpleDateFormat for a pattern or a
 * date-time instance for the styles, then gives it the time zone. stringFromDate and
 * dateFromString both go through cache() and answer empty when it is null.
 */
#include "NSDateFormatter.h"

#include "DeviceLocale.h"
#include "IcuSupport.h"

#include <unicode/datefmt.h>
#include <unicode/smpdtfmt.h>

RT_DEFINE_CLASS(NSDateFormatter, NSObject) { }

// The formatter together with the device locale generation it was built for; a null format records
// that nothing can be formatted.
struct NSDateFormatter::Cache {
    std::unique_ptr<icu::DateFormat> format;
    uint64_t generation { 0 };
};

namespace {

icu::DateFormat::EStyle icuStyle(NSDateFormatterStyle style)
{
    switch (style) {
    case NSDateFormatterShortStyle:
        return icu::DateFormat::kShort;
    case NSDateFormatterMediumStyle:
        return icu::DateFormat::kMedium;
    case NSDateFormatterLongStyle:
        return icu::DateFormat::kLong;
    case NSDateFormatterFullStyle:
        return icu::DateFormat::kFull;
    default:
        return icu::DateFormat::kNone;
    }
}

NSDateFormatterStyle validStyle(NSDateFormatterStyle style)
{
    // Any value above the full style becomes no style; for example, 7 gives
    // NSDateFormatterNoStyle.
    return style <= NSDateFormatterFullStyle ? style : NSDateFormatterNoStyle;
}

}

// Defined here, where Cache is complete, because unique_ptr<Cache> needs the complete type to
// destroy it.
NSDateFormatter::NSDateFormatter() = default;
NSDateFormatter::~NSDateFormatter() = default;

void NSDateFormatter::invalidate()
{
    m_cache.reset();
}

void NSDateFormatter::setDateFormat(std::string pattern)
{
    m_pattern = std::move(pattern);
    invalidate();
}

void NSDateFormatter::setDateStyle(NSDateFormatterStyle style)
{
    m_dateStyle = validStyle(style);
    // Dropping the pattern is what lets the style set last win.
    m_pattern.reset();
    invalidate();
}

void NSDateFormatter::setTimeStyle(NSDateFormatterStyle style)
{
    m_timeStyle = validStyle(style);
    m_pattern.reset();
    invalidate();
}

void NSDateFormatter::setLocale(std::string identifier)
{
    m_locale = std::move(identifier);
    invalidate();
}

void NSDateFormatter::setTimeZone(std::string identifier)
{
    if (!platform::icu_support::isKnownTimeZone(identifier))
        return;
    m_timeZone = std::move(identifier);
    invalidate();
}

std::string NSDateFormatter::locale() const
{
    // Falls back to the device's value on each call, so a formatter with no locale of its own
    // follows device changes.
    return m_locale.value_or(platform::deviceLocale());
}

std::string NSDateFormatter::timeZone() const
{
    return m_timeZone.value_or(platform::deviceTimeZone());
}

NSDateFormatter::Cache* NSDateFormatter::cache() const
{
    uint64_t generation = platform::deviceLocaleGeneration();
    if (m_cache && m_cache->generation == generation)
        return m_cache->format ? m_cache.get() : nullptr;
    // The new cache is stored before the build, so a failed build is remembered too. cache() then
    // returns null at once until a setting or the device generation changes.
    m_cache = std::make_unique<Cache>();
    m_cache->generation = generation;

    icu::Locale locale = platform::icu_support::locale(this->locale());
    if (m_pattern) {
        if (m_pattern->empty())
            return nullptr;
        UErrorCode status = U_ZERO_ERROR;
        auto format = std::make_unique<icu::SimpleDateFormat>(icu::UnicodeString::fromUTF8(*m_pattern), locale, status);
        if (U_FAILURE(status))
            return nullptr;
        m_cache->format = std::move(format);
    } else {
        // When only one of the two styles is none, ICU formats just the date or just the time.
        if (m_dateStyle == NSDateFormatterNoStyle && m_timeStyle == NSDateFormatterNoStyle)
            return nullptr;
        m_cache->format.reset(icu::DateFormat::createDateTimeInstance(icuStyle(m_dateStyle), icuStyle(m_timeStyle), locale));
        if (!m_cache->format)
            return nullptr;
    }
    // adoptTimeZone takes ownership, hence the release; an identifier ICU does not know gives GMT.
    m_cache->format->adoptTimeZone(platform::icu_support::timeZone(timeZone()).release());
    return m_cache.get();
}

std::string NSDateFormatter::stringFromDate(double date) const
{
    Cache* formatter = cache();
    if (!formatter)
        return {};
    icu::UnicodeString text;
    formatter->format->format(platform::icu_support::toUDate(date), text);
    std::string result;
    text.toUTF8String(result);
    return result;
}

std::optional<double> NSDateFormatter::dateFromString(const std::string& text) const
{
    Cache* formatter = cache();
    if (!formatter)
        return std::nullopt;
    UErrorCode status = U_ZERO_ERROR;
    UDate date = formatter->format->parse(icu::UnicodeString::fromUTF8(text), status);
    if (U_FAILURE(status))
        return std::nullopt;
    return platform::icu_support::fromUDate(date);
}
