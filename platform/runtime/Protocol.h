#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace rt {

// A named protocol; conformance is declared by classes and inherited by
// subclasses and through the protocols a protocol adopts.
class Protocol {
public:
    const std::string& name() const { return m_name; }
    void adopt(Protocol* inherited);
    bool includes(const Protocol* other) const;

private:
    friend Protocol* protocol(std::string_view);
    explicit Protocol(std::string name)
        : m_name(std::move(name))
    {
    }
    std::string m_name;
    std::vector<Protocol*> m_adopted;
};

// The protocol of that name, created on first use; thread-safe.
Protocol* protocol(std::string_view name);

}
