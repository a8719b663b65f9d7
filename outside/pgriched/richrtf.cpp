// The document's RTF form: the reader of the subset this control keeps
// (font and colour tables, \b \i \ul \ulnone \strike \plain \fs \f \cf \up
// \dn, \par \pard \ql \qc \qr \li \ri \fi \tx \tab \line, bullets as \pn
// groups, \'hh, \u with \uc; unknown destinations skipped) over the shared
// tokeniser, and the writer of the same subset. Every count read is
// bounded: the tokeniser's depth and word bounds, the tables at
// rtfcore::kMaxTableEntries, the text at the room the caller gives.
#include <algorithm>
#include <cstdio>
#include <map>

#include "outside/pgriched/richdoc.h"
#include "outside/rtfcore/rtf_lexer.h"
#include "outside/rtfcore/rtf_tables.h"
#include "pgriched/richedit.h"

namespace pgriched {

namespace {

constexpr int kTwipsPerHalfPoint = 10;
constexpr int kDefaultHalfPoints = kDefaultHeight / kTwipsPerHalfPoint;
constexpr int kShiftHalfPoints = 6; // \up and \dn without a number
constexpr uint8_t kBullet = 0x95;

enum class Dest { kText, kSkip, kFontTable, kColourTable, kBullet };

struct Group {
    Dest dest = Dest::kText;
    int font = -1; // RTF font number; -1 the default font
    int halfPoints = kDefaultHalfPoints;
    int colour = 0;
    int32_t offset = 0;
    bool bold = false, italic = false, underline = false, strike = false;
    ParaFormat para;
    int32_t li = 0, fi = 0; // \li and \fi, turned into start and offset per paragraph
    bool bullet = false;    // a \pn group inside said bullet
    bool starred = false;   // the group began with \*
    int uc = 1;
};

class RtfReader {
  public:
    RtfReader(const uint8_t *data, size_t size, size_t room, const CharFormat &base)
        : lexer_(data, size), room_(room), base_(base) {}

    // False when the document nests too deep; the pieces read otherwise.
    bool Run() {
        for (;;) {
            const rtfcore::Token t = lexer_.Next();
            switch (t.kind) {
            case rtfcore::TokenKind::kEnd:
                if (!stack_.empty()) // a document cut short: its last paragraph
                    paras.push_back(Paragraph(Top()));
                return true;
            case rtfcore::TokenKind::kTooDeep:
                return false;
            case rtfcore::TokenKind::kGroupOpen:
                stack_.push_back(stack_.empty() ? Group{} : stack_.back());
                stack_.back().starred = false;
                if (stack_.size() > 1 && stack_.back().dest == Dest::kBullet)
                    stack_.back().dest = Dest::kSkip; // groups inside \pn hold no text
                break;
            case rtfcore::TokenKind::kGroupClose:
                EndGroup();
                break;
            case rtfcore::TokenKind::kWord:
                if (!stack_.empty())
                    Word(t.word, t.hasParam, t.param);
                break;
            case rtfcore::TokenKind::kSymbol:
                Symbol(t.byte);
                break;
            case rtfcore::TokenKind::kChar:
                Char(t.byte);
                break;
            }
        }
    }

    // The text read (paragraph ends '\r'), a format per character and a
    // paragraph format per paragraph (one more than the ends).
    std::string text;
    std::vector<CharFormat> formats;
    std::vector<ParaFormat> paras;

  private:
    Group &Top() { return stack_.back(); }

    void EndGroup() {
        if (stack_.empty())
            return;
        const Group done = stack_.back();
        if (done.dest == Dest::kFontTable)
            tables_.EndFontGroup();
        stack_.pop_back();
        skip_ = 0;
        if (stack_.empty()) {
            paras.push_back(Paragraph(done));
            return;
        }
        if (done.dest == Dest::kBullet && done.bullet)
            Top().bullet = true;
    }

