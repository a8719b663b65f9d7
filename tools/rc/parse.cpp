// Expressions and statements of resource scripts.
#include <map>

#include "platform/res/resformat.h"
#include "tools/rc/rc_internal.h"

namespace rc {
namespace {

namespace fmt = kst::resfmt;

bool IsPunct(const Token &t, const char *p) { return t.kind == Tok::Punct && t.text == p; }
bool IsWord(const Token &t, const char *w) { return t.kind == Tok::Ident && t.text == w; }

std::string Describe(const Token &t) {
    switch (t.kind) {
    case Tok::End: return "end of file";
    case Tok::String: return "a string";
    case Tok::Number: return "'" + t.text + "'";
    default: return "'" + t.text + "'";
    }
}

// Binary operators by precedence, loosest first (C's order).
struct BinaryLevel {
    const char *ops[4];
};
constexpr BinaryLevel kLevels[] = {
    {{"||"}}, {{"&&"}}, {{"|"}}, {{"^"}}, {{"&"}}, {{"==", "!="}}, {{"<", ">", "<=", ">="}},
    {{"<<", ">>"}}, {{"+", "-"}}, {{"*", "/", "%"}},
};
constexpr int kLevelCount = sizeof kLevels / sizeof kLevels[0];

class ExprParser {
  public:
    ExprParser(const std::vector<Token> &t, size_t *pos, bool pp) : t_(t), pos_(*pos), pp_(pp) {}

    Value Parse() { return Binary(0); }

  private:
    const Token &Cur() const { return t_[pos_]; }

    const char *MatchOp(int level) const {
        if (Cur().kind != Tok::Punct)
            return nullptr;
        for (const char *op : kLevels[level].ops)
            if (op && Cur().text == op)
                return op;
        return nullptr;
    }

    Value Binary(int level) {
        if (level == kLevelCount)
            return Unary();
        Value left = Binary(level + 1);
        while (const char *op = MatchOp(level)) {
            Location at = Cur().loc;
            ++pos_;
            Value right = Binary(level + 1);
            left.value = Apply(op, left.value, right.value, at);
            left.is_long = left.is_long || right.is_long;
        }
        return left;
    }

    static int64_t Apply(const std::string &op, int64_t a, int64_t b, const Location &at) {
        // 32-bit arithmetic, as the values end up in 32 bits or less.
        int32_t x = static_cast<int32_t>(a), y = static_cast<int32_t>(b);
        uint32_t ux = static_cast<uint32_t>(a), uy = static_cast<uint32_t>(b);
        if (op == "||") return (x || y) ? 1 : 0;
        if (op == "&&") return (x && y) ? 1 : 0;
        if (op == "|") return static_cast<int32_t>(ux | uy);
        if (op == "^") return static_cast<int32_t>(ux ^ uy);
        if (op == "&") return static_cast<int32_t>(ux & uy);
        if (op == "==") return x == y;
        if (op == "!=") return x != y;
        if (op == "<") return x < y;
        if (op == ">") return x > y;
        if (op == "<=") return x <= y;
        if (op == ">=") return x >= y;
        if (op == "<<") return static_cast<int32_t>(uy >= 32 ? 0 : ux << uy);
        if (op == ">>") return static_cast<int32_t>(uy >= 32 ? 0 : ux >> uy);
        if (op == "+") return static_cast<int32_t>(ux + uy);
        if (op == "-") return static_cast<int32_t>(ux - uy);
        if (op == "*") return static_cast<int32_t>(ux * uy);
        if (y == 0)
            Fail(at, "division by zero");
        if (x == INT32_MIN && y == -1)
            return op == "/" ? INT32_MIN : 0;
        return op == "/" ? x / y : x % y;
    }

