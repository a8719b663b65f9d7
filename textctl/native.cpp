// Native text blocks: the format section of a range (runs, fonts, slots,
// paragraphs), applying a section to text just inserted, and the save and
// load messages over the stream of outside/tx_rtf/txnative.h. Every count,
// index and position read is checked before the control changes.
#include <algorithm>
#include <cstring>
#include <map>

#include "outside/tx_rtf/txnative.h"
#include "platform/kernel/file.h"
#include "textctl/txprivate.h"

namespace tx {

namespace {

constexpr uint16_t kErrNoCharRuns = 706, kErrFontMissing = 707, kErrNoParaRuns = 708, kErrFormatMissing = 709;
constexpr uint16_t kErrSectionLong = 718;
constexpr uint16_t kErrApplyNoRuns = 712, kErrFontIndex = 713, kErrApplyNoParas = 714, kErrFormatIndex = 715,
                   kErrTooManyParas = 716, kErrSectionPicture = 717;
constexpr uint16_t kErrPictureSave = 710;
constexpr uint16_t kErrTooManySlots = 1;
constexpr uint16_t kInfoWindowTooSmall = 10; // informational, never recorded
constexpr uint16_t kErrSaveText = 262;
constexpr uint16_t kPictureMask = 0x3FFF;
constexpr uint16_t kErrShortWrite = 263;
constexpr DWORD kFileChunk = 32767; // a file is written in pieces of at most this

// Reads exactly n bytes from a file, appending them; false on a short read.
bool ReadExactly(HANDLE file, size_t n, std::vector<uint8_t> *out) {
    const size_t at = out->size();
    out->resize(at + n);
    DWORD got = 0;
    return n == 0 || (ReadFile(file, out->data() + at, static_cast<DWORD>(n), &got, nullptr) && got == n);
}

// One saved stream read from a file's current position, its fields' sizes
// taken from its version; 0 or 256, 261, 264, 719.
uint16_t ReadStreamFromFile(HANDLE file, std::vector<uint8_t> *bytes) {
    if (!ReadExactly(file, 2, bytes))
        return txnative::kErrShortRead;
    const uint16_t version = kst::LoadLE16(bytes->data());
    if (!txnative::KnownVersion(version))
        return txnative::kErrOldVersion;
    const size_t width = version <= txnative::kVersionShortLengths ? 2 : 4;
    auto length = [&](uint32_t *out) {
        if (!ReadExactly(file, width, bytes))
            return false;
        const uint8_t *p = bytes->data() + bytes->size() - width;
        *out = width == 2 ? kst::LoadLE16(p) : kst::LoadLE32(p);
        return true;
    };
    uint32_t n = 0, f = 0;
    if (!length(&n))
        return txnative::kErrShortRead;
    if (n >= txnative::kTextLimit)
        return txnative::kErrTextTooLong;
    if (!ReadExactly(file, n + 1u, bytes) || !length(&f))
        return txnative::kErrShortRead;
    if (f >= txnative::kSectionLimit)
        return txnative::kErrSectionTooLong;
    return ReadExactly(file, f, bytes) ? 0 : txnative::kErrShortRead;
}

// The hot spots of a run table: separate sequences of runs with an id.
uint16_t CountHotSpots(const std::vector<TxCharRun> &runs) {
    uint16_t n = 0, last = 0;
    for (const TxCharRun &r : runs) {
        if (r.length == 0)
            continue;
        if (r.hotSpot && r.hotSpot != last)
            n++;
        last = r.hotSpot;
    }
    return n;
}

// Checks a section against the n characters it formats and the control
// that receives it at offset c: 0 or the refusal's code.
uint16_t CheckSection(const TXControlData *cd, const txnative::Section &s, uint16_t c, uint16_t n) {
    if (s.runs.empty())
        return kErrApplyNoRuns;
    uint32_t next = 1;
    for (const txnative::Run &r : s.runs) {
        if (r.font < 1 || r.font > s.fonts.size())
            return kErrFontIndex;
        const uint32_t start = r.start ? r.start : 1;
        if (start != next)
            return kErrApplyNoRuns; // the runs must partition the text
        next = start + r.length;
    }
    if (next != n + 1u)
        return kErrApplyNoRuns;
    if (s.slots.size() > static_cast<size_t>(kLayoutRecords))
        return kErrTooManySlots;
    uint32_t para = 1;
    for (const txnative::ParaRun &p : s.paras) {
        if (p.format < 1 || p.format > s.formats.size())
            return kErrFormatIndex;
        if (p.first != para || p.last < p.first || p.last > n + 1u)
            return kErrApplyNoParas;
        para = p.last + 1u;
    }
    for (const auto &f : s.formats)
        if ((kst::LoadLE16(f.data()) & kPictureMask) > s.pictures.size())
            return kErrFormatIndex;
    for (const txnative::Picture &p : s.pictures) {
        const TxPicture r = TxDecodePicture(p.record.data());
        if (r.width <= 0 || r.height <= 0 || r.width > kMaxPictureTwips || r.height > kMaxPictureTwips)
            return kErrPictureSize;
    }
    // Last: a load goes on past this one (the section then applies to
    // fewer paragraphs).
    if (!s.paras.empty()) {
        const std::vector<TxParaRun> paras = TxReadParaRuns(cd);
        if (paras.empty())
            return kErrApplyNoParas;
        const int p0 = TxParaAtPosition(paras.data(), c, static_cast<uint16_t>(paras.size()));
        if (p0 - 1 + s.paras.size() > paras.size())
            return kErrTooManyParas;
    }
    return 0;
}

// A picture's record and the data its window writes; 0 or 710. The record
// names no window: the window is the writer's own.
uint16_t SavePicture(uint16_t id, txnative::Picture *out) {
    TxPicture p;
    if (!TxPictureData(id, &p) || !p.window)
        return kErrPictureSave;
    const LRESULT size = SendMessageA(p.window, IC_SAVE_SIZE, 0, 0);
    if (size <= 0 || static_cast<size_t>(size) >= txnative::kSectionLimit)
        return kErrPictureSave;
    out->data.assign(static_cast<size_t>(size), 0);
    const LRESULT end = SendMessageA(p.window, IC_SAVE, 0, reinterpret_cast<LPARAM>(out->data.data()));
    if (end != reinterpret_cast<LPARAM>(out->data.data() + out->data.size()))
        return kErrPictureSave;
    p.window = HWND();
    TxEncodePicture(p, out->record.data());
    return 0;
}

// A window for a section's picture, registered, zoomed, framed and loaded
// from its data: its id, or 0 (nothing left behind).
uint16_t LoadPicture(HWND window, const TXControlData *cd, const txnative::Picture &in) {
    TxPicture p = TxDecodePicture(in.record.data());
    HDC dc = TxSetZoomMapping(GetDC(window), kZoomDefault);
    // The size at 100 %: the zoom message sizes the window for the zoom.
    const RECT r{0, 0, TxLogicalToDevice(dc, p.width, 1), TxLogicalToDevice(dc, p.height / TxVerticalDivisor(), 2)};
    ReleaseDC(window, dc);
    p.window = TxCreatePictureWindow(window, r);
    if (!p.window)
        return 0;
    const uint32_t reg = TxRegisterPicture(p);
    if (ErrorOf(reg)) {
        TxDiscardPictureWindow(p.window);
        return 0;
    }
    if (cd->zoom != kZoomDefault)
        SendMessageA(p.window, TXM_SETZOOM, cd->zoom, 0);
    SendMessageA(p.window, IC_SET_FRAME, TxPictureFrameMessage(p.frame) | IC_FRAME_NEW, 0);
    if (!SendMessageA(p.window, IC_READ, in.data.size(), reinterpret_cast<LPARAM>(in.data.data()))) {
        TxReleasePicture(LOWORD(reg));
        return 0;
    }
    return LOWORD(reg);
}

// After a load, failed or not, the view is laid out afresh from the top;
// a failure is reported. False when the load failed.
bool RelayoutAfterLoad(HWND window, TXControlData *cd, uint32_t r) {
    cd->cachedLine = 0;
    cd->caretLine = 1;
    cd->stateFlags |= kStateRelayAll;
    TxRelayout(window, cd, kModeHidden);
    InvalidateRect(window, nullptr, FALSE);
    if (ErrorOf(r)) {
        TxReportError(window, ErrorOf(r));
        return false;
    }
    TxMarkContinuation(window, cd);
    return true;
}

} // namespace

uint16_t TxWriteFormatSection(TXControlData *cd, uint16_t a, uint16_t b, bool paragraphs, bool separator,
                              txnative::Section *out) {
    *out = txnative::Section{};
    const std::vector<TxCharRun> runs = TxReadRuns(cd);
    if (runs.empty())
        return kErrNoCharRuns;
    std::map<uint16_t, uint16_t> fontIndex; // table index -> 1-based list index
    for (const TxCharRun &r : runs) {
        const int first = std::max<int>(r.start, a + 1), last = std::min<int>(r.start + r.length - 1, b);
        if (last < first && !(r.length == 0 && a == b && runs.size() == 1))
            continue;
        txnative::Run k;
        auto f = fontIndex.find(r.font);
        if (f == fontIndex.end()) {
            TxFontRecord rec;
            if (!TxFontRecordOf(r.font, &rec))
                return kErrFontMissing;
            std::array<uint8_t, txnative::kFontSize> bytes{};
            TxEncodeFontRecord(rec, bytes.data());
            out->fonts.push_back(bytes);
            f = fontIndex.emplace(r.font, static_cast<uint16_t>(out->fonts.size())).first;
        }
        k.font = f->second;
        k.start = static_cast<uint16_t>(first - a);
        k.length = static_cast<uint16_t>(std::max(0, last - first + 1));
        k.offset = r.offset;
        k.color = r.color;
        k.slot = r.slot;
        k.hotSpot = r.hotSpot;
        k.hotFlags = r.hotFlags;
        out->runs.push_back(k);
    }
    for (uint16_t i = 1; i <= cd->layoutSlotCount && i <= kLayoutRecords; i++) {
        uint16_t unused = 0;
        txnative::Slot slot;
        slot.layout = TxLayoutRecord(cd, i, &unused);
        for (const txnative::Run &k : out->runs)
            if (k.slot == i)
                slot.font = k.font;
        out->slots.push_back(slot);
    }
    if (paragraphs) {
        const std::vector<TxParaRun> paras = TxReadParaRuns(cd);
        if (paras.empty())
            return kErrNoParaRuns;
        // A picture goes with its paragraph's end: written when that end
        // lies in the range (the last paragraph's left out for a transfer
        // of the control's own).
        size_t lastInRange = 0;
        for (size_t i = 0; i < paras.size(); i++)
            if (!(paras[i].last < a + 1 || paras[i].first > b + 1))
                lastInRange = i;
        std::map<uint32_t, uint16_t> formatIndex; // format id and picture carried -> list index
        for (size_t i = 0; i < paras.size(); i++) {
            const TxParaRun &p = paras[i];
            if (p.last < a + 1 || p.first > b + 1)
                continue;
            const uint16_t picture = TxParagraphPicture(p.format);
            const bool endInRange = p.last <= b || (b == cd->textLength && p.last == b + 1u);
            const bool carry = picture && endInRange && !((cd->stateFlags & kStateInternal) && i == lastInRange);
            const uint32_t key = static_cast<uint32_t>(p.format) << 1 | (carry ? 1u : 0u);
            auto f = formatIndex.find(key);
            if (f == formatIndex.end()) {
                std::array<uint8_t, txnative::kFormatSize> data{};
                if (!TxParagraphFormatData(p.format, data.data()))
                    return kErrFormatMissing;
                uint16_t word = kst::LoadLE16(data.data()) & ~kPictureMask;
                if (carry) {
                    txnative::Picture saved;
                    const uint16_t e = SavePicture(picture, &saved);
                    if (e)
                        return e;
                    out->pictures.push_back(std::move(saved));
                    word = static_cast<uint16_t>(word | out->pictures.size());
                }
                kst::StoreLE16(data.data(), word);
                out->formats.push_back(data);
                f = formatIndex.emplace(key, static_cast<uint16_t>(out->formats.size())).first;
            }
            txnative::ParaRun k;
            k.format = f->second;
            k.first = static_cast<uint16_t>(std::max<int>(p.first, a + 1) - a);
            k.last = static_cast<uint16_t>(std::min<int>(p.last, b + 1) - a);
            out->paras.push_back(k);
        }
    }
    if (separator)
        out->separator = static_cast<uint8_t>(cd->separator);
    if (txnative::SectionLength(*out) >= txnative::kSectionLimit)
        return kErrSectionLong;
    return 0;
}

uint16_t TxApplyFormatSection(HWND window, TXControlData *cd, const txnative::Section &s, uint16_t c, uint16_t n,
                              bool accept, HDC ref) {
    uint16_t e = CheckSection(cd, s, c, n);
    if (e)
        return e;
    // The pictures the paragraphs will show are made first, so that a
    // picture that cannot be made leaves the control as it was.
    std::vector<uint16_t> pictures(s.pictures.size(), 0);
    if (!s.paras.empty()) {
        const std::vector<TxParaRun> paras = TxReadParaRuns(cd);
        const int p0 = TxParaAtPosition(paras.data(), c, static_cast<uint16_t>(paras.size())) - 1;
        const bool internal = cd->stateFlags & kStateInternal;
        const bool keepFirst = internal || paras[static_cast<size_t>(p0)].first != c + 1u;
        for (size_t k = 0; k < s.paras.size(); k++) {
            const bool first = k == 0, last = k + 1 == s.paras.size();
            const uint16_t index = kst::LoadLE16(s.formats[s.paras[k].format - 1u].data()) & kPictureMask;
            if ((first && last && keepFirst) || (last && !internal) || !index || pictures[index - 1u])
                continue;
            pictures[index - 1u] = LoadPicture(window, cd, s.pictures[index - 1u]);
            if (!pictures[index - 1u]) {
                for (uint16_t id : pictures)
                    TxReleasePicture(id);
                return kErrSectionPicture;
            }
        }
    }
    auto releasePictures = [&pictures] {
        for (uint16_t &id : pictures) {
            TxReleasePicture(id);
            id = 0;
        }
    };
    // Fonts: registered once per run that uses them (each run holds one).
    std::vector<TxFontRecord> records;
    for (const auto &bytes : s.fonts) {
        TxFontRecord rec = TxDecodeFontRecord(bytes.data());
        if (accept) {
            e = TxAcceptFontRecord(ref, &rec);
            if (e) {
                releasePictures();
                return e;
            }
        }
        records.push_back(rec);
    }
    std::vector<TxCharRun> incoming;
    for (const txnative::Run &r : s.runs) {
        if (r.length == 0)
            continue;
        const uint32_t reg = TxRegisterFont(&records[r.font - 1u], 0, ref);
        if (ErrorOf(reg)) {
            for (const TxCharRun &k : incoming)
                TxReleaseFont(k.font);
            releasePictures();
            return ErrorOf(reg);
        }
        TxCharRun k{};
        k.font = LOWORD(reg);
        k.length = r.length;
        k.offset = r.offset;
        k.color = r.color;
        k.slot = 1;
        if (r.slot >= 1 && r.slot <= s.slots.size()) {
            const uint16_t mapped = HIWORD(TxLayoutIndex(cd, s.slots[r.slot - 1u].layout));
            if (mapped)
                k.slot = mapped;
        }
        k.hotSpot = r.hotSpot;
        k.hotFlags = r.hotFlags;
        incoming.push_back(k);
    }
    // The control's runs around [c, c + n) keep their parts outside it.
    const std::vector<TxCharRun> old = TxReadRuns(cd);
    std::vector<TxCharRun> before, after;
    std::vector<uint16_t> releases, extra;
    for (const TxCharRun &r : old) {
        const int first = r.start - 1, end = r.start - 1 + r.length; // 0-based [first, end)
        TxCharRun left = r, right = r;
        left.length = static_cast<uint16_t>(std::max(0, std::min(end, static_cast<int>(c)) - first));
        right.length = static_cast<uint16_t>(std::max(0, end - std::max(first, c + n)));
        const int pieces = (left.length > 0) + (right.length > 0);
        if (left.length)
            before.push_back(left);
        if (right.length)
            after.push_back(right);
        if (pieces == 0)
            releases.push_back(r.font);
        else if (pieces == 2)
            extra.push_back(r.font);
    }
    std::vector<TxCharRun> runs = before;
    runs.insert(runs.end(), incoming.begin(), incoming.end());
    runs.insert(runs.end(), after.begin(), after.end());
    for (uint16_t f : extra)
        TxRegisterFont(nullptr, f, nullptr);
    TxMergeRuns(runs);
    if (runs.empty() || !TxWriteRuns(cd, runs)) {
        for (const TxCharRun &k : incoming)
            TxReleaseFont(k.font);
        for (uint16_t f : extra)
            TxReleaseFont(f);
        releasePictures();
        return kErrRunGrow;
    }
    for (uint16_t f : releases)
        TxReleaseFont(f);
    cd->hotSpotCount = CountHotSpots(runs);
    // Paragraphs from the one holding c on take the incoming formats; the
    // first keeps its own when c lies inside it (or the insertion is the
    // control's own), taking the incoming picture; the last keeps the
    // picture of the paragraph end it ends at (unless the insertion is the
    // control's own).
    if (!s.paras.empty()) {
        std::vector<TxParaRun> paras = TxReadParaRuns(cd);
        const int p0 = TxParaAtPosition(paras.data(), c, static_cast<uint16_t>(paras.size())) - 1;
        const bool internal = cd->stateFlags & kStateInternal;
        const bool keepFirst = internal || paras[static_cast<size_t>(p0)].first != c + 1u;
        for (size_t k = 0; k < s.paras.size(); k++) {
            TxParaRun &target = paras[static_cast<size_t>(p0) + k];
            const bool first = k == 0, last = k + 1 == s.paras.size();
            if (first && last && keepFirst)
                continue;
            const auto &incoming = s.formats[s.paras[k].format - 1u];
            const uint16_t had = TxParagraphPicture(target.format);
            std::array<uint8_t, txnative::kFormatSize> data = incoming;
            if (first && keepFirst && !TxParagraphFormatData(target.format, data.data())) {
                e = kErrFormatMissing;
                break;
            }
            uint16_t picture = had;
            if (!(last && !internal)) {
                const uint16_t index = kst::LoadLE16(incoming.data()) & kPictureMask;
                picture = index ? pictures[index - 1u] : 0;
                if (index)
                    pictures[index - 1u] = 0; // taken
            }
            kst::StoreLE16(data.data(), static_cast<uint16_t>((kst::LoadLE16(data.data()) & ~kPictureMask) | picture));
            const uint32_t reg = TxRegisterParaFormat(data.data(), 0);
            if (ErrorOf(reg)) {
                if (picture != had)
                    TxReleasePicture(picture);
                e = ErrorOf(reg);
                break;
            }
            TxReleaseParaFormat(target.format);
            target.format = LOWORD(reg);
            if (had != picture)
                TxReleasePicture(had);
        }
        TxWriteParaRuns(cd, paras); // same size
    }
    releasePictures(); // those made for paragraphs that did not take them
    if (e)
        return e;
    if (s.separator)
        cd->separator = static_cast<char>(s.separator);
    cd->stateFlags |= kStateFormatsChanged;
    return 0;
}

uint32_t TxSaveStream(TXControlData *cd, std::vector<uint8_t> *out) {
    if (!cd->text)
        return Result(0, kErrSaveText);
    txnative::Section s;
    const uint16_t e = TxWriteFormatSection(cd, 0, cd->textLength, true, true, &s);
    if (e)
        return Result(0, e);
    std::vector<uint8_t> section;
    txnative::EncodeSection(s, &section);
    txnative::EncodeStream(TxReadText(cd), section, out);
    return 1;
}

bool TxTextNeedsLargerWindow(HWND window, TXControlData *cd, SIZE *needed) {
    *needed = SIZE{0, 0};
    SIZE text{};
    if (!TxFullTextExtent(cd, TxState().refContext, &text))
        return false;
    HDC dc = GetDC(window);
    if (!dc)
        return false;
    TxSetZoomMapping(dc, cd->zoom);
    *needed = text;
    TxWindowSizeForText(dc, needed);
    ReleaseDC(window, dc);
    RECT wr{};
    GetWindowRect(window, &wr);
    return needed->cx > wr.right - wr.left || needed->cy > wr.bottom - wr.top;
}

uint32_t TxLoadStream(HWND window, TXControlData *cd, const uint8_t *data, size_t size, size_t *used, SIZE *extent) {
    if (extent)
        *extent = SIZE{0, 0};
    txnative::Stream st;
    uint16_t e = txnative::DecodeStream(data, size, &st);
    if (e)
        return Result(0, e);
    txnative::Section s;
    const bool formats = st.version != txnative::kVersion211;
    if (formats && !txnative::DecodeSection(st.section.data(), st.section.size(), st.version, &s))
        return Result(0, txnative::kErrOldVersion);
    const uint16_t n = static_cast<uint16_t>(st.text.size());
    const uint16_t c = std::min(cd->selCaret, cd->selAnchor);
    if (formats) {
        // Checked before anything changes: the text the runs format is the
        // text about to be inserted.
        e = CheckSection(cd, s, c, n);
        if (e && e != kErrTooManyParas)
            return Result(0, e);
    }
    // An extent request may take the text back out: the paragraphs' formats
    // are held so that those the section replaced can be put back.
    std::vector<TxParaRun> held;
    if (extent) {
        held = TxReadParaRuns(cd);
        for (const TxParaRun &p : held)
            TxRegisterParaFormat(nullptr, p.format);
    }
    auto release = [&held] {
        for (const TxParaRun &p : held)
            TxReleaseParaFormat(p.format);
        held.clear();
    };
    const uint32_t r = TxReplaceSelection(window, cd, st.text.c_str(), false);
    if (ErrorOf(r) || LOWORD(r) != 2) {
        release();
        return ErrorOf(r) ? r : Result(0, kErrTextGrow);
    }
    if (formats) {
        HDC ref = TxState().refContext;
        e = TxApplyFormatSection(window, cd, s, c, n, true, ref);
        if (e) {
            release();
            return Result(0, e);
        }
    }
    if (extent && TxTextNeedsLargerWindow(window, cd, extent)) {
        // Too large for the window: the text goes again, the paragraphs
        // take their old formats back.
        cd->selCaret = cd->selAnchor = static_cast<uint16_t>(c + n);
        if (n && TxReplaceText(cd, -static_cast<int>(n), nullptr, false) == 0) {
            cd->stateFlags |= kStateRunsDropped | kStateDeleted;
            std::vector<TxParaRun> paras = TxReadParaRuns(cd);
            if (paras.size() == held.size()) {
                for (size_t i = 0; i < paras.size(); i++)
                    std::swap(paras[i].format, held[i].format);
                TxWriteParaRuns(cd, paras);
            }
        }
        release();
        cd->selCaret = cd->selAnchor = c;
        return Result(0, kInfoWindowTooSmall);
    }
    release();
    cd->selCaret = cd->selAnchor = 0;
    *used = st.end;
    return 1;
}

LRESULT TxOnNativeMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, TXControlData *cd) {
    switch (message) {
    case TXM_GETSAVESIZE:
    case TXM_SAVEMEMORY: {
        std::vector<uint8_t> bytes;
        const uint32_t r = TxSaveStream(cd, &bytes);
        if (ErrorOf(r)) {
            TxReportError(window, ErrorOf(r));
            return 0;
        }
        if (message == TXM_GETSAVESIZE)
            return static_cast<LRESULT>(bytes.size());
        auto *out = reinterpret_cast<uint8_t *>(lParam);
        if (!out)
            return 0;
        std::memcpy(out, bytes.data(), bytes.size());
        return lParam + static_cast<LPARAM>(bytes.size());
    }
    case TXM_SAVEFILE: {
        std::vector<uint8_t> bytes;
        uint32_t r = TxSaveStream(cd, &bytes);
        HANDLE file = HANDLE::FromValue(static_cast<uint32_t>(wParam));
        for (size_t at = 0; !ErrorOf(r) && at < bytes.size();) {
            const DWORD n = static_cast<DWORD>(std::min<size_t>(kFileChunk, bytes.size() - at));
            DWORD written = 0;
            if (!WriteFile(file, bytes.data() + at, n, &written, nullptr) || written != n)
                r = Result(0, kErrShortWrite);
            at += n;
        }
        if (ErrorOf(r)) {
            TxReportError(window, ErrorOf(r));
            return 0;
        }
        return 1;
    }
    case TXM_LOADFILE: {
        HANDLE file = HANDLE::FromValue(static_cast<uint32_t>(wParam));
        const DWORD start = SetFilePointer(file, 0, nullptr, FILE_CURRENT);
        std::vector<uint8_t> bytes;
        uint16_t e = ReadStreamFromFile(file, &bytes);
        size_t used = 0;
        uint32_t r = e ? Result(0, e)
                       : TxLoadStream(window, cd, bytes.data(), bytes.size(), &used, reinterpret_cast<SIZE *>(lParam));
        if (ErrorOf(r))
            SetFilePointer(file, static_cast<LONG>(start), nullptr, FILE_BEGIN); // put back
        if (!RelayoutAfterLoad(window, cd, r))
            return 0;
        return 1;
    }
    case TXM_LOADMEMORY: {
        // wParam: the bytes available at lParam; 0: lParam is a global
        // block of the host's, read within its size.
        const uint8_t *in = nullptr;
        size_t available = static_cast<size_t>(wParam);
        HGLOBAL block;
        if (wParam) {
            in = reinterpret_cast<const uint8_t *>(lParam);
        } else {
            block = HGLOBAL::FromValue(static_cast<uint32_t>(lParam));
            in = block ? static_cast<const uint8_t *>(GlobalLock(block)) : nullptr;
            available = in ? GlobalSize(block) : 0;
        }
        if (!in)
            return 0;
        size_t used = 0;
        const uint32_t r = TxLoadStream(window, cd, in, available, &used);
        if (block)
            GlobalUnlock(block);
        if (!RelayoutAfterLoad(window, cd, r))
            return 0;
        return block ? static_cast<LRESULT>(used) : lParam + static_cast<LPARAM>(used);
    }
    default:
        return 0;
    }
}

} // namespace tx
