// The font module KSTRCHFM as the control uses it: accepting the first font,
// checking and transforming the selection's fonts, and the input-language
// change.
#include <algorithm>
#include <cstring>

#include "textctl/txprivate.h"

namespace tx {

namespace {

// Encodes the records of fonts, n x 61 bytes; false when a font is missing.
bool RecordsOf(const std::vector<uint16_t> &fonts, std::vector<uint8_t> *out) {
    out->assign(fonts.size() * TX_FONTRECORD_SIZE, 0);
    for (size_t i = 0; i < fonts.size(); i++) {
        TxFontRecord r;
        if (!TxFontRecordOf(fonts[i], &r))
            return false;
        TxEncodeFontRecord(r, out->data() + i * TX_FONTRECORD_SIZE);
    }
    return true;
}

// Raises twips mode and maps ref at zoom 100 for one call of the module.
LONG MeasuringCommand(HDC ref, UINT command, LPARAM a, LPARAM b) {
    TxLibState &s = TxState();
    bool was = s.twipsMode;
    s.twipsMode = true;
    if (ref)
        TxSetZoomMapping(ref, kZoomDefault);
    LONG r = TxFontModule(command, a, b);
    s.twipsMode = was;
    if (ref)
        TxSetZoomMapping(ref, kZoomDefault);
    return r;
}

} // namespace

LONG TxFontModule(UINT command, LPARAM arg1, LPARAM arg2) {
    TxLibState &s = TxState();
    if (!s.fontEntry) {
        if (!s.fontModule)
            s.fontModule = LoadLibraryA(KSTRCHFM_MODULE_NAME);
        if (s.fontModule)
            s.fontEntry = reinterpret_cast<KstrchfmEntryFn>(
                GetProcAddress(s.fontModule, MAKEINTRESOURCEA(KSTRCHFM_ENTRY_ORDINAL)));
        if (!s.fontEntry)
            return 0;
    }
    return s.fontEntry(command, arg1, arg2);
}

uint16_t TxAcceptFontRecord(HDC ref, TxFontRecord *record) {
    uint8_t bytes[TX_FONTRECORD_SIZE];
    TxEncodeFontRecord(*record, bytes);
    if (!TxFontModule(KSTRCHFM_CHECK, 1, reinterpret_cast<LPARAM>(bytes)))
        return kErrModuleCheck;
    MeasuringCommand(ref, KSTRCHFM_SETCONTEXT, static_cast<LPARAM>(ref.Value()), 0);
    if (!TxFontModule(KSTRCHFM_TRANSFORM, 1, reinterpret_cast<LPARAM>(bytes)))
        return kErrModuleAccept;
    *record = TxDecodeFontRecord(bytes);
    TxFontModule(KSTRCHFM_CLOSE, 0, 0);
    return 0;
}

uint16_t TxCheckSelectionFonts(TXControlData *cd) {
    std::vector<uint8_t> records;
    if (!RecordsOf(TxSelectionFonts(cd), &records))
        return kErrCheckList;
    if (!TxFontModule(KSTRCHFM_CHECK, static_cast<LPARAM>(records.size() / TX_FONTRECORD_SIZE),
                      reinterpret_cast<LPARAM>(records.data())))
        return kErrModuleRefused;
    return 0;
}

uint16_t TxApplyModuleFormat(TXControlData *cd, int32_t offset, uint32_t color, bool extent, uint16_t slot, HDC ref,
                             SIZE *extentOut) {
    std::vector<uint16_t> fonts = TxSelectionFonts(cd);
    std::vector<uint8_t> bytes;
    if (!RecordsOf(fonts, &bytes))
        return kErrApplyList;
    const LPARAM n = static_cast<LPARAM>(fonts.size());
    if (!TxFontModule(KSTRCHFM_TRANSFORM, n, reinterpret_cast<LPARAM>(bytes.data())) ||
        !TxFontModule(KSTRCHFM_FINISH, n, 0))
        return kErrModuleTransform;
    std::vector<TxFontRecord> records;
    for (size_t i = 0; i < fonts.size(); i++)
        records.push_back(TxDecodeFontRecord(bytes.data() + i * TX_FONTRECORD_SIZE));
    if (extent) {
        // The size the text would need: the tallest new font, until line
        // layout measures whole lines.
        LONG tallest = 0;
        for (const TxFontRecord &r : records)
            tallest = std::max<LONG>(tallest, r.lf.lfHeight < 0 ? -r.lf.lfHeight : r.lf.lfHeight);
        LONG height = ref ? TxLogicalToDevice(ref, tallest / TxVerticalDivisor(), 2) : 0;
        if (extentOut)
            *extentOut = SIZE{0, height};
        RECT client{};
        GetClientRect(cd->window, &client);
        if (height > client.bottom)
            return 10;
    }
    uint16_t e;
    if (cd->selCaret == cd->selAnchor)
        e = TxSetTypingFormat(cd, records.empty() ? nullptr : &records[0], offset, color, TX_ID_UNCHANGED, 0, slot,
                              ref);
    else
        e = TxApplyCharFormat(cd, records.data(), static_cast<int>(records.size()), offset, color, TX_ID_UNCHANGED,
                              ref);
    if (e)
        return e;
    cd->caretLine = cd->caretLine > 1 ? static_cast<uint16_t>(cd->caretLine - 1) : 1;
    cd->stateFlags |= kStateFormatsChanged;
    if (!(cd->styleFlags & kOptionAutoGrow) && !cd->nextControl)
        cd->stateFlags |= kStylePendingReflow;
    return 0;
}

// A new keyboard layout: its slot is found or made and applied to the
// selection; typed text gets it from now on.
void TxOnInputLangChange(HWND window, TXControlData *cd, uint32_t layout) {
    uint16_t e = TxCheckSelectionFonts(cd);
    if (e) {
        TxFontModule(KSTRCHFM_CLOSE, 0, 0);
        TxReportError(window, e);
        return;
    }
    uint32_t r = TxLayoutIndex(cd, layout);
    uint16_t slot = HIWORD(r), font = LOWORD(r);
    if (!slot)
        return;
    TxFontRecord record;
    if (font && TxFontRecordOf(font, &record)) {
        if (cd->selCaret == cd->selAnchor)
            e = TxSetTypingFormat(cd, &record, TX_OFFSET_UNCHANGED, TX_COLOR_UNCHANGED, TX_ID_UNCHANGED, 0, slot,
                                  TxState().refContext);
        else
            e = TxApplyCharFormat(cd, &record, 1, TX_OFFSET_UNCHANGED, TX_COLOR_UNCHANGED, TX_ID_UNCHANGED,
                                  TxState().refContext);
        TxReportError(window, e);
    }
    cd->keyboardSlot = slot;
}

} // namespace tx
