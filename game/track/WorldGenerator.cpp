/*
 * Builds the track of a level: it lays pooled parts and walls along a moving cursor and collects
 * the curve points for the runner. Generate first gives back the previous build, then either
 * follows a designed row of paragraphs or composes a list of codes with matching gaps and lays
 * that. Both ways share `currentPos` and `currentRot`, which FollowRoad moves to the exit of a
 * part, and both fill `splineList` and `doorList`. Wall flags and path ratios come last, since
 * they need the finished walls and curve. The CacheManager's pools must exist beforehand.
 */
#include "game/track/WorldGenerator.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include <glm/gtc/constants.hpp>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Resources.h"
#include "engine/core/Scene.h"
#include "engine/spline/SplineComputer.h"
#include "game/data/CsvUtils.h"
#include "game/data/GlobalCsv.h"
#include "game/data/HelpUtil.h"
#include "game/flow/GameManager.h"
#include "game/obstacles/Door.h"
#include "game/progress/LocalDataManager.h"
#include "game/track/CacheManager.h"
#include "game/track/ParagraphData.h"
#include "game/track/Road.h"

namespace {

constexpr int kFirstGap = 6;
constexpr int kMaxAttempts = 10;
// The three walls of a triple stand 4 units apart. This must stay below `kCloseDoors`, or Generate
// would no longer see them as one group.
constexpr int kTripleSpacing = 4;
constexpr float kCloseDoors = 6.0f;
constexpr double kCurvePrecision = 0.95;
constexpr int kCurveSamples = 100;

// Heights of whole slope pieces, as the pieces are modelled (not rate times length).
constexpr float kRiseRate = 0.176f;
constexpr float kFallRate = -0.087f;
// The tilts fit the rates above: the tangent of 10 degrees is about 0.176 and that of 5 degrees
// about 0.087. Change them together, or walls will lean against the slope they stand on.
constexpr float kRiseTilt = -10.0f;
constexpr float kFallTilt = 5.0f;

// The paragraphs whose last wall AddLine lists but keeps hidden.
bool IsSpecialParagraph(int index) {
    return index == 8 || index == 13 || index == 15 || index == 18 || index == 23;
}

// A quaternion and its negative describe the same rotation, hence the absolute value. The
// tolerance accepts a difference of up to about 1.6 degrees, enough for errors gathered over
// several parts.
bool SameRotation(const glm::quat& a, const glm::quat& b) {
    return std::abs(glm::dot(a, b)) > 1.0f - 1e-4f;
}

// Kind 0 is flat, 1 rises and any other falls. The lengths are those GenRoad has slope pieces for;
// another length adds no height, just as GenRoad lays nothing for it.
float PieceHeight(int kind, int length) {
    if (kind == 1) {
        return length == 16 ? 2.82f : length == 12 ? 2.116f : 0.0f;
    }
    if (kind != 0) {
        return length == 16 ? -1.39f : length == 24 ? -2.1f : length == 40 ? -3.5f : 0.0f;
    }
    return 0.0f;
}

// List 0 holds the boundaries and list 1 the kind of each piece between them, so there is one
// boundary more than kinds. Boundaries 0, 16, 56 with kinds 1, 2 mean a rise of 16 units followed
// by a fall of 40.
bool WellFormed(const Slope& row) {
    return row.slope.size() >= 2 && !row.slope[0].empty() && row.slope[0].size() == row.slope[1].size() + 1;
}

}  // namespace

// ---------------------------------------------------------------------------------------------------
// Lifecycle and the build

void WorldGenerator::Awake() {
    ReserveLists();
    if (!dontDestoryRoot) {
        engine::Log::Warning("WorldGenerator: the scene gave no persistent root; making \"DontDestroyRoot\"");
        dontDestoryRoot = gameObject().scene().CreateObject("DontDestroyRoot");
    }
    auto place = [this](const char* path) -> engine::GameObject* {
        const engine::Prefab* prefab = engine::Resources::Load(path);
        if (prefab == nullptr) {
            engine::Log::Error("WorldGenerator: no template at \"{}\"", path);
            return nullptr;
        }
        return engine::Instantiate(prefab, dontDestoryRoot.Get());
    };
    // Start and finish are made once and kept outside the pools; AddStartAndEnd merely moves them
    // for each build.
    startObj = place("Part/Point_Start");
    endObj = place("Part/Point_End");
}

// Sets aside room so that filling the lists seldom has to allocate during a build. These are no
// limits, and the lists stay empty here.
void WorldGenerator::ReserveLists() {
    randomData.reserve(32);
    roadDisData.reserve(32);
    doorList.reserve(64);
    doorRatio.reserve(64);
    keyDoorFlag.reserve(64);
    reduceDoorFlag.reserve(64);
    posList.reserve(kCurveSamples);
    splineList.reserve(256);
    doorMoney.reserve(32);
    moneyList.reserve(4);
    m_MoneyCandidates.reserve(32);
}

// Looks the component up on first use and keeps the pointer. A failed lookup is tried again at the
// next call, so callers still have to check for null.
CacheManager* WorldGenerator::Cache() {
    if (m_Cache == nullptr) {
        m_Cache = GetComponent<CacheManager>();
    }
    return m_Cache;
}

GameManager* WorldGenerator::Manager() const {
    return GameManager::Instance;
}

