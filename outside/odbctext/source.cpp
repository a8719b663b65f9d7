// Data sources of text and dBASE tables, and their table writers (engine.h).
#include <algorithm>
#include <set>

#include "odbctext/odbctext.h"
#include "outside/odbctext/csv.h"
#include "outside/odbctext/dbf.h"
#include "outside/odbctext/engine.h"
#include "outside/odbctext/files.h"

namespace odbctext {
namespace {

constexpr char kTextExtension[] = "txt";
constexpr char kDbaseExtension[] = "dbf";

std::string Lowered(std::string s) {
    for (char &c : s)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return s;
}

std::string Attribute(const Attributes &a, const char *key) {
    auto it = a.find(key);
    return it == a.end() ? std::string() : it->second;
}

bool EqualNoCase(const std::string &a, const std::string &b) { return Lowered(a) == Lowered(b); }

// The extension of a file name ("" when none), lower case.
std::string ExtensionOf(const std::string &name) {
    size_t dot = name.rfind('.');
    return dot == std::string::npos || dot == 0 ? std::string() : Lowered(name.substr(dot + 1));
}

// The options every kind of source shares.
struct Options {
    SourceKind kind = SourceKind::kText;
    std::string directory; // ends with a separator
    bool oem = false;
    bool firstLineNames = true;
    std::set<std::string> extensions; // lower case, without the point
};

class SourceBase : public DataSource {
  public:
    explicit SourceBase(Options options) : o_(std::move(options)) {}
    SourceKind Kind() const override { return o_.kind; }

    bool ListTables(std::vector<std::string> *names, Diag *diag) override {
        std::vector<std::string> files;
        if (!ListFiles(o_.directory, &files, diag))
            return false;
        names->clear();
        for (std::string &f : files)
            if (o_.extensions.count(ExtensionOf(f)))
                names->push_back(std::move(f));
        std::sort(names->begin(), names->end(), NoCaseLess());
        return true;
    }

  protected:
    // The file of a table: the name as it stands when it has an extension,
    // else with the kind's own. A name that could leave the directory, or
    // holds a control character, names no file.
    bool TableFile(const std::string &table, std::string *path, std::string *file, Diag *diag) const {
        bool bad = table.empty() || table == "." || table == ".." || table.find_first_of("/\\:") != std::string::npos ||
                   std::any_of(table.begin(), table.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; });
        if (bad) {
            *diag = {"37000", "The name " + table + " cannot name a file of the data source's directory."};
            return false;
        }
        *file = ExtensionOf(table).empty()
                    ? table + "." + (o_.kind == SourceKind::kText ? kTextExtension : kDbaseExtension)
                    : table;
        *path = o_.directory + *file;
        return true;
    }

    std::string ToAnsi(std::string_view s) const { return o_.oem ? OemToAnsi(s) : std::string(s); }
    std::string FromAnsi(std::string_view s) const { return o_.oem ? AnsiToOem(s) : std::string(s); }

    // A duplicate column name (without regard to case) fails a create.
    static bool UniqueNames(const Statement &create, Diags *diags) {
        std::set<std::string, NoCaseLess> seen;
        for (const ColumnDefinition &c : create.columns)
            if (!seen.insert(c.name).second) {
                diags->push_back({"S0021", "The column " + c.name + " is named twice."});
                return false;
            }
        return true;
    }

    Options o_;
};

// ---- Text tables ---------------------------------------------------------------

class TextWriter : public TableWriter {
  public:
    TextWriter(std::vector<Column> columns, std::unique_ptr<TempFile> temp, std::string target, bool oem)
        : columns_(std::move(columns)), temp_(std::move(temp)), target_(std::move(target)), oem_(oem) {}
    const std::vector<Column> &Columns() const override { return columns_; }

    Result Append(const Row &row, Diags *diags) override {
        std::string record = EncodeCsvRecord(row);
        Diag diag;
        if (!temp_->Write(oem_ ? AnsiToOem(record) : record, &diag)) {
            diags->push_back(diag);
            return Result::kError;
        }
        return Result::kOk;
    }
    bool Finish(Diag *diag) override { return temp_->Commit(target_, true, diag); }

  private:
    std::vector<Column> columns_;
    std::unique_ptr<TempFile> temp_;
    std::string target_;
    bool oem_;
};

class TextSource : public SourceBase {
  public:
    using SourceBase::SourceBase;

