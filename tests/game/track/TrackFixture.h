// TrackFixture: a small world for the track tests. The shipped tables, an in-memory save, and simple
// templates of our own for every element (flat road slabs of their length, bridges with a Hole, corners
// turning +-90 degrees, slope pieces with their rises, walls with a coin spot), so the tests do not
// depend on the game's art. The game manager object is made the way the scene makes it.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/constants.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Resources.h"
#include "engine/core/Scene.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/spline/SplineComputer.h"
#include "game/data/Csv.h"
#include "game/data/CsvUtils.h"
#include "game/data/GlobalCsv.h"
#include "game/data/HelpUtil.h"
#include "game/flow/GameManager.h"
#include "game/obstacles/Door.h"
#include "game/obstacles/Hole.h"
#include "game/platform/QualityManager.h"
#include "game/progress/LocalDataManager.h"
#include "game/runner/Corner.h"
#include "game/track/CacheManager.h"
#include "game/track/ParagraphData.h"
#include "game/track/Road.h"
#include "game/track/WorldGenerator.h"
#include "tests/support/TestPaths.h"

namespace tracktest {

constexpr float kBridgeLength = 10.0f;
constexpr float kStartLength = 4.0f;
constexpr float kEndLength = 6.0f;
constexpr float kCornerRadius = 4.0f;

// Rise of each slope piece over its length (element id, length, rise).
struct SlopePiece {
    int id;
    float length;
    float rise;
};
inline const std::vector<SlopePiece>& SlopePieces() {
    static const std::vector<SlopePiece> pieces = {
        {28, 12, 2.116f}, {29, 16, 2.82f}, {30, 16, -1.39f}, {31, 24, -2.1f}, {32, 40, -3.5f}};
    return pieces;
}

inline engine::GameObject* Child(engine::GameObject& parent, const char* name, glm::vec3 pos,
                                 glm::quat rot = glm::quat(1, 0, 0, 0)) {
    engine::GameObject* c = parent.CreateChild(name);
    c->transform().localPosition = pos;
    c->transform().localRotation = rot;
    return c;
}

// A part that runs `length` along +z and rises by `rise`: one mid point, an exit, a coin spot.
inline void BuildStraight(engine::GameObject& root, float length, float rise) {
    auto* road = root.AddComponent<Road>();
    road->point.emplace_back(Child(root, "Point", {0.0f, rise * 0.5f, length * 0.5f}));
    road->end = Child(root, "End", {0.0f, rise, length});
    road->goldPoint.emplace_back(Child(root, "Gold", {0.0f, rise * 0.5f + 0.5f, length * 0.5f}));
}

// A quarter turn: towards +x when `right`, else towards -x.
inline void BuildCorner(engine::GameObject& root, bool right) {
    const float side = right ? 1.0f : -1.0f;
    auto* road = root.AddComponent<Road>();
    road->point.emplace_back(Child(root, "Point", {side * 1.2f, 0.0f, 2.8f}));
    road->end = Child(root, "End", {side * kCornerRadius, 0.0f, kCornerRadius},
                      glm::angleAxis(side * glm::half_pi<float>(), glm::vec3(0, 1, 0)));
    auto* corner = root.AddComponent<Corner>();
    corner->start = Child(root, "CornerStart", {0, 0, 0});
    corner->end = Child(root, "CornerEnd", {side * kCornerRadius, 0.0f, kCornerRadius});
}

// Registers a template for every element of the loaded tables, at the paths the pools use, plus the
// start and finish pieces.
inline void RegisterTrackTemplates() {
    using engine::GameObject;
    for (int id : CsvUtils::Tables()->KeysOfElement()) {
        const Element e = *CsvUtils::GetElement(id);
        switch (e.type) {
            case 0: {
                const std::string folder = e.resourceName == "Door2" ? "_B/" : "/";
                engine::Resources::Register("Part" + folder + e.resourceName, [](GameObject& root) {
                    auto* door = root.AddComponent<Door>();
                    door->goldPoint.emplace_back(Child(root, "Gold", {0.0f, 2.5f, 0.0f}));
                });
                engine::Resources::Register("Fx" + folder + "FX_" + e.resourceName, [](GameObject&) {});
                break;
            }
            case 1:
                engine::Resources::Register("Part/" + e.resourceName,
                                            [length = static_cast<float>(e.random)](GameObject& root) {
                                                BuildStraight(root, length, 0.0f);
                                            });
                break;
            case 2:
            case 3:
            case 4:
                engine::Resources::Register("Part/" + e.resourceName, [up = e.type == 3](GameObject& root) {
                    BuildStraight(root, kBridgeLength, 0.0f);
                    GameObject* wall = Child(root, "HoleWall", {0.0f, 0.0f, kBridgeLength * 0.5f});
                    auto* hole = wall->AddComponent<Hole>();
                    hole->isUp = up;
                    hole->start = Child(*wall, "Start", {0, 0, -2});
                    hole->end = Child(*wall, "End", {0, 0, 2});
                });
                break;
            case 5:
                engine::Resources::Register("Part/" + e.resourceName, [right = id == 9](GameObject& root) {
                    BuildCorner(root, right);
                });
                break;
            case 100:
                engine::Resources::Register("Part/" + e.resourceName, [](GameObject&) {});
                break;
            default:
                for (const SlopePiece& s : SlopePieces()) {
                    if (s.id == id) {
                        engine::Resources::Register("Part/" + e.resourceName, [s](GameObject& root) {
                            BuildStraight(root, s.length, s.rise);
                        });
                    }
                }
                break;
        }
    }
    engine::Resources::Register("Part/Point_Start", [](GameObject& root) {
        auto* road = root.AddComponent<Road>();
        road->end = Child(root, "End", {0, 0, kStartLength});
    });
    engine::Resources::Register("Part/Point_End", [](GameObject& root) {
        auto* road = root.AddComponent<Road>();
        road->point.emplace_back(Child(root, "Card", {0, 1, kEndLength * 0.5f}));
        road->end = Child(root, "End", {0, 0, kEndLength});
    });
}

// One marker of a paragraph template: its name and its pose in the paragraph.
struct Marker {
    std::string name;
    glm::vec3 pos{0.0f};
    glm::quat rot{1, 0, 0, 0};
};

inline void RegisterParagraph(const std::string& resourceName, std::vector<Marker> road,
                              std::vector<Marker> door) {
    engine::Resources::Register("NewPara/" + resourceName, [road, door](engine::GameObject& root) {
        auto* data = root.AddComponent<ParagraphData>();
        for (const Marker& m : road) {
            data->road.emplace_back(Child(root, m.name.c_str(), m.pos, m.rot));
        }
        for (const Marker& m : door) {
            data->door.emplace_back(Child(root, m.name.c_str(), m.pos, m.rot));
        }
    });
}

class TrackFixture : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Random::InitState(1);
        QualityManager::Reset();
        QualityManager::Force(Quality::Medium);
        LocalDataManager::Bind(&store);
        engine::Resources::MountText("data/", test::ContentTablesDir(), ".csv");
        tables = std::make_unique<Csv>();
        CsvUtils::Load(tables.get());
        GlobalCsv::Load(tables.get());
        RegisterTrackTemplates();
    }

    void TearDown() override {
        scene.reset();
        engine::Resources::ClearPrefabs();
        engine::Resources::UnmountAll();
        CsvUtils::Reset();
        GlobalCsv::Reset();
        tables.reset();
        LocalDataManager::Bind(nullptr);
        QualityManager::Reset();
    }

    // The game manager object as the scene lays it out; with `initPools` the pools are made too.
    void Boot(bool initPools = true) {
        scene = std::make_unique<engine::Scene>();
        engine::Resources::Register("Test/GameManager", [](engine::GameObject& root) {
            auto* generator = root.AddComponent<WorldGenerator>();
            generator->dontDestoryRoot = root.CreateChild("DontDestroyRoot");
            root.AddComponent<CacheManager>();
            auto* spline = root.CreateChild("Spline")->AddComponent<engine::SplineComputer>();
            root.AddComponent<GameManager>()->splineComputer = spline;
        });
        managerObj = scene->Instantiate(*engine::Resources::Load("Test/GameManager"));
        world = managerObj->GetComponent<WorldGenerator>();
        cache = managerObj->GetComponent<CacheManager>();
        gm = managerObj->GetComponent<GameManager>();
        gm->SetEnabled(false);  // no start-up on the first frame: the tests drive the builds themselves
        if (initPools) {
            cache->Init();
        }
    }

    void SetLevel(int level) { LocalDataManager::SetLocalData(LocalDataType::Level, level); }

    // Stores a composed layout for `level` so that building it restores exactly these codes.
    void StoreLayout(int level, const std::vector<int>& codes, int slopeRow = -1) {
        LocalDataManager::SetLocalData(LocalDataType::LevelDataNum, level);
        LocalDataManager::SetIntArray(LocalDataType::LevelData, codes);
        LocalDataManager::SetLocalData(LocalDataType::LevelSlopeNum, slopeRow);
    }

    void Build(int level) {
        SetLevel(level);
        world->Generate(level);
    }

    // The active parts handed out by the part pools (not walls, not coins), in hand-out order per pool
    // merged by their distance along the track from the origin of laying.
    std::vector<engine::GameObject*> ActiveParts(bool withCoins = false) const {
        std::vector<engine::GameObject*> out;
        for (auto& [id, pool] : cache->fxCache) {
            if (pool.m_type != ResourceCache::kPart || (!withCoins && id == HelpUtil::coinIndex)) {
                continue;
            }
            for (const auto& ref : pool._ItemInScene) {
                if (ref && ref->activeSelf()) {
                    out.push_back(ref.Get());
                }
            }
        }
        return out;
    }

    engine::LogCapture log;
    engine::PreferenceStore store = engine::PreferenceStore::OpenInMemory();
    std::unique_ptr<Csv> tables;
    std::unique_ptr<engine::Scene> scene;
    engine::GameObject* managerObj = nullptr;
    WorldGenerator* world = nullptr;
    CacheManager* cache = nullptr;
    GameManager* gm = nullptr;
};

}  // namespace tracktest