// Runs one whole build: clear, choose designed or composed, lay the track, hand the points to the
// spline, then derive the data per wall. The later steps read what the earlier ones produced, so
// their order is fixed.
void WorldGenerator::Generate(int level) {
    ++buildCount;
    builtLevel = level;
    if (!rootObj) {
        rootObj = gameObject().scene().CreateObject("roadRoot");
    }
    InitData();

    GameManager* gm = Manager();
    lastWasDesigned = true;
    // Levels below 7, apart from 4, have a designed row under their own number. Other levels are
    // designed in a snow scene and composed otherwise.
    if (level < 7 && level != 4) {
        designedRow = level;
    } else if (gm != nullptr && gm->IsSnowScene(false)) {
        // Cycles through rows 101 to 105, moving on one row every four levels: level 9 gives 9 / 4
        // = 2, then 6 % 5 = 1 and row 102.
        designedRow = ((level / 4 + 4) % 5) + 101;
    } else {
        lastWasDesigned = false;
        designedRow = -1;
    }
    if (lastWasDesigned) {
        // The composed layout fields describe the last build only.
        randomData.clear();
        roadDisData.clear();
        moneyList.clear();
        doorMoney.clear();
        moneyNum = 0;
        slopeIndex = -1;
        isFormData = false;
        GenerateFromData(designedRow);
    } else {
        if (gm != nullptr) {
            gm->ChangeSnow();
        }
        GenerateRandom(level);
    }

    engine::SplineComputer* spline = gm ? gm->splineComputer.Get() : nullptr;
    if (spline != nullptr) {
        spline->SetPrecision(kCurvePrecision);
        // The spline gets its points after the whole track is laid; the samples taken below depend
        // on it.
        spline->SetPoints(splineList);
    }

    // A Door3 wall closely followed by another is not the key wall of its group; the inner wall of a
    // close group does not count towards the streak.
    const size_t n = doorList.size();
    auto isDoor3 = [this](size_t k) {
        const engine::GameObject* o = doorList[k].Get();
        // Compares the full instance name including its suffix. Renaming the template or the walls
        // made from it would dissolve the groups without any message.
        return o != nullptr && o->name() == "Door3(Clone)";
    };
    auto close = [this](size_t a, size_t b) {
        // Uses both walls without a null check. It is reached only after isDoor3 has found them,
        // so keep the order of the conditions below.
        return glm::distance(doorList[a]->transform().position(), doorList[b]->transform().position()) <
               kCloseDoors;
    };
    keyDoorFlag.assign(n, true);
    reduceDoorFlag.assign(n, true);
    for (size_t k = 0; k < n; ++k) {
        // For three Door3 walls at 10, 14 and 18 the key flags become false, false, true and the
        // reduce flags true, false, true. A wall of any other type gets true for both.
        keyDoorFlag[k] = !(k + 1 < n && isDoor3(k) && isDoor3(k + 1) && close(k, k + 1));
        reduceDoorFlag[k] = !(!keyDoorFlag[k] && k >= 1 && isDoor3(k - 1) && close(k - 1, k));
    }

    posList.clear();
    if (spline != nullptr) {
        for (int i = 1; i <= kCurveSamples; ++i) {
            // The samples run from 0.01 to 1.00 and the start itself is not among them, so sample
            // i stands at (i + 1) / 100 of the path.
            posList.push_back(spline->EvaluatePosition(static_cast<double>(i) / kCurveSamples));
        }
    }
    doorRatio.clear();
    for (const auto& door : doorList) {
        const glm::vec3 p = door ? door->transform().position() : glm::vec3(0.0f);
        // Adding 1 turns the index back into the place of that sample: index 24 gives 0.25. With
        // no samples the index is -1 and the ratio 0.
        doorRatio.push_back(static_cast<float>(GetClosestIndex(p) + 1) / kCurveSamples);
    }
}

// Compares `pos` with each sample. Of two equally near samples the earlier one wins, and -1 means
// there are no samples.
int WorldGenerator::GetClosestIndex(const glm::vec3& pos) const {
    float best = 1000000.0f;
    int index = -1;
    for (size_t i = 0; i < posList.size(); ++i) {
        const float d = glm::distance(posList[i], pos);
        if (d < best) {
            best = d;
            index = static_cast<int>(i);
        }
    }
    return index;
}

// Clears the last build. The pools take their objects back first; after that `doorList` holds
// nothing but stale references and can be emptied.
void WorldGenerator::InitData() {
    if (CacheManager* cache = Cache()) {
        cache->ReturnAll();
    }
    splineList.clear();
    doorList.clear();
    posList.clear();
    keyDoorFlag.clear();
    reduceDoorFlag.clear();
    doorRatio.clear();
    // Paragraph instances only served as placement markers for the previous build.
    if (engine::GameObject* root = rootObj.Get()) {
        for (size_t i = 0; i < root->childCount(); ++i) {
            engine::GameObject* child = root->GetChild(i);
            // A child may still be listed while its destruction is pending, and must not be
            // destroyed a second time.
            if (!child->IsDestroying()) {
                engine::Destroy(child);
            }
        }
    }
}

// ---------------------------------------------------------------------------------------------------
// Level composition

void WorldGenerator::Append(int code) {
    // Keeps `preNum` equal to the last code, which AddRandomData needs in order to choose the next
    // one. Codes pushed without this call would break that link.
    randomData.push_back(code);
    preNum = code;
}

// Bridges are written in two ways. While composing they are the codes 6 to 8; after GetRdHole has
// replaced these they are element ids, known by their type. `isAfter` must match the stage the
// list is in.
bool WorldGenerator::IsBridge(int index, bool isAfter) const {
    if (!isAfter) {
        return index >= 6 && index <= 8;
    }
    const Element* e = CsvUtils::GetElement(index);
    return e != nullptr && (e->type == 2 || e->type == 3 || e->type == 4);
}

