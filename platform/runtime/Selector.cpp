/*
 * Interns method names so that each spelling maps to one SelectorName that lives for the whole
 * process, and holds one C++ signature per name. selector(name) finds or creates the entry under
 * the table's mutex. The typed overload then calls recordSignature, which fills the atomic
 * signature slot only once, and it aborts with both signatures spelled out when they disagree.
 * signatureName turns a type_info into readable text for that message.
 */
#include "Selector.h"

#include <cstdio>
#include <cstdlib>
#include <cxxabi.h>
#include <memory>
#include <mutex>
#include <unordered_map>

namespace rt {

namespace {

struct SelectorTable {
    std::mutex lock;
    // Each key is a view into its own entry's name string, so the key stays valid exactly as long
    // as the entry it indexes.
    std::unordered_map<std::string_view, std::unique_ptr<SelectorName>> names;
};

SelectorTable& table()
{
    // The table is allocated once and never freed, so interned selectors outlive every static
    // destructor.
    static auto* instance = new SelectorTable;
    return *instance;
}

void replaceAll(std::string& text, std::string_view from, std::string_view to)
{
    // Searching resumes past the inserted text, so a replacement that contains `from` is not
    // matched again.
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

}

SEL selector(std::string_view name)
{
    auto& t = table();
    std::lock_guard guard(t.lock);
    if (auto it = t.names.find(name); it != t.names.end())
        return it->second.get();
    auto entry = std::make_unique<SelectorName>();
    entry->name = std::string(name);
    SEL sel = entry.get();
    // The key must view the stored copy and not the caller's `name`, which may be a temporary.
    t.names.emplace(std::string_view(sel->name), std::move(entry));
    return sel;
}

SEL selector(std::string_view name, const std::type_info& signature)
{
    SEL sel = selector(name);
    if (!recordSignature(sel, signature)) {
        std::fprintf(stderr, "runtime: selector \"%s\" is declared as %s and again as %s; a selector has one signature\n",
            sel->name.c_str(), signatureName(*selectorSignature(sel)).c_str(), signatureName(signature).c_str());
        std::abort();
    }
    return sel;
}

bool recordSignature(SEL sel, const std::type_info& signature)
{
    auto& slot = const_cast<SelectorName*>(sel)->signature;
    const std::type_info* known = nullptr;
    // The slot is set only while it is null. On failure, `known` receives the signature already
    // there, so two racing threads end with one winner and one comparison.
    if (slot.compare_exchange_strong(known, &signature, std::memory_order_acq_rel))
        return true;
    // Pointer equality is tried first, then type_info equality, which also matches distinct
    // type_info objects for the same type.
    return known == &signature || *known == signature;
}

std::string signatureName(const std::type_info& signature)
{
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(signature.name(), nullptr, nullptr, &status), std::free);
    // Falls back to the mangled name when demangling fails.
    std::string text = status == 0 && demangled ? demangled.get() : signature.name();
    // The full basic_string spelling must be replaced before the namespace prefix is stripped, or
    // the longer pattern would no longer match.
    replaceAll(text, "std::__cxx11::basic_string<char, std::char_traits<char>, std::allocator<char> >", "std::string");
    replaceAll(text, "std::__cxx11::", "std::");
    return text;
}

}
