// The condition test driver's tables with records and the statements it runs
// over them itself.
//
// A table file is text: the first line the field names, separated by tabs,
// each further line one record's values in the same order (all text).
//
// RunSelect runs "SELECT list FROM tables [WHERE condition] [ORDER BY keys]"
// over such tables: the FROM entries separated by commas (a name of dotted
// parts, perhaps quoted, and an optional alias), every combination of their
// records kept when the condition holds. A condition is built of
// comparisons (=, <>, !=, <, <=, >, >=), LIKE (with % and _), BETWEEN,
// IS [NOT] NULL and IN lists, joined by AND, OR and NOT with parentheses;
// operands are column references (a field by its name or by the driver's
// own name of it, "DRV_" and the name), quoted texts and numbers. Two values
// that both read as numbers compare as numbers, others as texts. Anything
// else (functions, outer-join clauses, aggregates) is a syntax error: the
// driver answers what it understands or refuses the whole statement.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace dbtcond {

struct TextTable {
    std::vector<std::string> fields;
    std::vector<std::vector<std::string>> rows;
};

// The whole file as text; false when it cannot be read.
bool ReadWholeFile(const char *path, std::string *text);

// Reads a table file; false when the file cannot be read or has no field.
bool ReadTextTable(const char *path, TextTable *table);

struct SelectResult {
    std::vector<std::string> names;
    std::vector<int32_t> widths; // the longest value of each column, at least 1
    std::vector<std::vector<std::string>> rows;
};

// The table a FROM entry names (its dotted parts as written, quotes
// removed), or null.
using TableLookup = std::function<const TextTable *(const std::vector<std::string> &parts)>;

// 0, or the driver's syntax error (-2002) for a statement it cannot run.
int32_t RunSelect(const std::string &text, const TableLookup &lookup, SelectResult *result);

} // namespace dbtcond
