// Reading RTF into one native piece (see rtf.h). A single pass over the
// bytes with a stack of group states; every length, count and index read
// is bounded before use, and anything not understood is skipped.
#include <algorithm>
#include <array>
#include <cstring>
#include <map>

#include "outside/rtfcore/rtf_lexer.h"
#include "outside/rtfcore/rtf_tables.h"
#include "outside/tx_rtf/rtf.h"
#include "platform/base/codepage.h"

namespace txrtf {

namespace {

constexpr char kTab = 9, kParagraphEnd = 10, kLineBreak = 11, kOptionalHyphen = 31;
constexpr uint8_t kNoBreakSpace = 0xA0;
constexpr int kDefaultHalfPoints = 24;
constexpr int kMaxHalfPoints = 3200; // 32000 twips, the largest height the font module takes
constexpr int kTwipsPerHalfPoint = 10;
constexpr int kSuperSubDivisor = 3;    // \super and \sub move by a third of the size
constexpr int32_t kMaxMeasure = 31680; // 22 inches in twips
constexpr int32_t kMaxOffset = 960;    // the largest baseline offset the control takes, twips
constexpr int kWeightNormal = 400, kWeightBold = 700;
constexpr uint8_t kDefaultQuality = 2;
constexpr const char *kDefaultFace = "Helv";
constexpr uint8_t kDefaultPitchFamily = 0x22;

// Paragraph format layout (66 bytes).
constexpr int kFlagsAt = 0, kLeftAt = 2, kRightAt = 6, kFirstAt = 10, kBeforeAt = 14, kAfterAt = 18, kSpacingAt = 22,
              kTabsAt = 24;
constexpr int kTabStops = 14, kTabStep = 1134;
constexpr uint8_t kTabLeft = 1, kTabRight = 2, kTabCentre = 3, kTabDecimal = 4;
constexpr uint16_t kAlignLeft = 0, kAlignRight = 0x4000, kAlignCentre = 0x8000, kAlignJustify = 0xC000;
constexpr uint16_t kSpacingDefault = 100, kSpacingAbsolute = 0x8000, kSpacingValue = 0x7FFF;
constexpr int32_t kSingleLine = 240; // \slN\slmult1: N/240 lines
constexpr int kPercent = 100;

enum class Dest { kText, kSkip, kFontTable, kColourTable };

struct CharFormat {
    int font = -1; // RTF font number; -1 the default font
    int halfPoints = kDefaultHalfPoints;
    bool bold = false, italic = false, underline = false, strike = false, hidden = false;
    int colour = 0;    // colour-table index; 0 automatic
    int32_t shift = 0; // \up and \dn, twips
    int superSub = 0;  // 1 \super, -1 \sub
};

struct Tab {
    uint8_t kind;
    int32_t position; // twips from the left margin
};

struct ParaFormat {
    uint16_t align = kAlignLeft;
    int32_t left = 0, right = 0, first = 0, before = 0, after = 0;
    int32_t lineSpacing = 0;
    bool multiple = false;
    std::vector<Tab> tabs;
    uint8_t nextTabKind = kTabLeft;
};

struct Group {
    Dest dest = Dest::kText;
    CharFormat chr;
    ParaFormat para;
    int uc = 1;
};

using rtfcore::Clamp;

class Reader {
  public:
    Reader(const uint8_t *data, size_t size) : d_(data), n_(size) {}

