#pragma once
// The shipped game tables under Content/DataStorage, read as they are for
// tests that check the content itself: tab-separated rows, the header first.
#include <map>
#include <string>
#include <vector>

namespace ShippedTables
{
// The file's bytes ("" when it cannot be read).
std::string Read(const std::string& name);

// Its rows split at tabs; a trailing tab keeps its empty last cell and a
// line's carriage return is dropped.
std::vector<std::vector<std::string>> Rows(const std::string& text);

// The row's cell under the header's column ("" without such a column or cell).
std::string Cell(const std::vector<std::string>& header, const std::vector<std::string>& row,
                 const std::string& column);

// The rows under the header of the named table, each from column name to
// cell (a row shorter than the header lacks the missing columns).
std::vector<std::map<std::string, std::string>> NamedRows(const std::string& name);
} // namespace ShippedTables