    Value Unary() {
        const Token &t = Cur();
        if (IsPunct(t, "-") || IsPunct(t, "+") || IsPunct(t, "~") || IsPunct(t, "!")) {
            std::string op = t.text;
            ++pos_;
            Value v = Unary();
            uint32_t u = static_cast<uint32_t>(v.value);
            if (op == "-")
                v.value = static_cast<int32_t>(0u - u);
            else if (op == "~")
                v.value = static_cast<int32_t>(~u);
            else if (op == "!")
                v.value = u == 0;
            return v;
        }
        if (IsPunct(t, "(")) {
            ++pos_;
            Value v = Binary(0);
            if (!IsPunct(Cur(), ")"))
                Fail(Cur().loc, "expected ')' but found " + Describe(Cur()));
            ++pos_;
            return v;
        }
        if (t.kind == Tok::Number) {
            ++pos_;
            return Value{static_cast<int32_t>(t.value), t.is_long};
        }
        if (t.kind == Tok::Ident && pp_) {
            ++pos_;
            return Value{0, false};
        }
        if (t.kind == Tok::Ident)
            Fail(t.loc, "'" + t.text + "' is not a defined number");
        Fail(t.loc, "expected a number but found " + Describe(t));
    }

    const std::vector<Token> &t_;
    size_t &pos_;
    bool pp_;
};

// Keywords that start a standard resource kind not compiled yet.
const char *const kLaterKinds[] = {"DIALOG", "DIALOGEX", "MENUEX", "BITMAP",
                                   "ICON", "CURSOR", "FONT", "VERSIONINFO", "MESSAGETABLE"};
const char *const kMemoryFlags[] = {"PRELOAD", "LOADONCALL", "FIXED", "MOVEABLE", "DISCARDABLE",
                                    "PURE", "IMPURE", "SHARED", "NONSHARED"};

bool IsKeyword(const std::string &w) {
    if (w == "RCDATA" || w == "STRINGTABLE" || w == "ACCELERATORS" || w == "MENU" || w == "LANGUAGE" || w == "BEGIN" || w == "END" || w == "BYTE" ||
        w == "WORD" || w == "DWORD")
        return true;
    for (const char *k : kLaterKinds)
        if (w == k)
            return true;
    for (const char *k : kMemoryFlags)
        if (w == k)
            return true;
    return false;
}

std::string Upper(std::string s) {
    for (char &c : s)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return s;
}

class ScriptParser {
  public:
    explicit ScriptParser(const std::vector<Token> &t) : t_(t) {}

    std::vector<Resource> Run() {
        while (Cur().kind != Tok::End)
            Statement();
        FlushStrings();
        return std::move(out_);
    }

  private:
    struct StringDef {
        std::string text;
        Location loc;
    };
    // String ids of one language, in id order.
    using StringMap = std::map<uint16_t, StringDef>;

    const Token &Cur() const { return t_[pos_]; }
    const Token &Next() { return t_[pos_++]; }

    void Expect(const char *punct) {
        if (!IsPunct(Cur(), punct))
            Fail(Cur().loc, std::string("expected '") + punct + "' but found " + Describe(Cur()));
        ++pos_;
    }

    Value Expr() {
        if (Cur().kind == Tok::Ident && !IsKeyword(Cur().text))
            Fail(Cur().loc, "'" + Cur().text + "' is not a defined number");
        if (!StartsExpression(Cur()))
            Fail(Cur().loc, "expected a number but found " + Describe(Cur()));
        return ParseExpression(t_, &pos_, false);
    }

    int64_t Ranged(const Value &v, int64_t lo, int64_t hi, const Location &at, const std::string &what) {
        if (v.value < lo || v.value > hi)
            Fail(at, what + " " + std::to_string(v.value) + " is out of range (" + std::to_string(lo) + " to " +
                         std::to_string(hi) + ")");
        return v.value;
    }

    uint16_t Language() {
        Location at = Cur().loc;
        int64_t primary = Ranged(Expr(), 0, 0x3FF, at, "primary language");
        Expect(",");
        at = Cur().loc;
        int64_t sub = Ranged(Expr(), 0, 0x3F, at, "sub-language");
        return static_cast<uint16_t>((sub << 10) | primary);
    }