// Like the two tests below, this works on element ids, so it is meaningful after the bridge codes
// have been replaced.
bool WorldGenerator::IsNormalBridge(int index) const {
    const Element* e = CsvUtils::GetElement(index);
    return e != nullptr && e->type == 2;
}

bool WorldGenerator::IsUpBridge(int index) const {
    const Element* e = CsvUtils::GetElement(index);
    return e != nullptr && e->type == 3;
}

bool WorldGenerator::IsDownBridge(int index) const {
    const Element* e = CsvUtils::GetElement(index);
    return e != nullptr && e->type == 4;
}

// Restores the stored layout if it belongs to this level, so that playing a level again gives the
// same order of walls. Otherwise it composes a new one and stores it.
void WorldGenerator::GenerateRandom(int level) {
    const int storedNum = LocalDataManager::GetLocalData(LocalDataType::LevelDataNum, -1);
    randomData.clear();
    roadDisData.clear();
    doorMoney.clear();

    bool restored = false;
    if (storedNum == level) {
        LocalDataManager::GetIntArray(LocalDataType::LevelData, randomData);
        // A stored layout needs at least two entries and no negative code; anything else is
        // discarded and composed anew.
        const bool sound = randomData.size() >= 2 && std::none_of(randomData.begin(), randomData.end(),
                                                                  [](int code) { return code < 0; });
        if (sound) {
            isFormData = true;
            // Just the first gap is set here. BuildGapList keeps this entry and works out the
            // others, so the gaps need not be stored.
            roadDisData.push_back(kFirstGap);
            slopeIndex = LocalDataManager::GetLocalData(LocalDataType::LevelSlopeNum, 1);
            restored = true;
        } else {
            engine::Log::Warning(
                "WorldGenerator: the stored layout of level {} is unusable ({} entries); "
                "composing it afresh",
                level, randomData.size());
            randomData.clear();
        }
    }
    if (!restored) {
        Compose();
        for (int& code : randomData) {
            if (IsBridge(code, false)) {
                // Bridge codes become element ids before the layout is stored, so a restored
                // layout skips this step. It must also come before BuildGapList, which recognises
                // bridges by element type.
                code = CsvUtils::GetRdHole(code);
            }
        }
        roadDisData.push_back(kFirstGap);
        LocalDataManager::SetLocalData(LocalDataType::LevelDataNum, level);
        LocalDataManager::SetIntArray(LocalDataType::LevelData, randomData);
        isFormData = false;
    }
    BuildGapList();
    GenRandomData();
}

// Draws a layout of one of three shapes: no corner, one corner, or two. It repeats until the
// layout has exactly one wide stretch; if ten attempts fail, the last one is used as it is.
void WorldGenerator::Compose() {
    for (int attempt = 0; attempt < kMaxAttempts; ++attempt) {
        randomData.clear();
        roadType = engine::Random::Range(0, 3);
        // The upper bound of Range is excluded, so the target is 10 to 15 entries. The clamps
        // below can make the result differ from it.
        allNum = engine::Random::Range(10, 16);
        preNum = -1;
        if (roadType == 0) {
            AddFirstRandomData(4);
            AddRandomData(allNum - 4, true);
        } else if (roadType == 1) {
            const int n = engine::Random::Range(5, 10);
            // At least 3 and at most 7 entries follow the corner. With a target of 10 and n = 9, a
            // single entry would remain, and the clamp makes it 3.
            const int tail = std::clamp(allNum - n, 3, 7);
            if (n == 5) {
                AddFirstRandomData(4);
                AddRandomData(1, false);
            } else {
                AddFirstRandomData(6);
                AddRandomData(n - 6, false);
            }
            Append(engine::Random::Range(cornerBaseNum, cornerBaseNum + 2));
            AddRandomData(tail, true);
        } else {
            const int d = engine::Random::Range(4, 8);
            const int e = engine::Random::Range(4, 8);
            // Of the two draws from 4 to 7 the smaller length opens the track and the larger one
            // closes it.
            const int n = std::min(d, e);
            const int tail = std::max(d, e);
            int middle = std::clamp(allNum - n - tail, 0, 3);
            const int f = engine::Random::Range(0, 2);
            if (n == 4 && middle > 0) {
                const int g = engine::Random::Range(0, 2);
                AddFirstRandomData(4);
                Append(cornerBaseNum + f);
                if (g == 0) {
                    // This bridge takes one of the middle places, hence the decrement below.
                    Append(engine::Random::Range(6, 9));
                    --middle;
                }
            } else {
                AddFirstRandomData(n);
                Append(cornerBaseNum + f);
            }
            AddRandomData(middle, false);
            // The second corner is the other one of the pair: `f` picks the first, 1 - f the
            // second.
            Append(cornerBaseNum + (1 - f));
            AddRandomData(tail, true);
        }
        if (CountWideRuns(randomData) == 1) {
            return;
        }
    }
}

