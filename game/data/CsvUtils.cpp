// CsvUtils: Load builds every list into a fresh set first and swaps it in only when the data is sound,
// so a damaged table leaves the previous state untouched.
#include "game/data/CsvUtils.h"

#include <fmt/format.h>

#include <algorithm>
#include <cassert>
#include <climits>
#include <cstdint>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "game/data/GlobalCsv.h"
#include "game/data/TableError.h"
#include "game/progress/LocalDataManager.h"

// Borrowed, not owned: the tables must outlive their use here. It is null before Load and after
// Reset, and the record getters then return null. The lists below hold ids, not records.
const Csv* CsvUtils::csv = nullptr;
std::map<int, std::vector<int>> CsvUtils::elementType;
std::vector<int> CsvUtils::doorList;
std::vector<int> CsvUtils::roadList;
std::vector<int> CsvUtils::slopeList;
std::vector<int> CsvUtils::upList;
std::vector<int> CsvUtils::downList;
std::vector<int> CsvUtils::normalList;
std::unordered_map<std::string, int> CsvUtils::nameMap;
std::vector<int> CsvUtils::roleList;
std::unordered_map<int, int> CsvUtils::giftMap;
std::unordered_map<int, int> CsvUtils::cardMap;
// The type and list index of the last draw in GetElementResNameByRandomPart. As -1 is no list
// index, the first draw is never taken for a repeat.
int CsvUtils::preType = -1;
int CsvUtils::preRd = -1;

namespace {

constexpr int kBoxFirst = 1;
constexpr int kBoxLast = 11;  // the pose boxes of drag ratios 0.0, 0.1, ... 1.0

// Sum of weights as a draw bound; damaged data may overflow an int, a draw must not.
int WeightSum(const std::vector<int>& weights) {
    int64_t sum = 0;
    for (int w : weights) {
        sum += w;
    }
    return static_cast<int>(std::clamp<int64_t>(sum, INT_MIN, INT_MAX));
}

void CheckBoxes(const Csv& tables) {
    int endLine = 3;
    for (int id : tables.KeysOfBox()) {
        endLine = std::max(endLine, tables.LineOf(tables.GetBox(id)));
    }
    for (int id = kBoxFirst; id <= kBoxLast; ++id) {
        if (tables.GetBox(id) == nullptr) {
            throw TableError(Csv::FileOf("Box"), endLine + 1,
                             fmt::format("Box id {} is missing: the runner's pose needs ids {} to {}", id,
                                         kBoxFirst, kBoxLast));
        }
    }
}

}  // namespace

void CsvUtils::Load(Csv* csv1) {
    assert(csv1 != nullptr && "CsvUtils::Load needs the loaded tables");
    // With asserts compiled out, a null argument empties the whole query layer instead.
    if (csv1 == nullptr) {
        Reset();
        return;
    }
    const Csv& tables = *csv1;
    CheckBoxes(tables);

    std::map<int, std::vector<int>> types;
    std::vector<int> doors, roads, slopes, ups, downs, normals, roles;
    std::unordered_map<std::string, int> names;
    std::unordered_map<int, int> gifts, cards;

    for (int id : tables.KeysOfElement()) {
        const Element& e = *tables.GetElement(id);
        // This test stands apart from the chain below. Types 0 and 1 are grouped by their random
        // value, which is the key GetRandomPart searches for, not the element's type.
        if (e.type == 0 || e.type == 1) {
            types[e.random].push_back(id);
        }
        if (e.type == 6 || e.type == 7) {
            slopes.push_back(id);
        } else if (e.type == 2) {
            normals.push_back(id);
        } else if (e.type == 3) {
            ups.push_back(id);
        } else if (e.type == 4) {
            downs.push_back(id);
        }
    }
    for (int id : tables.KeysOfElement()) {
        const Element& e = *tables.GetElement(id);
        // On a repeated name emplace keeps the earlier entry, so the iterator leads to the id that
        // used the name first.
        const auto [it, added] = names.emplace(e.resourceName, id);
        if (!added) {
            const Element& first = *tables.GetElement(it->second);
            throw TableError(Csv::FileOf("Element"), tables.LineOf(&e),
                             fmt::format("resourceName \"{}\" of id {} is already used by id {} (line {})",
                                         e.resourceName, id, first.id, tables.LineOf(&first)));
        }
    }
    // Lists overlap on purpose of lookup: a type 3 element is in upList from the first pass and
    // joins roadList here. Types 6 and 7 are in slopeList only.
    for (int id : tables.KeysOfElement()) {
        const int type = tables.GetElement(id)->type;
        if (type == 0) {
            doors.push_back(id);
        } else if ((type >= 1 && type <= 5) || type == 100) {
            roads.push_back(id);
        }
    }
    roles = tables.KeysOfRole();
    for (int id : tables.KeysOfGift()) {
        gifts[id] = tables.GetGift(id)->unlockRole;
    }
    for (int id : tables.KeysOfCard()) {
        cards[id] = tables.GetCard(id)->unlockRole;
    }

    // Every check that throws TableError lies above this point.
    csv = csv1;
    elementType = std::move(types);
    doorList = std::move(doors);
    roadList = std::move(roads);
    slopeList = std::move(slopes);
    upList = std::move(ups);
    downList = std::move(downs);
    normalList = std::move(normals);
    nameMap = std::move(names);
    roleList = std::move(roles);
    giftMap = std::move(gifts);
    cardMap = std::move(cards);
}