    // Options between a resource's type and its data: the language, and
    // memory flags that mean nothing here.
    uint16_t Options() {
        uint16_t lang = language_;
        for (;;) {
            const Token &t = Cur();
            if (IsWord(t, "LANGUAGE")) {
                ++pos_;
                lang = Language();
                continue;
            }
            bool flag = false;
            for (const char *k : kMemoryFlags)
                flag = flag || IsWord(t, k);
            if (!flag)
                return lang;
            ++pos_;
        }
    }

    bool AtOpen() const { return IsPunct(Cur(), "{") || IsWord(Cur(), "BEGIN"); }
    bool AtClose() const { return IsPunct(Cur(), "}") || IsWord(Cur(), "END"); }
    void Open(const char *what) {
        if (!AtOpen())
            Fail(Cur().loc, std::string("expected BEGIN or '{' to open ") + what + " but found " + Describe(Cur()));
        ++pos_;
    }

    void Statement() {
        const Token &t = Cur();
        if (IsWord(t, "LANGUAGE")) {
            ++pos_;
            language_ = Language();
            return;
        }
        if (IsWord(t, "STRINGTABLE")) {
            ++pos_;
            StringTable();
            return;
        }
        if (t.kind == Tok::Ident && IsKeyword(t.text))
            Fail(t.loc, "unexpected " + t.text + ": a resource statement starts with an id or name");
        Location at = t.loc;
        Resource r;
        r.loc = at;
        r.id = NameOrId("resource id");
        if (IsWord(Cur(), "ACCELERATORS")) {
            ++pos_;
            r.type = Key{false, fmt::kTypeAccelerator, ""};
            r.language = Options();
            Accelerators(&r.data);
            out_.push_back(std::move(r));
            return;
        }
        if (IsWord(Cur(), "MENU")) {
            ++pos_;
            r.type = Key{false, fmt::kTypeMenu, ""};
            r.language = Options();
            MenuLevel(&r.data, 0);
            out_.push_back(std::move(r));
            return;
        }
        r.type = Type();
        r.language = Options();
        if (Cur().kind == Tok::String)
            Fail(Cur().loc, "resource data from a separate file is not supported; give the data in { }");
        Open("the resource data");
        Data(&r.data);
        out_.push_back(std::move(r));
    }

    Key NameOrId(const char *what) {
        const Token &t = Cur();
        Key k;
        if (t.kind == Tok::Ident && !IsKeyword(t.text)) {
            ++pos_;
            k.is_name = true;
            k.name = Upper(t.text);
        } else if (t.kind == Tok::String) {
            ++pos_;
            if (t.text.empty() || t.text.size() > fmt::kMaxNameLength)
                Fail(t.loc, std::string(what) + " name must have 1 to 255 characters");
            k.is_name = true;
            k.name = Upper(t.text);
        } else {
            if (!StartsExpression(t))
                Fail(t.loc, std::string("expected a ") + what + " but found " + Describe(t));
            k.ordinal = static_cast<uint16_t>(Ranged(Expr(), 1, 0xFFFF, t.loc, what));
        }
        if (k.is_name && k.name.size() > fmt::kMaxNameLength)
            Fail(t.loc, std::string(what) + " name is longer than 255 characters");
        return k;
    }

    Key Type() {
        const Token &t = Cur();
        if (t.kind == Tok::End)
            Fail(t.loc, "expected a resource type but found end of file");
        if (IsWord(t, "RCDATA")) {
            ++pos_;
            return Key{false, fmt::kTypeRcData, ""};
        }
        for (const char *k : kLaterKinds)
            if (IsWord(t, k))
                Fail(t.loc, std::string(k) + " resources are not supported yet");
        if (t.kind == Tok::Ident && IsKeyword(t.text))
            Fail(t.loc, "expected a resource type but found " + Describe(t));
        Key k = NameOrId("resource type");
        if (!k.is_name && k.ordinal == fmt::kTypeString)
            Fail(t.loc, "type 6 holds the string table; use STRINGTABLE");
        return k;
    }

