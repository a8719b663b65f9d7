// The rich-text writers of a view export.
#include "kestrane/formview/rtf_writer.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <vector>

#include "kestrane/formview/view_text_items.h"
#include "kestrane/formview/viewdata.h"
#include "kestrane/objects/rich_text_hooks.h"
#include "kestrane/viewsvc/docdata.h"
#include "kestrane/viewsvc/fonts.h"
#include "kestrane/viewsvc/zoom.h"
#include "outside/tx_rtf/txnative.h"
#include "platform/base/byteio.h"
#include "platform/kernel/memory.h"
#include "platform/user/user.h"

namespace {

constexpr char kColourPlaceholder[] = "\\red000\\green000\\blue000;";
constexpr size_t kColourEntryLength = sizeof kColourPlaceholder - 1;
constexpr const char *kColourTableMark = "\\colortbl;";
constexpr const char *kDocumentEnd = "\\pard\\par}";
constexpr int32_t kDefaultTabWidth = 720;
constexpr int kWrittenTabStops = 13;

// Fields of a paragraph format record (66 bytes).
constexpr size_t kParaAlign = 0, kParaLeft = 2, kParaRight = 6, kParaFirst = 10, kParaBefore = 14, kParaAfter = 18,
                 kParaSpacing = 22, kParaTabs = 24, kTabStopSize = 3;
constexpr int kTabStopCount = 14;
enum : uint8_t { kTabLeft = 1, kTabRight = 2, kTabCentre = 3, kTabDecimal = 4 };
constexpr uint16_t kSpacingExact = 0x8000;
constexpr int32_t kBoldWeight = 700;
// A picture keeps two inches of the body free; extents in hundredths of a
// millimetre become twips times 144 / 254.
constexpr int32_t kPictureKeepFree = 2880;
constexpr int64_t kTwipsPerExtent = 144, kExtentsPerUnit = 254;
constexpr size_t kMetaHeaderSize = 18, kMetaHeaderWords = 6; // mtSize (words) at byte 6

// The picture of the current view's page from its window as a page.
bool PicturePageText(std::string *out) {
    DocumentData *d = Doc();
    ViewData *v = View();
    if (!d || !v || !d->window)
        return false;
    auto block = HGLOBAL::FromValue(uint32_t(SendMessageA(d->window, kViewMsgPagePicture, kPagePictureMetafile, 0)));
    if (!block)
        return false;
    const auto *picture = static_cast<const METAFILEPICT *>(GlobalLock(block));
    bool written = false;
    if (picture && GlobalSize(block) >= sizeof(METAFILEPICT)) {
        // Twips without the scroll origin.
        const int32_t x = d->scrollOriginX, y = d->scrollOriginY;
        d->scrollOriginX = d->scrollOriginY = 0;
        const RECT body = DocRectToDevice(v->bodyRect), page = DocRectToDevice(v->pageRect);
        d->scrollOriginX = x;
        d->scrollOriginY = y;
        written = RtfPicturePage(*picture, body, page, out);
        if (picture->hMF)
            DeleteMetaFile(picture->hMF);
    }
    if (picture)
        GlobalUnlock(block);
    GlobalFree(block);
    return written;
}

void Append(std::string *out, const char *format, ...) __attribute__((format(printf, 2, 3)));
void Append(std::string *out, const char *format, ...) {
    char buffer[256];
    va_list args;
    va_start(args, format);
    const int n = std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    if (n > 0)
        out->append(buffer, size_t(n) < sizeof buffer ? size_t(n) : sizeof buffer - 1);
}

const char *FamilyWord(uint8_t pitchAndFamily) {
    switch (pitchAndFamily & 0x70) {
    case 0x10:
        return "\\froman";
    case 0x20:
        return "\\fswiss";
    case 0x30:
        return "\\fmodern";
    case 0x40:
        return "\\fscript";
    case 0x50:
        return "\\fdecor";
    default:
        return "\\fnil";
    }
}

// A character of text as rich text: the three characters that carry the
// format's own meaning are escaped so that text never changes the
// document's structure.
void AppendTextChar(std::string *out, unsigned char c) {
    if (c == '\\' || c == '{' || c == '}')
        out->push_back('\\');
    out->push_back(char(c));
}

// A text item's frame.
std::string ItemFrame(const TextItem &item) {
    char align = 'l';
    switch (item.textStyle & kItemAlignMask) {
    case kItemAlignCentre:
        align = 'c';
        break;
    case kItemAlignRight:
        align = 'r';
        break;
    case kItemAlignJustified:
        align = 'j';
        break;
    default:
        break;
    }
    const RECT &r = item.rect;
    std::string out;
    Append(&out, "\\pard\\pvpg\\phpg\\posx%d\\posy%d\\absh%d\\absw%d\\q%c {", int(r.left), int(r.top),
           int(r.bottom - r.top), int(r.right - r.left), align);
    if (item.textStyle & kItemBold)
        out += "\\b";
    if (item.textStyle & kItemItalic)
        out += "\\i";
    if (item.textStyle & kItemUnderline)
        out += "\\ul";
    if (item.textStyle & kItemStrikeOut)
        out += "\\strike";
    if (((item.textStyle & kItemWeightMask) >> kItemWeightShift) >= 5)
        out += "\\b";
    Append(&out, "\\f%d\\fs%d\\cf%d ", int(item.fontNumber), int(ScaleToZoom(item.fontHeight) / 10),
           int(RegisterColourKey(item.drawStyle.textColour)));
    // Line breaks of the text stay line breaks.
    for (const unsigned char c : item.text) {
        if (c == '\n')
            out += "\\line ";
        else
            AppendTextChar(&out, c);
    }
    out += "}\\par";
    return out;
}

struct BodyWriter {
    const std::string &text;
    const txnative::Section &section;
    std::string *out;