    void Symbol(uint8_t c) {
        if (stack_.empty())
            return;
        if (c == '*') {
            if (Top().dest != Dest::kBullet) {
                Top().dest = Dest::kSkip;
                Top().starred = true;
            }
        } else if (c == '~') {
            Char(0xA0);
        } else if (c == '_') {
            Char('-');
        } else if (c == '\r' || c == '\n') {
            Char('\r');
        }
    }

    void Word(const std::string &w, bool hasParam, int32_t p) {
        Group &g = Top();
        const bool on = !hasParam || p != 0;
        if (w == "bin") {
            lexer_.SkipBinary(hasParam ? p : 0);
            return;
        }
        if (g.dest == Dest::kSkip && g.starred && w == "pn") {
            g.dest = Dest::kBullet; // bullets: the one \* group this control reads
            g.bullet = false;
            return;
        }
        if (g.dest == Dest::kSkip)
            return;
        if (g.dest == Dest::kBullet) {
            if (w == "pnlvlblt")
                g.bullet = true;
            return;
        }
        if (w == "fonttbl") {
            g.dest = Dest::kFontTable;
        } else if (w == "colortbl") {
            g.dest = Dest::kColourTable;
        } else if (w == "pn") {
            g.dest = Dest::kBullet;
            g.bullet = false;
        } else if (w == "pntext" || rtfcore::IsSkippedDestination(w)) {
            g.dest = Dest::kSkip;
        } else if (w == "deff" && hasParam) {
            tables_.SetDefaultFont(p);
        } else if (g.dest == Dest::kFontTable) {
            tables_.FontWord(w, hasParam, p);
        } else if (g.dest == Dest::kColourTable) {
            tables_.ColourWord(w, p);
        } else if (w == "u" && hasParam) {
            Char(static_cast<uint8_t>(rtfcore::UnicodeToAnsi(p)));
            skip_ = g.uc;
        } else if (w == "uc" && hasParam) {
            g.uc = rtfcore::Clamp(p, 0, rtfcore::kMaxUnicodeSkip);
        } else if (w == "par" || w == "line") {
            Char('\r');
        } else if (w == "tab") {
            Char('\t');
        } else if (w == "bullet") {
            Char(kBullet);
        } else if (w == "plain") {
            g.font = -1;
            g.halfPoints = kDefaultHalfPoints;
            g.colour = 0;
            g.offset = 0;
            g.bold = g.italic = g.underline = g.strike = false;
        } else if (w == "b") {
            g.bold = on;
        } else if (w == "i") {
            g.italic = on;
        } else if (w == "ul") {
            g.underline = on;
        } else if (w == "ulnone") {
            g.underline = false;
        } else if (w == "strike") {
            g.strike = on;
        } else if (w == "fs" && hasParam) {
            g.halfPoints = rtfcore::Clamp(p, 1, kMaxHeight / kTwipsPerHalfPoint);
        } else if (w == "f" && hasParam) {
            g.font = p;
        } else if (w == "cf" && hasParam) {
            g.colour = p;
        } else if (w == "up" || w == "dn") {
            const int32_t v = rtfcore::Clamp(static_cast<int64_t>(hasParam ? p : kShiftHalfPoints) * kTwipsPerHalfPoint,
                                             -kMaxMeasure, kMaxMeasure);
            g.offset = w == "up" ? v : -v;
        } else if (w == "pard") {
            g.para = ParaFormat{};
            g.li = g.fi = 0;
            g.bullet = false;
        } else if (w == "ql") {
            g.para.align = kAlignLeft;
        } else if (w == "qr") {
            g.para.align = kAlignRight;
        } else if (w == "qc") {
            g.para.align = kAlignCentre;
        } else if (w == "li") {
            g.li = Measure(p);
        } else if (w == "ri") {
            g.para.right = Measure(p);
        } else if (w == "fi") {
            g.fi = Measure(p);
        } else if (w == "tx" && hasParam) {
            if (g.para.tabs.size() < kMaxTabs)
                g.para.tabs.push_back(Measure(p));
        }
    }

