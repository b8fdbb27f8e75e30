/*
 * Keeps the open dialogs in a list sorted by rising depth, the last entry being the top one, and
 * routes the back key to that entry or, when the list is empty, to the shell. Entries do not own
 * their dialogs, so the key path first drops those whose object is gone or being destroyed. A
 * dialog stays listed until it is removed, the list is cleared or its object dies; asking it to
 * close does not by itself take it off.
 */
#include "game/ui/shell/BackKeyManager.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <typeinfo>

#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "game/ui/shell/ShellManager.h"
#include "game/ui/shell/UIDialog.h"

namespace {

std::string TypeName(const std::type_info& info) {
    // __cxa_demangle returns a buffer from malloc, which is why the pointer is released with
    // std::free. If demangling fails, the raw type name is used instead.
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> demangled(
        abi::__cxa_demangle(info.name(), nullptr, nullptr, &status), std::free);
    return status == 0 && demangled ? std::string(demangled.get()) : std::string(info.name());
}

}  // namespace

void BackKeyManager::Init() {
    hasInit = true;
    if (_instance == nullptr) {
        static BackKeyManager manager;
        _instance = &manager;
    }
}

BackKeyManager& BackKeyManager::Instance() {
    if (!hasInit) {
        Init();
    }
    return *_instance;
}

void BackKeyManager::CheckBackKey() {
    if (!engine::Input::backKeyUp()) {
        return;
    }
    // The check drops dead entries first, so a dialog destroyed without being removed does not
    // keep the key from the menu. A dialog that is still closing does count here, unlike in
    // isShowingDialog.
    if (isHasDialog()) {
        ProcessPopups();
    } else if (ShellManager::Instance != nullptr) {
        ShellManager::Instance->BackPressed();
    }
}

bool BackKeyManager::isHasDialog() {
    DropDeadEntries();
    return !_stack.empty();
}

bool BackKeyManager::isShowingDialog() const {
    return std::any_of(_stack.begin(), _stack.end(), [](const PopupStruct& entry) {
        const engine::GameObject* obj = entry._obj.Get();
        if (obj == nullptr || obj->IsDestroying()) {
            return false;
        }
        const UIDialog* dialog = obj->GetComponent<UIDialog>();
        // An object without a UIDialog has no closing state to ask about, so it counts as showing.
        return dialog == nullptr || !dialog->closing();
    });
}

std::optional<BackKeyManager::PopupStruct> BackKeyManager::PopFromStack() {
    DropDeadEntries();
    if (_stack.empty()) {
        return std::nullopt;
    }
    // Returns a copy, so the caller's entry stays usable even if closing the dialog changes the
    // stack.
    return _stack.back();
}

void BackKeyManager::ProcessPopups() {
    std::optional<PopupStruct> top = PopFromStack();
    if (!top) {
        return;
    }
    engine::GameObject* obj = top->_obj.Get();
    UIDialog* dialog = obj != nullptr ? obj->GetComponent<UIDialog>() : nullptr;
    // A noBack dialog swallows the key: neither it nor the menu acts.
    if (dialog != nullptr && !dialog->noBack) {
        dialog->CloseAction();
    }
}

void BackKeyManager::AddToStack(engine::GameObject* obj) {
    if (obj == nullptr) {
        return;
    }
    // An object is listed once at most; adding it again keeps its first depth and place.
    for (const PopupStruct& entry : _stack) {
        if (entry._obj.Get() == obj) {
            return;
        }
    }
    const UIDialog* dialog = obj->GetComponent<UIDialog>();
    std::string type = dialog != nullptr ? TypeName(typeid(*dialog)) : std::string();
    // With no reference object the first dialog gets depth 1 and the second 2. The depth is fixed
    // at this moment and is not recomputed when other entries leave.
    float depth = static_cast<float>(_stack.size() + 1);
    if (const engine::GameObject* ref = UIRefCam.Get()) {
        depth = glm::distance(obj->transform().position(), ref->transform().position());
    }
    Insert(PopupStruct(obj, std::move(type), depth));
}

void BackKeyManager::Insert(PopupStruct entry) {
    const float d = entry._depth;
    const size_t count = _stack.size();
    size_t at = count;
    // A depth equal to or above the last one goes straight to the end, so on a tie with the top
    // the newcomer becomes the top. For example, after 1 and 2 lose the 1, the next dialog also
    // gets depth 2 and lands above the remaining one.
    if (count != 0 && _stack.back()._depth > d) {
        // The search from the middle; each step moves towards the place, bounded so that a stack
        // that lost its order cannot hold it.
        size_t loc = count / 2;
        bool placed = false;
        for (size_t step = 0; step <= 2 * count && !placed; ++step) {
            engine::Log::Debug("BackKeyManager: search at {} for depth {}", loc, d);
            // Example with depths 1, 3, 4, 5 and d = 2: the search starts at index 2 (depth 4),
            // sees 3 before it, moves to index 1, sees 1 before it and inserts there, giving 1, 2,
            // 3, 4, 5.
            const float here = _stack[loc]._depth;
            if (here < d) {
                if (loc + 1 == count) {
                    at = count;
                    placed = true;
                } else if (_stack[loc + 1]._depth >= d) {
                    at = loc + 1;
                    placed = true;
                } else {
                    loc = std::min(loc + (count - loc) / 2, count - 1);
                }
            } else if (here == d) {
                // A tie found inside the list goes below the equal entry, unlike a tie with the
                // last one.
                at = loc;
                placed = true;
            } else if (loc == 0) {
                at = 0;
                placed = true;
            } else if (_stack[loc - 1]._depth <= d) {
                at = loc;
                placed = true;
            } else {
                // For index 1 the halved step would be 0 and the search would stand still, so it
                // goes to 0 directly.
                loc = loc == 1 ? 0 : loc - loc / 2;
            }
        }
        // The steps keep no narrowing interval, so the search can run out of its 2 * count + 1
        // tries; the position then comes from a standard binary search, which puts ties after
        // their equals.
        if (!placed) {
            at = static_cast<size_t>(
                std::upper_bound(_stack.begin(), _stack.end(), d,
                                 [](float depth, const PopupStruct& e) { return depth < e._depth; }) -
                _stack.begin());
        }
    }
    _stack.insert(_stack.begin() + static_cast<std::ptrdiff_t>(at), std::move(entry));
    engine::Log::Debug("BackKeyManager: {} entries", _stack.size());
    for (size_t i = 0; i < _stack.size(); ++i) {
        engine::Log::Debug("BackKeyManager: [{}] depth {}", i, _stack[i]._depth);
    }
}

void BackKeyManager::RemoveFromStack(engine::GameObject* obj) {
    auto it = std::find_if(_stack.begin(), _stack.end(),
                           [obj](const PopupStruct& entry) { return entry._obj.Get() == obj; });
    if (it != _stack.end()) {
        // Works at any position, not just the top; the order of the remaining entries is
        // unchanged.
        _stack.erase(it);
    }
}

void BackKeyManager::PopAllFromStack() {
    if (!_stack.empty()) {
        // Only the list is emptied; no dialog is asked to close.
        _stack.clear();
    }
}

void BackKeyManager::DropDeadEntries() {
    std::erase_if(_stack, [](const PopupStruct& entry) {
        const engine::GameObject* obj = entry._obj.Get();
        return obj == nullptr || obj->IsDestroying();
    });
}
