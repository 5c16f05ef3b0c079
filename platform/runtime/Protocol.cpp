/*
 * Keeps one Protocol per name in a process-wide table, creating it on first request. It answers
 * whether a protocol includes another by searching the protocols it adopts, depth first. One mutex
 * guards both the table and the adoption lists.
 */
#include "Protocol.h"

#include <memory>
#include <mutex>
#include <unordered_map>

namespace rt {

namespace {
std::mutex& protocolLock()
{
    // Allocated and never deleted, so the lock is not destroyed when the process exits.
    static auto* lock = new std::mutex;
    return *lock;
}
}

void Protocol::adopt(Protocol* inherited)
{
    std::lock_guard guard(protocolLock());
    m_adopted.push_back(inherited);
}

bool Protocol::includes(const Protocol* other) const
{
    if (this == other)
        return true;
    for (const Protocol* adopted : m_adopted) {
        if (adopted->includes(other))
            return true;
    }
    return false;
}

Protocol* protocol(std::string_view name)
{
    static auto* table = new std::unordered_map<std::string, std::unique_ptr<Protocol>>;
    std::lock_guard guard(protocolLock());
    auto it = table->find(std::string(name));
    if (it != table->end())
        return it->second.get();
    auto* created = new Protocol(std::string(name));
    table->emplace(std::string(name), std::unique_ptr<Protocol>(created));
    return created;
}

}
