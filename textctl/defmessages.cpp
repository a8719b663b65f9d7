// Rows of the default handler beyond creation and sizing: focus changes,
// setting the whole text, and setting the selection.
#include <algorithm>
#include <cstring>

#include "textctl/txprivate.h"

namespace tx {

namespace {

constexpr uint16_t kErrSetTextAlloc = 898;
constexpr int kCaretLineQuery = 29;
constexpr uint16_t kErrSetTextNull = 1280, kErrSetTextStores = 1281, kErrSetTextLock = 1282;

// The block becomes the text store: runs merge into the first, paragraphs
// split at each line feed. The caller's block stays its own on failure.
uint32_t SetText(TXControlData *cd, HGLOBAL block) {
    if (!block)
        return Result(0, kErrSetTextNull);
    if (!cd->charRuns || !cd->paraRuns)
        return Result(0, kErrSetTextStores);
    const auto *p = static_cast<const char *>(GlobalLock(block));
    if (!p)
        return Result(0, kErrSetTextLock);
    const size_t size = GlobalSize(block);
    const size_t len = strnlen(p, size);
    GlobalUnlock(block);
    if (len == size)
        return Result(0, kErrSetTextLock); // no terminating zero inside the block
    if (len > cd->textLimit)
        return 1;
    std::vector<TxCharRun> runs = TxReadRuns(cd);
    std::vector<TxParaRun> paras = TxReadParaRuns(cd);
    const std::string text(static_cast<const char *>(GlobalLock(block)), len);
    GlobalUnlock(block);
    // Plain text shows no pictures: the paragraphs' go, and the format the
    // new paragraphs share is the first one's without its picture.
    if (TxParagraphPicture(paras[0].format)) {
        const uint16_t plain = TxFormatWithPicture(paras[0].format, 0);
        if (!plain)
            return Result(0, kErrParaGrow);
        TxReleasePicture(TxParagraphPicture(paras[0].format));
        TxReleaseParaFormat(paras[0].format);
        paras[0].format = plain;
        TxWriteParaRuns(cd, paras); // same size
    }
    for (size_t u = 1; u < paras.size(); u++)
        TxReleasePicture(TxParagraphPicture(paras[u].format));
    std::vector<TxParaRun> split;
    uint16_t first = 1;
    for (size_t q = 0; q < len; q++) {
        if (text[q] == kParagraphEnd) {
            split.push_back(TxParaRun{paras[0].format, first, static_cast<uint16_t>(q + 1)});
            first = static_cast<uint16_t>(q + 2);
        }
    }
    split.push_back(TxParaRun{paras[0].format, first, static_cast<uint16_t>(len + 1)});
    for (size_t k = 1; k < split.size(); k++)
        if (ErrorOf(TxRegisterParaFormat(nullptr, split[k].format))) {
            for (size_t u = 1; u < k; u++)
                TxReleaseParaFormat(split[u].format);
            return Result(0, kErrParaGrow);
        }
    const std::vector<TxParaRun> before = paras;
    if (!TxWriteParaRuns(cd, split)) {
        for (size_t u = 1; u < split.size(); u++)
            TxReleaseParaFormat(split[u].format);
        return Result(0, kErrParaGrow);
    }
    for (size_t u = 1; u < before.size(); u++)
        TxReleaseParaFormat(before[u].format);
    for (size_t u = 1; u < runs.size(); u++)
        TxReleaseFont(runs[u].font);
    runs.resize(1);
    runs[0].start = 1;
    runs[0].length = static_cast<uint16_t>(len);
    TxWriteRuns(cd, runs); // never grows
    if (cd->text)
        GlobalFree(cd->text);
    cd->text = block;
    cd->textLength = static_cast<uint16_t>(len);
    cd->selCaret = cd->selAnchor = 0;
    cd->caretX = cd->caretLineTop = cd->anchorX = cd->anchorLineTop = 0;
    cd->prevSelCaret = cd->prevSelAnchor = 0;
    cd->netChange = 0;
    cd->caretLine = 1;
    // The line table is rebuilt by the pass that follows.
    TxLineTable empty;
    empty.lines.resize(1);
    TxWriteLineTable(cd, empty);
    return 2;
}

// The answer to a set-text message from SetText's result: a failure is
// reported, a new text is laid out afresh.
LRESULT FinishSetText(HWND window, TXControlData *cd, uint32_t r) {
    if (ErrorOf(r)) {
        TxReportError(window, ErrorOf(r));
        return 0;
    }
    if (LOWORD(r) == 2) {
        cd->cachedLine = 0;
        cd->stateFlags |= kStateRelayAll;
        TxRelayout(window, cd);
        TxMarkContinuation(window, cd);
    }
    return LOWORD(r);
}

} // namespace

void TxInvertSelection(HWND window, TXControlData *cd) {
    if (cd->selCaret == cd->selAnchor)
        return;
    TxStores st;
    TxLineTable t;
    if (!TxReadStores(cd, &st) || !TxReadLineTable(cd, st, &t))
        return;
    HDC dc = TxSetZoomMapping(GetDC(window), cd->zoom);
    TxInvertSpan(dc, cd, t, cd->anchorX, cd->anchorLineTop, cd->caretX, cd->caretLineTop);
    ReleaseDC(window, dc);
}

LRESULT TxOnFocus(HWND window, TXControlData *cd, bool gained) {
    TxNotify(window, gained ? TXN_SETFOCUS : TXN_KILLFOCUS);
    cd->cachedLine = 0;
    if (!(cd->editFlags & kEditReadOnly)) {
        if (gained) {
            HDC dc = TxSetZoomMapping(GetDC(window), cd->zoom);
            TxPlaceCaret(window, dc, kModeChanged, cd);
            ReleaseDC(window, dc);
        } else {
            DestroyCaret();
        }
    }
    if (!(cd->styleFlags & kOptionShowSelection))
        TxInvertSelection(window, cd);
    return 1;
}

LRESULT TxOnSetText(HWND window, TXControlData *cd, const char *text) {
    if (!text)
        return 0;
    std::string plain;
    for (const char *p = text; *p; p++)
        if (*p != '\r')
            plain += *p;
    HGLOBAL block = TxGlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, plain.size() + 1);
    auto *b = block ? static_cast<char *>(GlobalLock(block)) : nullptr;
    if (!b) {
        if (block)
            GlobalFree(block);
        TxReportError(window, kErrSetTextAlloc);
        return 0;
    }
    std::copy(plain.begin(), plain.end(), b);
    GlobalUnlock(block);
    uint32_t r = SetText(cd, block);
    if (LOWORD(r) != 2)
        GlobalFree(block);
    return FinishSetText(window, cd, r);
}

