/*
 * Runs the game from start-up through each level and sets the look of the scene. Start loads the
 * tables, prepares the stored data, creates the runner and generates the first track; SetState
 * with GAME then begins a run through GameInit. The stored level, read anew where it is needed,
 * decides the track, the snow look and the rewards. The managers found in Awake are optional, so
 * their uses are guarded by null checks. The colour methods change shared materials and global
 * render settings, which makes their effect last until the next call.
 */
#include "game/flow/GameManager.h"

#include <algorithm>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Texture.h"
#include "engine/spline/SplineFollower.h"
#include "game/camera/GameCamera.h"
#include "game/data/ContentRules.h"
#include "game/data/Csv.h"
#include "game/data/CsvUtils.h"
#include "game/data/GlobalCsv.h"
#include "game/data/Role.h"
#include "game/flow/ModeManager.h"
#include "game/obstacles/FxManager.h"
#include "game/platform/FlurryEvent.h"
#include "game/platform/FlurryTitle.h"
#include "game/platform/Platform.h"
#include "game/platform/QualityManager.h"
#include "game/progress/LocalDataManager.h"
#include "game/runner/AnimationPos.h"
#include "game/runner/Player.h"
#include "game/track/CacheManager.h"
#include "game/track/WorldGenerator.h"
#include "game/ui/screens/GameMenu.h"
#include "game/ui/screens/HandItem.h"
#include "game/ui/shell/ShellManager.h"

namespace {

// Owns the tables. GlobalCsv keeps a plain pointer to them, so they may be replaced only together
// with that pointer, as InitCsv does.
std::unique_ptr<Csv> g_Tables;

// Level 1 stands in when the store has no level yet.
int StoredLevel() {
    return LocalDataManager::GetLocalData(LocalDataType::Level, 1);
}

void SetHandShown(bool shown) {
    ShellManager* shell = ShellManager::Instance;
    if (shell == nullptr) {
        return;
    }
    if (HandItem* hand = shell->handItem.Get()) {
        shown ? hand->Show() : hand->Hide();
    }
}

}  // namespace

// Null until InitCsv has succeeded once. The caller does not own the result, and the next
// successful InitCsv frees it.
Csv* GameManager::Tables() {
    return g_Tables.get();
}

void GameManager::Awake() {
    Instance = this;
    modeManager = GetComponent<ModeManager>();
    worldGenerator = GetComponent<WorldGenerator>();
    fxManager = GetComponent<FxManager>();
    cacheManager = GetComponent<CacheManager>();
    // An AnimationPos that was assigned beforehand wins over the one on this object.
    if (!animationPos) {
        animationPos = GetComponent<AnimationPos>();
    }
    if (engine::GameObject* root = gameObject().FindChild("LightRoot")) {
        lightRoot = root;
        lightDir = root->GetChild(0);
    }
    // Forces the sunny shaders to be applied once, then the stored level's look.
    nowIsSnow = true;
    ChangeShaderToSnow(false);
    ResetColor();
}

void GameManager::OnDestroy() {
    // If another GameManager has registered itself in the meantime, its registration must survive
    // the destruction of this one.
    if (Instance == this) {
        Instance = nullptr;
    }
}

void GameManager::OnApplicationFocus(bool hasFocus) {
    // Commit is the last operand on purpose: it runs only when focus is lost and this is the
    // registered instance.
    if (!hasFocus && Instance == this && !LocalDataManager::Commit()) {
        engine::Log::Warning("leaving the game: the save could not be committed");
    }
}

void GameManager::Start() {
    Init();
}

// The order matters: FirstInit and InitPlayer read the tables through CsvUtils, and InitPlayer
// needs the role that FirstInit makes sure of. Any TableError from InitCsv leaves before a runner
// or a track exists.
void GameManager::Init() {
    InitCsv();
    FirstInit();
    InitPlayer();
    if (fxManager != nullptr) {
        fxManager->Init();
    }
    if (cacheManager != nullptr) {
        cacheManager->Init();
    }
    if (worldGenerator != nullptr) {
        worldGenerator->Generate(StoredLevel());
    }
}

