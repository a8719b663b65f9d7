// Tokenizer and preprocessor of resource scripts.
#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "tools/rc/rc_internal.h"

namespace rc {
namespace {

constexpr int kMaxIncludeDepth = 32;
constexpr int kMaxExpansionDepth = 64;

bool IsIdentStart(unsigned char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
bool IsIdentChar(unsigned char c) { return IsIdentStart(c) || (c >= '0' && c <= '9'); }
bool IsDigit(unsigned char c) { return c >= '0' && c <= '9'; }
int HexValue(unsigned char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

std::string Printable(unsigned char c) {
    if (c >= 0x20 && c < 0x7F)
        return std::string("'") + static_cast<char>(c) + "'";
    char buf[8];
    std::snprintf(buf, sizeof buf, "0x%02X", c);
    return buf;
}

class Lexer {
  public:
    Lexer(const std::string &text, int file, bool tolerant) : s_(text), file_(file), tolerant_(tolerant) {}

    std::vector<Token> Run() {
        std::vector<Token> out;
        bool line_start = true;
        bool space = false;
        while (i_ < s_.size()) {
            unsigned char c = static_cast<unsigned char>(s_[i_]);
            if (c == '\n') {
                ++line_;
                ++i_;
                line_start = true;
                space = true;
                continue;
            }
            if (c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v') {
                ++i_;
                space = true;
                continue;
            }
            if (c == '/' && Peek(1) == '/') {
                while (i_ < s_.size() && s_[i_] != '\n')
                    ++i_;
                continue;
            }
            if (c == '/' && Peek(1) == '*') {
                Location start = Here();
                i_ += 2;
                while (i_ < s_.size() && !(s_[i_] == '*' && Peek(1) == '/')) {
                    if (s_[i_] == '\n') {
                        ++line_;
                        line_start = true;
                    }
                    ++i_;
                }
                if (i_ >= s_.size())
                    Fail(start, "unterminated comment");
                i_ += 2;
                space = true;
                continue;
            }
            Token t;
            t.loc = Here();
            t.line_start = line_start;
            t.space_before = space;
            line_start = false;
            space = false;
            if (tolerant_ && !IsIdentStart(c)) {
                // C text outside directives: only the directives matter, so
                // anything the script syntax does not know becomes a token
                // that is never looked at.
                Tolerant(&t, c);
            } else if (!tolerant_ && c == 'L' && Peek(1) == '"') {
                Fail(t.loc, "wide strings (L\"...\") are not supported; scripts are code-page-1252 text");
            } else if (IsIdentStart(c)) {
                size_t start = i_;
                while (i_ < s_.size() && IsIdentChar(static_cast<unsigned char>(s_[i_])))
                    ++i_;
                t.kind = Tok::Ident;
                t.text = s_.substr(start, i_ - start);
            } else if (IsDigit(c)) {
                Number(&t);
            } else if (c == '"') {
                String(&t);
            } else {
                Punct(&t, c);
            }
            out.push_back(std::move(t));
        }
        Token end;
        end.kind = Tok::End;
        end.line_start = true;
        end.loc = Here();
        out.push_back(end);
        return out;
    }

  private:
    Location Here() const { return Location{file_, line_}; }

    void Tolerant(Token *t, unsigned char c) {
        size_t start = i_;
        try {
            if (IsDigit(c))
                Number(t);
            else if (c == '"')
                String(t);
            else if (c == '\'') {
                ++i_;
                while (i_ < s_.size() && s_[i_] != '\'' && s_[i_] != '\n')
                    i_ += (s_[i_] == '\\' && i_ + 1 < s_.size() && s_[i_ + 1] != '\n') ? 2 : 1;
                if (i_ < s_.size() && s_[i_] == '\'')
                    ++i_;
                t->kind = Tok::Punct;
                t->text = "'";
            } else
                Punct(t, c);
            return;
        } catch (const CompileError &) {
        }
        // Not script syntax: skip the rest of the word (or of the line, for
        // a broken string) as one ignored token.
        i_ = start + 1;
        if (c == '"') {
            while (i_ < s_.size() && s_[i_] != '\n')
                ++i_;
        } else {
            while (i_ < s_.size() && (IsIdentChar(static_cast<unsigned char>(s_[i_])) || s_[i_] == '.'))
                ++i_;
        }
        t->kind = Tok::Punct;
        t->text = s_.substr(start, i_ - start);
    }
    unsigned char Peek(size_t k) const { return i_ + k < s_.size() ? static_cast<unsigned char>(s_[i_ + k]) : 0; }

    void Number(Token *t) {
        size_t start = i_;
        uint64_t v = 0;
        int base = 10;
        if (s_[i_] == '0' && (Peek(1) == 'x' || Peek(1) == 'X')) {
            base = 16;
            i_ += 2;
            if (HexValue(Peek(0)) < 0)
                Fail(t->loc, "bad number: hexadecimal digits expected after 0x");
        } else if (s_[i_] == '0') {
            base = 8;
        }
        while (i_ < s_.size()) {
            int d = HexValue(static_cast<unsigned char>(s_[i_]));
            if (d < 0 || d >= base) {
                if (base == 8 && d >= 8 && d <= 9)
                    Fail(t->loc, "bad digit in octal number " + s_.substr(start, i_ - start + 1));
                break;
            }
            v = v * base + d;
            if (v > 0xFFFFFFFFull)
                Fail(t->loc, "number does not fit in 32 bits");
            ++i_;
        }
        while (i_ < s_.size()) {
            char c = s_[i_];
            if (c == 'l' || c == 'L')
                t->is_long = true;
            else if (c != 'u' && c != 'U')
                break;
            ++i_;
        }
        if (i_ < s_.size() && IsIdentChar(static_cast<unsigned char>(s_[i_])))
            Fail(t->loc, "bad number '" + s_.substr(start, i_ - start + 1) + "'");
        t->kind = Tok::Number;
        t->value = static_cast<uint32_t>(v);
        t->text = s_.substr(start, i_ - start);
    }

    void String(Token *t) {
        ++i_; // opening quote
        std::string bytes;
        for (;;) {
            if (i_ >= s_.size() || s_[i_] == '\n')
                Fail(t->loc, "unterminated string");
            char c = s_[i_++];
            if (c == '"') {
                if (Peek(0) == '"') { // "" stands for one quote
                    bytes += '"';
                    ++i_;
                    continue;
                }
                break;
            }
            if (c != '\\') {
                bytes += c;
                continue;
            }
            if (i_ >= s_.size())
                Fail(t->loc, "unterminated string");
            char e = s_[i_++];
            switch (e) {
            case 'n':
                bytes += '\n';
                break;
            case 't':
                bytes += '\t';
                break;
            case 'r':
                bytes += '\r';
                break;
            case 'a':
                bytes += '\a';
                break;
            case 'b':
                bytes += '\b';
                break;
            case 'f':
                bytes += '\f';
                break;
            case 'v':
                bytes += '\v';
                break;
            case '\\':
                bytes += '\\';
                break;
            case '"':
                bytes += '"';
                break;
            case '\'':
                bytes += '\'';
                break;
            case '?':
                bytes += '?';
                break;
            case 'x': {
                int v = 0, n = 0;
                while (n < 2 && HexValue(Peek(0)) >= 0) {
                    v = v * 16 + HexValue(Peek(0));
                    ++i_;
                    ++n;
                }
                if (n == 0)
                    Fail(Here(), "\\x without hexadecimal digits in string");
                bytes += static_cast<char>(v);
                break;
            }
            default:
                if (e >= '0' && e <= '7') {
                    int v = e - '0', n = 1;
                    while (n < 3 && Peek(0) >= '0' && Peek(0) <= '7') {
                        v = v * 8 + (Peek(0) - '0');
                        ++i_;
                        ++n;
                    }
                    if (v > 0xFF)
                        Fail(Here(), "octal escape out of range in string");
                    bytes += static_cast<char>(v);
                    break;
                }
                if (e == '\n')
                    Fail(t->loc, "unterminated string");
                Fail(Here(), "unknown escape \\" + std::string(1, e) + " in string");
            }
        }
        t->kind = Tok::String;
        t->text = std::move(bytes);
    }

    void Punct(Token *t, unsigned char c) {
        static const char *const kTwo[] = {"<<", ">>", "&&", "||", "==", "!=", "<=", ">="};
        for (const char *two : kTwo) {
            if (c == static_cast<unsigned char>(two[0]) && Peek(1) == static_cast<unsigned char>(two[1])) {
                t->kind = Tok::Punct;
                t->text = two;
                i_ += 2;
                return;
            }
        }
        static const std::string kOne = "{}(),+-*/%~!&|^<>#=";
        if (c < 0x80 && kOne.find(static_cast<char>(c)) != std::string::npos) {
            t->kind = Tok::Punct;
            t->text = std::string(1, static_cast<char>(c));
            ++i_;
            return;
        }
        Fail(t->loc, "unexpected character " + Printable(c));
    }

    const std::string &s_;
    int file_;
    bool tolerant_;
    size_t i_ = 0;
    int line_ = 1;
};

bool ReadWholeFile(const std::string &path, std::string *out) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::ostringstream ss;
    ss << in.rdbuf();
    *out = ss.str();
    return !in.bad();
}

bool IsPunct(const Token &t, const char *p) { return t.kind == Tok::Punct && t.text == p; }

} // namespace

void Fail(const Location &loc, const std::string &message) { throw CompileError{loc, message}; }

std::vector<Token> Tokenize(const std::string &text, int file, bool c_header) {
    return Lexer(text, file, c_header).Run();
}

// C and C++ sources and headers, whose directives alone count when a script
// includes them (a header of ids shared with the code may hold declarations).
bool IsCSource(const std::string &path) {
    std::string ext = std::filesystem::path(path).extension().string();
    for (char &c : ext)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return ext == ".h" || ext == ".hh" || ext == ".hpp" || ext == ".hxx" || ext == ".c" || ext == ".cpp";
}

void Preprocessor::RunText(const std::string &text, const std::string &name) {
    files_.push_back(name);
    macros_["RC_INVOKED"].body.push_back(Token{Tok::Number, "1", 1, false, false, false, Location{}});
    std::vector<Token> tokens = Tokenize(text, static_cast<int>(files_.size() - 1), false);
    RunTokens(tokens, 0, false);
    if (!conds_.empty())
        Fail(conds_.back().loc, "#if without #endif");
    Token end = tokens.back();
    out_.push_back(end);
}

void Preprocessor::RunTokens(const std::vector<Token> &tokens, int depth, bool directives_only) {
    size_t conds_at_start = conds_.size();
    for (size_t i = 0; i + 1 < tokens.size();) { // the last token is End
        const Token &t = tokens[i];
        if (IsPunct(t, "#") && t.line_start) {
            std::vector<Token> line;
            size_t j = i + 1;
            while (j + 1 < tokens.size() && !tokens[j].line_start)
                line.push_back(tokens[j++]);
            Directive(line, t, depth);
            i = j;
            continue;
        }
        if (Active() && !directives_only) {
            std::set<std::string> active;
            Expand(t, &out_, &active, t.loc, 0);
        }
        ++i;
    }
    if (conds_.size() > conds_at_start)
        Fail(conds_.back().loc, "#if without #endif");
}

void Preprocessor::Expand(const Token &tok, std::vector<Token> *out, std::set<std::string> *active, const Location &use,
                          int depth) {
    auto it = tok.kind == Tok::Ident ? macros_.find(tok.text) : macros_.end();
    if (it == macros_.end() || active->count(tok.text)) {
        Token t = tok;
        t.loc = use;
        out->push_back(std::move(t));
        return;
    }
    if (depth > kMaxExpansionDepth)
        Fail(use, "macro " + tok.text + " expands too deeply");
    active->insert(tok.text);
    for (const Token &b : it->second.body)
        Expand(b, out, active, use, depth + 1);
    active->erase(tok.text);
}

bool Preprocessor::EvalCondition(const std::vector<Token> &line, size_t from, const Location &loc) {
    // "defined NAME" and "defined(NAME)" are settled before macros expand.
    std::vector<Token> expr;
    for (size_t i = from; i < line.size(); ++i) {
        const Token &t = line[i];
        if (t.kind == Tok::Ident && t.text == "defined") {
            bool paren = i + 1 < line.size() && IsPunct(line[i + 1], "(");
            size_t name_at = i + (paren ? 2 : 1);
            if (name_at >= line.size() || line[name_at].kind != Tok::Ident)
                Fail(t.loc, "defined without a macro name");
            if (paren && (name_at + 1 >= line.size() || !IsPunct(line[name_at + 1], ")")))
                Fail(t.loc, "missing ')' after defined(" + line[name_at].text);
            Token v;
            v.kind = Tok::Number;
            v.value = macros_.count(line[name_at].text) ? 1 : 0;
            v.loc = t.loc;
            expr.push_back(v);
            i = name_at + (paren ? 1 : 0);
            continue;
        }
        std::set<std::string> active;
        Expand(t, &expr, &active, t.loc, 0);
    }
    if (expr.empty())
        Fail(loc, "#if without an expression");
    Token end;
    end.kind = Tok::End;
    end.loc = loc;
    expr.push_back(end);
    size_t pos = 0;
    Value v = ParseExpression(expr, &pos, true);
    if (expr[pos].kind != Tok::End)
        Fail(expr[pos].loc, "unexpected '" + expr[pos].text + "' in #if expression");
    return v.value != 0;
}

void Preprocessor::Directive(const std::vector<Token> &line, const Token &hash, int depth) {
    if (line.empty())
        return; // a lone "#" is a null directive
    const Token &d = line[0];
    const std::string name = d.kind == Tok::Ident ? d.text : "";

    // Conditionals are tracked even inside skipped text.
    if (name == "ifdef" || name == "ifndef" || name == "if") {
        bool parent = Active();
        bool value = false;
        if (parent) {
            if (name == "if") {
                value = EvalCondition(line, 1, d.loc);
            } else {
                if (line.size() < 2 || line[1].kind != Tok::Ident)
                    Fail(d.loc, "#" + name + " without a macro name");
                value = macros_.count(line[1].text) != 0;
                if (name == "ifndef")
                    value = !value;
            }
        }
        conds_.push_back(Cond{parent, value, parent && value, false, d.loc});
        return;
    }
    if (name == "elif" || name == "else" || name == "endif") {
        if (conds_.empty())
            Fail(d.loc, "#" + name + " without #if");
        Cond &c = conds_.back();
        if (name == "endif") {
            conds_.pop_back();
            return;
        }
        if (c.seen_else)
            Fail(d.loc, "#" + name + " after #else");
        if (name == "else") {
            c.seen_else = true;
            c.active = c.parent_active && !c.taken;
            c.taken = true;
            return;
        }
        bool value = c.parent_active && !c.taken && EvalCondition(line, 1, d.loc);
        c.active = value;
        c.taken = c.taken || value;
        return;
    }
    if (!Active())
        return;

    if (name == "define") {
        if (line.size() < 2 || line[1].kind != Tok::Ident)
            Fail(d.loc, "#define without a macro name");
        if (line.size() > 2 && IsPunct(line[2], "(") && !line[2].space_before)
            Fail(d.loc, "function-like macro " + line[1].text + " is not supported");
        Macro m;
        m.body.assign(line.begin() + 2, line.end());
        macros_[line[1].text] = std::move(m);
    } else if (name == "undef") {
        if (line.size() < 2 || line[1].kind != Tok::Ident)
            Fail(d.loc, "#undef without a macro name");
        macros_.erase(line[1].text);
    } else if (name == "include") {
        Include(line, hash, depth);
    } else if (name == "pragma") {
        if (line.size() >= 2 && line[1].kind == Tok::Ident && line[1].text == "once")
            once_.insert(files_[hash.loc.file]);
    } else if (name == "error") {
        std::string text;
        for (size_t i = 1; i < line.size(); ++i)
            text += (i > 1 ? " " : "") + line[i].text;
        Fail(d.loc, "#error " + text);
    } else {
        Fail(d.loc, "unknown directive #" + (name.empty() ? d.text : name));
    }
}

void Preprocessor::Include(const std::vector<Token> &line, const Token &hash, int depth) {
    const Token &d = line[0];
    if (line.size() < 2 || line[1].kind != Tok::String)
        Fail(d.loc, "#include needs a file name in quotes: #include \"ids.h\"");
    if (depth + 1 > kMaxIncludeDepth)
        Fail(d.loc, "#include nested too deeply");
    namespace fs = std::filesystem;
    const std::string &want = line[1].text;
    std::vector<fs::path> candidates;
    fs::path from = fs::path(files_[hash.loc.file]).parent_path();
    candidates.push_back(from / want);
    for (const std::string &dir : options_.include_dirs)
        candidates.push_back(fs::path(dir) / want);
    for (const fs::path &p : candidates) {
        std::error_code ec;
        if (!fs::is_regular_file(p, ec))
            continue;
        std::string key = fs::weakly_canonical(p, ec).string();
        if (key.empty())
            key = p.string();
        if (once_.count(key))
            return;
        std::string text;
        if (!ReadWholeFile(p.string(), &text))
            Fail(d.loc, "cannot read included file \"" + p.string() + "\"");
        files_.push_back(key);
        bool c_source = IsCSource(p.string());
        std::vector<Token> tokens = Tokenize(text, static_cast<int>(files_.size() - 1), c_source);
        RunTokens(tokens, depth + 1, c_source);
        return;
    }
    Fail(d.loc, "included file \"" + want + "\" not found");
}

} // namespace rc
