// Writing native pieces as one RTF document (see rtf.h): a font table of
// the faces the pieces use, a colour table of their colours, then each
// paragraph with its format and each run with its character format.
#include <algorithm>
#include <cstdio>

#include "outside/tx_rtf/rtf.h"

namespace txrtf {

namespace {

constexpr char kTab = 9, kParagraphEnd = 10, kLineBreak = 11, kOptionalHyphen = 31;
constexpr int kTwipsPerHalfPoint = 10;
constexpr int kBoldFrom = 600; // weights from semi-bold on are written bold
constexpr const char *kDefaultFace = "Helv";

constexpr int kFlagsAt = 0, kLeftAt = 2, kRightAt = 6, kFirstAt = 10, kBeforeAt = 14, kAfterAt = 18, kSpacingAt = 22,
              kTabsAt = 24;
constexpr int kTabStops = 14, kTabStep = 1134;
constexpr uint8_t kTabLeft = 1, kTabRight = 2, kTabCentre = 3, kTabDecimal = 4;
constexpr uint16_t kAlignMask = 0xC000, kAlignRight = 0x4000, kAlignCentre = 0x8000, kAlignJustify = 0xC000;
constexpr uint16_t kSpacingDefault = 100, kSpacingAbsolute = 0x8000, kSpacingValue = 0x7FFF;
constexpr int kSingleLine = 240;
constexpr int kPercent = 100;

struct Face {
    std::string name;
    uint8_t charset;
    uint8_t pitchFamily;
    bool operator==(const Face &o) const {
        return name == o.name && charset == o.charset && pitchFamily == o.pitchFamily;
    }
};

Face FaceOf(const std::array<uint8_t, txnative::kFontSize> &r) {
    const char *face = reinterpret_cast<const char *>(r.data() + txnative::kFontFace);
    Face f;
    f.name.assign(face, strnlen(face, txnative::kFontFaceSize - 1));
    if (f.name.empty())
        f.name = kDefaultFace;
    f.charset = r[txnative::kFontCharset];
    f.pitchFamily = r[txnative::kFontPitchFamily];
    return f;
}

template <typename T> size_t IndexOf(std::vector<T> *list, const T &item) {
    auto it = std::find(list->begin(), list->end(), item);
    if (it != list->end())
        return static_cast<size_t>(it - list->begin());
    list->push_back(item);
    return list->size() - 1;
}

// Text of the document: RTF's own characters escaped, the upper half of
// the code page as \'hh.
void Escape(char ch, std::string *out) {
    const auto u = static_cast<unsigned char>(ch);
    char hex[8];
    if (ch == '\\' || ch == '{' || ch == '}') {
        *out += '\\';
        *out += ch;
    } else if (ch == kTab) {
        *out += "\\tab ";
    } else if (ch == kLineBreak) {
        *out += "\\line ";
    } else if (ch == kOptionalHyphen) {
        *out += "\\-";
    } else if (u >= 0x80) {
        std::snprintf(hex, sizeof hex, "\\'%02x", u);
        *out += hex;
    } else if (u >= ' ') {
        *out += ch;
    }
    // Other control characters (group and hyphenation marks) are left out.
}

void Word(const char *word, long value, std::string *out) {
    char buf[48];
    std::snprintf(buf, sizeof buf, "\\%s%ld", word, value);
    *out += buf;
}

void ParagraphProperties(const uint8_t *f, std::string *out) {
    *out += "\\pard";
    const uint16_t align = kst::LoadLE16(f + kFlagsAt) & kAlignMask;
    if (align == kAlignRight)
        *out += "\\qr";
    else if (align == kAlignCentre)
        *out += "\\qc";
    else if (align == kAlignJustify)
        *out += "\\qj";
    const int32_t left = static_cast<int32_t>(kst::LoadLE32(f + kLeftAt));
    const struct {
        const char *word;
        int at;
    } measures[] = {{"li", kLeftAt}, {"ri", kRightAt}, {"fi", kFirstAt}, {"sb", kBeforeAt}, {"sa", kAfterAt}};
    for (const auto &m : measures)
        if (int32_t v = static_cast<int32_t>(kst::LoadLE32(f + m.at)))
            Word(m.word, v, out);
    const uint16_t spacing = kst::LoadLE16(f + kSpacingAt);
    if (spacing & kSpacingAbsolute) {
        Word("sl", spacing & kSpacingValue, out);
        *out += "\\slmult0";
    } else if (spacing && spacing != kSpacingDefault) {
        Word("sl", static_cast<long>(spacing) * kSingleLine / kPercent, out);
        *out += "\\slmult1";
    }
    bool defaults = true;
    for (int i = 0; i < kTabStops; i++)
        defaults =
            defaults && f[kTabsAt + 3 * i] == kTabLeft && kst::LoadLE16(f + kTabsAt + 3 * i + 1) == kTabStep * (i + 1);
    if (!defaults) {
        for (int i = 0; i < kTabStops; i++) {
            const uint8_t kind = f[kTabsAt + 3 * i];
            const uint16_t at = kst::LoadLE16(f + kTabsAt + 3 * i + 1);
            if (kind < kTabLeft || kind > kTabDecimal || at == 0)
                continue;
            *out += kind == kTabRight ? "\\tqr" : kind == kTabCentre ? "\\tqc" : kind == kTabDecimal ? "\\tqdec" : "";
            Word("tx", static_cast<long>(at) + left, out);
        }
    }
    *out += ' ';
}

} // namespace

void WriteRtf(const std::vector<txnative::Piece> &pieces, std::string *out) {
    std::vector<Face> faces;
    std::vector<uint32_t> colours;
    // Font and colour numbers of each piece's lists.
    std::vector<std::vector<size_t>> fontNumbers(pieces.size());
    for (size_t p = 0; p < pieces.size(); p++) {
        for (const auto &record : pieces[p].section.fonts)
            fontNumbers[p].push_back(IndexOf(&faces, FaceOf(record)));
        for (const txnative::Run &r : pieces[p].section.runs)
            if (r.color != txnative::kAutomaticColour)
                IndexOf(&colours, r.color & 0xFFFFFFu);
    }
    if (faces.empty())
        faces.push_back(Face{kDefaultFace, 0, 0});

    std::string &o = *out;
    o = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1\n{\\fonttbl";
    static const char *const kFamilies[] = {"fnil", "froman", "fswiss", "fmodern", "fscript", "fdecor"};
    for (size_t i = 0; i < faces.size(); i++) {
        const Face &f = faces[i];
        const int family = (f.pitchFamily >> 4) & 0x0F;
        o += "{";
        Word("f", static_cast<long>(i), &o);
        o += '\\';
        o += family < 6 ? kFamilies[family] : "fnil";
        Word("fcharset", f.charset, &o);
        if (f.pitchFamily & 0x03)
            Word("fprq", f.pitchFamily & 0x03, &o);
        o += ' ';
        for (char ch : f.name)
            Escape(ch, &o);
        o += ";}";
    }
    o += "}\n{\\colortbl;";
    for (uint32_t c : colours) {
        Word("red", c & 0xFF, &o);
        Word("green", (c >> 8) & 0xFF, &o);
        Word("blue", (c >> 16) & 0xFF, &o);
        o += ';';
    }
    o += "}\n";

    std::array<uint8_t, txnative::kFormatSize> defaultFormat{};
    kst::StoreLE16(defaultFormat.data() + kSpacingAt, kSpacingDefault);
    for (int i = 0; i < kTabStops; i++) {
        defaultFormat[kTabsAt + 3 * i] = kTabLeft;
        kst::StoreLE16(defaultFormat.data() + kTabsAt + 3 * i + 1, static_cast<uint16_t>(kTabStep * (i + 1)));
    }

    for (size_t p = 0; p < pieces.size(); p++) {
        const txnative::Section &s = pieces[p].section;
        const std::string &text = pieces[p].text;
        // The run of each position, first come first served, in one pass
        // (a block from outside need not partition its text).
        std::vector<int> runOf(text.size() + 1, -1);
        size_t covered = 0;
        for (size_t k = 0; k < s.runs.size(); k++) {
            const size_t start = s.runs[k].start ? s.runs[k].start : 1;
            const size_t end = std::min(start + s.runs[k].length, text.size() + 1);
            for (size_t pos = std::max(start, covered + 1); pos < end; pos++)
                runOf[pos] = static_cast<int>(k);
            covered = std::max(covered, end - 1);
        }
        // The format of the paragraph holding position pos (1-based), for
        // positions that only grow.
        size_t para = 0;
        auto formatAt = [&](size_t pos) -> const uint8_t * {
            while (para < s.paras.size() && s.paras[para].last < pos)
                para++;
            if (para < s.paras.size()) {
                const txnative::ParaRun &r = s.paras[para];
                if (pos >= r.first && r.format >= 1 && r.format <= s.formats.size())
                    return s.formats[r.format - 1u].data();
            }
            return defaultFormat.data();
        };
        ParagraphProperties(formatAt(1), &o);
        const txnative::Run *current = nullptr;
        for (size_t i = 0; i < text.size(); i++) {
            const size_t pos = i + 1;
            const txnative::Run *run = runOf[pos] >= 0 ? &s.runs[static_cast<size_t>(runOf[pos])] : nullptr;
            if (run != current && run) {
                current = run;
                const bool known = run->font >= 1 && run->font <= s.fonts.size();
                const uint8_t *rec = known ? s.fonts[run->font - 1u].data() : nullptr;
                o += "\\plain";
                Word("f", known ? static_cast<long>(fontNumbers[p][run->font - 1u]) : 0, &o);
                if (rec) {
                    const int32_t height = static_cast<int32_t>(kst::LoadLE32(rec + txnative::kFontHeight));
                    const long halfPoints =
                        (std::abs(static_cast<long>(height)) + kTwipsPerHalfPoint / 2) / kTwipsPerHalfPoint;
                    if (halfPoints > 0)
                        Word("fs", halfPoints, &o);
                    if (static_cast<int32_t>(kst::LoadLE32(rec + txnative::kFontWeight)) >= kBoldFrom)
                        o += "\\b";
                    if (rec[txnative::kFontItalic])
                        o += "\\i";
                    if (rec[txnative::kFontUnderline])
                        o += "\\ul";
                    if (rec[txnative::kFontStrikeOut])
                        o += "\\strike";
                }
                if (run->color != txnative::kAutomaticColour)
                    Word("cf", static_cast<long>(IndexOf(&colours, run->color & 0xFFFFFFu) + 1), &o);
                if (run->offset > 0)
                    Word("up", run->offset / kTwipsPerHalfPoint, &o);
                else if (run->offset < 0)
                    Word("dn", -(run->offset / kTwipsPerHalfPoint), &o);
                o += ' ';
            }
            if (text[i] == kParagraphEnd) {
                o += "\\par\n";
                if (i + 1 < text.size())
                    ParagraphProperties(formatAt(pos + 1), &o);
            } else {
                Escape(text[i], &o);
            }
        }
    }
    o += "}\n";
}

} // namespace txrtf