    int32_t Font32(uint16_t font, size_t field) const {
        return font >= 1 && font <= section.fonts.size() ? kst::LoadLE32(section.fonts[font - 1].data() + field) : 0;
    }
    uint8_t Font8(uint16_t font, size_t field) const {
        return font >= 1 && font <= section.fonts.size() ? section.fonts[font - 1][field] : 0;
    }
    std::string FaceOf(uint16_t font) const {
        if (font < 1 || font > section.fonts.size())
            return std::string();
        const char *face = reinterpret_cast<const char *>(section.fonts[font - 1].data() + txnative::kFontFace);
        return std::string(face, strnlen(face, txnative::kFontFaceSize));
    }
    const uint8_t *Format(uint16_t n) const {
        return n >= 1 && n <= section.formats.size() ? section.formats[n - 1].data() : nullptr;
    }
    int32_t DefaultTab() const {
        const uint8_t *f = Format(1);
        const int32_t first = f ? kst::LoadLE16(f + kParaTabs + 1) : 0;
        return first ? first : kDefaultTabWidth;
    }

    // How many of the first stops are written: up to the last one that is
    // not a default stop (a left stop on a multiple of the default width).
    int TabStopsToWrite(const uint8_t *f, int32_t defaultTab) const {
        int n = 0;
        for (int i = 0; i < kWrittenTabStops; i++) {
            const uint8_t kind = f[kParaTabs + i * kTabStopSize];
            const int32_t at = kst::LoadLE16(f + kParaTabs + i * kTabStopSize + 1);
            const bool isDefault = kind != kTabRight && kind != kTabCentre && kind != kTabDecimal &&
                                   (kind != kTabLeft || at == 0 || at % defaultTab == 0);
            if (!isDefault)
                n = i + 1;
        }
        return n;
    }

    void Paragraph(const uint8_t *f, const txnative::Run *run, int32_t defaultTab) {
        switch (kst::LoadLE16(f + kParaAlign) >> 14) {
        case 3:
            *out += "\\qj ";
            break;
        case 2:
            *out += "\\qc ";
            break;
        case 1:
            *out += "\\qr ";
            break;
        default:
            *out += "\\ql ";
            break;
        }
        Append(out, "\\fi%d \\li%d \\ri%d \\sb%d \\sa%d ", int(kst::LoadLE32(f + kParaFirst)),
               int(kst::LoadLE32(f + kParaLeft)), int(kst::LoadLE32(f + kParaRight)),
               int(kst::LoadLE32(f + kParaBefore)), int(kst::LoadLE32(f + kParaAfter)));
        const uint16_t spacing = kst::LoadLE16(f + kParaSpacing);
        const int32_t sl = (spacing & kSpacingExact)
                               ? int32_t(spacing & 0x7FFF)
                               : int32_t(int64_t(spacing) * (run ? Font32(run->font, txnative::kFontHeight) : 0) / 100);
        Append(out, "\\sl%d ", int(sl));
        const int n = TabStopsToWrite(f, defaultTab);
        for (int i = 0; i < n; i++) {
            const uint8_t kind = f[kParaTabs + i * kTabStopSize];
            if (kind == kTabRight)
                *out += "\\tqr";
            else if (kind == kTabCentre)
                *out += "\\tqc";
            else if (kind == kTabDecimal)
                *out += "\\tqdec";
            Append(out, "\\tx%d ", int(kst::LoadLE16(f + kParaTabs + i * kTabStopSize + 1)));
        }
    }