// Opens the layout by alternating: even places take a code from GetNowNum, odd places a bridge.
// With a length of 6, the last place is a bridge or a further GetNowNum code with equal chance.
// Lengths outside 4 to 7 are logged and add nothing.
void WorldGenerator::AddFirstRandomData(int len) {
    if (len < 4 || len > 7) {
        engine::Log::Error("first random data error!");
        return;
    }
    int bridge = -1;
    for (int i = 0; i < len; ++i) {
        if (i % 2 == 0) {
            Append(CsvUtils::GetNowNum(100, false));
        } else if (len == 6 && i == 5 && engine::Random::Range(0, 2) == 0) {
            Append(CsvUtils::GetNowNum(randomData.back(), false));
        } else {
            // The first bridge is drawn freely from codes 6 to 8; later ones are chosen with
            // regard to the bridge before.
            bridge = bridge == -1 ? engine::Random::Range(6, 9) : CsvUtils::GetNowBrigeNum(bridge);
            Append(bridge);
        }
    }
}

void WorldGenerator::AddRandomData(int len, bool /*isLast*/) {
    for (int i = 0; i < len; ++i) {
        // The choice depends on the preceding wall code, 0 to 5. After a bridge or a corner, or at
        // the very start, 100 is passed in its place.
        const int p = (preNum >= 0 && preNum <= 5) ? preNum : 100;
        Append(CsvUtils::GetNowNum(p, false));
    }
}

// Switches between normal and wide spacing. The fifth wall turns wide on with c = 5, and from then
// on entries use c up: sample walls take 1, other walls and corners 2. Five sample walls, or three
// others (5, 3, 1, -1), bring normal spacing back. Entries of other kinds leave the count alone.
void WorldGenerator::WideRunCounter::Step(const WorldGenerator& world, int code) {
    if (!wide) {
        if (world.IsDoor(code) && ++c == 5) {
            wide = true;
            ++runs;
        }
        return;
    }
    if (world.IsCorner(code)) {
        c -= 2;
    } else if (world.IsSampleDoor(code)) {
        c -= 1;
    } else if (world.IsDoor(code)) {
        c -= 2;
    }
    if (c <= 0) {
        wide = false;
        c = 0;
    }
}

// Uses a counter of its own, so the result depends on the list alone. Compose applies it before
// the bridge codes are replaced.
int WorldGenerator::CountWideRuns(const std::vector<int>& data) const {
    WideRunCounter counter;
    for (int code : data) {
        counter.Step(*this, code);
    }
    return counter.runs;
}

// Fills `roadDisData` so that entry k is the distance in front of layout entry k. A first pass
// sets 12, or 16 in wide stretches; a second pass adjusts the places around bridges and corners.
void WorldGenerator::BuildGapList() {
    const int size = static_cast<int>(randomData.size());
    // Keeps the first gap that GenerateRandom has pushed and drops the rest.
    roadDisData.resize(1);
    WideRunCounter counter;
    for (int k = 0; k + 1 < size; ++k) {
        counter.Step(*this, randomData[static_cast<size_t>(k)]);
        roadDisData.push_back(counter.wide ? 16 : 12);
    }
    if (size < 2) {
        return;
    }
    roadDisData[1] = kFirstGap;

    auto code = [this](int k) { return randomData[static_cast<size_t>(k)]; };
    auto gap = [this](int k) -> int& { return roadDisData[static_cast<size_t>(k)]; };
    int c = -1;
    // Searches from the back for the last wall standing right after a bridge, from entry 3 on; `c`
    // stays -1 if there is none.
    for (int k = size - 1; k >= 3; --k) {
        if (IsDoor(code(k)) && IsBridge(code(k - 1), true)) {
            c = k;
            break;
        }
    }
    // Goes forwards, and a case may write the gap after its entry too. The next entry's own case
    // can then replace that value, so the direction matters.
    for (int k = 0; k < size; ++k) {
        const bool inner = k >= 1 && k + 1 < size;
        if (k == c) {
            gap(k) = IsUpBridge(code(k - 1)) ? 12 : 8;
        } else if (inner && IsSampleDoor(code(k)) && IsNormalBridge(code(k - 1)) &&
                   IsNormalBridge(code(k + 1))) {
            // Gaps on both sides of a wall between bridges add up to a length GenRoad can fill: 2
            // + 6 = 8 here, and 16, 20 and 12 in the cases below. Keep such sums when changing a
            // number.
            gap(k) = 2;
            gap(k + 1) = 6;
        } else if (inner && IsSampleDoor(code(k)) && IsDownBridge(code(k - 1)) &&
                   IsNormalBridge(code(k + 1))) {
            gap(k) = 8;
            gap(k + 1) = 8;
        } else if (inner && IsDoor(code(k)) && IsUpBridge(code(k - 1)) && IsBridge(code(k + 1), true)) {
            gap(k) = 14;
            gap(k + 1) = 6;
        } else if (inner && IsDoor(code(k)) && IsBridge(code(k - 1), true) && IsBridge(code(k + 1), true)) {
            gap(k) = 6;
            gap(k + 1) = 6;
        } else if (inner && IsCorner(code(k)) && IsBridge(code(k - 1), true) && IsBridge(code(k + 1), true)) {
            // Road is filled separately before and after a corner, so 4 and 8 must each be a
            // length GenRoad can lay.
            gap(k) = 4;
            gap(k + 1) = 8;
        } else if (IsCorner(code(k))) {
            gap(k) = 8;
            if (k + 1 < size) {
                gap(k + 1) = 12;
            }
        }
    }
}

// ---------------------------------------------------------------------------------------------------
// Track building

