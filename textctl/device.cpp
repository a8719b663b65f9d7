// A new reference device (the printer changed): TXM_DEVICECHANGED formats
// the control's text again for it, TXM_CLIPBOARDDEVICECHANGED re-binds the
// font records of the clipboard's native block to it. The window procedure
// remakes the reference context before either runs.
#include <algorithm>

#include "outside/tx_rtf/txnative.h"
#include "textctl/txprivate.h"

namespace tx {

namespace {

constexpr uint16_t kErrRebindEmpty = 1283, kErrRebindLock = 1285, kErrRebindCopy = 1286, kErrRebindFonts = 1287;

// A copy of a clipboard block's bytes with one more zero byte; false when
// it cannot be locked.
bool CopyBlock(HANDLE data, std::vector<uint8_t> *out) {
    HGLOBAL h = HGLOBAL::FromValue(data.Value());
    const auto *p = static_cast<const uint8_t *>(GlobalLock(h));
    if (!p)
        return false;
    out->assign(p, p + GlobalSize(h));
    out->push_back(0);
    GlobalUnlock(h);
    return true;
}

// Re-binds, in place, the font records of every piece of a native block
// (every position checked against the block first); 0 or 1287.
uint16_t RebindPieces(uint8_t *block, size_t size, HDC ref) {
    std::vector<size_t> offsets;
    if (!txnative::ClipboardFontOffsets(block, size, &offsets))
        return kErrRebindFonts;
    for (size_t at : offsets) {
        TxFontRecord font = TxDecodeFontRecord(block + at);
        if (TxAcceptFontRecord(ref, &font))
            return kErrRebindFonts;
        TxEncodeFontRecord(font, block + at);
    }
    return 0;
}

} // namespace

uint32_t TxOnDeviceChanged(HWND window, TXControlData *cd, SIZE *size) {
    if (size)
        *size = SIZE{0, 0};
    TxLibState &s = TxState();
    // Every font's widths and metrics are measured afresh on the new
    // device: the table finds existing entries by their record and would
    // otherwise keep the old device's measures.
    TxRemeasureFonts(s.refContext);
    // The whole text's formats, applied to it again: its fonts bound anew
    // through the font module.
    txnative::Section section;
    uint16_t e = TxWriteFormatSection(cd, 0, cd->textLength, true, false, &section);
    if (!e)
        e = TxApplyFormatSection(window, cd, section, 0, cd->textLength, true, s.refContext);
    if (e) {
        TxReportError(window, e);
        return 0;
    }
    if (size)
        TxTextNeedsLargerWindow(window, cd, size); // the size the text now needs
    cd->caretLine = 1;
    cd->cachedLine = 0;
    cd->stateFlags |= kStateRelayAll;
    TxRelayout(window, cd, kModeHidden);
    if (!cd->nextControl)
        TxClampCaretIntoLine(window, cd);
    InvalidateRect(window, nullptr, FALSE);
    return 1;
}

uint32_t TxRebindClipboard(HWND window) {
    TxLibState &s = TxState();
    if (!IsClipboardFormatAvailable(s.cfNative))
        return 1;
    if (!OpenClipboard(window))
        return Result(0, kErrRebindLock);
    std::vector<uint8_t> native, text;
    const HANDLE nativeData = GetClipboardData(s.cfNative), textData = GetClipboardData(CF_TEXT);
    const bool haveNative = nativeData && CopyBlock(nativeData, &native);
    const bool haveText = !textData || CopyBlock(textData, &text);
    CloseClipboard();
    if (!haveNative || !haveText)
        return Result(0, kErrRebindLock);
    // The blocks go back as they were, without the extra zero.
    native.pop_back();
    if (!text.empty())
        text.pop_back();
    if (native.size() < 2 || kst::LoadLE16(native.data()) <= txnative::kVersion300)
        return 1;
    const uint16_t e = RebindPieces(native.data(), native.size(), s.refContext);
    if (e)
        return Result(0, e);
    HGLOBAL nativeBlock = TxBlockOf(GMEM_MOVEABLE, native),
            textBlock = textData ? TxBlockOf(GMEM_MOVEABLE, text) : HGLOBAL();
    if (!nativeBlock || (textData && !textBlock)) {
        for (HGLOBAL h : {nativeBlock, textBlock})
            if (h)
                GlobalFree(h);
        return Result(0, kErrRebindCopy);
    }
    if (!OpenClipboard(window)) {
        GlobalFree(nativeBlock);
        if (textBlock)
            GlobalFree(textBlock);
        return Result(0, kErrRebindLock);
    }
    uint16_t error = 0;
    if (!EmptyClipboard()) {
        error = kErrRebindEmpty;
    } else {
        if (SetClipboardData(s.cfNative, nativeBlock))
            nativeBlock = HGLOBAL();
        if (textBlock && SetClipboardData(CF_TEXT, textBlock))
            textBlock = HGLOBAL();
    }
    CloseClipboard();
    for (HGLOBAL h : {nativeBlock, textBlock})
        if (h)
            GlobalFree(h);
    return error ? Result(0, error) : 1;
}

LRESULT TxOnDeviceMessage(HWND window, UINT message, LPARAM lParam, TXControlData *cd) {
    // The reference device is made again for the printer now configured.
    TxDeleteReferenceContext();
    TxReferenceContext();
    if (message == TXM_DEVICECHANGED)
        return static_cast<LRESULT>(TxOnDeviceChanged(window, cd, reinterpret_cast<SIZE *>(lParam)));
    const uint32_t r = TxRebindClipboard(window);
    TxReportError(window, ErrorOf(r));
    return ErrorOf(r) ? 0 : LOWORD(r);
}

} // namespace tx