    void OpenRun(const txnative::Run &r) {
        *out += "{";
        Append(out, "\\f%d ", int(FindTypefaceByName(FaceOf(r.font).c_str())));
        Append(out, "\\fs%d ", int(Font32(r.font, txnative::kFontHeight) / 10));
        *out += Font32(r.font, txnative::kFontWeight) >= kBoldWeight ? "\\b " : "\\b0 ";
        *out += Font8(r.font, txnative::kFontItalic) ? "\\i " : "\\i0 ";
        *out += Font8(r.font, txnative::kFontUnderline) ? "\\ul " : "\\ul0 ";
        *out += Font8(r.font, txnative::kFontStrikeOut) ? "\\strike " : "\\strike0 ";
        // The control's automatic colour is the document's own (number 0).
        Append(out, "\\cf%d ", r.color == txnative::kAutomaticColour ? 0 : int(RegisterColourKey(r.color)));
        if (r.offset > 0)
            Append(out, "\\up%d ", int(r.offset / 10));
        else if (r.offset < 0)
            Append(out, "\\dn%d ", int(-(r.offset / 10)));
    }

    static uint32_t RunStart(const txnative::Run &r) { return r.start ? r.start : 1; }

    // One pass over the text: where each run and paragraph run begins is
    // looked up (the first listed wins); a run that begins while another is
    // open closes that one first, so that groups always balance whatever
    // the data says.
    void Write() {
        const int32_t defaultTab = DefaultTab();
        Append(out, "\\deftab%d", int(defaultTab));
        const uint32_t n = uint32_t(text.size());
        std::vector<int32_t> runAt(n + 1, -1), paraAt(n + 1, -1);
        for (size_t i = section.runs.size(); i-- > 0;)
            if (const uint32_t c = RunStart(section.runs[i]); section.runs[i].length && c <= n)
                runAt[c] = int32_t(i);
        for (size_t i = section.paras.size(); i-- > 0;)
            if (const uint32_t c = section.paras[i].first; c >= 1 && c <= n)
                paraAt[c] = int32_t(i);
        const txnative::Run *run = nullptr; // the open run
        uint32_t runLast = 0, paraLast = 0;
        for (uint32_t c = 1; c <= n; c++) {
            const txnative::Run *starting = runAt[c] >= 0 ? &section.runs[size_t(runAt[c])] : nullptr;
            const txnative::Run *current = starting ? starting : (run && c <= runLast ? run : nullptr);
            if (paraAt[c] >= 0) {
                const txnative::ParaRun &p = section.paras[size_t(paraAt[c])];
                paraLast = p.last;
                if (const uint8_t *f = Format(p.format))
                    Paragraph(f, current, defaultTab);
            } else if (c == 1) {
                if (const uint8_t *f = Format(1))
                    Paragraph(f, current, defaultTab);
            }
            if (starting) {
                if (run)
                    *out += "}";
                run = starting;
                runLast = RunStart(*run) + run->length - 1u;
                OpenRun(*run);
            }
            const unsigned char ch = static_cast<unsigned char>(text[c - 1]);
            if (ch == '\t')
                *out += "\\tab ";
            else if (ch == 11)
                *out += "\\line ";
            else if (ch >= 0x81)
                Append(out, "\\'%02x", unsigned(ch));
            else if (ch >= 0x20)
                AppendTextChar(out, ch);
            if (run && c == runLast) {
                *out += "}";
                run = nullptr;
            }
            if (c == paraLast || c == n)
                *out += "\\par ";
        }
        if (run)
            *out += "}";
    }
};

} // namespace

int32_t BuildRtfHeader(HGLOBAL *out) {
    if (!out)
        return 0;
    *out = HGLOBAL();
    ClearColourKeys();
    std::string text;
    Append(&text, "{%s {%s", "\\rtf1\\ansi", "\\fonttbl");
    const int32_t count = TypefaceFilledCount();
    for (int32_t i = 0; i < count; i++) {
        const char *name = GetFaceName(i);
        Append(&text, "{\\f%d%s\\fcharset%d %s;}", int(i), FamilyWord(GetFacePitchAndFamily(i)), int(GetFaceCharset(i)),
               name ? name : "");
    }
    Append(&text, "}{%s;", "\\colortbl");
    for (int i = 0; i < kColourKeysMax; i++)
        Append(&text, "\\red%03d\\green%03d\\blue%03d;", 0, 0, 0);
    Append(&text, "}%s ", "\\par\\pard \\plain");
    *out = TextToMovableBlock(text, 20);
    return *out ? int32_t(text.size() + 2) : 0;
}

int32_t BuildRtfPageBody(HGLOBAL *out, int picturePage) {
    if (!out)
        return 0;
    *out = HGLOBAL();
    std::string text;
    if (picturePage) {
        if (!PicturePageText(&text))
            return 0;
        *out = TextToMovableBlock(text, 2);
        return *out ? int32_t(text.size() + 2) : 0;
    }
    std::vector<TextItem> &items = CollectedItemsForWriting();
    if (items.empty())
        return 0;
    for (TextItem &item : items) {
        if (item.rtf.empty())
            item.rtf = ItemFrame(item);
        text += item.rtf;
        text += "\r\n";
    }
    text += kRtfPageBreak;
    *out = TextToMovableBlock(text, 2);
    return *out ? int32_t(text.size() + 2) : 0;
}

