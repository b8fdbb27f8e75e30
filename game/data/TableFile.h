// TableFile: one data table read as text and cut into records. The format: trailing white space
// removed, line feeds deleted, lines split at carriage returns, three header lines skipped, fields
// split at commas (no quoting). Reader turns fields into values and reports a bad one by file and line.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

class TableFile {
public:
    struct Record {
        int line = 0;  // 1-based, as the file splits at carriage returns
        std::vector<std::string_view> fields;
    };

    // Reads the text resource "data/<table>". Throws TableError when it cannot be read.
    explicit TableFile(std::string_view table);
    // Records point into the text: the file stays where it was made.
    TableFile(const TableFile&) = delete;
    TableFile& operator=(const TableFile&) = delete;

    const std::string& table() const { return m_Table; }
    const std::string& path() const { return m_Path; }
    const std::vector<Record>& records() const { return m_Records; }
    // Lines as the format counts them (line feeds deleted, split at carriage returns, trailing white space
    // gone); 0 for an empty file.
    int lineCount() const { return m_LineCount; }
    // The text holds line feeds but no carriage return: saved with LF-only line ends, it is one line.
    bool lineFeedsOnly() const { return m_LineFeedsOnly; }

    // The file a table resource resolves to, for messages; the resource path when nothing is mounted.
    static std::string PathOf(std::string_view table);

    [[noreturn]] void Fail(int line, const std::string& reason) const;

    // Typed access to the columns of one record. Construction checks that the record has every column
    // the table reads (extra fields are ignored); each accessor throws TableError on a bad field.
    class Reader {
    public:
        Reader(const TableFile& file, const Record& record, std::initializer_list<std::string_view> columns);

        int Int(size_t column) const;
        float Float(size_t column) const;
        std::string String(size_t column) const;
        std::vector<int> IntList(size_t column) const;
        std::vector<float> FloatList(size_t column) const;
        std::vector<std::vector<int>> IntListList(size_t column) const;

        int line() const { return m_Record.line; }
        [[noreturn]] void Fail(const std::string& reason) const;

    private:
        std::string_view Field(size_t column) const;
        [[noreturn]] void Bad(size_t column, std::string_view expected) const;

        const TableFile& m_File;
        const Record& m_Record;
        std::vector<std::string_view> m_Columns;
    };

private:
    void Split();

    std::string m_Table;
    std::string m_Path;
    std::string m_Text;
    std::vector<Record> m_Records;
    int m_LineCount = 0;
    bool m_LineFeedsOnly = false;
};
