#pragma once

// What became of each module the repository lists.
//
// The registry refuses a bad module quietly: the user sees only that its pill
// is missing. Each refusal still has its own reason, kept by the registry
// (TavrinModuleInstanceManager::loadResultForIdentifier) and, with
// TAVRIN_MODULE_TRACE set in the environment, written to standard error as
// the module is loaded.

namespace tavrin {

enum class ModuleLoadResult {
    NotListed, // the repository does not list the identifier
    Loaded, // the bundle's principal class made the module
    Provided, // a provider class answered for the identifier (nothing included)
    MissingMetadata, // the repository has no description of the module
    MissingBundle, // no bundle at the path the description names
    LoadFailed, // the bundle's executable did not load
    MissingPrincipalClass, // the loaded bundle defines no class of its principal class's name
    NotConforming, // the principal class does not conform to TavrinContentModuleDelegate
    Unsupported, // the principal class answered false to isSupported
    CreationFailed, // the principal class made no object
};

const char* moduleLoadResultName(ModuleLoadResult);

}
