#pragma once

// Owning handles for libical's objects: each frees what it holds when it
// goes, so a parse that stops early or an iterator left mid-walk cannot
// leak. `.get()` lends the raw pointer to libical's calls; `.release()`
// hands it to an owner that frees it itself (a time zone takes its
// definition).

#include <libical/ical.h>

#include <memory>

namespace eventkit {

struct IcalRelease {
    void operator()(icalcomponent* component) const { icalcomponent_free(component); }
    void operator()(icalproperty* property) const { icalproperty_free(property); }
    void operator()(icalrecur_iterator* iterator) const { icalrecur_iterator_free(iterator); }
    void operator()(icaltimezone* zone) const { icaltimezone_free(zone, 1); }
};

using IcalComponent = std::unique_ptr<icalcomponent, IcalRelease>;
using IcalProperty = std::unique_ptr<icalproperty, IcalRelease>;
using IcalRecurIterator = std::unique_ptr<icalrecur_iterator, IcalRelease>;
using IcalTimezone = std::unique_ptr<icaltimezone, IcalRelease>;

}
