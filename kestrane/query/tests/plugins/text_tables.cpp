#include "text_tables.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <memory>
#include <new>

#include "platform/kernel/file.h"
#include "platform/kernel/kobject.h"

namespace dbtcond {

namespace {

constexpr int32_t kSyntax = -2002;
constexpr uint32_t kLargestFile = 1u << 20;
const std::string kDriverPrefix = "DRV_"; // the driver's own names of fields

std::vector<std::string> SplitTabs(const std::string &line) {
    std::vector<std::string> out(1);
    for (char c : line) {
        if (c == '\t')
            out.emplace_back();
        else if (c != '\r')
            out.back() += c;
    }
    return out;
}

std::string Upper(std::string s) {
    for (char &c : s)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// ---------------------------------------------------------------------------
// Tokens.

enum class Kind { End, Word, Quoted, Text, Number, Punct };

struct Token {
    Kind kind = Kind::End;
    std::string text; // a word upper-cased in upper, as written in text
    std::string upper;
};

bool Tokenize(const std::string &s, std::vector<Token> *out) {
    size_t i = 0;
    while (i < s.size()) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        if (std::isspace(c)) {
            ++i;
            continue;
        }
        Token t;
        if (c == '\'' || c == '"' || c == '`') {
            t.kind = c == '\'' ? Kind::Text : Kind::Quoted;
            ++i;
            for (;;) {
                if (i >= s.size())
                    return false;
                if (s[i] == char(c)) {
                    if (i + 1 < s.size() && s[i + 1] == char(c)) {
                        t.text += char(c);
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                t.text += s[i++];
            }
        } else if (std::isdigit(c)) {
            t.kind = Kind::Number;
            while (i < s.size() && (std::isdigit(static_cast<unsigned char>(s[i])) || s[i] == '.'))
                t.text += s[i++];
        } else if (std::isalpha(c) || c == '_') {
            t.kind = Kind::Word;
            while (i < s.size() &&
                   (std::isalnum(static_cast<unsigned char>(s[i])) || s[i] == '_' || s[i] == '$' || s[i] == '#'))
                t.text += s[i++];
        } else {
            t.kind = Kind::Punct;
            static const char *const kTwo[] = {"<>", "<=", ">=", "!="};
            for (const char *two : kTwo)
                if (s.compare(i, 2, two) == 0)
                    t.text = two;
            if (t.text.empty())
                t.text = std::string(1, char(c));
            i += t.text.size();
        }
        t.upper = Upper(t.text);
        out->push_back(std::move(t));
    }
    out->push_back(Token{});
    return true;
}

// ---------------------------------------------------------------------------
// Values.

bool AsNumber(const std::string &s, double *value) {
    if (s.empty())
        return false;
    char *end = nullptr;
    *value = std::strtod(s.c_str(), &end);
    return end && *end == 0;
}

int Compare(const std::string &a, const std::string &b) {
    double x = 0, y = 0;
    if (AsNumber(a, &x) && AsNumber(b, &y))
        return x < y ? -1 : (x > y ? 1 : 0);
    return a.compare(b) < 0 ? -1 : (a == b ? 0 : 1);
}

bool Like(const char *s, const char *p) {
    for (; *p; ++p, ++s) {
        if (*p == '%') {
            for (const char *t = s;; ++t) {
                if (Like(t, p + 1))
                    return true;
                if (*t == 0)
                    return false;
            }
        }
        if (*s == 0 || (*p != '_' && *p != *s))
            return false;
    }
    return *s == 0;
}

// ---------------------------------------------------------------------------
// The statement.

struct FromTable {
    const TextTable *table = nullptr;
    std::string name, alias; // upper case, the name's parts joined by dots
};

std::string Joined(const std::vector<std::string> &parts, size_t count) {
    std::string out;
    for (size_t i = 0; i < count; ++i)
        out += (i ? "." : "") + Upper(parts[i]);
    return out;
}

struct Column {
    size_t table = 0, field = 0;
};

// An operand: a column or a constant.
struct Operand {
    bool column = false;
    Column at;
    std::string value;
};

struct Condition;
using ConditionPtr = std::unique_ptr<Condition>;

struct Condition {
    enum Op { And, Or, Not, Compare, Like, Between, IsNull, In } op = And;
    std::string compare; // the comparison's operator
    bool negated = false;
    ConditionPtr left, right;
    std::vector<Operand> operands;
};

class Parser {
  public:
    Parser(std::vector<Token> tokens, const TableLookup &lookup) : t_(std::move(tokens)), lookup_(lookup) {}

    bool Statement(SelectResult *result);

  private:
    const Token &Peek(size_t ahead = 0) const { return t_[std::min(at_ + ahead, t_.size() - 1)]; }
    bool IsWord(const char *w, size_t ahead = 0) const {
        return Peek(ahead).kind == Kind::Word && Peek(ahead).upper == w;
    }
    bool IsPunct(const char *p) const { return Peek().kind == Kind::Punct && Peek().text == p; }
    bool Take(const char *w) {
        if (IsWord(w) || IsPunct(w)) {
            ++at_;
            return true;
        }
        return false;
    }
    bool IsClauseWord() const {
        for (const char *w : {"WHERE", "ORDER", "GROUP", "HAVING", "UNION", "FROM", "ASC", "DESC", "AND", "OR"})
            if (IsWord(w))
                return true;
        return false;
    }
    // A dotted name: words or quoted parts separated by dots.
    bool Name(std::vector<std::string> *parts) {
        for (;;) {
            const Token &k = Peek();
            if (k.kind != Kind::Word && k.kind != Kind::Quoted)
                return false;
            parts->push_back(k.text);
            ++at_;
            if (!IsPunct("."))
                return true;
            ++at_;
        }
    }
    bool FromEntry();
    bool ResolveColumn(const std::vector<std::string> &parts, Column *column) const;
    bool ParseOperand(Operand *operand);
    ConditionPtr Or();
    ConditionPtr And();
    ConditionPtr Not();
    ConditionPtr Primary();

    std::vector<Token> t_;
    size_t at_ = 0;
    const TableLookup &lookup_;

  public:
    std::vector<FromTable> from;
};

bool Parser::FromEntry() {
    std::vector<std::string> parts;
    if (!Name(&parts))
        return false;
    FromTable entry;
    entry.table = lookup_(parts);
    if (!entry.table)
        return false;
    entry.name = Joined(parts, parts.size());
    if (!IsClauseWord() && (Peek().kind == Kind::Word || Peek().kind == Kind::Quoted)) {
        entry.alias = Upper(Peek().text);
        ++at_;
    }
    from.push_back(std::move(entry));
    return true;
}

bool Parser::ResolveColumn(const std::vector<std::string> &parts, Column *column) const {
    const std::string field = Upper(parts.back());
    // The qualifier: the whole name of a FROM entry, its alias, or its last parts.
    const std::string qualifier = Joined(parts, parts.size() - 1);
    const auto names = [&qualifier](const FromTable &f) {
        return qualifier.empty() || qualifier == f.name || qualifier == f.alias ||
               (f.name.size() > qualifier.size() && f.name.ends_with("." + qualifier));
    };
    bool found = false;
    for (size_t t = 0; t < from.size(); ++t) {
        if (!names(from[t]))
            continue;
        const auto &fields = from[t].table->fields;
        for (size_t f = 0; f < fields.size(); ++f) {
            const std::string name = Upper(fields[f]);
            if (name != field && kDriverPrefix + name != field)
                continue;
            if (found)
                return false; // ambiguous
            *column = Column{t, f};
            found = true;
        }
    }
    return found;
}

bool Parser::ParseOperand(Operand *operand) {
    const Token &k = Peek();
    if (k.kind == Kind::Text) {
        operand->value = k.text;
        ++at_;
        return true;
    }
    const bool minus = k.kind == Kind::Punct && k.text == "-" && Peek(1).kind == Kind::Number;
    if (k.kind == Kind::Number || minus) {
        if (minus)
            ++at_;
        operand->value = (minus ? "-" : "") + Peek().text;
        ++at_;
        return true;
    }
    std::vector<std::string> parts;
    if (k.kind == Kind::Word && Peek(1).kind == Kind::Punct && Peek(1).text == "(")
        return false; // a function
    if (!Name(&parts))
        return false;
    operand->column = true;
    return ResolveColumn(parts, &operand->at);
}

ConditionPtr Parser::Or() {
    ConditionPtr left = And();
    while (left && Take("OR")) {
        auto c = std::make_unique<Condition>();
        c->op = Condition::Or;
        c->left = std::move(left);
        c->right = And();
        if (!c->right)
            return nullptr;
        left = std::move(c);
    }
    return left;
}

ConditionPtr Parser::And() {
    ConditionPtr left = Not();
    while (left && Take("AND")) {
        auto c = std::make_unique<Condition>();
        c->op = Condition::And;
        c->left = std::move(left);
        c->right = Not();
        if (!c->right)
            return nullptr;
        left = std::move(c);
    }
    return left;
}

ConditionPtr Parser::Not() {
    if (!Take("NOT"))
        return Primary();
    auto c = std::make_unique<Condition>();
    c->op = Condition::Not;
    c->left = Not();
    return c->left ? std::move(c) : nullptr;
}

ConditionPtr Parser::Primary() {
    if (Take("(")) {
        ConditionPtr inner = Or();
        return inner && Take(")") ? std::move(inner) : nullptr;
    }
    auto c = std::make_unique<Condition>();
    Operand first;
    if (!ParseOperand(&first))
        return nullptr;
    c->operands.push_back(first);
    if (Take("IS")) {
        c->op = Condition::IsNull;
        c->negated = Take("NOT");
        return Take("NULL") ? std::move(c) : nullptr;
    }
    c->negated = Take("NOT");
    const auto more = [this, &c](size_t n) {
        for (size_t i = 0; i < n; ++i) {
            Operand o;
            if ((i > 0 && !Take("AND")) || !ParseOperand(&o))
                return false;
            c->operands.push_back(o);
        }
        return true;
    };
    if (Take("LIKE")) {
        c->op = Condition::Like;
        return more(1) ? std::move(c) : nullptr;
    }
    if (Take("BETWEEN")) {
        c->op = Condition::Between;
        return more(2) ? std::move(c) : nullptr;
    }
    if (Take("IN")) {
        c->op = Condition::In;
        if (!Take("("))
            return nullptr;
        do {
            Operand o;
            if (!ParseOperand(&o))
                return nullptr;
            c->operands.push_back(o);
        } while (Take(","));
        return Take(")") ? std::move(c) : nullptr;
    }
    if (c->negated || Peek().kind != Kind::Punct)
        return nullptr;
    for (const char *op : {"=", "<>", "!=", "<", "<=", ">", ">="})
        if (Peek().text == op) {
            c->op = Condition::Compare;
            c->compare = op;
            ++at_;
            return more(1) ? std::move(c) : nullptr;
        }
    return nullptr;
}

using Combination = std::vector<const std::vector<std::string> *>;

std::string ValueOf(const Operand &o, const Combination &rows) {
    if (!o.column)
        return o.value;
    const auto &row = *rows[o.at.table];
    return o.at.field < row.size() ? row[o.at.field] : std::string();
}

bool Holds(const Condition &c, const Combination &rows) {
    bool r = false;
    switch (c.op) {
    case Condition::And:
        return Holds(*c.left, rows) && Holds(*c.right, rows);
    case Condition::Or:
        return Holds(*c.left, rows) || Holds(*c.right, rows);
    case Condition::Not:
        return !Holds(*c.left, rows);
    case Condition::Compare: {
        const int k = Compare(ValueOf(c.operands[0], rows), ValueOf(c.operands[1], rows));
        const std::string &op = c.compare;
        return op == "="    ? k == 0
               : op == "<"  ? k < 0
               : op == "<=" ? k <= 0
               : op == ">"  ? k > 0
               : op == ">=" ? k >= 0
                            : k != 0;
    }
    case Condition::Like:
        r = Like(ValueOf(c.operands[0], rows).c_str(), ValueOf(c.operands[1], rows).c_str());
        break;
    case Condition::Between: {
        const std::string v = ValueOf(c.operands[0], rows);
        r = Compare(v, ValueOf(c.operands[1], rows)) >= 0 && Compare(v, ValueOf(c.operands[2], rows)) <= 0;
        break;
    }
    case Condition::IsNull:
        r = ValueOf(c.operands[0], rows).empty();
        break;
    case Condition::In: {
        const std::string v = ValueOf(c.operands[0], rows);
        for (size_t i = 1; i < c.operands.size() && !r; ++i)
            r = Compare(v, ValueOf(c.operands[i], rows)) == 0;
        break;
    }
    }
    return r != c.negated;
}

struct SortKey {
    Column at;
    bool descending = false;
};

bool Parser::Statement(SelectResult *result) {
    if (!Take("SELECT"))
        return false;
    // The select list is read after FROM: its columns need the tables.
    const size_t listStart = at_;
    while (Peek().kind != Kind::End && !IsWord("FROM"))
        ++at_;
    if (!Take("FROM"))
        return false;
    do {
        if (!FromEntry())
            return false;
    } while (Take(","));
    ConditionPtr where;
    if (Take("WHERE") && !(where = Or()))
        return false;
    std::vector<SortKey> keys;
    const bool ordered = Take("ORDER");
    if (ordered && !Take("BY"))
        return false;
    const size_t keysAt = at_;
    if (ordered) {
        // Parsed again after the select list, for column numbers.
        while (Peek().kind != Kind::End)
            ++at_;
    }
    if (Peek().kind != Kind::End)
        return false;

    std::vector<Column> columns;
    at_ = listStart;
    if (Take("*")) {
        for (size_t t = 0; t < from.size(); ++t)
            for (size_t f = 0; f < from[t].table->fields.size(); ++f)
                columns.push_back(Column{t, f});
    } else {
        do {
            std::vector<std::string> parts;
            Column column;
            if (!Name(&parts) || !ResolveColumn(parts, &column))
                return false;
            columns.push_back(column);
        } while (Take(","));
    }
    if (!IsWord("FROM"))
        return false;
    if (ordered) {
        at_ = keysAt;
        do {
            SortKey key;
            if (Peek().kind == Kind::Number) {
                const size_t n = size_t(std::atoi(Peek().text.c_str()));
                if (n < 1 || n > columns.size())
                    return false;
                key.at = columns[n - 1];
                ++at_;
            } else {
                std::vector<std::string> parts;
                if (!Name(&parts) || !ResolveColumn(parts, &key.at))
                    return false;
            }
            if (!Take("ASC"))
                key.descending = Take("DESC");
            keys.push_back(key);
        } while (Take(","));
        if (Peek().kind != Kind::End)
            return false;
    }

    // Every combination of the tables' records, the first table slowest.
    std::vector<Combination> kept;
    Combination rows(from.size());
    std::vector<size_t> index(from.size(), 0);
    bool any = std::all_of(from.begin(), from.end(), [](const FromTable &f) { return !f.table->rows.empty(); });
    while (any) {
        for (size_t t = 0; t < from.size(); ++t)
            rows[t] = &from[t].table->rows[index[t]];
        if (!where || Holds(*where, rows))
            kept.push_back(rows);
        size_t t = from.size();
        while (t > 0) {
            --t;
            if (++index[t] < from[t].table->rows.size())
                break;
            index[t] = 0;
            if (t == 0)
                any = false;
        }
    }
    std::stable_sort(kept.begin(), kept.end(), [&keys](const Combination &a, const Combination &b) {
        for (const SortKey &k : keys) {
            Operand o;
            o.column = true;
            o.at = k.at;
            const int c = Compare(ValueOf(o, a), ValueOf(o, b));
            if (c != 0)
                return k.descending ? c > 0 : c < 0;
        }
        return false;
    });
    for (const Column &c : columns) {
        result->names.push_back(from[c.table].table->fields[c.field]);
        result->widths.push_back(1);
    }
    for (const Combination &combination : kept) {
        std::vector<std::string> row;
        for (size_t i = 0; i < columns.size(); ++i) {
            Operand o;
            o.column = true;
            o.at = columns[i];
            row.push_back(ValueOf(o, combination));
            result->widths[i] = std::max(result->widths[i], int32_t(row.back().size()));
        }
        result->rows.push_back(std::move(row));
    }
    return true;
}

} // namespace

bool ReadWholeFile(const char *path, std::string *text) {
    HANDLE file =
        CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, HANDLE());
    if (file == INVALID_HANDLE_VALUE)
        return false;
    DWORD high = 0;
    const DWORD size = GetFileSize(file, &high);
    bool ok = high == 0 && size <= kLargestFile;
    if (ok) {
        text->assign(size, '\0');
        DWORD got = 0;
        ok = size == 0 || (ReadFile(file, text->data(), size, &got, nullptr) && got == size);
    }
    CloseHandle(file);
    return ok;
}

bool ReadTextTable(const char *path, TextTable *table) {
    std::string text;
    if (!ReadWholeFile(path, &text))
        return false;
    *table = TextTable{};
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        const std::string line = text.substr(start, end - start);
        start = end + 1;
        if (line.empty() || line == "\r")
            continue;
        if (table->fields.empty())
            table->fields = SplitTabs(line);
        else
            table->rows.push_back(SplitTabs(line));
    }
    return !table->fields.empty();
}

int32_t RunSelect(const std::string &text, const TableLookup &lookup, SelectResult *result) {
    *result = SelectResult{};
    std::vector<Token> tokens;
    if (!Tokenize(text, &tokens))
        return kSyntax;
    Parser parser(std::move(tokens), lookup);
    try {
        if (!parser.Statement(result)) {
            *result = SelectResult{};
            return kSyntax;
        }
    } catch (const std::bad_alloc &) {
        *result = SelectResult{};
        return -1000;
    }
    return 0;
}

} // namespace dbtcond
