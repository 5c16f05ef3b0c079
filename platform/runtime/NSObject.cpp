/*
 * Sets up the root class, which has no superclass, with the methods every object answers, each one
 * forwarding to an NSObject member function.
 */
#include "NSObject.h"

RT_DEFINE_ROOT_CLASS(NSObject)
{
    rt::addMethod(cls, NSObject::sel_init, &NSObject::init, "@@:");
    rt::addMethod(cls, NSObject::sel_respondsToSelector, &NSObject::respondsToSelector, "B@::");
    rt::addMethod(cls, NSObject::sel_isKindOfClass, &NSObject::isKindOfClass, "B@:#");
    rt::addMethod(cls, NSObject::sel_conformsToProtocol, &NSObject::conformsToProtocol, "B@:@");
    rt::addMethod(cls, NSObject::sel_isEqual, &NSObject::isEqual, "B@:@");
    rt::addMethod(cls, NSObject::sel_class, &NSObject::objectClass, "#@:");
    rt::addMethod(cls, NSObject::sel_description, &NSObject::description, "@@:");
}

NSObject::~NSObject() = default;

std::string NSObject::description() const
{
    // An object whose isa is null prints as "<?>"; any other prints its class name, such as
    // "<NSObject>".
    return "<" + (isa() ? isa()->name() : std::string("?")) + ">";
}
