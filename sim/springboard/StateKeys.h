#pragma once

// The top-level keys of the device state that a state request asks for. A
// scenario's expectation looks at one key, and making the whole state for it
// (every module's texts, the status bars, the timers) costs most of the
// command; the state's parts are made only for the keys asked, every key
// when none is named.

#include <nlohmann/json.hpp>

#include <algorithm>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace sim {

class StateKeys {
public:
    // Every key.
    StateKeys() = default;
    // The strings of a request's "keys" array; anything else there asks for every key.
    static StateKeys fromRequest(const nlohmann::json& keys)
    {
        StateKeys result;
        if (!keys.is_array())
            return result;
        std::vector<std::string> named;
        for (const auto& key : keys) {
            if (!key.is_string())
                return result;
            named.push_back(key.get<std::string>());
        }
        result.m_all = false;
        result.m_keys = std::move(named);
        return result;
    }

    bool all() const { return m_all; }
    bool wants(std::string_view key) const
    {
        return m_all || std::find(m_keys.begin(), m_keys.end(), key) != m_keys.end();
    }
    bool wantsAny(std::initializer_list<std::string_view> keys) const
    {
        return std::any_of(keys.begin(), keys.end(), [this](std::string_view key) { return wants(key); });
    }
    // Drops what was made only because another key needed it.
    void trim(nlohmann::json& state) const
    {
        if (m_all || !state.is_object())
            return;
        for (auto it = state.begin(); it != state.end();) {
            if (wants(it.key()))
                ++it;
            else
                it = state.erase(it);
        }
    }

private:
    bool m_all { true };
    std::vector<std::string> m_keys;
};

}
