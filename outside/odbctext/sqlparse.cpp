// The statements the driver takes (engine.h, ParseStatement).
#include <cstring>

#include "outside/odbctext/engine.h"

namespace odbctext {
namespace {

// A name longer than this could not be a file name.
constexpr size_t kMaxNameLength = 255;
// Column counts and type parameters beyond these are no table of a file.
constexpr size_t kMaxColumns = 1024;
constexpr uint32_t kMaxTypeParameter = 1u << 24;

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
bool IsWordChar(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

class Parser {
  public:
    explicit Parser(std::string_view text) : text_(text) {}

    void SkipBlanks() {
        while (pos_ < text_.size() && IsBlank(text_[pos_]))
            ++pos_;
    }
    bool AtEnd() {
        SkipBlanks();
        return pos_ == text_.size();
    }

    // A keyword, in any case, followed by something that is not part of a word.
    bool Keyword(const char *word) {
        SkipBlanks();
        size_t n = std::strlen(word);
        if (pos_ + n > text_.size())
            return false;
        for (size_t i = 0; i < n; ++i) {
            char c = text_[pos_ + i];
            if (c >= 'a' && c <= 'z')
                c = static_cast<char>(c - 'a' + 'A');
            if (c != word[i])
                return false;
        }
        if (pos_ + n < text_.size() && IsWordChar(text_[pos_ + n]))
            return false;
        pos_ += n;
        return true;
    }

    bool Punct(char c) {
        SkipBlanks();
        if (pos_ < text_.size() && text_[pos_] == c) {
            ++pos_;
            return true;
        }
        return false;
    }

    // `name`, with `` standing for one backquote.
    bool Name(std::string *out) {
        SkipBlanks();
        if (pos_ >= text_.size() || text_[pos_] != '`')
            return false;
        std::string name;
        for (size_t i = pos_ + 1; i < text_.size(); ++i) {
            if (text_[i] != '`') {
                name += text_[i];
                continue;
            }
            if (i + 1 < text_.size() && text_[i + 1] == '`') {
                name += '`';
                ++i;
                continue;
            }
            if (name.empty() || name.size() > kMaxNameLength || name.find('\0') != std::string::npos)
                return false;
            pos_ = i + 1;
            *out = std::move(name);
            return true;
        }
        return false;
    }

    bool Word(std::string *out) {
        SkipBlanks();
        size_t start = pos_;
        while (pos_ < text_.size() && IsWordChar(text_[pos_]))
            ++pos_;
        if (pos_ == start)
            return false;
        *out = std::string(text_.substr(start, pos_ - start));
        return true;
    }

    bool Number(uint32_t *out) {
        SkipBlanks();
        size_t start = pos_;
        uint64_t value = 0;
        while (pos_ < text_.size() && text_[pos_] >= '0' && text_[pos_] <= '9') {
            value = value * 10 + static_cast<uint64_t>(text_[pos_++] - '0');
            if (value > kMaxTypeParameter)
                return false;
        }
        if (pos_ == start || (pos_ < text_.size() && IsWordChar(text_[pos_])))
            return false;
        *out = static_cast<uint32_t>(value);
        return true;
    }

  private:
    std::string_view text_;
    size_t pos_ = 0;
};

bool ParseColumn(Parser &p, ColumnDefinition *out) {
    if (!p.Name(&out->name) || !p.Word(&out->typeName))
        return false;
    if (!p.Punct('('))
        return true;
    do {
        uint32_t n = 0;
        if (!p.Number(&n))
            return false;
        out->parameters.push_back(n);
    } while (p.Punct(','));
    return out->parameters.size() <= 2 && p.Punct(')');
}

bool Parse(std::string_view text, Statement *out) {
    Parser p(text);
    Statement s;
    if (p.Keyword("SELECT")) {
        s.kind = Statement::Kind::kSelect;
        if (!p.Punct('*') || !p.Keyword("FROM") || !p.Name(&s.table))
            return false;
    } else if (p.Keyword("CREATE")) {
        s.kind = Statement::Kind::kCreate;
        if (!p.Keyword("TABLE") || !p.Name(&s.table) || !p.Punct('('))
            return false;
        do {
            ColumnDefinition column;
            if (s.columns.size() == kMaxColumns || !ParseColumn(p, &column))
                return false;
            s.columns.push_back(std::move(column));
        } while (p.Punct(','));
        if (!p.Punct(')'))
            return false;
    } else if (p.Keyword("INSERT")) {
        s.kind = Statement::Kind::kInsert;
        if (!p.Keyword("INTO") || !p.Name(&s.table) || !p.Keyword("VALUES") || !p.Punct('('))
            return false;
        do {
            if (s.markers == kMaxColumns || !p.Punct('?'))
                return false;
            ++s.markers;
        } while (p.Punct(','));
        if (!p.Punct(')'))
            return false;
    } else {
        return false;
    }
    if (!p.AtEnd())
        return false;
    *out = std::move(s);
    return true;
}

} // namespace

bool ParseStatement(std::string_view text, Statement *out, Diag *diag) {
    if (text.size() > kMaxStatementLength) {
        *diag = {"37000", "The statement is longer than " + std::to_string(kMaxStatementLength) + " bytes."};
        return false;
    }
    if (!Parse(text, out)) {
        *diag = {"37000", "Syntax error: the driver takes \"select * from\", \"create table\" and \"insert into "
                          "... values\" with names in backquotes."};
        return false;
    }
    return true;
}

} // namespace odbctext