    bool ReadTable(const std::string &table, ResultSet *out, Diag *diag) override {
        std::string path, file, bytes;
        return TableFile(table, &path, &file, diag) && ReadWholeFile(path, table, &bytes, diag) &&
               Parse(bytes, out, diag);
    }

    Result CreateTable(const Statement &create, Diags *diags) override {
        if (!UniqueNames(create, diags) || !CheckTypes(create, diags))
            return Result::kError;
        Diag diag;
        std::string path, file;
        if (!TableFile(create.table, &path, &file, &diag))
            return Fail(diags, diag);
        if (FileExists(path))
            return Fail(diags, {"S0001", "The table " + create.table + " exists already."});
        std::unique_ptr<TempFile> temp = TempFile::Create(o_.directory, &diag);
        if (!temp)
            return Fail(diags, diag);
        if (o_.firstLineNames) {
            Row names;
            for (const ColumnDefinition &c : create.columns)
                names.emplace_back(c.name);
            if (!temp->Write(FromAnsi(EncodeCsvRecord(names)), &diag))
                return Fail(diags, diag);
        }
        // The definition file first: a name it cannot hold fails the create
        // before the table exists.
        const std::string definitions = o_.directory + ODBCTEXT_DEFINITION_FILE;
        if (!WriteDefinition(definitions, ODBCTEXT_DEFINED_TABLES, file, create.table.c_str()) ||
            !WriteDefinition(definitions, create.table, "FILE", file.c_str())) {
            WriteDefinition(definitions, ODBCTEXT_DEFINED_TABLES, file, nullptr);
            return Fail(diags, {"S1000", "The table " + create.table + " cannot be entered in " +
                                             ODBCTEXT_DEFINITION_FILE + "."});
        }
        if (!temp->Commit(path, false, &diag)) {
            WriteDefinition(definitions, ODBCTEXT_DEFINED_TABLES, file, nullptr);
            WriteDefinition(definitions, create.table, nullptr, nullptr);
            return Fail(diags, diag);
        }
        return Result::kOk;
    }

    std::unique_ptr<TableWriter> OpenWriter(const std::string &table, Diag *diag) override {
        ResultSet current;
        std::string path, file, bytes;
        if (!TableFile(table, &path, &file, diag) || !ReadWholeFile(path, table, &bytes, diag) ||
            !Parse(bytes, &current, diag))
            return nullptr;
        std::unique_ptr<TempFile> temp = TempFile::Create(o_.directory, diag);
        if (!temp)
            return nullptr;
        // The rows go after the last line of the file as it is.
        if (!bytes.empty() && bytes.back() != '\n' && bytes.back() != '\r')
            bytes += "\r\n";
        if (!temp->Write(bytes, diag))
            return nullptr;
        return std::make_unique<TextWriter>(std::move(current.columns), std::move(temp), path, o_.oem);
    }

  private:
    static Result Fail(Diags *diags, const Diag &diag) {
        diags->push_back(diag);
        return Result::kError;
    }

    // The columns and rows of a file's bytes: the first record names the
    // columns (when the source says so); a column is as wide as its longest
    // value and there are as many as the longest record has fields.
    bool Parse(const std::string &bytes, ResultSet *out, Diag *diag) const {
        std::vector<Row> records;
        if (!ParseCsv(ToAnsi(bytes), &records, diag))
            return false;
        Row names;
        if (o_.firstLineNames && !records.empty()) {
            names = std::move(records.front());
            records.erase(records.begin());
        }
        size_t width = names.size();
        for (const Row &r : records)
            width = std::max(width, r.size());
        out->columns.assign(width, Column());
        for (size_t i = 0; i < width; ++i) {
            Column &c = out->columns[i];
            c.name = i < names.size() && names[i] && !names[i]->empty() ? *names[i] : "F" + std::to_string(i + 1);
            c.type = kSqlVarchar;
            c.precision = 1;
        }
        for (Row &r : records) {
            r.resize(width);
            for (size_t i = 0; i < width; ++i)
                if (r[i])
                    out->columns[i].precision =
                        std::max<uint32_t>(out->columns[i].precision, static_cast<uint32_t>(r[i]->size()));
        }
        out->rows = std::move(records);
        return true;
    }

