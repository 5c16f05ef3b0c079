/*
 * Registers the list controller's methods with the runtime and reads a pane's specifiers from a
 * property list inside its bundle.
 */
#include "PSListController.h"

#include "platform/foundation/NSBundle.h"
#include "platform/foundation/PropertyList.h"

RT_DEFINE_CLASS(PSListController, UIViewController)
{
    rt::addMethod(cls, sel_specifiers, &PSListController::specifiers);
    rt::addMethod(cls, sel_loadSpecifiersFromPlistName_target, &PSListController::loadSpecifiersFromPlistName);
    rt::addMethod(cls, sel_bundle, &PSListController::bundle);
    rt::addMethod(cls, sel_setBundle, &PSListController::setBundle);
}

PSListController::PSListController() = default;
PSListController::~PSListController() = default;

Array PSListController::specifiers()
{
    return m_specifiers.value_or(Array {});
}

Array PSListController::loadSpecifiersFromPlistName(std::string name, rt::Object*)
{
    // Without a bundle there is no folder to read; a name that is empty, a dot entry or contains a
    // slash could reach outside the bundle, so it gives no specifiers.
    if (!m_bundle || name.empty() || name.find('/') != std::string::npos || name == "." || name == "..")
        return {};
    Dictionary list = platform::readDictionary(m_bundle->bundlePath() + "/" + name + ".plist");
    return platform::valueForKey(list, "items").asArray();
}

void PSListController::setBundle(NSBundle* bundle)
{
    m_bundle = rt::Ref<NSBundle>(bundle);
}
