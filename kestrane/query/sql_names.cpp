// SQL names, message inserts and the growing text.
#include "kestrane/query/sql_names.h"

#include <cstdlib>
#include <cstring>

#include "kestrane/dbcore/join_servers.h"
#include "kestrane/shell/textutil.h"
#include "platform/base/lstr.h"
#include "zvsqry01/connect.h"
#include "zvsqry01/join.h"
#include "zvsqry01/sqlparse.h"
#include "zvsqry01/xapi.h"

namespace {

constexpr int32_t kDriverPropQualified = 1; // names local tables by path; query extensions
constexpr int32_t kDriverPropQuote = 7;     // the quote text of names
constexpr int32_t kTablePropDottedPath = 23;
constexpr int32_t kDriverTypeKeepsPath = 299;
constexpr uint32_t kTextStartRoom = 128;
constexpr int kPropertyTextRoom = 256;

bool PlainPart(const std::string &part) {
    if (SqlIsKeyword(part.c_str()))
        return false;
    if (!IsCharAlphaA(CHAR(part[0])))
        return false;
    for (size_t i = 1; i < part.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(part[i]);
        if (c >= 128)
            return false;
        if (!IsCharAlphaNumericA(CHAR(c)) && c != '_' && c != '#' && c != '$')
            return false;
    }
    return true;
}

bool NeedsQuotes(const std::string &part) { return ContainsClass40Char(part.c_str()) || !IsPlainSqlName(part.c_str()); }

// Index of the last dot that lies outside q quotes; npos when none.
size_t LastDotOutsideQuotes(const std::string &name, const std::string &q) {
    size_t last = std::string::npos;
    bool inside = false;
    for (size_t i = 0; i < name.size();) {
        if (!q.empty() && name.compare(i, q.size(), q) == 0) {
            inside = !inside;
            i += q.size();
            continue;
        }
        if (!inside && name[i] == '.')
            last = i;
        ++i;
    }
    return last;
}

// The parts of name between dots outside double quotes.
std::vector<std::string> SplitOutsideQuotes(const std::string &name) {
    std::vector<std::string> parts(1);
    bool inside = false;
    for (char c : name) {
        if (c == '"')
            inside = !inside;
        if (c == '.' && !inside) {
            parts.emplace_back();
            continue;
        }
        parts.back() += c;
    }
    return parts;
}

std::string QuotePartWith(const std::string &part, const std::string &q) {
    if (q.empty() || part == q || IsWholeQuotedName(part, q) || !NeedsQuotes(part))
        return part;
    return EncloseSqlName(part, q);
}

} // namespace

int IsPlainSqlName(const char *name) {
    if (!name)
        return 1;
    const char *p = name;
    while (*p) {
        const char *dot = std::strchr(p, '.');
        const std::string part = dot ? std::string(p, size_t(dot - p)) : std::string(p);
        if (part.empty())
            return 1;
        if (!PlainPart(part))
            return 0;
        if (!dot)
            break;
        p = dot + 1;
    }
    return 1;
}

std::string EncloseSqlName(const std::string &name, const std::string &q) {
    if (q.empty())
        return name;
    std::string out = q;
    for (size_t i = 0; i < name.size();) {
        if (name.compare(i, q.size(), q) == 0) {
            out += q;
            out += q;
            i += q.size();
        } else {
            out += name[i++];
        }
    }
    return out + q;
}

bool IsWholeQuotedName(const std::string &name, const std::string &q) {
    if (q.empty() || name.size() < 2 * q.size() || name.compare(0, q.size(), q) != 0 ||
        name.compare(name.size() - q.size(), q.size(), q) != 0)
        return false;
    const std::string inner = name.substr(q.size(), name.size() - 2 * q.size());
    for (size_t i = 0; i < inner.size();) {
        if (inner.compare(i, q.size(), q) == 0) {
            if (inner.compare(i + q.size(), q.size(), q) != 0)
                return false; // a lone quote would end the name early
            i += 2 * q.size();
        } else {
            ++i;
        }
    }
    return true;
}

std::string QuoteNamePartsStandard(const std::string &name) {
    std::string out;
    bool first = true;
    for (const std::string &part : SplitOutsideQuotes(name)) {
        if (!first)
            out += '.';
        first = false;
        out += (IsWholeQuotedName(part, "\"") || !NeedsQuotes(part)) ? part : EncloseSqlName(part, "\"");
    }
    return out;
}

std::string QuoteNamePartsWith(const std::string &name, const std::string &q) {
    const size_t dot = LastDotOutsideQuotes(name, q);
    if (dot == std::string::npos)
        return QuotePartWith(name, q);
    return QuotePartWith(name.substr(0, dot), q) + "." + QuotePartWith(name.substr(dot + 1), q);
}

