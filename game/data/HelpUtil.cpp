// HelpUtil: the helpers; names reach GetStrNum from content, so bad ones are logged, never fatal.
#include "game/data/HelpUtil.h"

#include <charconv>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace {

// Preorder search: a node is tested before its children, and children in index order, so the first
// match on that walk wins even if others carry the same name. The node must not be null. Testing
// activeSelf before the name is what keeps an inactive match, and everything below it, out of the
// result.
engine::GameObject* FindActive(engine::GameObject* node, std::string_view name) {
    if (!node->activeSelf()) {
        return nullptr;
    }
    if (node->name() == name) {
        return node;
    }
    for (size_t i = 0; i < node->childCount(); ++i) {
        if (engine::GameObject* found = FindActive(node->GetChild(i), name)) {
            return found;
        }
    }
    return nullptr;
}

}  // namespace

// Signs are dropped with the other characters, so "Door-3" gives 3, and "007" gives 7.
int HelpUtil::GetStrNum(std::string_view str) {
    std::string digits;
    for (char c : str) {
        if (c >= '0' && c <= '9') {
            digits.push_back(c);
        }
    }
    int value = 0;
    const char* end = digits.data() + digits.size();
    const auto [ptr, ec] = std::from_chars(digits.data(), end, value);
    if (digits.empty()) {
        engine::Log::Warning("no digits in the name \"{}\"; using 0", str);
        return 0;
    }
    if (ec != std::errc() || ptr != end) {
        engine::Log::Warning("the number in the name \"{}\" does not fit an int; using 0", str);
        return 0;
    }
    return value;
}

bool HelpUtil::isRight(glm::vec3 dirA, glm::vec3 dirB) {
    // Only the sign counts, so the vectors need no normalizing, and their heights play no part.
    // With dirA (0,0,1) and dirB (1,0,0) the value is 1*1 - 0*0 = 1, hence true; parallel or
    // opposite directions give 0, hence false.
    return dirA.z * dirB.x - dirA.x * dirB.z > 0.0f;
}

engine::GameObject* HelpUtil::FindActiveChild(engine::GameObject* parent, std::string_view childName) {
    // The parent counts as inactive when any ancestor is; below it activeSelf decides.
    if (parent == nullptr || !parent->activeInHierarchy()) {
        return nullptr;
    }
    return FindActive(parent, childName);
}
