// TableFile: reading and cutting a table; the messages name the column as "field N (name)".
#include "game/data/TableFile.h"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <optional>

#include "engine/core/Resources.h"
#include "game/data/ParseUtil.h"
#include "game/data/TableError.h"

namespace {

constexpr int kHeaderLines = 3;
// Counted in bytes before escaping, so 48 control bytes still grow to 192 characters in the
// message.
constexpr size_t kQuoteMax = 48;

// Tests the six ASCII white-space characters directly, so the result depends neither on the locale
// nor on whether char is signed.
bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// A field as it appears in a message: quoted, cut when long, control bytes written as \xNN (a NUL
// would end what() early, and a tab or form feed would garble the one-line message).
std::string Quote(std::string_view text) {
    const bool cut = text.size() > kQuoteMax;
    std::string out = "\"";
    for (const char c : text.substr(0, kQuoteMax)) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7f) {
            out += fmt::format("\\x{:02x}", byte);
        } else {
            out += c;
        }
    }
    out += cut ? "...\"" : "\"";
    return out;
}

std::string ResourcePath(std::string_view table) {
    return fmt::format("data/{}", table);
}

}  // namespace

TableFile::TableFile(std::string_view table) : m_Table(table), m_Path(PathOf(table)) {
    std::string why;
    // m_Path is already set by the initializer list, so Fail can name the file even when no text
    // was read.
    std::optional<std::string> text = engine::Resources::LoadText(ResourcePath(table), &why);
    if (!text) {
        Fail(0, fmt::format("the {} table cannot be read{}{}", table, why.empty() ? "" : ": ", why));
    }
    m_Text = std::move(*text);
    Split();
}

std::string TableFile::PathOf(std::string_view table) {
    const std::string resource = ResourcePath(table);
    std::string location = engine::Resources::TextLocation(resource);
    return location.empty() ? resource : location;
}

void TableFile::Fail(int line, const std::string& reason) const {
    throw TableError(m_Path, line, reason);
}

void TableFile::Split() {
    size_t end = m_Text.size();
    // Trimming comes before the split: a final line end would otherwise add an empty record. It
    // also removes spaces and tabs after the last field of the last line.
    while (end > 0 && IsSpace(m_Text[end - 1])) {
        --end;
    }
    m_Text.resize(end);
    // This must be asked before the line feeds are erased below. Since the end is already trimmed,
    // a single line that merely ends in a line feed does not set the flag.
    m_LineFeedsOnly = m_Text.find('\n') != std::string::npos && m_Text.find('\r') == std::string::npos;
    // "a\r\nb" becomes "a\rb" and splits into two lines, while "a\nb" becomes "ab" and stays one.
    std::erase(m_Text, '\n');
    if (m_Text.empty()) {
        return;  // no line at all: nothing to record, not even an empty header
    }

    // From here on m_Text must not change, because the fields of the records are views into its
    // buffer.
    const std::string_view text = m_Text;
    int line = 0;
    size_t start = 0;
    for (;;) {
        const size_t cut = text.find('\r', start);
        const std::string_view lineText =
            text.substr(start, cut == std::string_view::npos ? cut : cut - start);
        // Header lines are counted too, so the number kept in a record matches its place in the
        // file.
        ++line;
        if (line > kHeaderLines) {
            Record record{.line = line, .fields = {}};
            size_t from = 0;
            for (;;) {
                const size_t comma = lineText.find(',', from);
                // Empty fields are kept: "1,,3" gives "1", "" and "3". An empty line between
                // records gives a record with one empty field, which Reader rejects if the table
                // has more columns.
                record.fields.push_back(
                    lineText.substr(from, comma == std::string_view::npos ? comma : comma - from));
                if (comma == std::string_view::npos) {
                    break;
                }
                from = comma + 1;
            }
            m_Records.push_back(std::move(record));
        }
        if (cut == std::string_view::npos) {
            break;
        }
        start = cut + 1;
    }
    m_LineCount = line;
}

// The reader keeps references to the file and the record and views of the column names, so it must
// not outlive them.
TableFile::Reader::Reader(const TableFile& file, const Record& record,
                          std::initializer_list<std::string_view> columns)
    : m_File(file), m_Record(record), m_Columns(columns) {
    if (m_Record.fields.size() < m_Columns.size()) {
        Fail(fmt::format("{} field{} where {} records need {} ({})", m_Record.fields.size(),
                         m_Record.fields.size() == 1 ? "" : "s", m_File.table(), m_Columns.size(),
                         fmt::join(m_Columns, ",")));
    }
}

void TableFile::Reader::Fail(const std::string& reason) const {
    m_File.Fail(m_Record.line, reason);
}

std::string_view TableFile::Reader::Field(size_t column) const {
    return m_Record.fields.at(column);
}

// Columns count from 0 in code and from 1 in messages: column 2 is reported as "field 3". The
// column must be one of those given to the constructor, otherwise at() throws std::out_of_range in
// place of a TableError.
void TableFile::Reader::Bad(size_t column, std::string_view expected) const {
    const std::string_view text = Field(column);
    const std::string name = fmt::format("field {} ({})", column + 1, m_Columns.at(column));
    if (text.empty()) {
        Fail(fmt::format("{} is empty where {} is expected", name, expected));
    }
    Fail(fmt::format("{} {} is not {}", name, Quote(text), expected));
}

int TableFile::Reader::Int(size_t column) const {
    const std::optional<int> value = ParseUtil::ParseInt(Field(column));
    // Bad never returns, so the dereference below is reached only with a value; the other parsing
    // accessors rely on the same thing.
    if (!value) {
        Bad(column, "a number");
    }
    return *value;
}

float TableFile::Reader::Float(size_t column) const {
    const std::optional<float> value = ParseUtil::ParseFloat(Field(column));
    if (!value) {
        Bad(column, "a number");
    }
    return *value;
}

// Accepts whatever the field holds, the empty text included, and copies it so that the result
// outlives the table's text.
std::string TableFile::Reader::String(size_t column) const {
    return std::string(Field(column));
}

// An empty field is an error and not an empty list, because ParseInt2 passes it to ParseInt, which
// refuses it; "1$$2" fails for the same reason.
std::vector<int> TableFile::Reader::IntList(size_t column) const {
    std::optional<std::vector<int>> value = ParseUtil::ParseInt2(Field(column));
    if (!value) {
        Bad(column, "an int list (\"none\" or integers joined by \"$\")");
    }
    return std::move(*value);
}

std::vector<float> TableFile::Reader::FloatList(size_t column) const {
    std::optional<std::vector<float>> value = ParseUtil::ParseFloat2(Field(column));
    if (!value) {
        Bad(column, "a float list (\"none\" or numbers joined by \"$\")");
    }
    return std::move(*value);
}

// "1$2|none|3" gives {1, 2}, {} and {3}, while "none" alone gives no inner lists at all.
std::vector<std::vector<int>> TableFile::Reader::IntListList(size_t column) const {
    std::optional<std::vector<std::vector<int>>> value = ParseUtil::ParseInt3(Field(column));
    if (!value) {
        Bad(column, "an int list list (\"none\" or int lists joined by \"|\")");
    }
    return std::move(*value);
}