void CsvUtils::Reset() {
    csv = nullptr;
    elementType.clear();
    doorList.clear();
    roadList.clear();
    slopeList.clear();
    upList.clear();
    downList.clear();
    normalList.clear();
    nameMap.clear();
    roleList.clear();
    giftMap.clear();
    cardMap.clear();
    preType = -1;
    preRd = -1;
}

// Flags role 1 and stores it as the current role id; 1 is also what GetRoleIdByType falls back on.
void CsvUtils::InitFirst() {
    LocalDataManager::SetRoleFlag(1);
    LocalDataManager::SetLocalData(LocalDataType::RoleId, 1);
}

const Role* CsvUtils::GetRole(int index) {
    return csv ? csv->GetRole(index) : nullptr;
}
const Element* CsvUtils::GetElement(int index) {
    return csv ? csv->GetElement(index) : nullptr;
}
const Box* CsvUtils::GetBox(int index) {
    return csv ? csv->GetBox(index) : nullptr;
}
const Level* CsvUtils::GetLevel(int level) {
    return csv ? csv->GetLevel(level) : nullptr;
}
const Paragraph* CsvUtils::GetParagraph(int index) {
    return csv ? csv->GetParagraph(index) : nullptr;
}
const Slope* CsvUtils::GetSlope(int index) {
    return csv ? csv->GetSlope(index) : nullptr;
}
const Probability* CsvUtils::GetProbability(int index) {
    return csv ? csv->GetProbability(index) : nullptr;
}

const Element* CsvUtils::GetElementByName(std::string_view resName) {
    const auto it = nameMap.find(std::string(resName));
    if (it == nameMap.end()) {
        engine::Log::Warning("no element is named \"{}\"", resName);
        return nullptr;
    }
    return GetElement(it->second);
}

// An unknown type gives a shared empty list, so the returned reference is valid either way. Load
// and Reset change the lists behind it, so do not keep it across them.
const std::vector<int>& CsvUtils::GetRandomPart(int type) {
    static const std::vector<int> kNone;
    const auto it = elementType.find(type);
    return it == elementType.end() ? kNone : it->second;
}

// num counts from 0 among the roles of that modelType: if these are 1, 4 and 7, num 1 gives 4. A
// num past the last match gives 1.
int CsvUtils::GetRoleIdByType(int type, int num) {
    int seen = 0;
    for (int id : roleList) {
        const Role* role = GetRole(id);
        if (role != nullptr && role->modelType == type) {
            if (seen == num) {
                return id;
            }
            ++seen;
        }
    }
    return 1;
}

// Only roles of modelType 1 count, and one that is not yet owned is enough.
bool CsvUtils::CanBuyRole() {
    for (int id : roleList) {
        const Role* role = GetRole(id);
        if (role != nullptr && role->modelType == 1 && !LocalDataManager::IsHaveRole(id)) {
            return true;
        }
    }
    return false;
}

int CsvUtils::GetRoleByGift(int level) {
    const auto it = giftMap.find(level);
    return it == giftMap.end() ? -1 : it->second;
}

int CsvUtils::GetRoleByCardShow(int num) {
    const auto it = cardMap.find(num);
    return it == cardMap.end() ? -1 : it->second;
}

int CsvUtils::GetRandomNum() {
    const std::vector<int>& prices = GlobalCsv::Get().unlockRandom;
    if (prices.empty()) {
        engine::Log::Warning("no random unlock price: the tuning record is not loaded");
        return 0;
    }
    const int n = std::max(0, LocalDataManager::GetLocalData(LocalDataType::UnlockNum, 0));
    // The unlock count picks the price and the last price repeats: with 100, 200, 300, a count of
    // 1 gives 200 and a count of 5 gives 300. A negative count was raised to 0 above.
    return static_cast<size_t>(n) < prices.size() ? prices[static_cast<size_t>(n)] : prices.back();
}

