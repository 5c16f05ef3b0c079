/*
 * Builds the metadata objects the repository hands out and registers their accessors with the
 * runtime, each with its type encoding.
 */
#include "TavrinModuleMetadata.h"

RT_DEFINE_CLASS(TavrinModuleMetadata, NSObject)
{
    // These lambdas return the strings by value, because a lambda's deduced return type drops the
    // reference that the accessors return.
    rt::addMethod(cls, sel_identifier, [](rt::Object* self, rt::SEL) { return static_cast<TavrinModuleMetadata*>(self)->identifier(); }, "@@:");
    rt::addMethod(cls, sel_bundlePath, [](rt::Object* self, rt::SEL) { return static_cast<TavrinModuleMetadata*>(self)->bundlePath(); }, "@@:");
    rt::addMethod(cls, sel_isProvider, &TavrinModuleMetadata::isProvider, "B@:");
    rt::addMethod(cls, sel_providerClass, &TavrinModuleMetadata::providerClass, "#@:");
}

rt::Ref<TavrinModuleMetadata> TavrinModuleMetadata::metadataWithIdentifier(std::string identifier, std::string bundleURL, std::string providerClassName)
{
    auto metadata = rt::make<TavrinModuleMetadata>();
    metadata->m_identifier = std::move(identifier);
    metadata->m_bundleURL = std::move(bundleURL);
    metadata->m_providerClassName = std::move(providerClassName);
    return metadata;
}

// The class name is resolved on each call, so the result becomes non-null once the provider's
// class has registered.
rt::Class* TavrinModuleMetadata::providerClass() const
{
    return isProvider() ? rt::getClass(m_providerClassName) : nullptr;
}
