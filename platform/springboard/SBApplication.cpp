/*
 * Wraps a bundle identifier as a runtime object and registers its two accessors, so callers reach
 * them by selector.
 */
#include "platform/springboard/SBApplication.h"

#include "platform/springboard/InstalledApplications.h"

RT_DEFINE_CLASS(SBApplication, NSObject)
{
    rt::addMethod(cls, sel_bundleIdentifier, &SBApplication::bundleIdentifier);
    rt::addMethod(cls, sel_displayName, &SBApplication::displayName);
}

SBApplication::~SBApplication() = default;

rt::Ref<SBApplication> SBApplication::applicationWithBundleIdentifier(std::string identifier)
{
    auto application = create<SBApplication>();
    application->m_bundleIdentifier = std::move(identifier);
    return application;
}

std::string SBApplication::displayName() const
{
    // The installed table supplies the name; an unknown identifier is shown as itself.
    if (const auto* installed = platform::installedApplication(m_bundleIdentifier))
        return std::string(installed->displayName);
    return m_bundleIdentifier;
}