    void Char(uint8_t c) {
        if (stack_.empty())
            return;
        if (skip_ > 0) {
            skip_--;
            return;
        }
        Group &g = Top();
        switch (g.dest) {
        case Dest::kSkip:
        case Dest::kBullet:
            return;
        case Dest::kFontTable:
            tables_.FontChar(c);
            return;
        case Dest::kColourTable:
            tables_.ColourChar(c);
            return;
        case Dest::kText:
            break;
        }
        if (c < ' ' && c != '\t' && c != '\r')
            return;
        if (text.size() >= room_)
            return; // the rest does not fit: dropped, as a paste past the limit is
        text += static_cast<char>(c);
        formats.push_back(Format(g));
        if (c == '\r')
            paras.push_back(Paragraph(g));
    }

    CharFormat Format(const Group &g) const {
        CharFormat f = base_;
        if (const rtfcore::FontEntry *named = tables_.Font(g.font)) {
            f.face = named->face;
            f.charset = named->charset;
            f.pitchFamily = static_cast<uint8_t>(named->family | (f.pitchFamily & 0x0F));
        }
        f.height = g.halfPoints * kTwipsPerHalfPoint;
        f.offset = g.offset;
        f.colour = 0;
        f.autoColour = !tables_.Colour(g.colour, &f.colour);
        f.bold = g.bold;
        f.italic = g.italic;
        f.underline = g.underline;
        f.strike = g.strike;
        return f;
    }

    static ParaFormat Paragraph(const Group &g) {
        ParaFormat p = g.para;
        p.start = Measure(static_cast<int64_t>(g.li) + g.fi);
        p.offset = Measure(-static_cast<int64_t>(g.fi));
        p.numbering = g.bullet ? PFN_BULLET : 0;
        std::sort(p.tabs.begin(), p.tabs.end());
        p.tabs.erase(std::unique(p.tabs.begin(), p.tabs.end()), p.tabs.end());
        return p;
    }

    static int32_t Measure(int64_t v) { return rtfcore::Clamp(v, -kMaxMeasure, kMaxMeasure); }

