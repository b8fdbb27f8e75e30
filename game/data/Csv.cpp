// Csv: one load operation per table; columns are read by position, as the table's header names them.
#include "game/data/Csv.h"

#include <fmt/format.h>

#include "game/data/TableFile.h"

// Reads the ten tables into ordered maps and remembers where each record came from. Each load
// method opens its file, notes its shape, reads the records by column position and stores them,
// through Add for tables with an id. Two side maps serve later error messages: m_Lines goes from a
// stored record's address to its line, and m_Shapes from a table's name to its shape. References
// between tables are not resolved here, since a table may name rows of one loaded later;
// ContentRules does that afterwards.
Csv::Csv() {
    loadBox();
    loadCard();
    loadElement();
    loadGift();
    loadGlobal();
    loadLevel();
    loadParagraph();
    loadProbability();
    loadRole();
    loadSlope();
}

// The lookup is by address, not by content: a copy of a record gives 0, so callers must pass the
// pointer or reference they got from this holder.
int Csv::LineOf(const void* record) const {
    const auto it = m_Lines.find(record);
    return it == m_Lines.end() ? 0 : it->second;
}

std::string Csv::FileOf(std::string_view table) {
    return TableFile::PathOf(table);
}

Csv::TableShape Csv::ShapeOf(std::string_view table) const {
    const auto it = m_Shapes.find(std::string(table));
    // The default TableShape has zero lines, the same answer as for a table that was loaded from
    // an empty file.
    return it == m_Shapes.end() ? TableShape{} : it->second;
}

// Each loader calls this before its record loop, so a table without records still has a shape for
// ContentRules to explain.
void Csv::Note(const TableFile& file) {
    m_Shapes[file.table()] = TableShape{.lines = file.lineCount(), .lineFeedsOnly = file.lineFeedsOnly()};
}

template <class T>
void Csv::Add(OrderedMap<int, T>& map, const TableFile& file, int line, T record) {
    const int id = record.id;
    if (const T* first = map.Find(id)) {
        file.Fail(line, fmt::format("id {} is repeated (first on line {})", id, LineOf(first)));
    }
    // Insert gives back the stored record's address, which becomes the key in m_Lines. That works
    // as long as records keep their addresses while more are added.
    m_Lines[map.Insert(id, std::move(record))] = line;
}

void Csv::loadBox() {
    const TableFile file("Box");
    Note(file);
    for (const TableFile::Record& r : file.records()) {
        // The numbers passed to in.Int and in.Float are positions in this name list, here 0 to 2.
        // Adding or moving a column means changing the list and the numbers together; the other
        // loaders follow the same pattern.
        const TableFile::Reader in(file, r, {"id", "height", "width"});
        Add(_Box, file, r.line, Box{.id = in.Int(0), .height = in.Float(1), .width = in.Float(2)});
    }
}

void Csv::loadCard() {
    const TableFile file("Card");
    Note(file);
    for (const TableFile::Record& r : file.records()) {
        const TableFile::Reader in(file, r, {"id", "unlockRole"});
        // unlockRole is stored unchecked, because the Role table is loaded later.
        Add(_Card, file, r.line, Card{.id = in.Int(0), .unlockRole = in.Int(1)});
    }
}

void Csv::loadElement() {
    const TableFile file("Element");
    Note(file);
    for (const TableFile::Record& r : file.records()) {
        const TableFile::Reader in(file, r,
                                   {"id", "resourceName", "type", "random", "explosionPoint", "pro"});
        // Designated initializers must follow the order in which the struct declares its fields,
        // so a reordered Element needs this list reordered too.
        Add(_Element, file, r.line,
            Element{.id = in.Int(0),
                    .resourceName = in.String(1),
                    .type = in.Int(2),
                    .random = in.Int(3),
                    .explosionPoint = in.Float(4),
                    .pro = in.Int(5)});
    }
}

void Csv::loadGift() {
    const TableFile file("Gift");
    Note(file);
    for (const TableFile::Record& r : file.records()) {
        const TableFile::Reader in(file, r, {"id", "unlockRole"});
        Add(_Gift, file, r.line, Gift{.id = in.Int(0), .unlockRole = in.Int(1)});
    }
}

// This table has no id column, so it bypasses Add and its check for repeated ids: two rows with
// equal values are both kept.
void Csv::loadGlobal() {
    const TableFile file("Global");
    Note(file);
    for (const TableFile::Record& r : file.records()) {
        const TableFile::Reader in(
            file, r,
            {"speedDoor", "speedStart", "speedMax", "speedCurve", "cameraDelay", "unlockRandom", "giftCoin",
             "cardCoin", "levelCoin", "videoCoin", "speedUp", "acceleration", "slopePro"});
        // Built as a local first, then moved into the map. The key is chosen by a function of the
        // record, because the address of this local's own list would dangle after the iteration.
        Global record{.speedDoor = in.FloatList(0),
                      .speedStart = in.Float(1),
                      .speedMax = in.Float(2),
                      .speedCurve = in.FloatList(3),
                      .cameraDelay = in.Float(4),
                      .unlockRandom = in.IntList(5),
                      .giftCoin = in.Int(6),
                      .cardCoin = in.IntList(7),
                      .levelCoin = in.IntList(8),
                      .videoCoin = in.Int(9),
                      .speedUp = in.Float(10),
                      .acceleration = in.Float(11),
                      .slopePro = in.Int(12)};
        // Every record owns its list, so its identity is a unique key.
        m_Lines[_Global.InsertKeyedBy(std::move(record), [](const Global& g) { return &g.speedDoor; })] =
            r.line;
    }
}

void Csv::loadLevel() {
    const TableFile file("Level");
    Note(file);
    for (const TableFile::Record& r : file.records()) {
        const TableFile::Reader in(file, r, {"id", "level"});
        // The paragraph ids stay plain numbers here; the Paragraph table is loaded next, and
        // ContentRules checks them once both exist.
        Add(_Level, file, r.line, Level{.id = in.Int(0), .level = in.IntList(1)});
    }
}

void Csv::loadParagraph() {
    const TableFile file("Paragraph");
    Note(file);
    for (const TableFile::Record& r : file.records()) {
        const TableFile::Reader in(file, r, {"id", "resourceName"});
        // The name is kept without a prefix; ContentRules::CheckTemplates puts "NewPara/" in front
        // when it looks for the track section.
        Add(_Paragraph, file, r.line, Paragraph{.id = in.Int(0), .resourceName = in.String(1)});
    }
}

void Csv::loadProbability() {
    const TableFile file("Probability");
    Note(file);
    for (const TableFile::Record& r : file.records()) {
        const TableFile::Reader in(file, r, {"id", "probability"});
        Add(_Probability, file, r.line, Probability{.id = in.Int(0), .probability = in.IntList(1)});
    }
}

void Csv::loadRole() {
    const TableFile file("Role");
    Note(file);
    for (const TableFile::Record& r : file.records()) {
        const TableFile::Reader in(file, r, {"id", "resource", "modelType", "sexuality"});
        Add(_Role, file, r.line,
            Role{.id = in.Int(0), .resource = in.String(1), .modelType = in.Int(2), .sexuality = in.Int(3)});
    }
}

void Csv::loadSlope() {
    const TableFile file("Slope");
    Note(file);
    for (const TableFile::Record& r : file.records()) {
        const TableFile::Reader in(file, r, {"id", "slope"});
        // The one nested column: a list of rows, each a list of ints that may differ in length,
        // since nothing here compares them.
        Add(_Slope, file, r.line, Slope{.id = in.Int(0), .slope = in.IntListList(1)});
    }
}
