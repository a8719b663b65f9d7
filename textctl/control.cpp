// Creating a control: the export, the reference information context, the
// initialisation of TXControlData at WM_CREATE and its release at
// WM_DESTROY.
#include <algorithm>
#include <cstring>
#include <new>

#include "platform/base/byteio.h"
#include "platform/kernel/profile.h"
#include "textctl/txprivate.h"

namespace tx {

namespace {

constexpr int kProfileBuffer = 256;
constexpr int kMinMaxLarge = 0x7FFF;
constexpr int kPrinterIC = 1;
[[maybe_unused]] constexpr int kPrinterDC = 2;
constexpr int kDisplayDC = 3;

// Limits in device pixels of dc: 32000 twips across and 32000 vertical units.
int32_t WidthLimit(HDC dc) {
    return std::min<int64_t>(kMaxExtent, static_cast<int64_t>(GetDeviceCaps(dc, LOGPIXELSX)) * 3200000 / 144000);
}
int32_t HeightLimit(HDC dc) {
    int64_t perInch = kTwipsPerInch / TxVerticalDivisor();
    return static_cast<int32_t>(
        std::min<int64_t>(kMaxExtent, static_cast<int64_t>(GetDeviceCaps(dc, LOGPIXELSY)) * 3200000 / (perInch * 100)));
}

// "device,driver,port" with blanks after each comma skipped.
void SplitDevice(const char *entry, std::string out[3]) {
    int field = 0;
    bool skipping = false;
    for (const char *p = entry; *p && field < 3; p++) {
        if (*p == ',') {
            field++;
            skipping = true;
            continue;
        }
        if (skipping && *p == ' ')
            continue;
        skipping = false;
        out[field] += *p;
    }
}

} // namespace

HDC TxMakeDeviceContext(int kind) {
    if (kind == kDisplayDC)
        return CreateDCA("DISPLAY", nullptr, nullptr, nullptr);
    char entry[kProfileBuffer] = {};
    GetProfileStringA("windows", "device", "", entry, sizeof entry);
    std::string f[3];
    SplitDevice(entry, f);
    if (f[0].empty())
        return nullptr;
    if (kind == kPrinterIC)
        return CreateICA(f[1].c_str(), f[0].c_str(), f[2].c_str(), nullptr);
    return CreateDCA(f[1].c_str(), f[0].c_str(), f[2].c_str(), nullptr);
}

bool TxReferenceContext() {
    TxLibState &s = TxState();
    if (s.refContext)
        return true;
    HDC dc = TxMakeDeviceContext(kPrinterIC);
    if (!dc)
        dc = TxMakeDeviceContext(kDisplayDC);
    if (!dc)
        return false;
    s.refContext = TxSetZoomMapping(dc, kZoomDefault);
    return true;
}

void TxDeleteReferenceContext() {
    TxLibState &s = TxState();
    if (s.refContext)
        DeleteDC(s.refContext);
    s.refContext = nullptr;
}

HLOCAL TxDataHandle(HWND window) { return HLOCAL::FromValue(static_cast<uint32_t>(GetWindowLongA(window, 0))); }

uint32_t TxInitControl(HWND window, TXControlData *cd, const CREATESTRUCTA *cs, HDC dc, HDC ref) {
    const uint32_t layout = GetKeyboardLayout(0).Value();
    const BYTE charset = TxCharsetOfLayout(layout);
    HWND parent = GetParent(window);
    HLOCAL block = HLOCAL(GetPropA(parent, TX_CLASS_NAME));
    HWND source;
    TxFontRecord record = TxDefaultFontRecord(charset);
    if (block) {
        auto *b = static_cast<const uint8_t *>(LocalLock(block));
        if (b) {
            source = HWND::FromValue(kst::LoadLE32(b + TX_CREATEBLOCK_SOURCE));
            if (!source)
                record = TxDecodeFontRecord(b);
        }
        LocalUnlock(block);
    }
    HLOCAL srcHandle = source ? TxDataHandle(source) : HLOCAL();
    auto *src = srcHandle ? static_cast<TXControlData *>(LocalLock(srcHandle)) : nullptr;
    TxCharRun srcRun{};
    TxParaRun srcPara{};
    if (src) {
        std::vector<TxCharRun> r = TxReadRuns(src);
        std::vector<TxParaRun> p = TxReadParaRuns(src);
        if (!r.empty())
            srcRun = r[0];
        if (!p.empty())
            srcPara = p[0];
    }
    uint16_t error = 0;
    uint16_t font = 0, format = 0;
    // The first font.
    if (!src) {
        error = TxAcceptFontRecord(ref, &record);
        if (!error) {
            uint32_t r = TxRegisterFont(&record, 0, ref);
            error = ErrorOf(r);
            font = LOWORD(r);
        }
    } else {
        uint32_t r = TxRegisterFont(nullptr, srcRun.font, ref);
        error = ErrorOf(r);
        font = error ? 0 : srcRun.font;
    }
    if (!error)
        TxLayoutTableInit(cd, layout, font);
    if (!error) {
        TxCharRun run{};
        run.font = font;
        run.start = 1;
        run.offset = src ? srcRun.offset : 0;
        run.color = src ? srcRun.color : TX_COLOR_AUTOMATIC;
        run.slot = src ? srcRun.slot : 1;
        cd->charRuns = TxLocalAlloc(LMEM_MOVEABLE | LMEM_ZEROINIT, sizeof(TxCharRun));
        if (!cd->charRuns || !TxWriteRuns(cd, {run}))
            error = kErrAllocRuns;
    }
    if (!error) {
        cd->text = TxGlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, 1);
        if (!cd->text)
            error = kErrAllocText;
    }
    if (!error) {
        uint8_t def[kParaFormatSize];
        TxDefaultParagraphFormat(def);
        uint32_t r = src ? TxRegisterParaFormat(nullptr, srcPara.format) : TxRegisterParaFormat(def, 0);
        error = ErrorOf(r);
        format = LOWORD(r);
    }
    if (!error) {
        cd->paraRuns = TxLocalAlloc(LMEM_MOVEABLE | LMEM_ZEROINIT, sizeof(TxParaRun));
        if (!cd->paraRuns || !TxWriteParaRuns(cd, {TxParaRun{format, 1, 1}}))
            error = kErrAllocParaRuns;
    }
    if (!error) {
        cd->lines = TxGlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, kInitialLineRecords * kLineRecordSize);
        if (!cd->lines)
            error = kErrAllocLines;
    }
    if (error) {
        // Released in reverse order; the handles left null.
        if (format)
            TxReleaseParaFormat(format);
        if (cd->paraRuns)
            LocalFree(cd->paraRuns);
        if (cd->text)
            GlobalFree(cd->text);
        if (cd->charRuns)
            LocalFree(cd->charRuns);
        TxLayoutTableFree(cd);
        if (font)
            TxReleaseFont(font);
        cd->paraRuns = cd->charRuns = nullptr;
        cd->text = nullptr;
        cd->charRunCount = cd->paraRunCount = 0;
        if (src)
            LocalUnlock(srcHandle);
        return Result(0, error);
    }
    cd->stateFlags = kInitialStateFlags;
    cd->styleFlags = src ? src->styleFlags : 0;
    cd->editFlags = src ? src->editFlags : 0;
    cd->lineCount = 1;
    cd->textLength = 0;
    cd->textLimit = kMaxText;
    cd->lineLimit = kInitialLineLimit;
    cd->caretPara = cd->caretLine = cd->keyboardSlot = 1;
    cd->zoom = kZoomDefault;
    cd->maxWidth = WidthLimit(dc);
    cd->maxHeight = HeightLimit(dc);
    if (src)
        LocalUnlock(srcHandle);
    POINT p[2] = {{0, 0}, {cs->cx - 2 * GetSystemMetrics(SM_CXBORDER), cs->cy - 2 * GetSystemMetrics(SM_CYBORDER)}};
    DPtoLP(dc, p, 2);
    cd->formatRect = RECT{0, 0, p[1].x - p[0].x, p[1].y - p[0].y};
    cd->windowRect = RECT{cs->x, cs->y, cs->x + cs->cx, cs->y + cs->cy};
    // The caret from the first font and the paragraph format.
    HGDIOBJ old = SelectObject(ref, TxDeviceFont(font, kFontDisplay));
    TEXTMETRICA tm{};
    GetTextMetricsA(ref, &tm);
    SelectObject(ref, old);
    cd->caretHeight = tm.tmHeight + tm.tmExternalLeading;
    uint8_t fmt[kParaFormatSize];
    if (TxParagraphFormatData(format, fmt)) {
        int32_t left = static_cast<int32_t>(kst::LoadLE32(fmt + 2));
        int32_t right = static_cast<int32_t>(kst::LoadLE32(fmt + 6));
        int32_t firstLine = static_cast<int32_t>(kst::LoadLE32(fmt + 10));
        uint16_t align = kst::LoadLE16(fmt) & 0xC000;
        cd->caretX = left + firstLine;
        if (align == 0x8000)
            cd->caretX += (cd->formatRect.right - cd->caretX - right) / 2;
        else if (align == 0x4000)
            cd->caretX = cd->formatRect.right - right;
        cd->caretOffset = static_cast<int32_t>(kst::LoadLE32(fmt + 14));
    }
    if (cs->lpszName && *cs->lpszName) {
        size_t n = strnlen(cs->lpszName, kMaxText);
        uint16_t e = TxReplaceText(cd, static_cast<int>(n), cs->lpszName, false);
        if (e)
            return Result(1, e);
    }
    return Result(1, 0);
}

