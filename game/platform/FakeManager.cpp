#include "game/platform/FakeManager.h"

void FakeManager::Awake() {
    Instance = this;
}

void FakeManager::OnDestroy() {
    if (Instance == this) {
        Instance = nullptr;
    }
}

void FakeManager::InitTexture() {
    IsInit = true;
}

void FakeManager::CreateReward(int /*id*/) {
    if (!IsInit) {
        InitTexture();
    }
}

void FakeManager::ShowBox() {}
void FakeManager::HideBox() {}
void FakeManager::HideCamera() {}