    uint16_t Run(txnative::Piece *out) {
        if (!rtfcore::Lexer::IsRtf(d_, n_))
            return kStatusNotRtf;
        for (;;) {
            const rtfcore::Token t = lexer_.Next();
            switch (t.kind) {
            case rtfcore::TokenKind::kEnd:
                return Finish(out);
            case rtfcore::TokenKind::kTooDeep:
                return kStatusNotRtf;
            case rtfcore::TokenKind::kGroupOpen:
                stack_.push_back(stack_.empty() ? Group{} : stack_.back());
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
            if (tooLong_)
                return kStatusTooLong;
        }
    }

  private:
    Group &Top() { return stack_.back(); }

    void EndGroup() {
        if (stack_.empty())
            return;
        if (Top().dest == Dest::kFontTable)
            tables_.EndFontGroup();
        lastPara_ = Top().para;
        stack_.pop_back();
        skip_ = 0;
    }

    void Symbol(uint8_t c) {
        if (stack_.empty())
            return;
        switch (c) {
        case '~':
            Char(kNoBreakSpace);
            break;
        case '-':
            Char(kOptionalHyphen);
            break;
        case '_':
            Char('-');
            break;
        case '*':
            Top().dest = Dest::kSkip;
            break;
        case '\r':
        case '\n':
            Char(kParagraphEnd);
            break;
        default:
            break; // \| \: and the rest: nothing here
        }
    }

    void Word(const std::string &w, bool hasParam, int p) {
        Group &g = Top();
        CharFormat &f = g.chr;
        ParaFormat &para = g.para;
        const bool on = !hasParam || p != 0;
        if (g.dest == Dest::kSkip) {
            if (w == "bin")
                SkipBinary(hasParam, p);
            return;
        }
        // Destinations.
        if (w == "fonttbl") {
            g.dest = Dest::kFontTable;
        } else if (w == "colortbl") {
            g.dest = Dest::kColourTable;
        } else if (rtfcore::IsSkippedDestination(w)) {
            g.dest = Dest::kSkip;
        } else if (w == "bin") {
            SkipBinary(hasParam, p);
        } else if (w == "deff" && hasParam) {
            tables_.SetDefaultFont(p);
        } else if (g.dest == Dest::kFontTable) {
            tables_.FontWord(w, hasParam, p);
        } else if (g.dest == Dest::kColourTable) {
            tables_.ColourWord(w, p);
        } else if (w == "u" && hasParam) {
            Char(static_cast<uint8_t>(rtfcore::UnicodeToAnsi(p)));
            skip_ = g.uc; // the fallback characters that follow
        } else if (w == "uc" && hasParam) {
            g.uc = Clamp(p, 0, rtfcore::kMaxUnicodeSkip);
        } else if (w == "par") {
            Char(kParagraphEnd);
        } else if (w == "line") {
            Char(kLineBreak);
        } else if (w == "tab") {
            Char(kTab);
        } else if (w == "emdash" || w == "endash") {
            Char(w == "emdash" ? 0x97 : 0x96);
        } else if (w == "bullet") {
            Char(0x95);
        } else if (w == "lquote" || w == "rquote") {
            Char(w == "lquote" ? 0x91 : 0x92);
        } else if (w == "ldblquote" || w == "rdblquote") {
            Char(w == "ldblquote" ? 0x93 : 0x94);
        } else if (w == "plain") {
            f = CharFormat{};
        } else if (w == "b") {
            f.bold = on;
        } else if (w == "i") {
            f.italic = on;
        } else if (w == "ul") {
            f.underline = on;
        } else if (w == "ulnone") {
            f.underline = false;
        } else if (w == "strike") {
            f.strike = on;
        } else if (w == "v") {
            f.hidden = on;
        } else if (w == "fs" && hasParam) {
            f.halfPoints = Clamp(p, 1, kMaxHalfPoints);
        } else if (w == "f" && hasParam) {
            f.font = p;
        } else if (w == "cf" && hasParam) {
            f.colour = p;
        } else if (w == "up") {
            f.shift = Clamp(static_cast<int64_t>(hasParam ? p : 6) * kTwipsPerHalfPoint, -kMaxMeasure, kMaxMeasure);
        } else if (w == "dn") {
            f.shift = -Clamp(static_cast<int64_t>(hasParam ? p : 6) * kTwipsPerHalfPoint, -kMaxMeasure, kMaxMeasure);
        } else if (w == "super") {
            f.superSub = 1;
        } else if (w == "sub") {
            f.superSub = -1;
        } else if (w == "nosupersub") {
            f.superSub = 0;
        } else if (w == "pard") {
            para = ParaFormat{};
        } else if (w == "ql") {
            para.align = kAlignLeft;
        } else if (w == "qr") {
            para.align = kAlignRight;
        } else if (w == "qc") {
            para.align = kAlignCentre;
        } else if (w == "qj") {
            para.align = kAlignJustify;
        } else if (w == "li") {
            para.left = Measure(p);
        } else if (w == "ri") {
            para.right = Measure(p);
        } else if (w == "fi") {
            para.first = Measure(p);
        } else if (w == "sb") {
            para.before = Measure(p);
        } else if (w == "sa") {
            para.after = Measure(p);
        } else if (w == "sl") {
            para.lineSpacing = Measure(p);
        } else if (w == "slmult") {
            para.multiple = on;
        } else if (w == "tqr") {
            para.nextTabKind = kTabRight;
        } else if (w == "tqc") {
            para.nextTabKind = kTabCentre;
        } else if (w == "tqdec") {
            para.nextTabKind = kTabDecimal;
        } else if (w == "tx" && hasParam) {
            if (para.tabs.size() < static_cast<size_t>(kTabStops))
                para.tabs.push_back(Tab{para.nextTabKind, Measure(p)});
            para.nextTabKind = kTabLeft;
        }
    }

    // Binary data: its bytes follow at once and are never text.
    void SkipBinary(bool hasParam, int p) { lexer_.SkipBinary(hasParam ? p : 0); }

    // A character of the current group's destination.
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
        if (g.chr.hidden)
            return;
        if (c < ' ' && c != kTab && c != kParagraphEnd && c != kLineBreak && c != kOptionalHyphen)
            return;
        if (text_.size() >= kMaxText) {
            tooLong_ = true;
            return;
        }
        text_ += static_cast<char>(c);
        AddToRun(g.chr);
        if (c == kParagraphEnd)
            EndParagraph(g.para, static_cast<uint16_t>(text_.size()));
    }

