/*
 * Turns a table file of the source tree into text, rows and cells. NamedRows chains Read and Rows,
 * while Cell searches rows already split.
 */
#include "Tests/Support/ShippedTables.h"

#include <fstream>
#include <sstream>

namespace ShippedTables
{
std::string Read(const std::string& name)
{
    std::ifstream in(std::string(VELMO_SOURCE_DIR) + "/Content/DataStorage/" + name, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<std::vector<std::string>> Rows(const std::string& text)
{
    std::vector<std::vector<std::string>> rows;
    std::istringstream lines(text);
    // A final line break adds no row, but a blank line inside the text gives a row without cells.
    for (std::string line; std::getline(lines, line);)
    {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        std::vector<std::string> cells;
        std::string cell;
        std::istringstream split(line);
        while (std::getline(split, cell, '\t'))
            cells.push_back(cell);
        // Splitting "a" and a tab yields only "a", so the empty second cell is added here.
        if (!line.empty() && line.back() == '\t')
            cells.push_back("");
        rows.push_back(cells);
    }
    return rows;
}

std::string Cell(const std::vector<std::string>& header, const std::vector<std::string>& row,
                 const std::string& column)
{
    // With duplicate column names the first wins here, while in NamedRows the last one does.
    for (size_t i = 0; i < header.size(); ++i)
        if (header[i] == column)
            return i < row.size() ? row[i] : std::string();
    return std::string();
}

std::vector<std::map<std::string, std::string>> NamedRows(const std::string& name)
{
    const std::vector<std::vector<std::string>> rows = Rows(Read(name));
    std::vector<std::map<std::string, std::string>> named;
    // An unreadable file gives no rows, so the loop ends before it touches the header.
    for (size_t r = 1; r < rows.size(); ++r)
    {
        auto& row = named.emplace_back();
        for (size_t i = 0; i < rows[0].size() && i < rows[r].size(); ++i)
            row[rows[0][i]] = rows[r][i];
    }
    return named;
}
} // namespace ShippedTables
