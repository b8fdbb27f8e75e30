/*
 * Holds the scene that receives host callbacks and forwards messages to it under one lock.
 */
#include "engine/host/Host.h"

#include "engine/core/Log.h"
#include "engine/core/Scene.h"

namespace engine {

Host::~Host() = default;

void Host::SetCallbackTarget(Scene* scene) {
    std::lock_guard lock(m_TargetLock);
    m_Target = scene;
}

Scene* Host::callbackTarget() const {
    std::lock_guard lock(m_TargetLock);
    return m_Target;
}

bool Host::SendCallback(std::string_view object, std::string_view method, std::string_view arg) {
    // Held through PostMessage, so once SetCallbackTarget(nullptr) returns, no callback is still
    // using the old scene.
    std::lock_guard lock(m_TargetLock);
    if (m_Target == nullptr) {
        Log::Warning("host callback {}.{} dropped: no scene attached", object, method);
        return false;
    }
    m_Target->PostMessage(std::string(object), std::string(method), std::string(arg));
    return true;
}

}  // namespace engine
