#pragma once

// The contract between a module bundle and the host.
//
// A module bundle's principal class conforms to TavrinContentModuleDelegate
// and can be created with alloc/init. It creates its pill view controller on
// the first request of `contentViewController` and returns that same object
// on every later request. A principal class may also answer the class method
// `isSupported`; a module that answers false is not loaded.

#include "platform/runtime/NSObject.h"

class TavrinContentModule;
class UIViewController;

namespace TavrinContentModuleDelegate {

inline rt::Protocol* protocol() { return rt::protocol("TavrinContentModuleDelegate"); }

inline const rt::Sel<rt::Ref<TavrinContentModule>()> sel_contentViewController { "contentViewController" };
inline const rt::Sel<rt::Ref<UIViewController>()> sel_backgroundViewController { "backgroundViewController" };
// Class methods.
inline const rt::Sel<bool()> sel_isSupported { "isSupported" };
inline const rt::Sel<rt::Ref<rt::Object>(std::string)> sel_moduleForIdentifier { "moduleForIdentifier:" };

}