    void Data(std::vector<uint8_t> *out) {
        bool need_comma = false;
        while (!AtClose()) {
            if (Cur().kind == Tok::End)
                Fail(Cur().loc, "missing END or '}' at the end of the resource data");
            if (need_comma) {
                if (!IsPunct(Cur(), ","))
                    Fail(Cur().loc, "expected ',' between data items but found " + Describe(Cur()));
                ++pos_;
                if (Cur().kind == Tok::End)
                    Fail(Cur().loc, "missing END or '}' at the end of the resource data");
                if (AtClose())
                    break;
            }
            Item(out);
            need_comma = true;
        }
        ++pos_;
    }

    void Item(std::vector<uint8_t> *out) {
        const Token &t = Cur();
        if (t.kind == Tok::String) {
            ++pos_;
            out->insert(out->end(), t.text.begin(), t.text.end());
            return;
        }
        int width = 0; // 0: word, or dword when the expression has an L number
        if (IsWord(t, "BYTE"))
            width = 1;
        else if (IsWord(t, "WORD"))
            width = 2;
        else if (IsWord(t, "DWORD"))
            width = 4;
        if (width)
            ++pos_;
        Location at = Cur().loc;
        if (!StartsExpression(Cur()) && !(Cur().kind == Tok::Ident && !IsKeyword(Cur().text)))
            Fail(at, "expected a number or a string but found " + Describe(Cur()));
        Value v = Expr();
        if (width == 0)
            width = v.is_long ? 4 : 2;
        int64_t lo = width == 1 ? -128 : width == 2 ? -32768 : INT32_MIN;
        int64_t hi = width == 1 ? 0xFF : width == 2 ? 0xFFFF : 0xFFFFFFFFll;
        const char *what = width == 1 ? "byte value" : width == 2 ? "word value (add L for 32 bits)" : "dword value";
        Ranged(v, lo, hi, at, what);
        uint32_t u = static_cast<uint32_t>(v.value);
        for (int i = 0; i < width; ++i)
            out->push_back(static_cast<uint8_t>(u >> (8 * i)));
    }

    // ACCELERATORS: lines of  event, command [, ASCII | VIRTKEY] [, NOINVERT]
    // [, ALT] [, SHIFT] [, CONTROL]. The event is a one-character string
    // ("a"; "^A" for control-A) or a number (a key code with VIRTKEY).
    void Accelerators(std::vector<uint8_t> *out) {
        Location opened = Cur().loc;
        Open("the accelerator table");
        while (!AtClose()) {
            const Token &t = Cur();
            if (t.kind == Tok::End)
                Fail(t.loc, "missing END or '}' at the end of the accelerator table");
            uint16_t key = 0, flags = 0;
            bool from_string = false;
            if (t.kind == Tok::String) {
                ++pos_;
                from_string = true;
                if (t.text.size() == 2 && t.text[0] == '^') {
                    char c = t.text[1];
                    if (c >= 'a' && c <= 'z')
                        c = static_cast<char>(c - 'a' + 'A');
                    if (c < '@' || c > '_')
                        Fail(t.loc, "\"^\" must be followed by a letter");
                    key = static_cast<uint16_t>(c - '@');
                } else if (t.text.size() == 1) {
                    key = static_cast<uint8_t>(t.text[0]);
                } else {
                    Fail(t.loc, "an accelerator's key string must be one character or ^ and a letter");
                }
            } else {
                if (!StartsExpression(t))
                    Fail(t.loc, "expected an accelerator key but found " + Describe(t));
                key = static_cast<uint16_t>(Ranged(Expr(), 0, 0xFFFF, t.loc, "accelerator key"));
            }
            Expect(",");
            Location at = Cur().loc;
            uint16_t cmd = static_cast<uint16_t>(Ranged(Expr(), 0, 0xFFFF, at, "command id"));
            bool ascii = false;
            while (IsPunct(Cur(), ",")) {
                ++pos_;
                const Token &o = Cur();
                if (IsWord(o, "VIRTKEY"))
                    flags |= fmt::kAccelVirtKey;
                else if (IsWord(o, "ASCII"))
                    ascii = true;
                else if (IsWord(o, "NOINVERT"))
                    flags |= fmt::kAccelNoInvert;
                else if (IsWord(o, "SHIFT"))
                    flags |= fmt::kAccelShift;
                else if (IsWord(o, "CONTROL"))
                    flags |= fmt::kAccelControl;
                else if (IsWord(o, "ALT"))
                    flags |= fmt::kAccelAlt;
                else
                    Fail(o.loc, "expected an accelerator option (ASCII, VIRTKEY, NOINVERT, ALT, SHIFT, CONTROL) "
                                "but found " + Describe(o));
                ++pos_;
            }
            if (ascii && (flags & fmt::kAccelVirtKey))
                Fail(t.loc, "an accelerator cannot be both ASCII and VIRTKEY");
            if (!(flags & fmt::kAccelVirtKey) && (flags & (fmt::kAccelShift | fmt::kAccelControl)))
                Fail(t.loc, "SHIFT and CONTROL need VIRTKEY");
            if (from_string && (flags & fmt::kAccelVirtKey) && t.text[0] == '^')
                Fail(t.loc, "a \"^\" key cannot be VIRTKEY");
            for (uint16_t v : {flags, key, cmd}) {
                out->push_back(static_cast<uint8_t>(v));
                out->push_back(static_cast<uint8_t>(v >> 8));
            }
        }
        ++pos_;
        if (out->empty())
            Fail(opened, "an accelerator table needs at least one entry");
    }

