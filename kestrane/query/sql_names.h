// Table and field names in SQL text (qualified and quoted by the driver's
// rules), message templates with numbered inserts, and the growing text the
// condition builders write into.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct ATableDescriptor;
struct TableHandle;

// What naming a table needs to know of it and of its driver.
struct SqlTableNaming {
    std::string quote = "\""; // the driver's quote text (property 7); empty: names stay bare
    bool server = false;      // a server table (kind 256 or more): shortName names it
    std::string shortName;
    bool hasProperty1 = false; // the driver names local tables by their path (serverPath)
    std::string serverPath;
    std::string tableName;
    bool oracleOrDb2 = false; // quoted by the standard rules with double quotes
    bool access = false;      // quoted part by part, qualified by the last part of a local path
};

// 1 when every dot-separated part is an identifier that needs no quotes: no
// SQL keyword, a letter first, then letters, digits, "_", "#" and "$" below
// 128. An empty part ends the test (an empty name counts as plain).
int IsPlainSqlName(const char *name);
// q + name + q with each q inside the name doubled, so that the name cannot
// end the quoted name early.
std::string EncloseSqlName(const std::string &name, const std::string &q);
// Whether name is one whole name in q quotes, each q inside doubled.
bool IsWholeQuotedName(const std::string &name, const std::string &q);
// Every dot-separated part quoted with double quotes where it needs them.
std::string QuoteNamePartsStandard(const std::string &name);
// The name split at its last dot outside quotes; each of the two parts
// quoted with q where it needs it.
std::string QuoteNamePartsWith(const std::string &name, const std::string &q);
// The table's name, or its field's qualified name, in SQL form.
std::string SqlNameOf(const SqlTableNaming &table, const char *field);
// The quote text of names of the table's driver (property 7): a double
// quote when the driver does not answer, possibly empty.
std::string DriverQuoteText(const ATableDescriptor *table);
// The same for a table of a join: its driver asked for the quote text, its
// path and its server kind.
SqlTableNaming NamingOf(const ATableDescriptor *table);
std::string SqlName(const ATableDescriptor *table, const char *field);
// A table's path in dotted form: table property 23 when the driver answers
// it, else its separators become dots (Access tables: the last one only,
// none for driver type 299).
std::string ServerTablePath(const ATableDescriptor *table, const std::string &path);
// Driver property 1 of the table's driver answered with a nonzero value.
bool DriverHasProperty1(const ATableDescriptor *table);

// The template with %1 ... %99 replaced by the arguments (an argument that
// is missing gives nothing), "%%" by "%", "%n" by a line break and "%0"
// ending the text, as the platform's message formatter does.
std::string FormatInserts(const std::string &format, const std::vector<std::string> &arguments);

// A text that grows by doubling from 128 bytes. When memory runs out the
// text keeps what it had and later appends are dropped.
class ATextBuilder {
  public:
    ATextBuilder();
    ~ATextBuilder();
    ATextBuilder(const ATextBuilder &) = delete;
    ATextBuilder &operator=(const ATextBuilder &) = delete;

    void Append(const char *text);
    void Append(const std::string &text) { Append(text.c_str()); }
    void Append(char c);
    const char *Text() const { return text_ ? text_ : ""; }
    uint32_t Length() const { return length_; }
    uint32_t Capacity() const { return capacity_; }
    bool Failed() const { return failed_; }
    // Test seam: the next growth fails as if memory had run out.
    void FailNextGrowth() { failNext_ = true; }

  private:
    uint32_t capacity_ = 0, length_ = 0;
    char *text_ = nullptr;
    bool failed_ = false, failNext_ = false;
};