    // Every column's type is one of the catalogue's, with no more numbers
    // after it than the type takes; names are no longer than the limit.
    bool CheckTypes(const Statement &create, Diags *diags) const {
        const ResultSet types = TypeCatalogue(SourceKind::kText);
        for (const ColumnDefinition &c : create.columns) {
            if (c.name.size() > kMaxTextColumnName) {
                diags->push_back({"37000", "The column name " + c.name + " is longer than " +
                                               std::to_string(kMaxTextColumnName) + " characters."});
                return false;
            }
            auto row = std::find_if(types.rows.begin(), types.rows.end(),
                                    [&](const Row &r) { return EqualNoCase(*r[0], c.typeName); });
            const size_t takes = row == types.rows.end() || !(*row)[5]
                                     ? 0
                                     : static_cast<size_t>(std::count((*row)[5]->begin(), (*row)[5]->end(), ',') + 1);
            if (row == types.rows.end() || c.parameters.size() > takes) {
                diags->push_back({"37000", "Column " + c.name + ": text tables have no type " + c.typeName +
                                               (row == types.rows.end() ? "" : " with these numbers") + "."});
                return false;
            }
        }
        return true;
    }
};

// ---- dBASE tables --------------------------------------------------------------

class DbaseWriter : public TableWriter {
  public:
    DbaseWriter(DbfTable table, std::unique_ptr<TempFile> temp, std::string target, bool oem)
        : table_(std::move(table)), temp_(std::move(temp)), target_(std::move(target)), oem_(oem),
          columns_(DbfColumns(table_)) {}
    const std::vector<Column> &Columns() const override { return columns_; }

    Result Append(const Row &row, Diags *diags) override {
        if (table_.recordCount == UINT32_MAX) {
            diags->push_back({"S1000", "The dBASE table holds as many records as it can."});
            return Result::kError;
        }
        Row values = row;
        if (oem_)
            for (Value &v : values)
                if (v)
                    v = AnsiToOem(*v);
        std::string record;
        Result result = EncodeDbfRecord(table_, values, &record, diags);
        if (result == Result::kError)
            return result;
        Diag diag;
        if (!temp_->Write(record, &diag)) {
            diags->push_back(diag);
            return Result::kError;
        }
        ++table_.recordCount;
        return result;
    }

    bool Finish(Diag *diag) override {
        // The header keeps every byte it had but the date and the count.
        int year, month, day;
        Today(&year, &month, &day);
        std::string patch = EncodeDbfHeader(table_, year, month, day).substr(1, 7);
        return temp_->Write(std::string(1, static_cast<char>(kDbfEndOfFile)), diag) && temp_->WriteAt(1, patch, diag) &&
               temp_->Commit(target_, true, diag);
    }

  private:
    DbfTable table_;
    std::unique_ptr<TempFile> temp_;
    std::string target_;
    bool oem_;
    std::vector<Column> columns_;
};

class DbaseSource : public SourceBase {
  public:
    using SourceBase::SourceBase;

    bool ReadTable(const std::string &table, ResultSet *out, Diag *diag) override {
        std::string path, file, bytes;
        DbfTable header;
        if (!TableFile(table, &path, &file, diag) || !ReadWholeFile(path, table, &bytes, diag) ||
            !ParseDbfHeader(bytes, &header, diag))
            return false;
        out->columns = DbfColumns(header);
        for (Column &c : out->columns)
            c.name = ToAnsi(c.name);
        ReadDbfRows(bytes, header, &out->rows);
        if (o_.oem)
            for (Row &r : out->rows)
                for (size_t i = 0; i < r.size(); ++i)
                    if (r[i] && header.fields[i].type == 'C')
                        r[i] = OemToAnsi(*r[i]);
        return true;
    }

