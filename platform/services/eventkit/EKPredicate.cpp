/*
 * Registers EKPredicate with no selectors of its own. make only stores what the store's predicate
 * methods pass, and the queries read it back through the accessors.
 */
#include "EKPredicate.h"

#include "EKCalendar.h"

RT_DEFINE_CLASS(EKPredicate, NSObject) { }

rt::Ref<EKPredicate> EKPredicate::make(Kind kind, std::optional<double> start, std::optional<double> end, std::optional<std::vector<rt::Ref<EKCalendar>>> calendars)
{
    auto predicate = rt::make<EKPredicate>();
    predicate->m_kind = kind;
    predicate->m_start = start;
    predicate->m_end = end;
    predicate->m_calendars = std::move(calendars);
    return predicate;
}
