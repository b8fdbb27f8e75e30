// Csv: the holder of the ten data tables, loaded once at start-up and owned for the life of the game.
// Lookups return null for an id that is not in the table; keys enumerate in file order.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "game/data/Box.h"
#include "game/data/Card.h"
#include "game/data/Element.h"
#include "game/data/Gift.h"
#include "game/data/Global.h"
#include "game/data/Level.h"
#include "game/data/OrderedMap.h"
#include "game/data/Paragraph.h"
#include "game/data/Probability.h"
#include "game/data/Role.h"
#include "game/data/Slope.h"

class TableFile;

class Csv {
public:
    // A Global record is kept under the identity of its own speedDoor list (not its contents).
    using GlobalKey = const std::vector<float>*;

    // Loads Box, Card, Element, Gift, Global, Level, Paragraph, Probability, Role, Slope in that order
    // from the text resources "data/<Table>". Throws TableError at the first damaged table.
    Csv();
    // Records are referred to by address (the query layer, the Global keys): the holder stays put.
    Csv(const Csv&) = delete;
    Csv& operator=(const Csv&) = delete;

    const Box* GetBox(int id) const { return _Box.Find(id); }
    const Card* GetCard(int id) const { return _Card.Find(id); }
    const Element* GetElement(int id) const { return _Element.Find(id); }
    const Gift* GetGift(int id) const { return _Gift.Find(id); }
    const Global* GetGlobal(GlobalKey key) const { return _Global.Find(key); }
    const Level* GetLevel(int id) const { return _Level.Find(id); }
    const Paragraph* GetParagraph(int id) const { return _Paragraph.Find(id); }
    const Probability* GetProbability(int id) const { return _Probability.Find(id); }
    const Role* GetRole(int id) const { return _Role.Find(id); }
    const Slope* GetSlope(int id) const { return _Slope.Find(id); }

    const std::vector<int>& KeysOfBox() const { return _Box.Keys(); }
    const std::vector<int>& KeysOfCard() const { return _Card.Keys(); }
    const std::vector<int>& KeysOfElement() const { return _Element.Keys(); }
    const std::vector<int>& KeysOfGift() const { return _Gift.Keys(); }
    const std::vector<GlobalKey>& KeysOfGlobal() const { return _Global.Keys(); }
    const std::vector<int>& KeysOfLevel() const { return _Level.Keys(); }
    const std::vector<int>& KeysOfParagraph() const { return _Paragraph.Keys(); }
    const std::vector<int>& KeysOfProbability() const { return _Probability.Keys(); }
    const std::vector<int>& KeysOfRole() const { return _Role.Keys(); }
    const std::vector<int>& KeysOfSlope() const { return _Slope.Keys(); }

    // The line of the table file a record of this holder came from; 0 for anything else. Lets the
    // checks made after loading (unique names, required rows) point at the line to fix.
    int LineOf(const void* record) const;
    // The file of a table, for messages.
    static std::string FileOf(std::string_view table);

    // How a table's file was cut, so that the start-up checks can tell why a table has no records.
    struct TableShape {
        int lines = 0;               // lines as the format counts them, header lines included
        bool lineFeedsOnly = false;  // line feeds but no carriage return: the whole file is one line
    };
    // The shape of a loaded table by name ("Box"); all zero for a name that is not a table.
    TableShape ShapeOf(std::string_view table) const;

private:
    void loadBox();
    void loadCard();
    void loadElement();
    void loadGift();
    void loadGlobal();
    void loadLevel();
    void loadParagraph();
    void loadProbability();
    void loadRole();
    void loadSlope();

    // Stores a record under its id, or reports a repeated id at the record's line.
    template <class T>
    void Add(OrderedMap<int, T>& map, const TableFile& file, int line, T record);

    OrderedMap<int, Box> _Box;
    OrderedMap<int, Card> _Card;
    OrderedMap<int, Element> _Element;
    OrderedMap<int, Gift> _Gift;
    OrderedMap<GlobalKey, Global> _Global;
    OrderedMap<int, Level> _Level;
    OrderedMap<int, Paragraph> _Paragraph;
    OrderedMap<int, Probability> _Probability;
    OrderedMap<int, Role> _Role;
    OrderedMap<int, Slope> _Slope;
    // Keeps the shape of a table's file (see ShapeOf).
    void Note(const TableFile& file);

    std::unordered_map<const void*, int> m_Lines;
    std::unordered_map<std::string, TableShape> m_Shapes;
};
