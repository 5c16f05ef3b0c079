// The executable of the test bundle: its principal class registers with the
// runtime when the library is loaded.

#include "platform/runtime/NSObject.h"

#include <string>

class FoundationTestPrincipal : public NSObject {
    RT_DECLARE_CLASS(FoundationTestPrincipal)
public:
    static inline const rt::Sel<std::string()> sel_greeting { "greeting" };
    std::string greeting() const { return "hello from the bundle"; }
};

RT_DEFINE_CLASS(FoundationTestPrincipal, NSObject)
{
    rt::addMethod(cls, sel_greeting, &FoundationTestPrincipal::greeting);
}