    void AddToRun(const CharFormat &f) {
        std::array<uint8_t, txnative::kFontSize> record = FontRecord(f);
        uint16_t index = 0;
        for (size_t i = 0; i < section_.fonts.size(); i++)
            if (section_.fonts[i] == record)
                index = static_cast<uint16_t>(i + 1);
        if (!index) {
            section_.fonts.push_back(record);
            index = static_cast<uint16_t>(section_.fonts.size());
        }
        const int32_t offset = Clamp(f.shift + f.superSub * (f.halfPoints * kTwipsPerHalfPoint / kSuperSubDivisor),
                                     -kMaxOffset, kMaxOffset);
        uint32_t colour = txnative::kAutomaticColour;
        uint32_t rgb = 0;
        if (tables_.Colour(f.colour, &rgb))
            colour = rgb;
        if (!section_.runs.empty()) {
            txnative::Run &last = section_.runs.back();
            if (last.font == index && last.offset == offset && last.color == colour) {
                last.length++;
                return;
            }
        }
        txnative::Run r;
        r.font = index;
        r.start = static_cast<uint16_t>(text_.size());
        r.length = 1;
        r.offset = offset;
        r.color = colour;
        section_.runs.push_back(r);
    }

    std::array<uint8_t, txnative::kFontSize> FontRecord(const CharFormat &f) const {
        std::array<uint8_t, txnative::kFontSize> r{};
        rtfcore::FontEntry def;
        def.face = kDefaultFace;
        def.family = kDefaultPitchFamily & 0xF0;
        def.pitch = kDefaultPitchFamily & 0x0F;
        if (const rtfcore::FontEntry *named = tables_.Font(f.font))
            def = *named;
        kst::StoreLE32(r.data() + txnative::kFontHeight, static_cast<uint32_t>(f.halfPoints * kTwipsPerHalfPoint));
        kst::StoreLE32(r.data() + txnative::kFontWeight, static_cast<uint32_t>(f.bold ? kWeightBold : kWeightNormal));
        r[txnative::kFontItalic] = f.italic;
        r[txnative::kFontUnderline] = f.underline;
        r[txnative::kFontStrikeOut] = f.strike;
        r[txnative::kFontCharset] = def.charset;
        r[txnative::kFontQuality] = kDefaultQuality;
        r[txnative::kFontPitchFamily] = static_cast<uint8_t>(def.family | def.pitch);
        std::memcpy(r.data() + txnative::kFontFace, def.face.data(),
                    std::min<size_t>(def.face.size(), txnative::kFontFaceSize - 1));
        return r;
    }

