// GameManager: the scene's conductor. It loads the tables, performs first-launch set-up, creates the
// runner for the stored role, builds the first track, holds the UI/GAME state, sets up every run and
// answers the level-cycle questions (snow, card and gift levels).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "engine/anim/AnimationCurve.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

class Csv;
class ModeManager;
class WorldGenerator;
class FxManager;
class CacheManager;
class Player;
class Hole;
class AnimationPos;

namespace engine {
class SplineComputer;
class Material;
class Texture;
class Light;
}  // namespace engine

class GameManager : public engine::Component {
public:
    enum class E_State : int32_t { UI = 0, GAME = 1 };

    static inline GameManager* Instance = nullptr;

    // Height of the runner's jump over its 1 s (scene content).
    engine::AnimationCurve jumpCure;
    ModeManager* modeManager = nullptr;
    WorldGenerator* worldGenerator = nullptr;
    FxManager* fxManager = nullptr;
    CacheManager* cacheManager = nullptr;
    engine::Ref<Player> player;
    engine::Ref<engine::GameObject> lightRoot;
    engine::Ref<engine::GameObject> lightDir;
    // The track's path curve: the runner follows it, the track builder fills it (set on the scene).
    engine::Ref<engine::SplineComputer> splineComputer;
    // The start ramp's curves (set on the scene; else found on this object).
    engine::Ref<AnimationPos> animationPos;
    float adTime = 10.0f;
    engine::Ref<engine::Light> m_light;
    engine::Ref<Hole> hole;
    bool isInHole = false;
    int holeNum = -1;
    // Shared scene materials and road textures recoloured by the theme (scene content).
    std::shared_ptr<engine::Material> buildMat;
    std::shared_ptr<engine::Material> roadMat;
    std::shared_ptr<engine::Material> roadMatNew;
    std::shared_ptr<engine::Texture> textureSunny;
    std::shared_ptr<engine::Texture> textureSnow;
    std::shared_ptr<engine::Material> skyMat;
    // Theme colours: set 0 normal, set 1 sprint (scene content).
    glm::vec4 fogColor0{0.98f, 0.86f, 0.76f, 1.0f};
    glm::vec4 fogColor1{0.80f, 0.62f, 0.95f, 1.0f};
    glm::vec4 skyTopColor0{0.45f, 0.70f, 0.95f, 1.0f};
    glm::vec4 skyBottomColor0{0.99f, 0.86f, 0.74f, 1.0f};
    glm::vec4 skyTopColor1{0.35f, 0.30f, 0.85f, 1.0f};
    glm::vec4 skyBottomColor1{0.95f, 0.60f, 0.85f, 1.0f};
    bool isRetry = false;
    // Body materials per role (index role id - 1): normal and sprint.
    std::vector<std::shared_ptr<engine::Material>> actorMat0;
    std::vector<std::shared_ptr<engine::Material>> actorMat1;
    int coinNum = 0;
    int coinAllNum = 0;
    bool nowIsSnow = false;
    bool isFirstBuild = true;
    int hideFakeNum = 0;
    bool isStopCheck = false;
    bool isFirstLogin = true;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;
    // Leaving the screen (the window's focus, the phone's background) commits the save: a phone may end
    // a process in the background without a word. The run itself is paused by the HUD.
    void OnApplicationFocus(bool hasFocus) override;

    // Start-up, on the first frame. A damaged table throws TableError out of InitCsv; nothing has been
    // written to the store by then.
    void Init();
    void InitCsv();
    void FirstInit();
    void InitPlayer();

    E_State State() const { return state; }
    void SetState(E_State value);
    void GameInit();
    void StartFail();
    void ResetToPlay();
    void StartJump();
    bool IsPlayerOver() const;
    void ShowRetry();
    void HideRetry();

    bool IsSnowScene(bool isAfter) const;
    bool IsAdReward() const;
    bool IsCardReward(bool isAfter) const;

    // Scene look.
    void ChangeShaderToSnow(bool isSnow);
    void ChangeSnow();
    void ResetColor();
    void SetColor(float ratio);

    // The tables, owned for the life of the application.
    static Csv* Tables();

private:
    E_State state = E_State::UI;
};
