#pragma once

// An input event as passed to hit testing. Touches are delivered by the
// touch input of this library; hit testing only needs to know that an event
// exists and when it happened.

#include "platform/runtime/NSObject.h"

class UIEvent : public NSObject {
    RT_DECLARE_CLASS(UIEvent)
public:
    enum Type : long { Touches = 0, Motion = 1, RemoteControl = 2, Presses = 3 };

    static inline const rt::Sel<long()> sel_type { "type" };
    static inline const rt::Sel<double()> sel_timestamp { "timestamp" };

    long type() const { return m_type; }
    void setType(long type) { m_type = type; }
    // Seconds on the run loop's clock.
    double timestamp() const { return m_timestamp; }
    void setTimestamp(double timestamp) { m_timestamp = timestamp; }

    UIEvent() = default;
    ~UIEvent() override;

private:
    long m_type { Touches };
    double m_timestamp { 0 };
};