    Result CreateTable(const Statement &create, Diags *diags) override {
        if (!UniqueNames(create, diags))
            return Result::kError;
        Diag diag;
        std::vector<DbfField> fields;
        for (const ColumnDefinition &c : create.columns) {
            DbfField f;
            if (!DbfFieldFor(c, &f, &diag))
                return Fail(diags, diag);
            f.name = FromAnsi(f.name);
            fields.push_back(std::move(f));
        }
        DbfTable table;
        std::string path, file;
        if (!DbfLayout(std::move(fields), o_.oem ? kDbfCodePage850 : kDbfCodePage1252, &table, &diag) ||
            !TableFile(create.table, &path, &file, &diag))
            return Fail(diags, diag);
        if (FileExists(path))
            return Fail(diags, {"S0001", "The table " + create.table + " exists already."});
        int year, month, day;
        Today(&year, &month, &day);
        std::unique_ptr<TempFile> temp = TempFile::Create(o_.directory, &diag);
        if (!temp || !temp->Write(EncodeDbfHeader(table, year, month, day), &diag) ||
            !temp->Write(std::string(1, static_cast<char>(kDbfEndOfFile)), &diag) || !temp->Commit(path, false, &diag))
            return Fail(diags, diag);
        return Result::kOk;
    }

    std::unique_ptr<TableWriter> OpenWriter(const std::string &table, Diag *diag) override {
        std::string path, file, bytes;
        DbfTable header;
        if (!TableFile(table, &path, &file, diag) || !ReadWholeFile(path, table, &bytes, diag) ||
            !ParseDbfHeader(bytes, &header, diag))
            return nullptr;
        std::unique_ptr<TempFile> temp = TempFile::Create(o_.directory, diag);
        // The header and the records the count covers; an end-of-file byte
        // or anything else after them goes.
        const size_t data = header.headerLength + size_t{header.recordCount} * header.recordLength;
        if (!temp || !temp->Write(std::string_view(bytes).substr(0, data), diag))
            return nullptr;
        return std::make_unique<DbaseWriter>(std::move(header), std::move(temp), path, o_.oem);
    }

  private:
    static Result Fail(Diags *diags, const Diag &diag) {
        diags->push_back(diag);
        return Result::kError;
    }
};

bool Unusable(Diag *diag, const std::string &what) {
    *diag = {"08001", what};
    return false;
}

bool ReadOptions(const Attributes &a, Options *o, Diag *diag) {
    const std::string createType = Attribute(a, "CreateType");
    if (createType.empty())
        o->kind = SourceKind::kText;
    else if (EqualNoCase(createType, "dBASE5") || EqualNoCase(createType, "FoxPro1"))
        o->kind = SourceKind::kDbase;
    else
        return Unusable(diag, "The driver makes no tables of the CreateType " + createType + ".");
    const std::string tableType = Attribute(a, "TableType");
    if (o->kind == SourceKind::kText && !tableType.empty() && !EqualNoCase(tableType, "Comma"))
        return Unusable(diag, "The driver reads no text tables of the TableType " + tableType + ".");
    const std::string charset = Attribute(a, "Charset");
    if (charset.empty() || EqualNoCase(charset, "ANSI"))
        o->oem = false;
    else if (EqualNoCase(charset, "OEM"))
        o->oem = true;
    else
        return Unusable(diag, "The driver knows no Charset " + charset + ".");
    o->firstLineNames = Attribute(a, "FirstLineNames") != "0";
    if (o->kind == SourceKind::kText) {
        o->extensions.insert(kTextExtension);
        std::string extra = Attribute(a, "ExtraExtensions");
        size_t start = 0;
        while (start <= extra.size()) {
            size_t comma = extra.find(',', start);
            std::string e = extra.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
            e.erase(0, e.find_first_not_of(" ."));
            e.erase(e.find_last_not_of(' ') + 1);
            if (!e.empty())
                o->extensions.insert(Lowered(e));
            if (comma == std::string::npos)
                break;
            start = comma + 1;
        }
    } else {
        o->extensions.insert(kDbaseExtension);
    }
    o->directory = Attribute(a, "Database");
    if (o->directory.empty())
        return Unusable(diag, "The data source names no directory (Database).");
    if (!IsDirectory(o->directory))
        return Unusable(diag, "The directory " + o->directory + " does not exist.");
    if (o->directory.back() != '\\' && o->directory.back() != '/')
        o->directory += '\\';
    return true;
}

} // namespace

std::unique_ptr<DataSource> DataSource::Open(const Attributes &attributes, Diag *diag) {
    Options options;
    if (!ReadOptions(attributes, &options, diag))
        return nullptr;
    if (options.kind == SourceKind::kText)
        return std::make_unique<TextSource>(std::move(options));
    return std::make_unique<DbaseSource>(std::move(options));
}

} // namespace odbctext
