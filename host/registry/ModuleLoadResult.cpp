/*
 * Gives each module load result a short readable phrase. The registry's trace writes that phrase
 * after the module's identifier on standard error. Every enumerator has its own phrase.
 */
#include "ModuleLoadResult.h"

namespace tavrin {

const char* moduleLoadResultName(ModuleLoadResult result)
{
    switch (result) {
    case ModuleLoadResult::NotListed:
        return "not listed";
    case ModuleLoadResult::Loaded:
        return "loaded";
    case ModuleLoadResult::Provided:
        return "provided";
    case ModuleLoadResult::MissingMetadata:
        return "metadata missing";
    case ModuleLoadResult::MissingBundle:
        return "bundle missing";
    case ModuleLoadResult::LoadFailed:
        return "bundle did not load";
    case ModuleLoadResult::MissingPrincipalClass:
        return "principal class missing";
    case ModuleLoadResult::NotConforming:
        return "principal class does not conform";
    case ModuleLoadResult::Unsupported:
        return "not supported";
    case ModuleLoadResult::CreationFailed:
        return "principal class made no object";
    }
    // Reached only for a value outside the enumerators, such as one cast from an integer.
    return "?";
}

}
