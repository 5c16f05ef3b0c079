#pragma once

// Selectors: method names interned once per process, so that two selectors
// with the same spelling are the same pointer. Names keep the system's exact
// spelling, colons included ("setFrame:", "requestPillForIdentifier:primary:").
//
// A typed selector, Sel<R(Args...)>, carries the C++ signature of the method
// it names. Sends and implementations are written against typed selectors,
// so the compiler checks that both agree; the runtime checks again at the
// boundary, where a library defines a method that another library sends.

#include <string>
#include <string_view>

namespace rt {

struct SelectorName {
    std::string name;
};
using SEL = const SelectorName*;

// Interns a name; thread-safe, valid for the life of the process.
SEL selector(std::string_view name);
inline const std::string& selectorName(SEL sel) { return sel->name; }

template<typename Signature>
class Sel;

template<typename R, typename... Args>
class Sel<R(Args...)> {
public:
    using Result = R;
    explicit Sel(std::string_view name)
        : m_sel(selector(name))
    {
    }
    SEL sel() const { return m_sel; }
    const std::string& name() const { return m_sel->name; }
    operator SEL() const { return m_sel; }

private:
    SEL m_sel;
};

}