    // One level of a MENU: BEGIN, then MENUITEM "text", id [options],
    // MENUITEM SEPARATOR and POPUP "text" [options] with a level of its own,
    // then END. Written as a u16 count and the items (resformat.h).
    void MenuLevel(std::vector<uint8_t> *out, int depth) {
        if (depth >= static_cast<int>(fmt::kMenuMaxDepth))
            Fail(Cur().loc, "menus nest deeper than " + std::to_string(fmt::kMenuMaxDepth) + " levels");
        Open("the menu items");
        size_t count_at = out->size();
        out->push_back(0);
        out->push_back(0);
        uint32_t count = 0;
        auto put16 = [out](uint32_t v) {
            out->push_back(static_cast<uint8_t>(v));
            out->push_back(static_cast<uint8_t>(v >> 8));
        };
        while (!AtClose()) {
            const Token &t = Cur();
            if (t.kind == Tok::End)
                Fail(t.loc, "missing END or '}' at the end of the menu");
            bool popup = IsWord(t, "POPUP");
            if (!popup && !IsWord(t, "MENUITEM"))
                Fail(t.loc, "expected MENUITEM or POPUP but found " + Describe(t));
            ++pos_;
            if (++count > 0xFFFF)
                Fail(t.loc, "too many menu items");
            if (!popup && IsWord(Cur(), "SEPARATOR")) {
                ++pos_;
                put16(fmt::kMenuSeparator);
                put16(0);
                put16(0);
                continue;
            }
            if (Cur().kind != Tok::String)
                Fail(Cur().loc, "expected the item's text but found " + Describe(Cur()));
            std::string text;
            while (Cur().kind == Tok::String)
                text += Next().text;
            if (text.size() > 0xFFFF)
                Fail(t.loc, "menu text is longer than 65535 bytes");
            uint32_t id = 0;
            if (!popup) {
                Expect(",");
                Location at = Cur().loc;
                id = static_cast<uint32_t>(Ranged(Expr(), 0, 0xFFFF, at, "command id"));
            }
            uint32_t flags = popup ? fmt::kMenuPopup : 0;
            for (;;) {
                if (IsPunct(Cur(), ","))
                    ++pos_;
                const Token &o = Cur();
                if (IsWord(o, "CHECKED"))
                    flags |= fmt::kMenuChecked;
                else if (IsWord(o, "GRAYED"))
                    flags |= fmt::kMenuGrayed;
                else if (IsWord(o, "INACTIVE"))
                    flags |= fmt::kMenuInactive;
                else if (IsWord(o, "MENUBARBREAK"))
                    flags |= fmt::kMenuBarBreak;
                else if (IsWord(o, "MENUBREAK"))
                    flags |= fmt::kMenuBreak;
                else if (IsWord(o, "HELP"))
                    flags |= fmt::kMenuHelp;
                else
                    break;
                ++pos_;
            }
            put16(flags);
            put16(id);
            put16(static_cast<uint32_t>(text.size()));
            out->insert(out->end(), text.begin(), text.end());
            if (popup)
                MenuLevel(out, depth + 1);
        }
        ++pos_;
        (*out)[count_at] = static_cast<uint8_t>(count);
        (*out)[count_at + 1] = static_cast<uint8_t>(count >> 8);
    }