    rtfcore::Lexer lexer_;
    size_t room_;
    CharFormat base_;
    int skip_ = 0;
    std::vector<Group> stack_;
    rtfcore::Tables tables_{LF_FACESIZE_RICH};
};

} // namespace

bool Document::InsertRtf(size_t from, size_t to, const uint8_t *data, size_t size, size_t room) {
    if (!rtfcore::Lexer::IsRtf(data, size))
        return false;
    RtfReader reader(data, size, room, defaultChar_);
    if (!reader.Run())
        return false;
    from = std::min(from, text_.size());
    to = std::clamp(to, from, text_.size());
    const size_t firstPara = ParaNumber(from);
    Replace(from, to, reader.text, defaultChar_);
    for (size_t i = 0; i < reader.text.size(); i++)
        chars_[from + i] = CharIndex(reader.formats[i]);
    // The paragraphs the document ended take its formats; the last one,
    // which runs on into the text after the insertion, keeps its own unless
    // the insertion is the whole document.
    const size_t ends = reader.paras.size() - 1;
    for (size_t n = 0; n < ends; n++)
        paras_[firstPara + n] = ParaIndex(reader.paras[n]);
    if (text_.size() == reader.text.size())
        paras_[firstPara + ends] = ParaIndex(reader.paras[ends]);
    return true;
}

namespace {

void Append(std::string *out, const char *word, int32_t value) {
    char buf[48];
    std::snprintf(buf, sizeof buf, "\\%s%d", word, value);
    *out += buf;
}

void AppendText(std::string *out, char ch) {
    const unsigned char c = static_cast<unsigned char>(ch);
    if (c == '\\' || c == '{' || c == '}') {
        *out += '\\';
        *out += static_cast<char>(c);
    } else if (c == '\t') {
        *out += "\\tab ";
    } else if (c >= 0x80) {
        char buf[8];
        std::snprintf(buf, sizeof buf, "\\'%02x", c);
        *out += buf;
    } else {
        *out += static_cast<char>(c);
    }
}

void AppendPara(std::string *out, const ParaFormat &p) {
    *out += "\\pard";
    if (p.numbering == PFN_BULLET)
        *out += "{\\*\\pn\\pnlvlblt{\\pntxtb\\'95}}";
    if (p.align == kAlignRight)
        *out += "\\qr";
    else if (p.align == kAlignCentre)
        *out += "\\qc";
    Append(out, "li", p.start + p.offset);
    Append(out, "ri", p.right);
    Append(out, "fi", -p.offset);
    for (int32_t t : p.tabs)
        Append(out, "tx", t);
    *out += ' ';
}

} // namespace

std::string Document::ToRtf(size_t from, size_t to) const {
    from = std::min(from, text_.size());
    to = std::clamp(to, from, text_.size());
    // The tables hold what the range uses.
    std::vector<std::string> faces;
    std::vector<const CharFormat *> faceFormats;
    std::vector<uint32_t> colours;
    auto faceOf = [&](const CharFormat &f) {
        for (size_t i = 0; i < faces.size(); i++)
            if (faces[i] == f.face && faceFormats[i]->charset == f.charset &&
                faceFormats[i]->pitchFamily >> 4 == f.pitchFamily >> 4)
                return static_cast<int32_t>(i);
        faces.push_back(f.face);
        faceFormats.push_back(&f);
        return static_cast<int32_t>(faces.size() - 1);
    };
    auto colourOf = [&](const CharFormat &f) {
        if (f.autoColour)
            return 0;
        for (size_t i = 0; i < colours.size(); i++)
            if (colours[i] == f.colour)
                return static_cast<int32_t>(i + 1);
        colours.push_back(f.colour);
        return static_cast<int32_t>(colours.size());
    };
    faceOf(CharAt(from));
    for (size_t i = from; i < to; i++) {
        faceOf(CharAt(i));
        colourOf(CharAt(i));
    }

    std::string body;
    AppendPara(&body, ParaAt(from));
    const CharFormat *last = nullptr;
    for (size_t i = from; i < to; i++) {
        const CharFormat &f = CharAt(i);
        if (!last || !(f == *last)) {
            body += "\\plain";
            Append(&body, "f", faceOf(f));
            Append(&body, "fs", f.height / kTwipsPerHalfPoint);
            if (colourOf(f))
                Append(&body, "cf", colourOf(f));
            if (f.bold)
                body += "\\b";
            if (f.italic)
                body += "\\i";
            if (f.underline)
                body += "\\ul";
            if (f.strike)
                body += "\\strike";
            if (f.offset > 0)
                Append(&body, "up", f.offset / kTwipsPerHalfPoint);
            else if (f.offset < 0)
                Append(&body, "dn", -f.offset / kTwipsPerHalfPoint);
            body += ' ';
            last = &f;
        }
        if (text_[i] == '\r') {
            body += "\\par\r\n";
            if (i + 1 < text_.size())
                AppendPara(&body, ParaAt(i + 1));
        } else {
            AppendText(&body, text_[i]);
        }
    }

    std::string out = "{\\rtf1\\ansi\\deff0{\\fonttbl";
    for (size_t i = 0; i < faces.size(); i++) {
        static const char *const kFamilies[] = {"fnil", "froman", "fswiss", "fmodern", "fscript", "fdecor"};
        const int family = (faceFormats[i]->pitchFamily >> 4) & 0x0F;
        out += "{";
        Append(&out, "f", static_cast<int32_t>(i));
        out += "\\";
        out += kFamilies[family < 6 ? family : 0];
        Append(&out, "fcharset", faceFormats[i]->charset);
        out += ' ';
        for (char c : faces[i])
            AppendText(&out, c);
        out += ";}";
    }
    out += "}\r\n";
    if (!colours.empty()) {
        out += "{\\colortbl ;";
        for (uint32_t c : colours) {
            Append(&out, "red", static_cast<int32_t>(c & 0xFF));
            Append(&out, "green", static_cast<int32_t>((c >> 8) & 0xFF));
            Append(&out, "blue", static_cast<int32_t>((c >> 16) & 0xFF));
            out += ';';
        }
        out += "}\r\n";
    }
    out += body;
    out += "}\r\n";
    return out;
}

} // namespace pgriched
