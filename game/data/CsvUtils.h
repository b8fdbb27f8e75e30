// CsvUtils: the queries over the loaded tables. Load sorts the track elements into kind lists; the rest
// are lookups, weighted random picks and the role queries of the shop and the reward dialogs.
// Keeps a non-owning pointer to the Csv: its owner keeps it alive for as long as the game runs.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "game/data/Csv.h"

class CsvUtils {
public:
    CsvUtils() = delete;

    // Keeps the tables and builds the lists. Throws TableError (and keeps the previous state) when two
    // Elements share a resourceName or the Box table lacks one of the ids 1 to 11.
    static void Load(Csv* csv1);
    // Forgets the tables and every list, and the random-part memory: a fresh start-up.
    static void Reset();
    static const Csv* Tables() { return csv; }

    // First-launch ownership: role 1 owned and selected.
    static void InitFirst();

    static const Role* GetRole(int index);
    static const Element* GetElement(int index);
    static const Box* GetBox(int index);
    static const Level* GetLevel(int level);
    static const Paragraph* GetParagraph(int index);
    static const Slope* GetSlope(int index);
    static const Probability* GetProbability(int index);
    // The Element whose resourceName is the text; null (and a warning) when there is none.
    static const Element* GetElementByName(std::string_view resName);

    static const std::vector<int>& GetRoleList() { return roleList; }
    static const std::vector<int>& GetDoorList() { return doorList; }
    static const std::vector<int>& GetRoadList() { return roadList; }
    static const std::vector<int>& GetSlopeList() { return slopeList; }
    static const std::vector<int>& GetUpList() { return upList; }
    static const std::vector<int>& GetDownList() { return downList; }
    static const std::vector<int>& GetNormalList() { return normalList; }
    // The element ids of random part `type` (walls and road pieces by their random group), table order.
    static const std::vector<int>& GetRandomPart(int type);

    // The num-th (from 0) role of modelType `type` in table order; 1 when there are fewer.
    static int GetRoleIdByType(int type, int num);
    // True when some Role of modelType 1 is not owned yet.
    static bool CanBuyRole();
    static int GetRoleByGift(int level);
    static int GetRoleByCardShow(int num);
    // Price of the next random role unlock: by the stored UnlockNum, the last price beyond the list.
    static int GetRandomNum();

    // An element id of random part `type`, never the previous pick of the same part if another draw
    // avoids it (ten tries). -1 (and an error in the log) for a part with no elements.
    static int GetElementResNameByRandomPart(int type);
    // Next wall kind after kind preNum; never preNum itself.
    static int GetNowNum(int preNum, bool isNoThree);
    // Next bridge kind (6, 7 or 8) after bridge kind preNum.
    static int GetNowBrigeNum(int preNum);
    static int GetSlopeIndex(int a, int b);
    // A bridge element id of kind type (6 level, 7 up, any other down), by the elements' pro weights.
    static int GetRdHole(int type);
    // list[i] drawn by the weights prop; the last entry when the draw falls past the weights; -1 for an
    // empty list.
    static int GetRdNum(const std::vector<int>& prop, const std::vector<int>& list);

    // The random-part memory: group and index of the previous pick (-1 before the first).
    static int PreType() { return preType; }
    static int PreRd() { return preRd; }

private:
    static const Csv* csv;
    static std::map<int, std::vector<int>> elementType;
    static std::vector<int> doorList;
    static std::vector<int> roadList;
    static std::vector<int> slopeList;
    static std::vector<int> upList;
    static std::vector<int> downList;
    static std::vector<int> normalList;
    static std::unordered_map<std::string, int> nameMap;
    static std::vector<int> roleList;
    static std::unordered_map<int, int> giftMap;
    static std::unordered_map<int, int> cardMap;
    static int preType;
    static int preRd;
};