void GameManager::InitCsv() {
    CsvUtils::Reset();
    // Leaves GlobalCsv with an empty record, so if a check below throws, no values of earlier
    // tables remain in use there.
    GlobalCsv::Reset();
    auto tables = std::make_unique<Csv>();
    // The game's rules on the content, before anything reads it: a table that loads but would break
    // them (a negative price, a level without walls, a runner without a model) stops start-up here.
    ContentRules::Check(*tables);
    // Load serves as the existence test here: only whether it returns null counts.
    ContentRules::CheckTemplates(
        *tables, [](const std::string& path) { return engine::Resources::Load(path) != nullptr; });
    CsvUtils::Load(tables.get());
    GlobalCsv::Load(tables.get());
    // Moving the unique_ptr changes the owner and not the address, so the pointers handed out just
    // above stay valid. Tables from an earlier call are freed at this point.
    g_Tables = std::move(tables);
}

void GameManager::FirstInit() {
    if (LocalDataManager::GetLocalData(LocalDataType::IsFirst, 0) == 0) {
        LocalDataManager::SetLocalData(LocalDataType::IsFirst, 1);
        CsvUtils::InitFirst();
        Platform::FlurryLogEventMap(FlurryTitle::Device, FlurryEvent::Device,
                                    QualityName(QualityManager::CurrentQuality()));
    }
    // The default of -1 marks a missing role. The test runs at every start-up, not just the first,
    // and comes before InitPlayer reads the role.
    if (LocalDataManager::GetLocalData(LocalDataType::RoleId, -1) == -1) {
        CsvUtils::InitFirst();  // repairs a store that lost the selected role
    }
}

// Also replaces an existing runner. SetFxParent(false) is called while player still refers to the
// old one and SetFxParent(true) once it refers to the new one; keep both on their side of the
// exchange.
void GameManager::InitPlayer() {
    if (Player* old = player.Get()) {
        if (fxManager != nullptr) {
            fxManager->SetFxParent(false);
        }
        // The old model leaves the scene at the end of this frame; it must no longer count as the runner.
        if (engine::SplineFollower* follower = old->follower.Get()) {
            follower->SetEnabled(false);
        }
        engine::Destroy(&old->gameObject());
        // Cleared at once because the creation below can return early; CurrentRunner then gives
        // null and not an object about to disappear.
        player.Reset();
    }
    const int roleId = LocalDataManager::GetLocalData(LocalDataType::RoleId, 1);
    const Role* role = CsvUtils::GetRole(roleId);
    const engine::Prefab* prefab = role ? engine::Resources::Load("Actor/" + role->resource) : nullptr;
    // Role 1 is excluded because the fallback would only repeat the lookup that has just failed.
    if (prefab == nullptr && roleId != 1) {
        // Only damaged data gets here: the store holds role ids taken from the Role table.
        engine::Log::Warning("role {} has no record or model; using role 1", roleId);
        role = CsvUtils::GetRole(1);
        prefab = role ? engine::Resources::Load("Actor/" + role->resource) : nullptr;
    }
    if (prefab == nullptr) {
        engine::Log::Error("no model for role {}: the runner cannot be created", roleId);
        return;
    }
    engine::GameObject* model = engine::Instantiate(prefab);
    model->transform().localPosition = glm::vec3(0.0f);
    model->transform().localScale = glm::vec3(1.0f);
    player = model->AddComponent<Player>();
    if (fxManager != nullptr) {
        fxManager->SetFxParent(true);
    }
}

// The state is stored before GameInit, so code called from there already sees GAME. Setting GAME
// again starts another run, as equal values are not filtered out.
void GameManager::SetState(E_State value) {
    state = value;
    if (value == E_State::GAME) {
        GameInit();
    }
}

// The track is settled before the runner is told to move, and effects and camera are reset after
// that.
void GameManager::GameInit() {
    const int level = StoredLevel();
    if (modeManager != nullptr) {
        modeManager->Init();
    }
    if (isFirstBuild) {
        isFirstBuild = false;  // the start-up track serves this run
    } else if (worldGenerator != nullptr) {
        worldGenerator->Generate(level);
    }
    if (Player* p = player.Get()) {
        p->StartMove();
    }
    if (fxManager != nullptr) {
        fxManager->ResetFx();
    }
    if (GameCamera::Instance != nullptr && GameCamera::Instance->cameraBehaviour != nullptr) {
        GameCamera::Instance->cameraBehaviour->Switch3RD(0);
    }
    isStopCheck = false;
    isInHole = false;
    Platform::FlurryLogLevelEvent(FlurryEvent::LevelStart, level);
    // With 4 stored, starting level 5 logs LevelStart and stores 5; starting level 5 again logs
    // LevelStart and LevelRestart. The default of -1 keeps the very first start from counting as a
    // restart.
    const int lastStart = LocalDataManager::GetLocalData(LocalDataType::LevelStart, -1);
    if (lastStart == level) {
        Platform::FlurryLogLevelEvent(FlurryEvent::LevelRestart, level);
    } else {
        LocalDataManager::SetLocalData(LocalDataType::LevelStart, level);
    }
}