    void StringTable() {
        uint16_t lang = Options();
        Open("the string table");
        StringMap &table = strings_[lang];
        while (!AtClose()) {
            const Token &t = Cur();
            if (t.kind == Tok::End)
                Fail(t.loc, "missing END or '}' at the end of the string table");
            if (!StartsExpression(t))
                Fail(t.loc, "expected a string id but found " + Describe(t));
            uint16_t id = static_cast<uint16_t>(Ranged(Expr(), 0, 0xFFFF, t.loc, "string id"));
            if (IsPunct(Cur(), ","))
                ++pos_;
            if (Cur().kind != Tok::String)
                Fail(Cur().loc, "expected the text of string " + std::to_string(id) + " but found " +
                                    Describe(Cur()));
            std::string text;
            while (Cur().kind == Tok::String)
                text += Next().text;
            if (text.size() > 0xFFFF)
                Fail(t.loc, "string " + std::to_string(id) + " is longer than 65535 bytes");
            auto [it, fresh] = table.emplace(id, StringDef{text, t.loc});
            if (!fresh)
                Fail(t.loc, "string id " + std::to_string(id) + " is already defined at line " +
                                std::to_string(it->second.loc.line));
        }
        ++pos_;
    }

    // Groups the strings of each language into blocks of 16 ids.
    void FlushStrings() {
        for (auto &[lang, table] : strings_) {
            auto it = table.begin();
            while (it != table.end()) {
                uint16_t block = fmt::StringBlockId(it->first);
                uint32_t first = static_cast<uint32_t>(block - 1) * fmt::kStringsPerBlock;
                Resource r;
                r.type = Key{false, fmt::kTypeString, ""};
                r.id = Key{false, block, ""};
                r.language = lang;
                r.loc = it->second.loc;
                for (uint32_t id = first; id < first + fmt::kStringsPerBlock; ++id) {
                    std::string text;
                    if (it != table.end() && it->first == id) {
                        text = it->second.text;
                        ++it;
                    }
                    r.data.push_back(static_cast<uint8_t>(text.size()));
                    r.data.push_back(static_cast<uint8_t>(text.size() >> 8));
                    r.data.insert(r.data.end(), text.begin(), text.end());
                }
                out_.push_back(std::move(r));
            }
        }
    }

    const std::vector<Token> &t_;
    size_t pos_ = 0;
    uint16_t language_ = 0;
    std::map<uint16_t, StringMap> strings_;
    std::vector<Resource> out_;
};

} // namespace

bool StartsExpression(const Token &t) {
    return t.kind == Tok::Number || IsPunct(t, "(") || IsPunct(t, "-") || IsPunct(t, "+") || IsPunct(t, "~") ||
           IsPunct(t, "!");
}

Value ParseExpression(const std::vector<Token> &tokens, size_t *pos, bool preprocessor_mode) {
    return ExprParser(tokens, pos, preprocessor_mode).Parse();
}

std::vector<Resource> ParseScript(const std::vector<Token> &tokens) { return ScriptParser(tokens).Run(); }

} // namespace rc