void TxReleaseControl(TXControlData *cd) {
    for (const TxCharRun &r : TxReadRuns(cd))
        TxReleaseFont(r.font);
    for (const TxParaRun &p : TxReadParaRuns(cd)) {
        TxReleasePicture(TxParagraphPicture(p.format));
        TxReleaseParaFormat(p.format);
    }
    TxLayoutTableFree(cd);
    if (cd->charRuns)
        LocalFree(cd->charRuns);
    if (cd->paraRuns)
        LocalFree(cd->paraRuns);
    if (cd->text)
        GlobalFree(cd->text);
    if (cd->lines)
        GlobalFree(cd->lines);
    if (cd->pendingTransfer)
        GlobalFree(cd->pendingTransfer);
    cd->charRuns = cd->paraRuns = nullptr;
    cd->text = cd->lines = cd->pendingTransfer = nullptr;
    cd->charRunCount = cd->paraRunCount = 0;
    // Neighbours in a chain are linked to each other.
    auto relink = [](HWND neighbour, bool setNext, HWND to) {
        HLOCAL h = neighbour ? TxDataHandle(neighbour) : HLOCAL();
        auto *n = h ? static_cast<TXControlData *>(LocalLock(h)) : nullptr;
        if (!n)
            return;
        (setNext ? n->nextControl : n->prevControl) = to;
        LocalUnlock(h);
    };
    relink(cd->prevControl, true, cd->nextControl);
    relink(cd->nextControl, false, cd->prevControl);
    // The last control gone: the text ends in the one before it.
    if (!cd->nextControl)
        TxWithData(cd->prevControl, [](TXControlData *prev) {
            prev->separator = 0;
            prev->styleFlags &= static_cast<uint16_t>(~kStyleContinues);
        });
}

} // namespace tx

