/*
 * Stands in for a real host by recording calls and replaying prepared answers, while callbacks go
 * out through the base class.
 */
#include "engine/host/ScriptedHost.h"

#include <algorithm>

namespace engine {

HostValue ScriptedHost::Call(std::string_view method, const std::vector<HostArg>& args) {
    // Recorded before the lookup, so calls without a scripted answer are counted too.
    m_Calls.push_back(HostCall{std::string(method), args});
    if (auto it = m_Results.find(method); it != m_Results.end()) {
        return it->second;
    }
    return {};
}

void ScriptedHost::SetResult(std::string_view method, HostValue value) {
    // Overwrites an existing entry explicitly, because emplace would leave the old answer in
    // place.
    if (auto it = m_Results.find(method); it != m_Results.end()) {
        it->second = std::move(value);
    } else {
        m_Results.emplace(std::string(method), std::move(value));
    }
}

void ScriptedHost::ClearResults() {
    m_Results.clear();
}

bool ScriptedHost::FireCallback(std::string_view object, std::string_view method, std::string_view arg) {
    return SendCallback(object, method, arg);
}

int ScriptedHost::CallCount(std::string_view method) const {
    return static_cast<int>(std::count_if(m_Calls.begin(), m_Calls.end(),
                                          [method](const HostCall& c) { return c.method == method; }));
}

const HostCall* ScriptedHost::LastCall(std::string_view method) const {
    for (auto it = m_Calls.rbegin(); it != m_Calls.rend(); ++it) {
        if (it->method == method) {
            // Points into m_Calls, so the next Call() or Clear() may invalidate it.
            return &*it;
        }
    }
    return nullptr;
}

}  // namespace engine
