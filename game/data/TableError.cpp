// TableError: formats "<file>:<line>: <reason>" once, so what() is a single line.
#include "game/data/TableError.h"

#include <fmt/format.h>

TableError::TableError(std::string file, int line, const std::string& reason)
    : std::runtime_error(fmt::format("{}:{}: {}", file, line, reason)),
      m_File(std::move(file)),
      m_Line(line),
      m_Reason(reason) {}
