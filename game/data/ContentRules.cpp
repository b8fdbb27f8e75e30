// ContentRules: one check per rule, in the tables' load order; the first broken rule throws. Messages say
// what was found and what the game needs, at the line of the record (or, for a missing record, the line
// where it would go).
#include "game/data/ContentRules.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <vector>

#include "game/data/Csv.h"
#include "game/data/TableError.h"

// Named, inside the unnamed namespace: the unity build puts this file beside others with helpers of
// the same names.
namespace {
namespace rules {

// Validates the contents of loaded tables and reports a broken rule as a TableError that carries a
// file and a line. The checks iterate a table's own keys, so the lookups inside those loops find a
// record and are dereferenced directly. Record addresses matter too: Csv::LineOf turns them into
// line numbers, so checks hold references to the stored records, not copies. Check runs
// CheckCounts before the rest, and CheckGlobal depends on that order. CheckTemplates is a separate
// pass, because it needs the caller's hasTemplate to know which models and track sections exist.
constexpr int kFirstRecordLine = 4;

// A name from a table as a message shows it: control bytes as \xNN, so the message stays one line.
std::string Shown(std::string_view text) {
    std::string out;
    // The limit counts input bytes, before escaping, so 48 control bytes still show as 192
    // characters plus the dots.
    for (const char c : text.substr(0, 48)) {
        // Without the cast, a platform with signed char would see bytes from 0x80 up as negative,
        // below 0x20, and would escape every non-ASCII letter.
        const auto byte = static_cast<unsigned char>(c);
        // A tab comes out as \x09 and DEL as \x7f; other bytes pass through unchanged.
        out += byte < 0x20 || byte == 0x7f ? fmt::format("\\x{:02x}", byte) : std::string(1, c);
    }
    return text.size() > 48 ? out + "..." : out;
}

// Being noreturn lets callers test for null, call this and then dereference the pointer without an
// else branch.
[[noreturn]] void Fail(std::string_view table, int line, const std::string& reason) {
    throw TableError(Csv::FileOf(table), line, reason);
}

// The line after the table's last record: where a missing record would go.
template <class Keys, class Get>
int EndLine(const Csv& tables, const Keys& keys, Get get) {
    int line = kFirstRecordLine - 1;
    for (const auto& key : keys) {
        // The getter must return the address of the stored record, since LineOf answers 0 for any
        // other address and the maximum would then ignore that record.
        line = std::max(line, tables.LineOf(get(key)));
    }
    return line + 1;
}

// A required table with no record, or a table with more records than the game can use.
template <class Keys, class Get>
void CheckCount(const Csv& tables, std::string_view table, const Keys& keys, Get get, bool required,
                size_t most, std::string_view need) {
    if (keys.size() > most) {
        // Keys are in file order and count from 0, so keys[most] is the first record over the
        // limit: with a limit of 100 it is the 101st.
        Fail(table, tables.LineOf(get(keys[most])),
             fmt::format("{} records where the game takes at most {}", keys.size(), most));
    }
    // Optional tables leave here when empty, which is why their callers can pass an empty need
    // text.
    if (!required || !keys.empty()) {
        return;
    }
    const Csv::TableShape shape = tables.ShapeOf(table);
    // This case goes before the line counts: such a file counts as one line, so it would otherwise
    // be reported as having one header line, which hides the real cause.
    if (shape.lineFeedsOnly) {
        Fail(table, 1,
             fmt::format("no records: the lines end in a line feed alone, and the format ends lines at "
                         "carriage returns, so the whole file reads as one header line (save it with CR LF "
                         "line ends); {}",
                         need));
    }
    if (shape.lines == 0) {
        Fail(table, 1,
             fmt::format("no records: the file is empty (three header lines, then one record a line); {}",
                         need));
    }
    Fail(table, kFirstRecordLine,
         fmt::format("no records: only {} header line{}, and the records start on line {}; {}", shape.lines,
                     shape.lines == 1 ? "" : "s", kFirstRecordLine, need));
}

// Both ends are allowed. The value and the two bounds must deduce to the same T, so float fields
// need bounds such as 0.0f and int fields plain integers; a mix does not compile.
template <class T>
void InRange(T value, T least, T most, std::string_view table, int line, std::string_view what,
             std::string_view meaning) {
    if (value < least || value > most) {
        Fail(table, line,
             fmt::format("{} {} is out of range: {} is {} to {}", what, value, meaning, least, most));
    }
}

// An empty list passes, because this limits the length and the values but does not ask for
// entries. The length is tested first, so an oversized list is reported as such and not by one of
// its values.
template <class T>
void ListInRange(const std::vector<T>& list, T least, T most, std::string_view table, int line,
                 std::string_view what, std::string_view meaning) {
    if (list.size() > ContentRules::kMaxListEntries) {
        Fail(table, line,
             fmt::format("{} has {} entries where the game takes at most {}", what, list.size(),
                         ContentRules::kMaxListEntries));
    }
    for (size_t i = 0; i < list.size(); ++i) {
        // Entries are numbered from 1 in messages: a bad list[2] is reported as entry 3.
        InRange(list[i], least, most, table, line, fmt::format("{} entry {}", what, i + 1), meaning);
    }
}

// Checks sizes only. That ids 1 to 11 exist is left to CsvUtils::Load, whose contract is to throw
// when one is absent.
void CheckBox(const Csv& tables) {
    for (int id : tables.KeysOfBox()) {
        const Box& box = *tables.GetBox(id);
        const int line = tables.LineOf(&box);
        // The negated form !(x > 0) also rejects NaN, for which every ordered comparison is false;
        // x <= 0 would let it through. A size of exactly 10 is accepted.
        if (!(box.height > 0.0f) || !(box.width > 0.0f) || box.height > ContentRules::kMaxBoxSize ||
            box.width > ContentRules::kMaxBoxSize) {
            Fail("Box", line,
                 fmt::format(
                     "box {} is {} high and {} wide: a pose box is more than 0 and at most {} each way", id,
                     box.height, box.width, ContentRules::kMaxBoxSize));
        }
    }
}

// Goes from values to presence: first the ranges of every row, then the ids the game asks for with
// their types, then at least one element of each bridge type.
void CheckElement(const Csv& tables) {
    const auto& keys = tables.KeysOfElement();
    const auto get = [&](int id) { return tables.GetElement(id); };
    for (int id : keys) {
        const Element& e = *tables.GetElement(id);
        const int line = tables.LineOf(&e);
        InRange(e.explosionPoint, 0.0f, ContentRules::kMaxBurstHeight, "Element", line, "explosionPoint",
                "a burst height");
        InRange(e.pro, 0, ContentRules::kMaxWeight, "Element", line, "pro", "a weight");
    }
    // Computed once, after the range loop, and shared by the messages about missing rows, which
    // have no line of their own.
    const int end = EndLine(tables, keys, get);
    // Returns only if the row exists and has the expected type, so code after a call can
    // dereference GetElement(id). The null test must stay ahead of the type test.
    auto require = [&](int id, int type, std::string_view role) {
        const Element* e = tables.GetElement(id);
        if (e == nullptr) {
            Fail("Element", end, fmt::format("Element id {} is missing: it is {}", id, role));
        }
        if (e->type != type) {
            Fail("Element", tables.LineOf(e),
                 fmt::format("Element {} has type {} where it is {} (type {})", id, e->type, role, type));
        }
    };
    // Ids count from 1 and wall names from 0, so id 1 must be Door0 and id 5 must be Door4, each
    // of type 0.
    for (int id = 1; id <= 5; ++id) {
        require(id, 0, fmt::format("the wall Door{}", id - 1));
        const Element& wall = *tables.GetElement(id);
        // The name is compared exactly, so a difference in case or a trailing space breaks the
        // rule; Shown makes stray control bytes visible in the message.
        if (wall.resourceName != fmt::format("Door{}", id - 1)) {
            Fail("Element", tables.LineOf(&wall),
                 fmt::format("wall {} is named \"{}\" where the track builder makes Door{} from it", id,
                             Shown(wall.resourceName), id - 1));
        }
    }
    require(9, 5, "the corner to +x");
    require(10, 5, "the corner to -x");
    require(27, 100, "the coin");
    // Bridges are required by type and not by id: any row of type 2, 3 or 4 satisfies its entry,
    // wherever it stands in the table.
    for (const auto& [type, kind] : {std::pair{2, "level"}, std::pair{3, "up"}, std::pair{4, "down"}}) {
        const bool any = std::any_of(keys.begin(), keys.end(),
                                     [&](int id) { return tables.GetElement(id)->type == type; });
        if (!any) {
            Fail("Element", end,
                 fmt::format("no Element of type {} ({} bridge): composed levels draw one for every {} "
                             "bridge they place",
                             type, kind, kind));
        }
    }
}

// Serves both tables through two callbacks, since Card and Gift are unrelated types that share the
// unlockRole field. An empty table passes. As it runs before CheckRole, a card that refers to a
// missing role 1 is reported at the card's line, not at the Role table.
void CheckCardOrGift(const Csv& tables, std::string_view table, const std::vector<int>& keys,
                     const std::function<int(int)>& unlockRole, const std::function<const void*(int)>& get) {
    for (int id : keys) {
        const int role = unlockRole(id);
        if (tables.GetRole(role) == nullptr) {
            Fail(table, tables.LineOf(get(id)),
                 fmt::format("unlockRole {} of id {} is not a Role id", role, id));
        }
    }
}

// Checks the first record, the one the game takes its settings from; further records are not
// examined. front() on an empty list would be undefined behaviour, so CheckCounts must have passed
// before this runs.
void CheckGlobal(const Csv& tables) {
    const auto& keys = tables.KeysOfGlobal();
    const Global& g = *tables.GetGlobal(keys.front());
    const int line = tables.LineOf(&g);
    constexpr std::string_view kTable = "Global";
    using R = ContentRules;
    ListInRange(g.speedDoor, 0.0f, R::kMaxSpeedStep, kTable, line, "speedDoor", "a speed step");
    // This check must come before the climb limit below, which divides nothing by speedStart but
    // grows with its square: speeds from 1 to 40 give limits from 0.03125 to 50.
    InRange(g.speedStart, R::kMinSpeed, R::kMaxSpeed, kTable, line, "speedStart", "a running speed");
    InRange(g.speedMax, R::kMinSpeed, R::kMaxSpeed, kTable, line, "speedMax", "a running speed");
    ListInRange(g.speedCurve, 0.0f, R::kMaxSpeedStep, kTable, line, "speedCurve", "a speed step");
    InRange(g.cameraDelay, 0.0f, R::kMaxDelay, kTable, line, "cameraDelay", "a delay in seconds");
    ListInRange(g.unlockRandom, 0, R::kMaxPrice, kTable, line, "unlockRandom", "a price");
    InRange(g.giftCoin, 0, R::kMaxCoins, kTable, line, "giftCoin", "a coin amount");
    ListInRange(g.cardCoin, 0, R::kMaxCoins, kTable, line, "cardCoin", "a coin amount");
    ListInRange(g.levelCoin, 0, R::kMaxCoins, kTable, line, "levelCoin", "a coin amount");
    InRange(g.videoCoin, 0, R::kMaxCoins, kTable, line, "videoCoin", "a coin amount");
    InRange(g.speedUp, 0.0f, R::kMaxSpeedStep, kTable, line, "speedUp", "a speed step");
    // On the longest climb at speedStart the runner may lose at most half its speed, or it could stop
    // on the slope and never reach the finish: A * L / S <= S / 2.
    const float most = g.speedStart * g.speedStart / (2.0f * R::kLongestClimb);
    // With speedStart 8 the limit is 64 / 32 = 2: a 16-unit climb takes 2 seconds at that speed
    // and costs 4, exactly half. The bound moves with speedStart, so lowering that speed in the
    // table can make an unchanged acceleration fail.
    if (g.acceleration < 0.0f || g.acceleration > most) {
        Fail(kTable, line,
             fmt::format("acceleration {} is out of range: the speed lost per second on a climb is 0 to {} "
                         "with speedStart {} (a {}-unit climb may take at most half the speed)",
                         g.acceleration, most, g.speedStart, R::kLongestClimb));
    }
    InRange(g.slopePro, 0, 100, kTable, line, "slopePro", "a chance in percent");
}

// Checks every level's paragraph list first and the required ids afterwards, so a bad list is
// reported before a missing level.
void CheckLevel(const Csv& tables) {
    const auto& keys = tables.KeysOfLevel();
    const auto get = [&](int id) { return tables.GetLevel(id); };
    for (int id : keys) {
        const Level& level = *tables.GetLevel(id);
        const int line = tables.LineOf(&level);
        if (level.level.empty() || level.level.size() > ContentRules::kMaxParagraphs) {
            Fail("Level", line,
                 fmt::format("level {} has {} paragraphs where a designed level has 1 to {}", id,
                             level.level.size(), ContentRules::kMaxParagraphs));
        }
        for (size_t i = 0; i < level.level.size(); ++i) {
            // Each entry must resolve, but the same paragraph may appear more than once in a
            // level.
            if (tables.GetParagraph(level.level[i]) == nullptr) {
                Fail("Level", line,
                     fmt::format("paragraph {} of level {} (entry {}) is not a Paragraph id", level.level[i],
                                 id, i + 1));
            }
        }
    }
    const int end = EndLine(tables, keys, get);
    // Level 4 is not in this list, so its absence passes. Levels with other ids are allowed too
    // and had their lists checked above.
    for (int id : {1, 2, 3, 5, 6, 101, 102, 103, 104, 105}) {
        if (tables.GetLevel(id) == nullptr) {
            Fail("Level", end,
                 fmt::format("Level id {} is missing: levels 1, 2, 3, 5 and 6 and the coin levels 101 to 105 "
                             "are designed",
                             id));
        }
    }
}

// Limits the weights without requiring any particular id. With at most 64 entries of up to
// 1000000, one list sums to 64000000 at most, well inside a 32-bit int.
void CheckProbability(const Csv& tables) {
    const auto& keys = tables.KeysOfProbability();
    for (int id : keys) {
        const Probability& p = *tables.GetProbability(id);
        ListInRange(p.probability, 0, ContentRules::kMaxWeight, "Probability", tables.LineOf(&p),
                    "probability", "a weight");
    }
}

void CheckRole(const Csv& tables) {
    const auto& keys = tables.KeysOfRole();
    const auto get = [&](int id) { return tables.GetRole(id); };
    if (tables.GetRole(1) == nullptr) {
        Fail("Role", EndLine(tables, keys, get),
             "Role id 1 is missing: it is the runner of a first launch and of a save whose role is lost");
    }
}

// Bounds the shape and not the values: up to 64 rows of up to 64 numbers, 4096 per slope. Empty
// slopes and empty rows pass.
void CheckSlope(const Csv& tables) {
    const auto& keys = tables.KeysOfSlope();
    for (int id : keys) {
        const Slope& s = *tables.GetSlope(id);
        const int line = tables.LineOf(&s);
        if (s.slope.size() > ContentRules::kMaxListEntries) {
            Fail("Slope", line,
                 fmt::format("slope {} has {} rows where the game takes at most {}", id, s.slope.size(),
                             ContentRules::kMaxListEntries));
        }
        for (const std::vector<int>& row : s.slope) {
            if (row.size() > ContentRules::kMaxListEntries) {
                Fail("Slope", line,
                     fmt::format("a row of slope {} has {} entries where the game takes at most {}", id,
                                 row.size(), ContentRules::kMaxListEntries));
            }
        }
    }
}

// Every table's record count first: an empty table is the cause to report, not the references into it
// that the others then break.
void CheckCounts(const Csv& tables) {
    using R = ContentRules;
    CheckCount(
        tables, "Box", tables.KeysOfBox(), [&](int id) { return tables.GetBox(id); }, true, R::kMaxRecords,
        "the runner's pose needs the boxes 1 to 11");
    // Card, Gift and Slope are the optional tables: they pass false, so zero records is accepted
    // and just the upper limit applies.
    CheckCount(
        tables, "Card", tables.KeysOfCard(), [&](int id) { return tables.GetCard(id); }, false,
        R::kMaxRecords, "");
    CheckCount(
        tables, "Element", tables.KeysOfElement(), [&](int id) { return tables.GetElement(id); }, true,
        R::kMaxRecords, "the walls, roads, bridges and corners of every level are Elements");
    CheckCount(
        tables, "Gift", tables.KeysOfGift(), [&](int id) { return tables.GetGift(id); }, false,
        R::kMaxRecords, "");
    // Global rows have no id; their key is the address of the record's speedDoor list, hence the
    // different parameter type in this getter.
    CheckCount(
        tables, "Global", tables.KeysOfGlobal(), [&](Csv::GlobalKey key) { return tables.GetGlobal(key); },
        true, R::kMaxRecords, "the first record holds the speeds, prices and rewards");
    CheckCount(
        tables, "Level", tables.KeysOfLevel(), [&](int id) { return tables.GetLevel(id); }, true,
        R::kMaxRecords, "levels 1, 2, 3, 5 and 6 and the coin levels 101 to 105 are designed");
    CheckCount(
        tables, "Paragraph", tables.KeysOfParagraph(), [&](int id) { return tables.GetParagraph(id); }, true,
        R::kMaxRecords, "the designed levels are made of Paragraphs");
    CheckCount(
        tables, "Probability", tables.KeysOfProbability(), [&](int id) { return tables.GetProbability(id); },
        true, R::kMaxRecords, "composed levels draw their walls and bridges by these weights");
    // Role has its own limit, 100 records, where the other tables may hold 10000.
    CheckCount(
        tables, "Role", tables.KeysOfRole(), [&](int id) { return tables.GetRole(id); }, true, R::kMaxRoles,
        "role 1 is the runner of a first launch");
    CheckCount(
        tables, "Slope", tables.KeysOfSlope(), [&](int id) { return tables.GetSlope(id); }, false,
        R::kMaxRecords, "");
}

}  // namespace rules
}  // namespace

