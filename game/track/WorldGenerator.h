// WorldGenerator: chooses or composes a level's layout and builds its track from the pools: road,
// bridges, corners, slopes, walls, coins and the runner's curve. The runner, the camera and the mode
// read the published lists after each Generate.
#pragma once

#include <array>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

class CacheManager;
class GameManager;
class Road;

class WorldGenerator : public engine::Component {
public:
    // --- Level composition ---
    // Layout codes of the current composed level: 0-4 single walls, 5 triple wall, 9/10 corners, bridge
    // element ids (6/7/8 are bridge kinds only while composing).
    std::vector<int> randomData;
    // Gap from the previous element (the start piece for entry 0) to each element, in world units.
    std::vector<int> roadDisData;
    int preNum = -1;
    int allNum = 0;
    int roadType = 0;         // 0 straight, 1 one corner, 2 two corners
    bool isFormData = false;  // the layout came from the store
    int slopeIndex = -1;      // Slope row of the final stretch, -1 for none
    std::array<int, 11> elementIndex{1, 2, 3, 4, 5, -1, 6, 7, 8, 9, 10};
    int cornerBaseNum = 9;

    // --- Track building ---
    std::vector<engine::Ref<engine::GameObject>> doorList;  // walls in track order
    std::vector<float> doorRatio;                           // curve fraction of each wall
    std::vector<bool> keyDoorFlag;
    std::vector<bool> reduceDoorFlag;
    std::vector<glm::vec3> posList;                   // the curve at fractions 0.01 .. 1.00
    std::vector<glm::vec3> splineList;                // the curve's control points, world space
    engine::Ref<engine::GameObject> rootObj;          // "roadRoot", parent of paragraph instances
    engine::Ref<engine::GameObject> dontDestoryRoot;  // set by the scene; must sit at the origin
    engine::Ref<engine::GameObject> startObj;
    engine::Ref<engine::GameObject> endObj;
    glm::vec3 currentPos{0.0f};
    glm::quat currentRot{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 endPoint{0.0f};
    // Coin placed on the wall of each layout entry, by layout index (null where there is none).
    std::vector<engine::Ref<engine::GameObject>> doorMoney;
    int moneyNum = 0;
    std::vector<int> moneyList;  // layout indices that get a coin
    int isInSlope = 0;           // 0 flat, 1 rising, 2 falling (set by GetSlopeHight)

    // --- Summary of the last build (inspector, tests) ---
    int designedRow = -1;  // the Level row built, -1 for a composed level
    bool lastWasDesigned = false;
    int builtLevel = 0;
    int buildCount = 0;

    // Places the start and finish pieces under dontDestoryRoot (made here when the scene gave none).
    void Awake() override;

    void Generate(int level);
    int GetClosestIndex(const glm::vec3& pos) const;

    // Level composition.
    void GenerateRandom(int level);
    void AddFirstRandomData(int len);
    void AddRandomData(int len, bool isLast);
    bool IsBridge(int index, bool isAfter) const;
    bool IsNormalBridge(int index) const;
    bool IsUpBridge(int index) const;
    bool IsDownBridge(int index) const;
    bool IsDoor(int index) const { return index < 6; }
    bool IsSampleDoor(int index) const { return index < 5; }
    bool IsCorner(int index) const { return index == cornerBaseNum || index == cornerBaseNum + 1; }
    // Wide runs of a layout (a stretch of five walls or more); composition accepts exactly one.
    int CountWideRuns(const std::vector<int>& data) const;
    void BuildGapList();

    // Track building.
    void InitData();
    void GenerateFromData(int level);
    void GenParagraph(int index);
    void AddLine(engine::GameObject& ts, bool isSp);
    void AddStartAndEnd(bool isStart);
    void GenRandomData();
    void AddMoney();
    void GenDoorByIndex(int dataIndex, int doorIndex, const glm::vec3& aimPos, const glm::quat& aimRot,
                        bool isHaveMoney);
    void GenResPart(std::string_view resName, bool isHaveMoney);
    void GenResPart(int roadIndex, bool isHaveMoney);
    void GenMoeny(engine::GameObject& ts, int dataIndex);

    // Road filling and slopes.
    void GenRoad(int len, bool isLast);
    void GenRandomType(int type, int num);
    float GetSlopeHight(int num);
    void AdjustDoor(int index, float hight, int dataIndex);
    void AdjustSlopeDoors(int first, int last);

private:
    struct WideRunCounter {
        int c = 0;
        bool wide = false;
        int runs = 0;
        void Step(const WorldGenerator& world, int code);
    };

    void Append(int code);
    void Compose();
    void AddCurvePoint(const glm::vec3& p) { splineList.push_back(p); }
    // Moves the cursor to a part's exit and, with addPoints, adds its curve points; null without a Road.
    Road* FollowRoad(engine::GameObject& part, bool addPoints);
    glm::vec3 Heading() const;
    void ReserveLists();

    CacheManager* Cache();
    GameManager* Manager() const;

    CacheManager* m_Cache = nullptr;
    std::vector<int> m_MoneyCandidates;
};