int FillRtfColorTable(HGLOBAL block, int32_t length) {
    auto *text = block ? static_cast<char *>(GlobalLock(block)) : nullptr;
    if (!text)
        return 0;
    const size_t size = GlobalSize(block);
    const size_t n = length < 0 ? 0 : strnlen(text, std::min<size_t>(size, size_t(length)));
    const std::string_view whole(text, n);
    const size_t mark = whole.find(kColourTableMark);
    if (mark == std::string_view::npos) {
        GlobalUnlock(block);
        return 0;
    }
    size_t at = mark + std::strlen(kColourTableMark);
    for (const uint32_t c : ColourKeys()) {
        if (whole.compare(at, kColourEntryLength, kColourPlaceholder) != 0)
            break; // never past the placeholders
        char entry[kColourEntryLength + 1];
        std::snprintf(entry, sizeof entry, "\\red%03u\\green%03u\\blue%03u;", unsigned(c & 0xFF),
                      unsigned((c >> 8) & 0xFF), unsigned((c >> 16) & 0xFF));
        std::memcpy(text + at, entry, kColourEntryLength);
        at += kColourEntryLength;
    }
    // The document closes over the last page break, or after the text when
    // no page was written and the block has room.
    const size_t end = std::strlen(kDocumentEnd);
    size_t close = whole.rfind(kRtfPageBreak);
    if (close == std::string_view::npos && n + end + 1 <= size)
        close = n;
    if (close != std::string_view::npos) {
        std::memcpy(text + close, kDocumentEnd, end);
        text[close + end] = 0;
    }
    GlobalUnlock(block);
    return 1;
}

bool RtfFromFormattedText(const uint8_t *data, uint32_t size, const RECT &rect, std::string *out) {
    if (!data || !out)
        return false;
    txnative::Stream stream;
    if (txnative::DecodeStream(data, size, &stream) != 0 || stream.version < txnative::kVersion300)
        return false;
    txnative::Section section;
    if (!txnative::DecodeSection(stream.section.data(), stream.section.size(), stream.version, &section))
        return false;
    std::string text;
    Append(&text, "\\pard\\pvpg\\phpg\\posx%d\\posy%d\\absh%d\\absw%d", int(rect.left), int(rect.top),
           int(rect.bottom - rect.top), int(rect.right - rect.left));
    BodyWriter{stream.text, section, &text}.Write();
    *out = std::move(text);
    return true;
}

bool RtfPicturePage(const METAFILEPICT &picture, const RECT &body, const RECT &page, std::string *out) {
    if (!out || !picture.hMF || picture.xExt <= 0 || picture.yExt <= 0)
        return false;
    const UINT size = GetMetaFileBitsEx(picture.hMF, 0, nullptr);
    if (size < kMetaHeaderSize)
        return false;
    std::vector<uint8_t> bits(size);
    if (GetMetaFileBitsEx(picture.hMF, size, bits.data()) != size)
        return false;
    const size_t bytes = std::min<size_t>(size_t(kst::LoadLE32(bits.data() + kMetaHeaderWords)) * 2, size);
    const int64_t room = int64_t(body.bottom) - (int64_t(body.top) + kPictureKeepFree);
    const int64_t natural = int64_t(picture.yExt) * kTwipsPerExtent / kExtentsPerUnit;
    int64_t goalWidth, goalHeight;
    if (room < natural) {
        goalHeight = room;
        goalWidth = room * picture.xExt / picture.yExt;
    } else {
        goalHeight = natural;
        goalWidth = int64_t(picture.xExt) * kTwipsPerExtent / kExtentsPerUnit;
    }
    std::string text;
    Append(&text, "\\margl%d\\margt%d\\margr%d\\margb%d{\\pict\\wmetafile%1d\\picw%d\\pich%d\\picwgoal%d\\pichgoal%d ",
           int(body.left), int(body.top), int(page.right - body.right), int(page.bottom - body.bottom), int(picture.mm),
           int(picture.xExt), int(picture.yExt), int(goalWidth), int(goalHeight));
    static const char kHex[] = "0123456789abcdef";
    text.reserve(text.size() + bytes * 2 + 32);
    for (size_t i = 0; i < bytes; i++) {
        text.push_back(kHex[bits[i] >> 4]);
        text.push_back(kHex[bits[i] & 0x0F]);
    }
    text += "}\\par";
    text += kRtfPageBreak;
    *out = std::move(text);
    return true;
}