LRESULT TxOnSetTextHandle(HWND window, TXControlData *cd, HGLOBAL block) {
    uint32_t r = SetText(cd, block);
    return FinishSetText(window, cd, r);
}

LRESULT TxOnSetSel(HWND window, TXControlData *cd, LPARAM lParam) {
    const uint16_t low = LOWORD(lParam), high = HIWORD(lParam);
    cd->selCaret = std::min(low, cd->textLength);
    cd->selAnchor = std::min(high, cd->textLength);
    if (high <= cd->textLength || low != 0) {
        // Both ends into the shown part of their lines, the anchor first.
        if (!(cd->styleFlags & kOptionAutoGrow)) {
            const uint16_t caret = cd->selCaret;
            cd->selCaret = cd->selAnchor;
            TxClampCaretIntoLine(window, cd);
            const uint16_t anchor = cd->selCaret;
            cd->selCaret = caret;
            TxClampCaretIntoLine(window, cd);
            cd->selAnchor = anchor;
            const uint32_t line = TxMoveCaret(window, cd, nullptr, kCaretLineQuery);
            if (line)
                cd->caretLine = static_cast<uint16_t>(line);
        }
        cd->stateFlags |= kStateReportCaret;
    } else {
        // Select all from the start: the anchor's point is the text's end,
        // and the view stays where it is.
        cd->stateFlags |= kStateAnchorToEnd;
        cd->caretLine = 1;
        const uint16_t anchor = cd->selAnchor;
        TxClampCaretIntoLine(window, cd);
        cd->selAnchor = anchor;
    }
    TxState().goalX = -1;
    TxRelayout(window, cd, kModeCaret);
    return 1;
}

} // namespace tx
