/*
 * Moves the wall's pieces between held (kinematic) and loose: StartBoom and StartBump release
 * them, and ResetPos returns them to their recorded poses. The lists rigidbodys, pos, rot, part
 * and m_RestDrag are matched by index, so their order must agree. Hiding runs separately:
 * HideALLDelay starts a countdown, Update runs it down and deactivates the object, and ResetPos
 * cancels it.
 */
#include "game/obstacles/Door.h"

#include <string_view>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "game/data/CsvUtils.h"
#include "game/data/HelpUtil.h"
#include "game/flow/GameManager.h"
#include "game/runner/Player.h"

namespace {

// Turns "Door3(Clone)" into "Door3" for the table lookup; other names pass unchanged. The result
// is a view into the caller's string and must not outlive it.
std::string_view WithoutClone(std::string_view name) {
    constexpr std::string_view kClone = "(Clone)";
    if (name.size() >= kClone.size() && name.substr(name.size() - kClone.size()) == kClone) {
        name.remove_suffix(kClone.size());
    }
    return name;
}

bool IsHeld(const engine::Rigidbody* body) {
    return body != nullptr && body->isKinematic;
}

}  // namespace

void Door::Awake() {
    const std::string& name = gameObject().name();
    doorNum = HelpUtil::GetStrNum(name);
    // Without a table entry expH keeps its value, 0 by default, which puts the burst at the height
    // of the wall's origin.
    if (const Element* element = CsvUtils::GetElementByName(WithoutClone(name))) {
        expH = element->explosionPoint;
    }
    // Taken while the pool makes the wall, so a knock in the run allocates nothing.
    KeepRestDrag();
}

void Door::Update() {
    if (!isHide) {
        return;
    }
    if (hideTime > 0.0f) {
        hideTime -= engine::Time::deltaTime();
    }
    if (hideTime >= 0.0f) {
        return;
    }
    // A runner still standing by (a crash slid it back) keeps the wall in sight.
    const Player* runner = GameManager::Instance != nullptr ? GameManager::Instance->player.Get() : nullptr;
    // With no runner the wall hides at once; otherwise the distance is tested again each frame
    // until it exceeds kHideDistance.
    if (runner == nullptr ||
        glm::distance(runner->transform().position(), transform().position()) > kHideDistance) {
        HideObj();
    }
}

void Door::KeepRestDrag() {
    m_RestDrag.clear();
    for (const auto& ref : rigidbodys) {
        // An empty reference still takes a slot, which keeps the indices in step with rigidbodys.
        m_RestDrag.push_back(ref ? ref->drag : 0.0f);
    }
}

void Door::Knock(size_t i, const glm::vec3& force) {
    engine::Rigidbody& body = *rigidbodys[i];
    // Must come before the drag is changed below, or the knocked drag would be recorded as the
    // rest value.
    if (m_RestDrag.size() != rigidbodys.size()) {
        KeepRestDrag();  // a wall put together after its creation step
    }
    body.SetKinematic(false);
    body.drag = kKnockDrag;
    body.AddForce(force, engine::ForceMode::Force);
}

void Door::StartBoom() {
    const engine::Transform& t = transform();
    // For a wall at the origin with forward (0, 0, 1) and expH 1, the point is (0, 1, -0.5).
    const glm::vec3 point = t.position() + glm::vec3(0.0f, expH, 0.0f) - kBoomBack * t.forward();
    for (const auto& ref : rigidbodys) {
        engine::Rigidbody* body = ref.Get();
        if (body == nullptr) {
            continue;
        }
        body->SetKinematic(false);
        const float strength = engine::Random::Range(kBoomMin, kBoomMax);
        body->AddExplosionForce(strength, point, 0.0f, 0.0f, engine::ForceMode::Force);
    }
}

void Door::StartBump(const glm::vec3& dir, engine::Rigidbody* rigidbody) {
    if (rigidbody == nullptr) {
        return;
    }
    const glm::vec3 force = kBumpForce * dir;
    // The crest decoration is one group: touching any of it frees all of it, and nothing else.
    if (rigidbody->gameObject().layer() == HelpUtil::dressLayer) {
        for (size_t i = 0; i < rigidbodys.size(); ++i) {
            engine::Rigidbody* body = rigidbodys[i].Get();
            // Pieces already loose are skipped, so touching the crest again does not push it a
            // second time.
            if (IsHeld(body) && body->gameObject().layer() == HelpUtil::dressLayer) {
                Knock(i, force);
            }
        }
        return;
    }
    for (size_t i = 0; i < rigidbodys.size(); ++i) {
        if (rigidbodys[i].Get() != rigidbody) {
            continue;
        }
        Knock(i, force);
        // With part[2] = 5, a touch on piece 2 also knocks piece 5 if it is still held; piece 5's
        // own partner is not followed. A missing entry counts as no partner.
        const int partner = i < part.size() ? part[i] : -1;
        if (partner >= 0 && static_cast<size_t>(partner) < rigidbodys.size() &&
            IsHeld(rigidbodys[static_cast<size_t>(partner)].Get())) {
            Knock(static_cast<size_t>(partner), force);
        }
        return;
    }
    // Not one of this wall's pieces: push it and let it fall.
    rigidbody->AddForce(force, engine::ForceMode::Force);
    rigidbody->useGravity = true;
}

void Door::HideALLDelay() {
    isHide = true;
    hideTime = kHideDelay;
}

void Door::HideObj() {
    gameObject().SetActive(false);
}

void Door::ResetPos() {
    // Cleared ahead of the early return, so a wall without recorded poses also drops its
    // countdown.
    isHide = false;
    if (pos.empty()) {
        return;
    }
    for (size_t i = 0; i < rigidbodys.size(); ++i) {
        engine::Rigidbody* body = rigidbodys[i].Get();
        if (body == nullptr) {
            continue;
        }
        engine::Transform& t = body->transform();
        if (i < pos.size()) {
            t.localPosition = pos[i];
        }
        if (i < rot.size()) {
            t.localRotation = rot[i];
        }
        body->SetVelocity(glm::vec3(0.0f));
        body->SetAngularVelocity(glm::vec3(0.0f));
        body->SetKinematic(true);
        if (i < m_RestDrag.size()) {
            body->drag = m_RestDrag[i];
        }
    }
}