void WorldGenerator::GenerateFromData(int level) {
    // Both ways of building start at the origin facing +z, and the first curve point is that spot.
    currentPos = glm::vec3(0.0f);
    currentRot = glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    AddCurvePoint(currentPos);
    AddStartAndEnd(true);
    if (GameManager* gm = Manager()) {
        // The coin counters start at zero here, because AddLine adds to the total for each coin it
        // lays.
        gm->coinAllNum = 0;
        gm->coinNum = 0;
    }
    if (const Level* row = CsvUtils::GetLevel(level)) {
        for (int id : row->level) {
            GenParagraph(id);
        }
    } else {
        engine::Log::Error("WorldGenerator: no Level row {}", level);
    }
    // The finish is laid even if the row is missing, so the curve and `endPoint` still exist.
    AddStartAndEnd(false);
}

// Lays one hand-made section. Its instance serves as a set of markers, and the visible parts come
// from the pools.
void WorldGenerator::GenParagraph(int index) {
    const Paragraph* paragraph = CsvUtils::GetParagraph(index);
    if (paragraph == nullptr) {
        engine::Log::Error("WorldGenerator: no Paragraph row {}", index);
        return;
    }
    const std::string path = "NewPara/" + paragraph->resourceName;
    const engine::Prefab* prefab = engine::Resources::Load(path);
    if (prefab == nullptr) {
        engine::Log::Error("WorldGenerator: no paragraph template \"{}\"", path);
        return;
    }
    engine::GameObject* instance = engine::Instantiate(prefab, rootObj.Get());
    // The section has to stand at the cursor before AddLine runs, because the world positions of
    // its markers are copied from there.
    instance->transform().SetPosition(currentPos);
    instance->transform().SetRotation(currentRot);
    AddLine(*instance, IsSpecialParagraph(index));
}

// Replaces the markers with pooled objects: first the road, which moves the cursor on to the next
// section, then the walls in running order.
void WorldGenerator::AddLine(engine::GameObject& ts, bool isSp) {
    const ParagraphData* data = ts.GetComponent<ParagraphData>();
    CacheManager* cache = Cache();
    if (data == nullptr || cache == nullptr) {
        engine::Log::Error("WorldGenerator: paragraph \"{}\" cannot be built ({})", ts.name(),
                           data == nullptr ? "no ParagraphData" : "no CacheManager");
        return;
    }
    GameManager* gm = Manager();
    for (const auto& ref : data->road) {
        const engine::GameObject* marker = ref.Get();
        if (marker == nullptr) {
            continue;
        }
        const std::string& name = marker->name();
        int id = -1;
        // A name starting with "RandomPart" asks for an element of the numbered type; any other
        // name has to be that of an element.
        if (name.starts_with("RandomPart")) {
            id = CsvUtils::GetElementResNameByRandomPart(HelpUtil::GetStrNum(name));
        } else if (const Element* e = CsvUtils::GetElementByName(name)) {
            id = e->id;
        }
        if (id < 0) {
            continue;  // the query has logged what it could not find
        }
        engine::GameObject* part = cache->Get(id, false);
        if (part == nullptr) {
            continue;
        }
        part->SetActive(true);
        part->transform().SetPosition(marker->transform().position());
        part->transform().SetRotation(marker->transform().rotation());
        // A coin is counted and placed, but it is no road: it must neither move the cursor nor add
        // curve points.
        if (id == HelpUtil::coinIndex) {
            if (gm != nullptr) {
                ++gm->coinAllNum;
            }
            continue;
        }
        FollowRoad(*part, true);
    }
    const size_t doorCount = data->door.size();
    for (size_t i = 0; i < doorCount; ++i) {
        const engine::GameObject* marker = data->door[i].Get();
        if (marker == nullptr) {
            continue;
        }
        const std::string& name = marker->name();
        // The element id of a wall is the number in its marker's name plus 1, so Door3 asks for
        // element 4.
        const int id = name.starts_with("RandomPart")
                           ? CsvUtils::GetElementResNameByRandomPart(HelpUtil::GetStrNum(name))
                           : HelpUtil::GetStrNum(name) + 1;
        engine::GameObject* wall = cache->GetDoor(id);
        if (wall == nullptr) {
            continue;
        }
        wall->transform().SetPosition(marker->transform().position());
        wall->transform().SetRotation(marker->transform().rotation());
        if (Door* door = wall->GetComponent<Door>()) {
            door->ResetPos();
        }
        // The last wall of these paragraphs is part of the scenery: listed, never shown.
        wall->SetActive(!(isSp && i + 1 == doorCount));
        doorList.emplace_back(wall);
    }
}

// Moves the cursor to the exit of a part and, if asked, adds the part's points to the curve. The
// part must be placed beforehand, since its markers are read in world space. Without an exit
// marker the cursor stays where it is.
Road* WorldGenerator::FollowRoad(engine::GameObject& part, bool addPoints) {
    Road* road = part.GetComponent<Road>();
    if (road == nullptr) {
        engine::Log::Error("WorldGenerator: track part \"{}\" has no Road", part.name());
        return nullptr;
    }
    if (const engine::GameObject* end = road->end.Get()) {
        currentPos = end->transform().position();
        currentRot = end->transform().rotation();
    }
    if (addPoints) {
        for (const auto& p : road->point) {
            if (p) {
                AddCurvePoint(p->transform().position());
            }
        }
        // The exit closes the part's points, and the next part starts from this same spot, so the
        // curve stays joined.
        AddCurvePoint(currentPos);
    }
    return road;
}