// Returns an element id, not a name, or -1 when the group is empty.
int CsvUtils::GetElementResNameByRandomPart(int type) {
    const std::vector<int>& list = GetRandomPart(type);
    if (list.empty()) {
        engine::Log::Error("random part {} has no elements", type);
        return -1;
    }
    // A lone element can only repeat, so it is returned without a draw and without touching the
    // remembered one.
    if (list.size() == 1) {
        return list.front();
    }
    const int count = static_cast<int>(list.size());
    int index = engine::Random::Range(0, count);
    if (type == preType) {
        // At most nine further draws, so the loop is sure to end; a repeat that survives them is
        // accepted. With two even elements that happens about once in 1024. Only the last type is
        // remembered, so a draw of another type in between lets an index return.
        for (int draw = 1; draw < 10 && index == preRd; ++draw) {
            index = engine::Random::Range(0, count);
        }
    }
    preType = type;
    preRd = index;
    return list[static_cast<size_t>(index)];
}

// Picks a number other than preNum, using the row of preNum as weights by position. With isNoThree
// set, positions from 5 on are left out and the result is 0 to 4. A missing row counts as empty
// and leads straight to the fallback at the end.
int CsvUtils::GetNowNum(int preNum, bool isNoThree) {
    static const std::vector<int> kEmpty;
    const Probability* row = GetProbability(preNum);
    const std::vector<int>& p = row ? row->probability : kEmpty;
    // The bound covers the whole row, including positions skipped below; their share goes to the
    // fallback. With six weights of 10 and preNum 2, a draw of 35 passes totals 10, 20 and 30 and
    // returns 4 at 40, while 50 to 59 find no match and give 5.
    const int a = engine::Random::Range(0, WeightSum(p));
    int64_t total = 0;
    const int last = isNoThree ? std::min<int>(5, static_cast<int>(p.size())) : static_cast<int>(p.size());
    for (int i = 0; i < last; ++i) {
        if (i == preNum) {
            continue;
        }
        total += p[static_cast<size_t>(i)];
        if (a < total) {
            return i;
        }
    }
    // Both fallbacks step down by one where they would otherwise equal preNum.
    if (isNoThree) {
        return preNum == 4 ? 3 : 4;
    }
    return preNum == 5 ? 4 : 5;
}

// Maps weight positions to numbers from 6 up: with weights 5, 3, 2 a draw of 6 lies between 5 and
// 8 and gives 7. preNum is not skipped here, so the row's own weights decide whether it may come
// again. An empty or all-zero row gives the fallback.
int CsvUtils::GetNowBrigeNum(int preNum) {
    static const std::vector<int> kEmpty;
    const Probability* row = GetProbability(preNum);
    const std::vector<int>& p = row ? row->probability : kEmpty;
    const int a = engine::Random::Range(0, WeightSum(p));
    int64_t total = 0;
    for (size_t j = 0; j < p.size(); ++j) {
        total += p[j];
        if (a < total) {
            return 6 + static_cast<int>(j);
        }
    }
    return preNum == 8 ? 7 : 8;
}

int CsvUtils::GetSlopeIndex(int a, int b) {
    // The upper bound is excluded, as the index draws above rely on: the result is 1 to 7 when
    // both conditions hold, else 1 to 3.
    return (b > 1 && a > 3) ? engine::Random::Range(1, 8) : engine::Random::Range(1, 4);
}

// This type is not an Element::type: 6 draws from elements of type 2, 7 from type 3, and any other
// value from type 4.
int CsvUtils::GetRdHole(int type) {
    const std::vector<int>& list = type == 6 ? normalList : type == 7 ? upList : downList;
    std::vector<int> weights;
    weights.reserve(list.size());
    for (int id : list) {
        const Element* e = GetElement(id);
        // One weight per list entry, even for an id without a record, because GetRdNum matches the
        // two lists by position.
        weights.push_back(e ? e->pro : 0);
    }
    return GetRdNum(weights, list);
}

// Walks the running sum until it passes the draw: weights 1 and 3 give the first entry for a draw
// of 0 and the second for 1 to 3. Weights that sum to zero give the last entry, and so does a
// match beyond the end of the list.
int CsvUtils::GetRdNum(const std::vector<int>& prop, const std::vector<int>& list) {
    if (list.empty()) {
        engine::Log::Error("weighted pick from an empty list");
        return -1;
    }
    const int a = engine::Random::Range(0, WeightSum(prop));
    int64_t total = 0;
    for (size_t i = 0; i < prop.size(); ++i) {
        total += prop[i];
        if (a < total) {
            return i < list.size() ? list[i] : list.back();
        }
    }
    return list.back();
}
