// Expressions and statements of resource scripts.
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "platform/res/resformat.h"
#include "tools/rc/rc_internal.h"

namespace rc {
namespace {

namespace fmt = kst::resfmt;

bool IsPunct(const Token &t, const char *p) { return t.kind == Tok::Punct && t.text == p; }
bool IsWord(const Token &t, const char *w) { return t.kind == Tok::Ident && t.text == w; }

std::string Describe(const Token &t) {
    switch (t.kind) {
    case Tok::End:
        return "end of file";
    case Tok::String:
        return "a string";
    case Tok::Number:
        return "'" + t.text + "'";
    default:
        return "'" + t.text + "'";
    }
}

// Binary operators by precedence, loosest first (C's order).
struct BinaryLevel {
    const char *ops[4];
};
constexpr BinaryLevel kLevels[] = {
    {{"||"}},       {{"&&"}},     {{"|"}},           {{"^"}}, {{"&"}}, {{"==", "!="}}, {{"<", ">", "<=", ">="}},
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
        if (op == "||")
            return (x || y) ? 1 : 0;
        if (op == "&&")
            return (x && y) ? 1 : 0;
        if (op == "|")
            return static_cast<int32_t>(ux | uy);
        if (op == "^")
            return static_cast<int32_t>(ux ^ uy);
        if (op == "&")
            return static_cast<int32_t>(ux & uy);
        if (op == "==")
            return x == y;
        if (op == "!=")
            return x != y;
        if (op == "<")
            return x < y;
        if (op == ">")
            return x > y;
        if (op == "<=")
            return x <= y;
        if (op == ">=")
            return x >= y;
        if (op == "<<")
            return static_cast<int32_t>(uy >= 32 ? 0 : ux << uy);
        if (op == ">>")
            return static_cast<int32_t>(uy >= 32 ? 0 : ux >> uy);
        if (op == "+")
            return static_cast<int32_t>(ux + uy);
        if (op == "-")
            return static_cast<int32_t>(ux - uy);
        if (op == "*")
            return static_cast<int32_t>(ux * uy);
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
const char *const kLaterKinds[] = {"MENUEX", "ICON", "FONT", "VERSIONINFO", "MESSAGETABLE"};
const char *const kMemoryFlags[] = {"PRELOAD", "LOADONCALL", "FIXED",  "MOVEABLE", "DISCARDABLE",
                                    "PURE",    "IMPURE",     "SHARED", "NONSHARED"};

bool IsKeyword(const std::string &w) {
    if (w == "RCDATA" || w == "STRINGTABLE" || w == "ACCELERATORS" || w == "MENU" || w == "LANGUAGE" || w == "BEGIN" ||
        w == "END" || w == "BYTE" || w == "WORD" || w == "DWORD" || w == "DIALOG" || w == "DIALOGEX" || w == "NOT" ||
        w == "BITMAP" || w == "CURSOR")
        return true;
    for (const char *k : kLaterKinds)
        if (w == k)
            return true;
    for (const char *k : kMemoryFlags)
        if (w == k)
            return true;
    return false;
}

bool IsDialogOption(const std::string &w) {
    return w == "STYLE" || w == "EXSTYLE" || w == "CAPTION" || w == "FONT" || w == "CLASS" || w == "CHARACTERISTICS" ||
           w == "VERSION";
}

std::string Upper(std::string s) {
    for (char &c : s)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return s;
}

class ScriptParser {
  public:
    ScriptParser(const std::vector<Token> &t, DataFiles *data_files) : t_(t), data_files_(data_files) {}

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
        if (IsWord(Cur(), "DIALOG") || IsWord(Cur(), "DIALOGEX")) {
            bool ex = IsWord(Cur(), "DIALOGEX");
            ++pos_;
            r.type = Key{false, fmt::kTypeDialog, ""};
            r.language = Options();
            Dialog(ex, &r.data, &r.language);
            out_.push_back(std::move(r));
            return;
        }
        if (IsWord(Cur(), "BITMAP")) {
            ++pos_;
            r.type = Key{false, fmt::kTypeBitmap, ""};
            r.language = Options();
            Bitmap(&r.data);
            out_.push_back(std::move(r));
            return;
        }
        if (IsWord(Cur(), "CURSOR")) {
            ++pos_;
            r.type = Key{false, fmt::kTypeCursor, ""};
            r.language = Options();
            Cursor(&r.data);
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

    // BITMAP "file.bmp": the file without its 14-byte file header (the
    // information header, colour table and pixels stay as they are).
    void Bitmap(std::vector<uint8_t> *out) {
        const Token &t = Cur();
        if (t.kind != Tok::String || t.text.empty())
            Fail(t.loc, "BITMAP needs a file name in quotes: id BITMAP \"picture.bmp\"");
        ++pos_;
        std::string bytes = ReadDataFile(t);
        const size_t kFileHeader = 14;
        uint32_t info_size = 0;
        if (bytes.size() >= kFileHeader + 4)
            for (int i = 3; i >= 0; --i)
                info_size = (info_size << 8) | static_cast<uint8_t>(bytes[kFileHeader + static_cast<size_t>(i)]);
        if (bytes.size() < kFileHeader + 4 || bytes[0] != 'B' || bytes[1] != 'M' ||
            (info_size != 12 && (info_size < 40 || info_size > 1024)) || info_size > bytes.size() - kFileHeader)
            Fail(t.loc, "\"" + t.text + "\" is not a BMP file");
        if (bytes.size() - kFileHeader > 0x7FFFFFFFu)
            Fail(t.loc, "\"" + t.text + "\" is too large");
        out->assign(bytes.begin() + kFileHeader, bytes.end());
    }

    // CURSOR "file.cur": the first image of the cursor file as the compiled
    // cursor layout: its hot spot (two u16) and its device-independent
    // bitmap (colour image over the mask, as the file holds it).
    void Cursor(std::vector<uint8_t> *out) {
        const Token &t = Cur();
        if (t.kind != Tok::String || t.text.empty())
            Fail(t.loc, "CURSOR needs a file name in quotes: id CURSOR \"pointer.cur\"");
        ++pos_;
        std::string bytes = ReadDataFile(t);
        auto at = [&bytes](size_t off, int width) {
            uint32_t v = 0;
            for (int i = width - 1; i >= 0; --i)
                v = (v << 8) | static_cast<uint8_t>(bytes[off + static_cast<size_t>(i)]);
            return v;
        };
        const size_t kDirHeader = 6, kDirEntry = 16, kInfoHeader = 40;
        const uint32_t kCursorFile = 2;
        bool ok = bytes.size() >= kDirHeader + kDirEntry && at(0, 2) == 0 && at(2, 2) == kCursorFile && at(4, 2) >= 1;
        uint32_t hot_x = 0, hot_y = 0, size = 0, offset = 0;
        if (ok) {
            hot_x = at(kDirHeader + 4, 2);
            hot_y = at(kDirHeader + 6, 2);
            size = at(kDirHeader + 8, 4);
            offset = at(kDirHeader + 12, 4);
            ok = offset <= bytes.size() && size <= bytes.size() - offset && size >= kInfoHeader &&
                 at(offset, 4) == kInfoHeader;
        }
        if (!ok)
            Fail(t.loc, "\"" + t.text + "\" is not a cursor file");
        out->push_back(static_cast<uint8_t>(hot_x & 0xFF));
        out->push_back(static_cast<uint8_t>(hot_x >> 8));
        out->push_back(static_cast<uint8_t>(hot_y & 0xFF));
        out->push_back(static_cast<uint8_t>(hot_y >> 8));
        out->insert(out->end(), bytes.begin() + offset, bytes.begin() + offset + size);
    }

    std::string ReadDataFile(const Token &t) {
        namespace fs = std::filesystem;
        if (!data_files_ || !data_files_->files || !data_files_->options)
            Fail(t.loc, "no files can be read here");
        std::vector<fs::path> candidates;
        const std::vector<std::string> &files = *data_files_->files;
        if (t.loc.file >= 0 && static_cast<size_t>(t.loc.file) < files.size())
            candidates.push_back(fs::path(files[static_cast<size_t>(t.loc.file)]).parent_path() / t.text);
        for (const std::string &dir : data_files_->options->include_dirs)
            candidates.push_back(fs::path(dir) / t.text);
        for (const fs::path &p : candidates) {
            std::error_code ec;
            if (!fs::is_regular_file(p, ec))
                continue;
            std::ifstream in(p, std::ios::binary);
            std::ostringstream ss;
            ss << in.rdbuf();
            if (!in || in.bad())
                Fail(t.loc, "cannot read \"" + p.string() + "\"");
            data_files_->read.push_back(p.string());
            return ss.str();
        }
        Fail(t.loc, "file \"" + t.text + "\" not found");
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
                                "but found " +
                                    Describe(o));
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

    // ------------------------------------------------------------ dialogs
    //
    // DIALOG and DIALOGEX are written as the in-memory dialog templates the
    // dialog manager reads (DLGTEMPLATE and DLGTEMPLATEEX with their items):
    // little-endian, strings as NUL-terminated UTF-16, items aligned to 4
    // bytes from the start of the template.

    static void Put16(std::vector<uint8_t> *out, uint32_t v) {
        out->push_back(static_cast<uint8_t>(v));
        out->push_back(static_cast<uint8_t>(v >> 8));
    }
    static void Put32(std::vector<uint8_t> *out, uint32_t v) {
        Put16(out, v & 0xFFFF);
        Put16(out, v >> 16);
    }
    static void Align4(std::vector<uint8_t> *out) {
        while (out->size() % 4)
            out->push_back(0);
    }
    // Code-page-1252 text as UTF-16 with its terminating NUL.
    static void PutWide(std::vector<uint8_t> *out, const std::string &text) {
        static const uint16_t k80[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                         0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                         0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                         0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
        for (char ch : text) {
            uint8_t c = static_cast<uint8_t>(ch);
            Put16(out, c >= 0x80 && c < 0xA0 ? k80[c - 0x80] : c);
        }
        Put16(out, 0);
    }
    // A name or an ordinal (0xFFFF and the number); an empty name is 0.
    static void PutNameOrOrdinal(std::vector<uint8_t> *out, const Key &k) {
        if (k.is_name) {
            PutWide(out, k.name);
        } else {
            Put16(out, 0xFFFF);
            Put16(out, k.ordinal);
        }
    }

    std::string Text(const char *what) {
        if (Cur().kind != Tok::String)
            Fail(Cur().loc, std::string("expected ") + what + " but found " + Describe(Cur()));
        std::string text;
        while (Cur().kind == Tok::String)
            text += Next().text;
        if (text.size() > 0x7FFF)
            Fail(Cur().loc, std::string(what) + " is longer than 32767 bytes");
        return text;
    }

    int16_t Coord(const char *what) {
        Location at = Cur().loc;
        return static_cast<int16_t>(Ranged(Expr(), -32768, 32767, at, what));
    }
    uint32_t Dword(const char *what) {
        Location at = Cur().loc;
        return static_cast<uint32_t>(Ranged(Expr(), INT32_MIN, 0xFFFFFFFFll, at, what));
    }

    // A style: terms joined by '|', each an expression or NOT and an
    // expression (which clears those bits from what came before).
    uint32_t Style(uint32_t value) {
        for (;;) {
            bool clear = false;
            if (IsWord(Cur(), "NOT")) {
                ++pos_;
                clear = true;
            }
            uint32_t term = StyleTerm();
            value = clear ? (value & ~term) : (value | term);
            if (!IsPunct(Cur(), "|"))
                return value;
            ++pos_;
        }
    }
    // One term of a style: an expression that stops before a top-level '|',
    // since the NOT after it is no operator of the expression syntax.
    uint32_t StyleTerm() {
        Location at = Cur().loc;
        size_t end = pos_;
        int depth = 0;
        for (; t_[end].kind != Tok::End; ++end) {
            const Token &t = t_[end];
            if (IsPunct(t, "("))
                ++depth;
            else if (IsPunct(t, ")"))
                --depth;
            bool word_stop = t.kind == Tok::Ident && (IsKeyword(t.text) || IsDialogOption(t.text));
            if (depth <= 0 && end > pos_ && (IsPunct(t, "|") || IsPunct(t, ",") || t.line_start || word_stop))
                break;
            if (depth < 0)
                break;
        }
        std::vector<Token> part(t_.begin() + static_cast<std::ptrdiff_t>(pos_),
                                t_.begin() + static_cast<std::ptrdiff_t>(end));
        Token stop;
        stop.kind = Tok::End;
        stop.loc = t_[end].loc;
        part.push_back(stop);
        size_t p = 0;
        if (part[0].kind == Tok::Ident && !IsKeyword(part[0].text))
            Fail(at, "'" + part[0].text + "' is not a defined number");
        if (!StartsExpression(part[0]))
            Fail(at, "expected a style but found " + Describe(part[0]));
        Value v = ParseExpression(part, &p, false);
        if (p != part.size() - 1)
            Fail(part[p].loc, "unexpected " + Describe(part[p]) + " in a style");
        pos_ = end;
        return static_cast<uint32_t>(Ranged(v, INT32_MIN, 0xFFFFFFFFll, at, "style"));
    }

    struct DialogItem {
        uint32_t style = 0, ex_style = 0, help_id = 0, id = 0;
        int16_t x = 0, y = 0, cx = 0, cy = 0;
        Key cls;
        Key text; // a name (possibly empty) or an ordinal
    };

    static constexpr uint32_t kWsChild = 0x40000000, kWsVisible = 0x10000000, kWsTabStop = 0x00010000,
                              kWsGroup = 0x00020000, kWsBorder = 0x00800000, kWsVScroll = 0x00200000,
                              kWsPopup = 0x80000000, kWsSysMenu = 0x00080000, kWsCaption = 0x00C00000,
                              kDsSetFont = 0x40;
    enum Cls : uint16_t {
        kButton = 0x80,
        kEdit = 0x81,
        kStatic = 0x82,
        kListBox = 0x83,
        kScrollBar = 0x84,
        kComboBox = 0x85
    };

    struct ControlKind {
        const char *word;
        uint16_t cls;
        uint32_t style; // besides WS_CHILD | WS_VISIBLE
        bool has_text;
    };
    static const ControlKind *FindControlKind(const Token &t) {
        static const ControlKind kKinds[] = {
            {"LTEXT", kStatic, 0x0 | kWsGroup, true},
            {"CTEXT", kStatic, 0x1 | kWsGroup, true},
            {"RTEXT", kStatic, 0x2 | kWsGroup, true},
            {"ICON", kStatic, 0x3, true},
            {"PUSHBUTTON", kButton, 0x0 | kWsTabStop, true},
            {"DEFPUSHBUTTON", kButton, 0x1 | kWsTabStop, true},
            {"CHECKBOX", kButton, 0x2 | kWsTabStop, true},
            {"AUTOCHECKBOX", kButton, 0x3 | kWsTabStop, true},
            {"RADIOBUTTON", kButton, 0x4 | kWsTabStop, true},
            {"STATE3", kButton, 0x5 | kWsTabStop, true},
            {"AUTO3STATE", kButton, 0x6 | kWsTabStop, true},
            {"GROUPBOX", kButton, 0x7, true},
            {"AUTORADIOBUTTON", kButton, 0x9 | kWsTabStop, true},
            {"EDITTEXT", kEdit, kWsBorder | kWsTabStop, false},
            {"LISTBOX", kListBox, 0x1 | kWsBorder | kWsVScroll, false},
            {"COMBOBOX", kComboBox, 0x1 | kWsTabStop, false},
            {"SCROLLBAR", kScrollBar, 0x0, false},
        };
        if (t.kind != Tok::Ident)
            return nullptr;
        for (const ControlKind &k : kKinds)
            if (t.text == k.word)
                return &k;
        return nullptr;
    }

    // The class of a CONTROL line: the standard names become their ordinals.
    static Key ClassKey(const std::string &name) {
        static const struct {
            const char *name;
            uint16_t ordinal;
        } kNames[] = {{"BUTTON", kButton},   {"EDIT", kEdit},           {"STATIC", kStatic},
                      {"LISTBOX", kListBox}, {"SCROLLBAR", kScrollBar}, {"COMBOBOX", kComboBox}};
        std::string up = Upper(name);
        for (const auto &n : kNames)
            if (up == n.name)
                return Key{false, n.ordinal, ""};
        return Key{true, 0, name};
    }

    // A control's text: a string, or a number (an icon's resource ordinal).
    Key ControlText() {
        if (Cur().kind == Tok::String)
            return Key{true, 0, Text("the control's text")};
        Location at = Cur().loc;
        return Key{false, static_cast<uint16_t>(Ranged(Expr(), 0, 0xFFFF, at, "text ordinal")), ""};
    }

    DialogItem Control(bool ex) {
        const Token &t = Next();
        DialogItem it;
        auto tail = [&](bool ex_help) {
            // [, style [, exstyle [, helpid]]]
            if (IsPunct(Cur(), ",")) {
                ++pos_;
                it.style = Style(it.style);
                if (IsPunct(Cur(), ",")) {
                    ++pos_;
                    it.ex_style = Dword("extended style");
                    if (ex_help && IsPunct(Cur(), ",")) {
                        ++pos_;
                        it.help_id = Dword("help id");
                    }
                }
            }
        };
        auto rect = [&] {
            it.x = Coord("x");
            Expect(",");
            it.y = Coord("y");
            Expect(",");
            it.cx = Coord("width");
            Expect(",");
            it.cy = Coord("height");
        };
        auto id = [&] {
            Location at = Cur().loc;
            int64_t lo = ex ? INT32_MIN : -32768, hi = ex ? 0xFFFFFFFFll : 0xFFFF;
            it.id = static_cast<uint32_t>(Ranged(Expr(), lo, hi, at, "control id"));
        };
        if (IsWord(t, "CONTROL")) {
            it.text = ControlText();
            if (IsPunct(Cur(), ","))
                ++pos_;
            id();
            Expect(",");
            if (Cur().kind == Tok::String) {
                it.cls = ClassKey(Text("a class name"));
            } else if (Cur().kind == Tok::Ident && !IsKeyword(Cur().text)) {
                it.cls = ClassKey(Next().text);
            } else {
                Fail(Cur().loc, "expected the control's class but found " + Describe(Cur()));
            }
            Expect(",");
            it.style = Style(kWsChild | kWsVisible);
            Expect(",");
            rect();
            if (IsPunct(Cur(), ",")) {
                ++pos_;
                it.ex_style = Dword("extended style");
                if (ex && IsPunct(Cur(), ",")) {
                    ++pos_;
                    it.help_id = Dword("help id");
                }
            }
            return it;
        }
        const ControlKind *k = FindControlKind(t);
        if (!k)
            Fail(t.loc,
                 "expected a control statement (CONTROL, LTEXT, PUSHBUTTON, EDITTEXT ...) but found " + Describe(t));
        it.cls = Key{false, k->cls, ""};
        it.style = kWsChild | kWsVisible | k->style;
        it.text = Key{true, 0, ""};
        if (k->has_text) {
            it.text = ControlText();
            if (IsPunct(Cur(), ","))
                ++pos_;
        }
        id();
        Expect(",");
        if (IsWord(t, "ICON")) {
            it.x = Coord("x");
            Expect(",");
            it.y = Coord("y");
            if (IsPunct(Cur(), ",")) {
                ++pos_;
                it.cx = Coord("width");
                Expect(",");
                it.cy = Coord("height");
                tail(ex);
            }
            return it;
        }
        rect();
        tail(ex);
        return it;
    }

    void Dialog(bool ex, std::vector<uint8_t> *out, uint16_t *language) {
        Location at = Cur().loc;
        int16_t x = Coord("x");
        Expect(",");
        int16_t y = Coord("y");
        Expect(",");
        int16_t cx = Coord("width");
        Expect(",");
        int16_t cy = Coord("height");
        uint32_t help_id = 0;
        if (ex && IsPunct(Cur(), ",")) {
            ++pos_;
            help_id = Dword("help id");
        }
        uint32_t style = kWsPopup | kWsBorder | kWsSysMenu, ex_style = 0;
        bool caption = false, font = false;
        std::string title, face;
        Key menu{true, 0, ""}, cls{true, 0, ""};
        uint16_t point_size = 0, weight = 0;
        uint8_t italic = 0, charset = 1;
        for (;;) {
            const Token &o = Cur();
            if (IsWord(o, "STYLE")) {
                ++pos_;
                style = Style(0);
            } else if (IsWord(o, "EXSTYLE")) {
                ++pos_;
                ex_style = Style(0);
            } else if (IsWord(o, "CAPTION")) {
                ++pos_;
                title = Text("the caption");
                caption = true;
            } else if (IsWord(o, "FONT")) {
                ++pos_;
                Location fat = Cur().loc;
                point_size = static_cast<uint16_t>(Ranged(Expr(), 1, 0xFFFF, fat, "point size"));
                Expect(",");
                face = Text("the font's face name");
                if (ex && IsPunct(Cur(), ",")) {
                    ++pos_;
                    fat = Cur().loc;
                    weight = static_cast<uint16_t>(Ranged(Expr(), 0, 1000, fat, "weight"));
                    if (IsPunct(Cur(), ",")) {
                        ++pos_;
                        fat = Cur().loc;
                        italic = static_cast<uint8_t>(Ranged(Expr(), 0, 1, fat, "italic flag"));
                        if (IsPunct(Cur(), ",")) {
                            ++pos_;
                            fat = Cur().loc;
                            charset = static_cast<uint8_t>(Ranged(Expr(), 0, 255, fat, "character set"));
                        }
                    }
                }
                font = true;
            } else if (IsWord(o, "MENU")) {
                ++pos_;
                menu = NameOrId("menu");
            } else if (IsWord(o, "CLASS")) {
                ++pos_;
                if (Cur().kind == Tok::String)
                    cls = Key{true, 0, Text("a class name")};
                else
                    cls = NameOrId("class");
            } else if (IsWord(o, "LANGUAGE")) {
                ++pos_;
                *language = Language();
            } else if (IsWord(o, "CHARACTERISTICS") || IsWord(o, "VERSION")) {
                ++pos_;
                Dword("value");
            } else {
                break;
            }
        }
        if (caption)
            style |= kWsCaption;
        if (font)
            style |= kDsSetFont;
        Open("the dialog's controls");
        std::vector<DialogItem> items;
        while (!AtClose()) {
            if (Cur().kind == Tok::End)
                Fail(Cur().loc, "missing END or '}' at the end of the dialog");
            if (items.size() >= 0xFFFF)
                Fail(Cur().loc, "too many controls in one dialog");
            items.push_back(Control(ex));
        }
        ++pos_;
        (void)at;

        if (ex) {
            Put16(out, 1);
            Put16(out, 0xFFFF);
            Put32(out, help_id);
            Put32(out, ex_style);
            Put32(out, style);
        } else {
            Put32(out, style);
            Put32(out, ex_style);
        }
        Put16(out, static_cast<uint32_t>(items.size()));
        for (int16_t v : {x, y, cx, cy})
            Put16(out, static_cast<uint16_t>(v));
        PutNameOrOrdinal(out, menu);
        PutNameOrOrdinal(out, cls);
        PutWide(out, title);
        if (font) {
            Put16(out, point_size);
            if (ex) {
                Put16(out, weight);
                out->push_back(italic);
                out->push_back(charset);
            }
            PutWide(out, face);
        }
        for (const DialogItem &it : items) {
            Align4(out);
            if (ex) {
                Put32(out, it.help_id);
                Put32(out, it.ex_style);
                Put32(out, it.style);
            } else {
                Put32(out, it.style);
                Put32(out, it.ex_style);
            }
            for (int16_t v : {it.x, it.y, it.cx, it.cy})
                Put16(out, static_cast<uint16_t>(v));
            if (ex)
                Put32(out, it.id);
            else
                Put16(out, it.id);
            PutNameOrOrdinal(out, it.cls);
            PutNameOrOrdinal(out, it.text);
            Put16(out, 0); // no creation data
        }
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
                Fail(Cur().loc, "expected the text of string " + std::to_string(id) + " but found " + Describe(Cur()));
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
    DataFiles *data_files_;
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

std::vector<Resource> ParseScript(const std::vector<Token> &tokens, DataFiles *data_files) {
    return ScriptParser(tokens, data_files).Run();
}

} // namespace rc