// Places the start or the finish at the cursor. FollowRoad is told to add no points; the exit is
// added at the end, even when the piece is missing.
void WorldGenerator::AddStartAndEnd(bool isStart) {
    engine::GameObject* piece = isStart ? startObj.Get() : endObj.Get();
    Road* road = nullptr;
    if (piece != nullptr) {
        piece->transform().SetPosition(currentPos);
        piece->transform().SetRotation(currentRot);
        road = FollowRoad(*piece, false);
    }
    if (!isStart) {
        endPoint = currentPos;
        if (road != nullptr && !road->point.empty() && road->point[0]) {
            const GameManager* gm = Manager();
            // The card marker is set on each build, because the finish piece is reused and would
            // keep its last state.
            road->point[0]->SetActive(gm != nullptr && gm->IsCardReward(false));
        }
    }
    AddCurvePoint(currentPos);
}

// Knows three directions: no turn gives +z, a quarter turn about y gives +x, and anything else
// counts as -x. A layout that turned further in one direction would get a wrong heading.
glm::vec3 WorldGenerator::Heading() const {
    static const glm::quat kTurn = glm::angleAxis(glm::half_pi<float>(), glm::vec3(0.0f, 1.0f, 0.0f));
    if (SameRotation(currentRot, glm::quat(1.0f, 0.0f, 0.0f, 0.0f))) {
        return {0.0f, 0.0f, 1.0f};
    }
    if (SameRotation(currentRot, kTurn)) {
        return {1.0f, 0.0f, 0.0f};
    }
    return {-1.0f, 0.0f, 0.0f};
}

// Lays a composed layout. `len` gathers the distance since the last part; walls are set that far
// ahead of the cursor on ground not yet laid, and GenRoad fills in the road once the next part or
// the finish is reached.
void WorldGenerator::GenRandomData() {
    currentPos = glm::vec3(0.0f);
    currentRot = glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    AddCurvePoint(currentPos);
    AddStartAndEnd(true);
    // One slot per layout entry, made before any wall is laid, as GenMoeny stores coins under that
    // index.
    doorMoney.assign(randomData.size(), engine::Ref<engine::GameObject>());
    AddMoney();

    int len = 0;
    int last = 0;
    int first = 0;
    const int size = static_cast<int>(randomData.size());
    for (int k = 0; k < size; ++k) {
        const int code = randomData[static_cast<size_t>(k)];
        len += k < static_cast<int>(roadDisData.size()) ? roadDisData[static_cast<size_t>(k)] : 0;
        bool coin = std::find(moneyList.begin(), moneyList.end(), k) != moneyList.end();
        if (code < 0) {
            engine::Log::Error("WorldGenerator: layout entry {} has the unknown code {}", k, code);
            continue;
        }
        if (code > 5) {
            // The road up to this part comes first, since GenRoad moves the cursor to the place
            // where the part belongs.
            GenRoad(len, false);
            int id = code;
            if (IsCorner(code)) {
                // Corner codes still need translating into an element id; for other parts the code
                // already is one.
                id = elementIndex[static_cast<size_t>(code)];
                coin = false;
            }
            GenResPart(id, coin);
            // Remembers the first wall and the entry where the final stretch begins. After the
            // loop they describe the part of the track on which a slope may have been laid.
            first = static_cast<int>(doorList.size());
            last = k;
            len = 0;
            continue;
        }
        const glm::vec3 heading = Heading();
        if (code == 5) {
            const int id = elementIndex[3];
            GenDoorByIndex(k, id, currentPos + heading * static_cast<float>(len), currentRot, false);
            GenDoorByIndex(k, id, currentPos + heading * static_cast<float>(len + kTripleSpacing), currentRot,
                           false);
            // With `len` at 12 the three walls stand at 12, 16 and 20, and the next gap counts
            // from 20. A coin can go on the third wall alone.
            len += 2 * kTripleSpacing;
            GenDoorByIndex(k, id, currentPos + heading * static_cast<float>(len), currentRot, coin);
        } else {
            GenDoorByIndex(k, elementIndex[static_cast<size_t>(code)],
                           currentPos + heading * static_cast<float>(len), currentRot, coin);
        }
    }
    GenRoad(len, true);
    AddStartAndEnd(false);
    if (slopeIndex != -1) {
        // The walls of the last stretch were placed as if on flat ground, because GenRoad chose
        // the slope afterwards; now they are lifted onto it.
        AdjustSlopeDoors(first, last);
    }
}

// Chooses the layout entries that get a coin. Half of the builds outside snow scenes have 1 to 3
// of them, the others none. Corners are excluded.
void WorldGenerator::AddMoney() {
    moneyNum = 0;
    const GameManager* gm = Manager();
    const bool snow = gm != nullptr && gm->IsSnowScene(false);
    if (!snow && engine::Random::Range(0, 2) == 0) {
        moneyNum = engine::Random::Range(1, 4);
    }
    moneyList.clear();
    if (moneyNum == 0) {
        return;
    }
    m_MoneyCandidates.clear();
    for (int k = 0; k < static_cast<int>(randomData.size()); ++k) {
        if (!IsCorner(randomData[static_cast<size_t>(k)])) {
            m_MoneyCandidates.push_back(k);
        }
    }
    const int count = static_cast<int>(m_MoneyCandidates.size());
    for (int i = 0; i < moneyNum && i < count; ++i) {
        const int r = engine::Random::Range(0, count - i);
        moneyList.push_back(m_MoneyCandidates[static_cast<size_t>(r)]);
        // Draws without repeats: the last open candidate takes the place of the drawn one, and the
        // range shrinks by one. From 0, 1, 2, 3 a draw of 1 leaves 0, 3, 2.
        m_MoneyCandidates[static_cast<size_t>(r)] = m_MoneyCandidates[static_cast<size_t>(count - i - 1)];
    }
}

