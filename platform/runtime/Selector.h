#pragma once

// Selectors: method names interned once per process, so that two selectors
// with the same spelling are the same pointer. Names keep the system's exact
// spelling, colons included ("setFrame:", "requestPillForIdentifier:primary:").
//
// A typed selector, Sel<R(Args...)>, carries the C++ signature of the method
// it names. A name has one signature in the whole process: the first typed
// selector of a name (or the first method added under it) records its
// signature, and a typed selector of the same name with another signature
// stops the process at once, naming both. Declare each selector once, next to
// the class or protocol that introduces it, and reuse that declaration.
// Sends and implementations are written against typed selectors, so the
// compiler checks that both agree; the runtime checks again where a method is
// added or replaced (see Class.h).

#include <atomic>
#include <string>
#include <string_view>
#include <typeinfo>

namespace rt {

struct SelectorName {
    std::string name;
    // The C++ signature R(Args...) of the name, once known.
    std::atomic<const std::type_info*> signature { nullptr };
};
using SEL = const SelectorName*;

// Interns a name; thread-safe, valid for the life of the process.
SEL selector(std::string_view name);
// Interns a name and records its signature; aborts when the name already has
// another one.
SEL selector(std::string_view name, const std::type_info& signature);
inline const std::string& selectorName(SEL sel) { return sel->name; }

// The recorded signature of a selector, or null while none is known.
inline const std::type_info* selectorSignature(SEL sel) { return sel->signature.load(std::memory_order_acquire); }
// Records the signature of a selector unless it has one; true when the
// selector's signature is (now) that one.
bool recordSignature(SEL, const std::type_info& signature);
// A signature as C++ spells it ("int (double)", "std::string ()").
std::string signatureName(const std::type_info& signature);

template<typename Signature>
class Sel;

template<typename R, typename... Args>
class Sel<R(Args...)> {
public:
    using Result = R;
    explicit Sel(std::string_view name)
        : m_sel(selector(name, typeid(R(Args...))))
    {
    }
    SEL sel() const { return m_sel; }
    const std::string& name() const { return m_sel->name; }
    operator SEL() const { return m_sel; }

private:
    SEL m_sel;
};

}
