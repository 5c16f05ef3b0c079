#include "Selector.h"

#include <memory>
#include <mutex>
#include <unordered_map>

namespace rt {

namespace {

struct SelectorTable {
    std::mutex lock;
    std::unordered_map<std::string_view, std::unique_ptr<SelectorName>> names;
};

SelectorTable& table()
{
    static auto* instance = new SelectorTable;
    return *instance;
}

}

SEL selector(std::string_view name)
{
    auto& t = table();
    std::lock_guard guard(t.lock);
    if (auto it = t.names.find(name); it != t.names.end())
        return it->second.get();
    auto entry = std::make_unique<SelectorName>(SelectorName { std::string(name) });
    SEL sel = entry.get();
    t.names.emplace(std::string_view(sel->name), std::move(entry));
    return sel;
}

}
