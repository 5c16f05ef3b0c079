#include "platform/springboard/SBApplication.h"

RT_DEFINE_CLASS(SBApplication, NSObject)
{
    rt::addMethod(cls, sel_bundleIdentifier, &SBApplication::bundleIdentifier);
}

SBApplication::~SBApplication() = default;

rt::Ref<SBApplication> SBApplication::applicationWithBundleIdentifier(std::string identifier)
{
    auto application = create<SBApplication>();
    application->m_bundleIdentifier = std::move(identifier);
    return application;
}