void GameManager::StartFail() {
    if (GameCamera::Instance != nullptr && GameCamera::Instance->cameraBehaviour != nullptr) {
        GameCamera::Instance->cameraBehaviour->SwitchFail();
    }
    if (Player* p = player.Get()) {
        p->StartFail();
    }
    if (modeManager != nullptr) {
        modeManager->LoseGame();
    }
}

void GameManager::ResetToPlay() {
    if (Player* p = player.Get()) {
        p->Retry();
    }
}

void GameManager::StartJump() {
    if (Player* p = player.Get()) {
        p->StartJump();
    }
}

bool GameManager::IsPlayerOver() const {
    const Player* p = player.Get();
    if (p == nullptr || worldGenerator == nullptr) {
        return false;
    }
    // A straight-line distance, height included, and true only while the runner is within half a
    // unit: one that has moved further past the end gives false again.
    return glm::distance(worldGenerator->endPoint, p->transform().position()) < 0.5f;
}

void GameManager::ShowRetry() {
    isRetry = true;
    SetHandShown(true);
    ResetToPlay();
}

// Ends what ShowRetry began: the runner's follower is switched on again, the hand disappears and
// the game menu returns. A part that does not exist is skipped without stopping the rest.
void GameManager::HideRetry() {
    isRetry = false;
    if (Player* p = player.Get(); p != nullptr && p->follower) {
        p->follower->SetEnabled(true);
    }
    SetHandShown(false);
    if (ShellManager::Instance != nullptr) {
        if (GameMenu* menu = ShellManager::Instance->GetMenu<GameMenu>(E_MenuType::GameMenu)) {
            menu->ShowAll();
        }
    }
}

void GameManager::Update() {
    if (!isFirstLogin) {
        return;
    }
    ++hideFakeNum;
    // Both conditions must hold: if the time runs out at a count of 10, the loading screen still
    // stays until 30. Clearing isFirstLogin makes this happen once, and later frames return at the
    // top.
    if (Platform::GetTimeLeft() <= 0 && hideFakeNum >= 30) {
        isFirstLogin = false;
        Platform::HideFakeLoading();
        Platform::ShowAdsBanner();
    }
}

// True for every fourth level: 4, 8, 12. isAfter asks about the level before the stored one: with
// 5 stored, 5 - 1 = 4 is a snow level, while 5 itself is not.
bool GameManager::IsSnowScene(bool isAfter) const {
    const int v = StoredLevel() - (isAfter ? 1 : 0);
    return (v & 3) == 0;
}

// True for levels 3, 7, 11 and so on.
bool GameManager::IsAdReward() const {
    const int level = StoredLevel();
    if (level <= 6) {
        return level == 3;
    }
    return level % 4 == 3;  // (level + 1) % 4 == 0, without the sum that overflows at the int limit
}

// In effect the odd levels: 1, 3 and 5 pass the first test, 7, 9 and 11 the second. With 8 stored
// and isAfter set, v is 7 and 7 % 4 = 3, so the answer is true.
bool GameManager::IsCardReward(bool isAfter) const {
    const int v = StoredLevel() - (isAfter ? 1 : 0);
    if (v <= 5) {
        return v != 2 && v != 4;
    }
    return v % 4 == 1 || v % 4 == 3;
}

namespace {

// Maps 0 to 255 onto 0 to 1 with full opacity; 26 becomes about 0.102. Values outside the range
// are not clamped.
glm::vec4 Rgb(int r, int g, int b) {
    return {static_cast<float>(r) / 255.0f, static_cast<float>(g) / 255.0f, static_cast<float>(b) / 255.0f,
            1.0f};
}

// The runner's body: the renderer of its model's "Body" part.
engine::MeshRenderer* BodyRenderer(Player* player) {
    if (player == nullptr) {
        return nullptr;
    }
    // Null when the model has no such part or the part has no renderer, so callers must test the
    // result.
    engine::GameObject* body = player->gameObject().FindDeep("Body");
    return body ? body->GetComponent<engine::MeshRenderer>() : nullptr;
}

void SetCameraBackground(const glm::vec4& colour) {
    if (engine::Camera* camera = engine::Camera::main()) {
        camera->backgroundColor = colour;
    }
}

}  // namespace