// Later checks may assume that the required tables have records, so CheckCounts has to stay first.
// A new check belongs at its table's place in the load order, which decides which of several
// faults is reported.
void ContentRules::Check(const Csv& tables) {
    rules::CheckCounts(tables);
    rules::CheckBox(tables);
    rules::CheckCardOrGift(
        tables, "Card", tables.KeysOfCard(), [&](int id) { return tables.GetCard(id)->unlockRole; },
        [&](int id) -> const void* { return tables.GetCard(id); });
    rules::CheckElement(tables);
    rules::CheckCardOrGift(
        tables, "Gift", tables.KeysOfGift(), [&](int id) { return tables.GetGift(id)->unlockRole; },
        [&](int id) -> const void* { return tables.GetGift(id); });
    rules::CheckGlobal(tables);
    rules::CheckLevel(tables);
    rules::CheckProbability(tables);
    rules::CheckRole(tables);
    rules::CheckSlope(tables);
}

void ContentRules::CheckTemplates(const Csv& tables,
                                  const std::function<bool(const std::string&)>& hasTemplate) {
    // A copy, because the order is changed below and KeysOfRole returns a reference to the table's
    // own key list.
    std::vector<int> roles = tables.KeysOfRole();
    // Role 1 first: it is the fallback of every other role, so its model is the one that must be there.
    if (const auto one = std::find(roles.begin(), roles.end(), 1); one != roles.end()) {
        // Rotating moves role 1 to the front and keeps the others in file order: 3, 5, 1, 7
        // becomes 1, 3, 5, 7, where a swap would give 1, 5, 3, 7. Without a role 1 the order stays
        // as it is.
        std::rotate(roles.begin(), one, one + 1);
    }
    for (int id : roles) {
        const Role& role = *tables.GetRole(id);
        const std::string path = "Actor/" + role.resource;
        // An empty resource is refused before hasTemplate is asked, so the bare prefix "Actor/"
        // cannot count as a model.
        if (role.resource.empty() || !hasTemplate(path)) {
            rules::Fail(
                "Role", tables.LineOf(&role),
                fmt::format("role {} has no model: \"{}\" is not a model the game has{}", id,
                            rules::Shown(path),
                            id == 1 ? " (role 1 is the runner of a first launch and of a lost role)" : ""));
        }
    }
    // Reached once every role has passed. The same rule applies with the prefix "NewPara/", here
    // in plain file order.
    for (int id : tables.KeysOfParagraph()) {
        const Paragraph& paragraph = *tables.GetParagraph(id);
        const std::string path = "NewPara/" + paragraph.resourceName;
        if (paragraph.resourceName.empty() || !hasTemplate(path)) {
            rules::Fail("Paragraph", tables.LineOf(&paragraph),
                        fmt::format("paragraph {} has no track section: \"{}\" is not one the game has", id,
                                    rules::Shown(path)));
        }
    }
}