std::string SqlNameOf(const SqlTableNaming &d, const char *field) {
    const std::string &q = d.quote;
    bool local = true;
    std::string t;
    if (d.server) {
        t = d.shortName;
        local = false;
    } else if (d.hasProperty1) {
        t = d.serverPath;
    } else {
        t = d.tableName;
    }
    const auto standardNeeded = [](const std::string &n) {
        return ContainsClass40Char(n.c_str()) || !IsPlainSqlName(n.c_str());
    };
    // A table's own name (neither a server name nor a dotted path) is one
    // identifier: a dot in it is part of the name, which needs quotes.
    const bool plain = IsPlainSqlName(t.c_str()) && (d.server || d.hasProperty1 || t.find('.') == std::string::npos);
    if (!field) {
        if (d.oracleOrDb2 && standardNeeded(t))
            return QuoteNamePartsStandard(t);
        if (d.access)
            return QuoteNamePartsWith(t, q);
        if (plain || q.empty() || IsWholeQuotedName(t, q))
            return t;
        return EncloseSqlName(t, q);
    }
    std::string r;
    if (d.access) {
        if (local) {
            const size_t dot = LastDotOutsideQuotes(t, q);
            r = dot == std::string::npos ? t : t.substr(dot + 1);
        } else {
            r = t;
        }
    } else if (d.hasProperty1 || plain || t.empty() || q.empty() || IsWholeQuotedName(t, q)) {
        r = t;
    } else {
        r = EncloseSqlName(t, q);
    }
    std::string n = r;
    if (!r.empty())
        n += '.';
    const std::string f = field;
    n += (!IsPlainSqlName(field) && !q.empty()) ? EncloseSqlName(f, q) : f;
    if (d.oracleOrDb2 && standardNeeded(n))
        return QuoteNamePartsStandard(n);
    if (!q.empty())
        return QuoteNamePartsWith(n, q);
    return n;
}

bool DriverHasProperty1(const ATableDescriptor *table) {
    if (!table || table->driverIndex < 0)
        return false;
    int32_t value = 0;
    return XGetPKProperty(table->driverIndex, 0, kDriverPropQualified, &value) == 0 && value != 0;
}

std::string ServerTablePath(const ATableDescriptor *table, const std::string &path) {
    std::string out = path;
    if (!table)
        return out;
    if (!IsAccessTable(table)) {
        int32_t buffer[kPropertyTextRoom / 4] = {};
        if (table->handle && XGetTableProperty(table->handle, kTablePropDottedPath, buffer) == 0) {
            char text[kPropertyTextRoom];
            std::memcpy(text, buffer, sizeof text);
            text[sizeof text - 1] = 0;
            return text;
        }
        for (char &c : out)
            if (c == '\\' || c == '/')
                c = '.';
        return out;
    }
    if (table->driverKind == kDriverTypeKeepsPath)
        return out;
    const size_t sep = out.find_last_of("\\/");
    if (sep != std::string::npos)
        out[sep] = '.';
    return out;
}

std::string DriverQuoteText(const ATableDescriptor *table) {
    if (!table)
        return "\"";
    // int32_t-aligned room for the driver's text; the last byte stays NUL.
    int32_t buffer[kPropertyTextRoom / 4] = {};
    std::memcpy(buffer, "\"", 2);
    const auto *connection = static_cast<const ConnectionRecord *>(table->connection);
    XGetPKProperty(table->driverIndex, reinterpret_cast<DrvArg>(connection ? connection->login : nullptr),
                   kDriverPropQuote, buffer);
    char quote[kPropertyTextRoom];
    std::memcpy(quote, buffer, sizeof quote);
    quote[sizeof quote - 1] = 0;
    return quote;
}

SqlTableNaming NamingOf(const ATableDescriptor *table) {
    SqlTableNaming d;
    if (!table)
        return d;
    d.quote = DriverQuoteText(table);
    d.server = (table->tableKind & 0xFF00) != 0;
    if (d.server) {
        char name[MAX_PATH + 1] = {};
        ShortTableName(table->name, name, sizeof name);
        d.shortName = name;
    }
    d.hasProperty1 = DriverHasProperty1(table);
    if (d.hasProperty1 && !d.server)
        d.serverPath = ServerTablePath(table, table->path);
    d.tableName = table->name;
    d.oracleOrDb2 = IsOracleOrDb2Server(table);
    d.access = IsAccessTable(table);
    return d;
}

std::string SqlName(const ATableDescriptor *table, const char *field) { return SqlNameOf(NamingOf(table), field); }

std::string FormatInserts(const std::string &format, const std::vector<std::string> &arguments) {
    std::string out;
    for (size_t i = 0; i < format.size(); ++i) {
        const char c = format[i];
        if (c != '%' || i + 1 >= format.size()) {
            out += c;
            continue;
        }
        const char next = format[++i];
        if (next >= '1' && next <= '9') {
            size_t n = size_t(next - '0');
            if (i + 1 < format.size() && format[i + 1] >= '0' && format[i + 1] <= '9')
                n = n * 10 + size_t(format[++i] - '0');
            if (n <= arguments.size())
                out += arguments[n - 1];
        } else if (next == '0') {
            break;
        } else if (next == 'n') {
            out += "\r\n";
        } else {
            out += next; // "%%" and any other escaped character
        }
    }
    return out;
}

ATextBuilder::ATextBuilder() {
    text_ = static_cast<char *>(std::calloc(kTextStartRoom, 1));
    if (text_)
        capacity_ = kTextStartRoom;
    else
        failed_ = true;
}

ATextBuilder::~ATextBuilder() { std::free(text_); }

void ATextBuilder::Append(const char *text) {
    if (!text || failed_)
        return;
    const uint32_t n = uint32_t(std::strlen(text));
    uint32_t room = capacity_;
    while (room - length_ < n + 1)
        room *= 2;
    if (room != capacity_) {
        char *grown = failNext_ ? nullptr : static_cast<char *>(std::realloc(text_, room));
        failNext_ = false;
        if (!grown) {
            failed_ = true; // the old text stays as it was
            return;
        }
        std::memset(grown + capacity_, 0, room - capacity_);
        text_ = grown;
        capacity_ = room;
    }
    std::memcpy(text_ + length_, text, n + 1);
    length_ += n;
}

void ATextBuilder::Append(char c) {
    const char text[2] = {c, 0};
    Append(text);
}