HWND CreateTextControl(HWND parent, WORD id, const RECT *rect, const BYTE *font, HWND source) {
    using namespace tx;
    TxLibState &s = TxState();
    if (!rect)
        return nullptr;
    const int width = rect->right - rect->left, height = rect->bottom - rect->top;
    if (width < kMinControlSize || height < kMinControlSize) {
        s.errorWord = kErrSizeSmall;
        return nullptr;
    }
    HDC dc = GetDC(parent);
    const int heightUsed = std::min(height, HeightLimit(dc));
    if (width > WidthLimit(dc))
        s.errorWord = kErrSizeWide;
    ReleaseDC(parent, dc);
    if (s.errorWord)
        return nullptr;
    HLOCAL block;
    if (font || source) {
        block = TxLocalAlloc(LMEM_MOVEABLE | LMEM_ZEROINIT, TX_CREATEBLOCK_SIZE);
        auto *b = block ? static_cast<uint8_t *>(LocalLock(block)) : nullptr;
        if (b) {
            if (source)
                kst::StoreLE32(b + TX_CREATEBLOCK_SOURCE, source.Value());
            else
                std::memcpy(b, font, TX_FONTRECORD_SIZE);
            LocalUnlock(block);
        }
        if (block && (GetPropA(parent, TX_CLASS_NAME) || !b)) {
            LocalFree(block);
            block = nullptr;
        }
        if (block)
            SetPropA(parent, TX_CLASS_NAME, block);
    }
    HINSTANCE instance = HINSTANCE::FromValue(static_cast<uint32_t>(GetWindowLongA(parent, GWL_HINSTANCE)));
    HWND w = CreateWindowExA(0, TX_CLASS_NAME, "", WS_CHILD | WS_BORDER, rect->left, rect->top, width, height, parent,
                             HMENU::FromValue(id), instance, nullptr);
    if (block) {
        RemovePropA(parent, TX_CLASS_NAME);
        LocalFree(block);
    }
    if (!w) {
        if (!s.errorWord)
            s.errorWord = kErrCreateWindow;
        return nullptr;
    }
    MINMAXINFO mmi{};
    mmi.ptMaxTrackSize = POINT{kMinMaxLarge, kMinMaxLarge};
    SendMessageA(w, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&mmi));
    if (width < mmi.ptMinTrackSize.x || heightUsed < mmi.ptMinTrackSize.y) {
        DestroyWindow(w);
        s.errorWord = kErrSizeSmall;
        return nullptr;
    }
    return w;
}
