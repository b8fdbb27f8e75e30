// TableError: a damaged data table. Thrown while the tables load; it names the file and the line so
// start-up can stop with a message a designer can act on.
#pragma once

#include <stdexcept>
#include <string>

class TableError : public std::runtime_error {
public:
    // line is 1-based as the file splits at carriage returns; 0 means the file as a whole.
    TableError(std::string file, int line, const std::string& reason);

    const std::string& file() const { return m_File; }
    int line() const { return m_Line; }
    // What is wrong, without the location.
    const std::string& reason() const { return m_Reason; }

private:
    std::string m_File;
    int m_Line;
    std::string m_Reason;
};
