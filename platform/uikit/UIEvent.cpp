/*
 * Registers the event's timestamp and type getters with the runtime.
 */
#include "platform/uikit/UIEvent.h"

RT_DEFINE_CLASS(UIEvent, NSObject)
{
    rt::addMethod(cls, sel_timestamp, &UIEvent::timestamp);
    rt::addMethod(cls, sel_type, &UIEvent::type);
}

UIEvent::~UIEvent() = default;