// Takes a wall from the pool, places it and lists it. The order of calls is the order in
// `doorList`, on which the wall indexes used elsewhere depend. If the pool has no wall, nothing is
// listed.
void WorldGenerator::GenDoorByIndex(int dataIndex, int doorIndex, const glm::vec3& aimPos,
                                    const glm::quat& aimRot, bool isHaveMoney) {
    CacheManager* cache = Cache();
    engine::GameObject* wall = cache ? cache->GetDoor(doorIndex) : nullptr;
    if (wall == nullptr) {
        return;
    }
    Door* door = wall->GetComponent<Door>();
    if (door != nullptr) {
        door->ResetPos();
    }
    // Writes a world position as a local one, which holds as long as the persistent root stays at
    // the origin without rotation or scaling.
    wall->transform().localPosition = aimPos;
    wall->transform().localRotation = aimRot;
    wall->SetActive(true);
    doorList.emplace_back(wall);
    if (isHaveMoney && door != nullptr && !door->goldPoint.empty()) {
        const int spot = engine::Random::Range(0, static_cast<int>(door->goldPoint.size()));
        if (engine::GameObject* ts = door->goldPoint[static_cast<size_t>(spot)].Get()) {
            GenMoeny(*ts, dataIndex);
        }
    }
}

void WorldGenerator::GenResPart(std::string_view resName, bool isHaveMoney) {
    if (const Element* e = CsvUtils::GetElementByName(resName)) {
        GenResPart(e->id, isHaveMoney);
    }
}

// Lays a part at the cursor and moves the cursor to its exit. When no object can be had, the
// cursor stays and the next part takes this place.
void WorldGenerator::GenResPart(int roadIndex, bool isHaveMoney) {
    CacheManager* cache = Cache();
    engine::GameObject* part = cache ? cache->Get(roadIndex, false) : nullptr;
    if (part == nullptr) {
        return;
    }
    part->SetActive(true);
    part->transform().localPosition = currentPos;
    part->transform().localRotation = currentRot;
    const Road* road = FollowRoad(*part, true);
    if (isHaveMoney && road != nullptr && !road->goldPoint.empty()) {
        const int spot = engine::Random::Range(0, static_cast<int>(road->goldPoint.size()));
        if (engine::GameObject* ts = road->goldPoint[static_cast<size_t>(spot)].Get()) {
            // The -1 means that the coin belongs to no wall entry, so AdjustDoor does not move it
            // later.
            GenMoeny(*ts, -1);
        }
    }
}

void WorldGenerator::GenMoeny(engine::GameObject& ts, int dataIndex) {
    CacheManager* cache = Cache();
    engine::GameObject* coin = cache ? cache->Get(HelpUtil::coinIndex, false) : nullptr;
    if (coin == nullptr) {
        return;
    }
    if (dataIndex >= 0 && dataIndex < static_cast<int>(doorMoney.size())) {
        // Links the coin to its layout entry, so that it can be raised together with its wall.
        doorMoney[static_cast<size_t>(dataIndex)] = coin;
    }
    coin->SetActive(true);
    coin->transform().SetPosition(ts.transform().position());
    coin->transform().SetRotation(ts.transform().rotation());
}

// ---------------------------------------------------------------------------------------------------
// Road filling and slopes

void WorldGenerator::GenRandomType(int type, int num) {
    // A count of zero lays nothing, so GenRoad can pass its quotients and remainders without
    // checking them.
    for (int i = 0; i < num; ++i) {
        const int id = CsvUtils::GetElementResNameByRandomPart(type);
        if (id >= 0) {
            GenResPart(id, false);
        }
    }
}