    // A paragraph ends at position last (its line feed, or the text end
    // plus one) in the format in effect there.
    void EndParagraph(const ParaFormat &p, uint16_t last) {
        std::array<uint8_t, txnative::kFormatSize> f{};
        kst::StoreLE16(f.data() + kFlagsAt, p.align);
        kst::StoreLE32(f.data() + kLeftAt, static_cast<uint32_t>(p.left));
        kst::StoreLE32(f.data() + kRightAt, static_cast<uint32_t>(p.right));
        kst::StoreLE32(f.data() + kFirstAt, static_cast<uint32_t>(p.first));
        kst::StoreLE32(f.data() + kBeforeAt, static_cast<uint32_t>(std::max(0, p.before)));
        kst::StoreLE32(f.data() + kAfterAt, static_cast<uint32_t>(std::max(0, p.after)));
        uint16_t spacing = kSpacingDefault;
        const int32_t sl = p.lineSpacing < 0 ? -p.lineSpacing : p.lineSpacing;
        if (sl && p.multiple)
            spacing = static_cast<uint16_t>(Clamp(static_cast<int64_t>(sl) * kPercent / kSingleLine, 1, kSpacingValue));
        else if (sl)
            spacing = static_cast<uint16_t>(kSpacingAbsolute | std::min<int32_t>(sl, kSpacingValue));
        kst::StoreLE16(f.data() + kSpacingAt, spacing);
        // Stops are kept from the left indent on; without any, the default
        // stops every 2 cm.
        std::vector<Tab> tabs;
        for (const Tab &t : p.tabs)
            if (t.position > p.left)
                tabs.push_back(Tab{t.kind, t.position - p.left});
        std::stable_sort(tabs.begin(), tabs.end(), [](const Tab &a, const Tab &b) { return a.position < b.position; });
        for (int i = 0; i < kTabStops; i++) {
            uint8_t *slot = f.data() + kTabsAt + 3 * i;
            if (p.tabs.empty()) {
                slot[0] = kTabLeft;
                kst::StoreLE16(slot + 1, static_cast<uint16_t>(kTabStep * (i + 1)));
            } else if (static_cast<size_t>(i) < tabs.size()) {
                slot[0] = tabs[i].kind;
                kst::StoreLE16(slot + 1, static_cast<uint16_t>(std::min<int32_t>(tabs[i].position, 0xFFFF)));
            }
        }
        uint16_t index = 0;
        for (size_t i = 0; i < section_.formats.size(); i++)
            if (section_.formats[i] == f)
                index = static_cast<uint16_t>(i + 1);
        if (!index) {
            section_.formats.push_back(f);
            index = static_cast<uint16_t>(section_.formats.size());
        }
        txnative::ParaRun r;
        r.format = index;
        r.first = paraStart_;
        r.last = last;
        section_.paras.push_back(r);
        paraStart_ = static_cast<uint16_t>(last + 1);
    }

    uint16_t Finish(txnative::Piece *out) {
        const ParaFormat para = stack_.empty() ? lastPara_ : Top().para;
        EndParagraph(para, static_cast<uint16_t>(text_.size() + 1));
        if (section_.runs.empty()) {
            // An empty document: one empty run in the default format.
            section_.fonts.push_back(FontRecord(CharFormat{}));
            txnative::Run r;
            r.font = 1;
            r.length = 0;
            section_.runs.push_back(r);
        }
        if (txnative::SectionLength(section_) >= txnative::kSectionLimit)
            return kStatusTooLong;
        out->text = text_;
        out->section = section_;
        return kStatusOk;
    }

    static int32_t Measure(int p) { return Clamp(p, -kMaxMeasure, kMaxMeasure); }
    const uint8_t *d_;
    size_t n_;
    rtfcore::Lexer lexer_{d_, n_};
    bool tooLong_ = false;
    int skip_ = 0; // \uN fallback characters still to skip
    std::vector<Group> stack_;
    rtfcore::Tables tables_{txnative::kFontFaceSize};
    std::string text_;
    uint16_t paraStart_ = 1;
    ParaFormat lastPara_;
    txnative::Section section_;
};

} // namespace

uint16_t ReadRtf(const uint8_t *data, size_t size, txnative::Piece *out) {
    *out = txnative::Piece{};
    if (!data)
        return kStatusNotRtf;
    Reader reader(data, size);
    return reader.Run(out);
}

} // namespace txrtf
