// BackKeyManager: the stack of open dialogs, ordered by depth. A release of the device back key closes
// the top dialog or, with no dialog open, runs the active menu's back action.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

class BackKeyManager {
public:
    struct PopupStruct {
        float _depth = 0.0f;
        engine::Ref<engine::GameObject> _obj;
        std::string _type;  // type name of the object's UIDialog, empty without one

        PopupStruct(engine::GameObject* obj, std::string type, float depth)
            : _depth(depth), _obj(obj), _type(std::move(type)) {}
    };

    static inline BackKeyManager* _instance = nullptr;
    static inline bool hasInit = false;

    std::vector<PopupStruct> _stack;
    // Reference for depth measurement; nothing sets it, so a depth is the entry count + 1.
    engine::Ref<engine::GameObject> UIRefCam;

    // Created on first use; lives for the process.
    static BackKeyManager& Instance();

    // Once per frame (the shell): acts on the frame's back-key release.
    void CheckBackKey();
    bool isHasDialog();
    // A dialog on the stack that is not on its way out (a resumed pause fades for a moment). Entries
    // already dead are passed over, not dropped, so the stack's own calls (and the invariants) still
    // meet them.
    bool isShowingDialog() const;
    void AddToStack(engine::GameObject* obj);
    void RemoveFromStack(engine::GameObject* obj);
    // The top entry, left on the stack; nothing when the stack is empty.
    std::optional<PopupStruct> PopFromStack();
    // The back action on the top dialog: its CloseAction unless it is marked noBack.
    void ProcessPopups();
    void PopAllFromStack();

private:
    static void Init();
    void Insert(PopupStruct entry);
    // Entries whose object is gone or going (a dialog destroyed without its dismiss) are dropped.
    void DropDeadEntries();
};