// Covers `len` units with road by splitting it into `a` eights and `b` twelves, choosing the split
// whose counts are closest. For 48 the choices are 0 and 4, 3 and 2, or 6 and 0, and 3 and 2 wins.
// On the last stretch a slope may replace some of the pieces.
void WorldGenerator::GenRoad(int len, bool isLast) {
    // These three lengths are no sums of eights and twelves and have a piece type of their own.
    if (len == 4 || len == 18 || len == 26) {
        GenRandomType(len, 1);
        return;
    }
    int a = 0;
    int b = 0;
    bool found = false;
    int best = 0;
    for (int i = 0; len >= 0 && i <= len / 8; ++i) {
        const int rest = len - 8 * i;
        if (rest % 12 != 0) {
            continue;
        }
        const int j = rest / 12;
        const int diff = std::abs(i - j);
        if (!found || diff < best) {
            found = true;
            best = diff;
            a = i;
            b = j;
        }
    }
    if (!found) {
        // An impossible length such as 10 is logged and lays no road at all.
        a = 0;
        b = 0;
        engine::Log::Error("road is error! {}", len);
    }
    slopeIndex = -1;
    // Both slope lengths take four eights, so a shorter last stretch cannot hold one.
    if (a > 3 && isLast) {
        if (isFormData) {
            slopeIndex = LocalDataManager::GetLocalData(LocalDataType::LevelSlopeNum, 1);
        } else {
            const int r = engine::Random::Range(0, 100);
            if (r < GlobalCsv::Get().slopePro) {
                slopeIndex = CsvUtils::GetSlopeIndex(a, b);
            }
            // The result is stored even if it is -1, so that a restored layout repeats the absence
            // of a slope as well.
            LocalDataManager::SetLocalData(LocalDataType::LevelSlopeNum, slopeIndex);
        }
        const Slope* row = CsvUtils::GetSlope(slopeIndex);
        if (row != nullptr && !WellFormed(*row)) {
            engine::Log::Error("slope is error! {}", slopeIndex);
            row = nullptr;
        }
        if (row != nullptr) {
            const std::vector<int>& at = row->slope[0];
            const std::vector<int>& kind = row->slope[1];
            for (size_t i = 0; i < kind.size(); ++i) {
                const int d = at[i + 1] - at[i];
                int id = -1;
                if (kind[i] == 0) {
                    GenRandomType(d, 1);
                    continue;
                }
                if (kind[i] == 1) {
                    // One piece per known length: 16 or 12 for a rise, 16, 24 or 40 for a fall.
                    // PieceHeight must know the same lengths.
                    id = d == 16 ? 29 : d == 12 ? 28 : -1;
                } else {
                    id = d == 40 ? 32 : d == 24 ? 31 : d == 16 ? 30 : -1;
                }
                if (id == -1) {
                    engine::Log::Error("slope is error! {}", slopeIndex);
                    continue;
                }
                GenResPart(id, false);
            }
            const int total = at.back();
            // Takes the slope out of the road still to be filled: 56 is four eights and two
            // twelves, 32 is four eights. For a stretch of 80, split into 4 and 4, a slope of 56
            // leaves 0 and 2, which is one piece of 24.
            if (total == 56) {
                a -= 4;
                b -= 2;
            } else if (total == 32) {
                a -= 4;
            } else {
                engine::Log::Error("slope is error! {}", slopeIndex);
            }
        }
    }
    // Joins the small units into longer pieces: four eights make a 32 and two twelves a 24. For 3
    // eights and 2 twelves this gives 24, and the switch adds 16 and 8, 48 in total.
    GenRandomType(32, a / 4);
    GenRandomType(24, b / 2);
    switch (a % 4) {
        case 3:
            GenRandomType(16, 1);
            GenRandomType(8, 1);
            break;
        case 2:
            GenRandomType(16, 1);
            break;
        case 1:
            GenRandomType(8, 1);
            break;
        default:
            break;
    }
    GenRandomType(12, b % 2);
}

float WorldGenerator::GetSlopeHight(int num) {
    isInSlope = 0;
    const Slope* row = CsvUtils::GetSlope(slopeIndex);
    if (row == nullptr || !WellFormed(*row)) {
        return 0.0f;
    }
    const std::vector<int>& at = row->slope[0];
    const std::vector<int>& kind = row->slope[1];
    float h = 0.0f;
    for (size_t i = 0; i < kind.size(); ++i) {
        // A distance exactly on a boundary belongs to the piece that follows.
        if (num < at[i + 1]) {
            const float into = static_cast<float>(num - at[i]);
            if (kind[i] == 0) {
                return h;
            }
            if (kind[i] == 1) {
                isInSlope = 1;
                return h + into * kRiseRate;
            }
            isInSlope = 2;
            return h + into * kFallRate;
        }
        h += PieceHeight(kind[i], at[i + 1] - at[i]);
    }
    return h;
}

// Raises a wall, and the coin linked to its entry, by `hight`. The tilt comes from `isInSlope`, so
// GetSlopeHight has to be called for this same wall just before.
void WorldGenerator::AdjustDoor(int index, float hight, int dataIndex) {
    if (index < 0 || index >= static_cast<int>(doorList.size())) {
        return;
    }
    engine::GameObject* wall = doorList[static_cast<size_t>(index)].Get();
    if (wall == nullptr) {
        return;
    }
    const glm::vec3 lift(0.0f, hight, 0.0f);
    wall->transform().localPosition += lift;
    if (dataIndex >= 0 && dataIndex < static_cast<int>(doorMoney.size())) {
        if (engine::GameObject* coin = doorMoney[static_cast<size_t>(dataIndex)].Get()) {
            coin->transform().localPosition += lift;
        }
    }
    const float tilt = isInSlope == 1 ? kRiseTilt : isInSlope == 2 ? kFallTilt : 0.0f;
    if (tilt != 0.0f) {
        // Multiplying on the right turns the wall about its own x axis, so the tilt suits any
        // heading of the track.
        wall->transform().localRotation =
            wall->transform().localRotation * glm::angleAxis(glm::radians(tilt), glm::vec3(1.0f, 0.0f, 0.0f));
    }
}

// Repeats the distance count of GenRandomData from the last part on: `n` follows `len`, and `w`
// follows the walls in `doorList`. The two must change together, including the spacing and the
// three walls of a triple. The slope lies at the start of this stretch, so `n` can be passed on
// directly.
void WorldGenerator::AdjustSlopeDoors(int first, int last) {
    int n = 0;
    int w = first;
    const int size = static_cast<int>(randomData.size());
    for (int k = last + 1; k < size; ++k) {
        n += k < static_cast<int>(roadDisData.size()) ? roadDisData[static_cast<size_t>(k)] : 0;
        const int code = randomData[static_cast<size_t>(k)];
        if (code == 5) {
            // The first two walls of a triple pass -1, because the coin of the entry hangs on the
            // third and must be raised once.
            AdjustDoor(w, GetSlopeHight(n), -1);
            AdjustDoor(w + 1, GetSlopeHight(n + kTripleSpacing), -1);
            n += 2 * kTripleSpacing;
            AdjustDoor(w + 2, GetSlopeHight(n), k);
            w += 3;
        } else if (code >= 0 && code < 5) {
            AdjustDoor(w, GetSlopeHight(n), k);
            w += 1;
        }
    }
}