void GameManager::ChangeShaderToSnow(bool isSnow) {
    // nowIsSnow records the look last applied, which spares the materials needless changes. A
    // shader changed elsewhere goes unnoticed here; Awake gets round the early return by
    // presetting the opposite value.
    if (nowIsSnow == isSnow) {
        return;
    }
    nowIsSnow = isSnow;
    if (isSnow) {
        if (buildMat) {
            buildMat->SetShader("Unlit/SnowShader");
            buildMat->SetFloat("_SnowLevel", 0.497f);
            buildMat->SetFloat("_SnowDepth", 0.159f);
            buildMat->SetColor("_Color", Rgb(26, 26, 26));
        }
        if (roadMat) {
            roadMat->SetShader("Unlit/SnowShader");
            roadMat->SetColor("_SnowColor", Rgb(235, 252, 255));
            roadMat->SetFloat("_SnowLevel", 0.047f);
            roadMat->SetFloat("_SnowDepth", 0.1f);
            roadMat->SetTexture("_MainTex", textureSnow);
        }
        if (roadMatNew) {
            // This material gets the snow texture with a grey tint under a plain diffuse shader,
            // unlike the other two, which use the snow shader.
            roadMatNew->SetShader("Legacy Shaders/Diffuse");
            roadMatNew->SetColor(Rgb(139, 154, 161));
            roadMatNew->SetMainTexture(textureSnow);
        }
    } else {
        if (buildMat) {
            buildMat->SetColor("_Color", Rgb(24, 24, 24));
            buildMat->SetShader("Mobile/CustomDiffuse");
        }
        if (roadMat) {
            roadMat->SetShader("Mobile/CustomDiffuse");
            roadMat->SetTexture("_MainTex", textureSunny);
        }
        if (roadMatNew) {
            roadMatNew->SetShader("Mobile/Diffuse");
            roadMatNew->SetMainTexture(textureSunny);
            // The original's mobile diffuse shader has no main colour, so the snow look's grey left
            // nothing behind there; this one multiplies by it, and the start and finish squares of the
            // level after a snow level were drawn dark.
            roadMatNew->SetColor(glm::vec4(1.0f));
        }
    }
}

void GameManager::ChangeSnow() {
    ChangeShaderToSnow(IsSnowScene(false));
}

// Gives fog, sky, background and _ChangeColor the values SetColor(0) would, and also applies the
// stored level's snow or sunny look and the role's own body material.
void GameManager::ResetColor() {
    ChangeSnow();
    engine::RenderSettings::fogColor = fogColor0;
    for (engine::Material* m : {buildMat.get(), roadMat.get()}) {
        if (m != nullptr) {
            m->SetFloat("_ChangeColor", 1.0f);
        }
    }
    if (skyMat) {
        skyMat->SetColor("_TopColor", skyTopColor0);
        skyMat->SetColor("_BottomColor", skyBottomColor0);
    }
    if (engine::MeshRenderer* body = BodyRenderer(player.Get())) {
        // Role ids start at 1 and the list at 0: role 3 takes actorMat0[2]. An id outside the
        // list, or an empty entry, leaves the body as it is.
        const int index = LocalDataManager::GetLocalData(LocalDataType::RoleId, 1) - 1;
        if (index >= 0 && index < static_cast<int>(actorMat0.size()) &&
            actorMat0[static_cast<size_t>(index)]) {
            body->SetMaterial(actorMat0[static_cast<size_t>(index)]);
        }
    }
    SetCameraBackground(fogColor0);
}

// Blends from the first set of colours at 0 to the second at 1. At 0.25 the fog is three quarters
// fogColor0, and _ChangeColor and the shadow strength are both 0.75. Each call starts from the
// fixed end colours and not from the current ones, so repeated calls do not add up.
void GameManager::SetColor(float ratio) {
    ratio = std::clamp(ratio, 0.0f, 1.0f);
    const glm::vec4 fog = glm::mix(fogColor0, fogColor1, ratio);
    engine::RenderSettings::fogColor = fog;
    for (engine::Material* m : {buildMat.get(), roadMat.get()}) {
        if (m != nullptr) {
            m->SetFloat("_ChangeColor", 1.0f - ratio);
        }
    }
    if (skyMat) {
        skyMat->SetColor("_TopColor", glm::mix(skyTopColor0, skyTopColor1, ratio));
        skyMat->SetColor("_BottomColor", glm::mix(skyBottomColor0, skyBottomColor1, ratio));
    }
    if (engine::Light* light = m_light.Get()) {
        light->shadowStrength = 1.0f - ratio;
    }
    // The background follows the fog colour, so that distant, fully fogged geometry blends into
    // it.
    SetCameraBackground(fog);
}
