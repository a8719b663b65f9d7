// Playing a recorded page onto the printer: every record of the page's
// metafile goes to the printer DC, except the text records, which are drawn
// there with DrawText (the text is laid out on the printer, not on the
// metafile); the abort procedure runs after each record so that Cancel
// works while pages go out, and the progress reaches the status dialog.
// Also the small marks sections put on pages (the continuation mark) and
// the allocator of frame arrays for the section libraries.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "book/print/print_private.h"
#include "platform/gdi/metafile.h"
#include "platform/gdi/printer.h"
#include "platform/kernel/memory.h"
#include "platform/user/dialog.h"
#include "platform/user/paint.h"

namespace {

constexpr size_t kEscapeData = 10; // the escape's data within its record
constexpr int32_t kMarkWidth = 12, kMarkHeight = 7;

// Reads the next NUL-ended string of the escape's data as a number; false
// when the data ends first or the string is not a whole number.
bool NextNumber(const char *data, size_t size, size_t *at, long *value) {
    const void *end = *at < size ? std::memchr(data + *at, 0, size - *at) : nullptr;
    if (!end)
        return false;
    std::string text(data + *at, static_cast<const char *>(end));
    *at = static_cast<size_t>(static_cast<const char *>(end) - data) + 1;
    char *stop = nullptr;
    *value = std::strtol(text.c_str(), &stop, 10);
    return !text.empty() && *stop == 0;
}

// A text record: the count's characters and the rectangle and format after
// them. A record that does not have the form the text tools write is not
// drawn; false only when memory for the text could not be had.
bool RepSpoolDrawTextRecord(HDC printer, const char *data, size_t size, size_t at) {
    long count = 0;
    if (!NextNumber(data, size, &at, &count) || count < 0 || static_cast<size_t>(count) >= size - at ||
        data[at + static_cast<size_t>(count)] != 0)
        return true;
    size_t textAt = at;
    at += static_cast<size_t>(count) + 1;
    long v[5];
    for (long &value : v)
        if (!NextNumber(data, size, &at, &value))
            return true;
    HGLOBAL block = PrintGlobalAlloc(static_cast<size_t>(count) + 1);
    auto *text = block ? static_cast<char *>(GlobalLock(block)) : nullptr;
    if (!text) {
        PrintGlobalFree(block);
        return false;
    }
    std::memcpy(text, data + textAt, static_cast<size_t>(count));
    RECT r{static_cast<LONG>(v[0]), static_cast<LONG>(v[1]), static_cast<LONG>(v[2]), static_cast<LONG>(v[3])};
    DrawTextA(printer, text, static_cast<INT>(count), &r, static_cast<UINT>(v[4]));
    GlobalUnlock(block);
    PrintGlobalFree(block);
    return true;
}

// The percentage after the page counter's page was played.
void RepSpoolReportProgress(PDISPATCHERINFO d, int32_t counter, bool firstPass) {
    const PPRINTINFO info = d->pPrintInfo;
    bool byHand = info && info->bTwoSided && !d->bDriverDuplex;
    int32_t copies = info ? info->nCopies : 1;
    int32_t percent = SpoolProgress(counter, d->nPageSerial, copies, byHand, firstPass, d->nProgressPercent);
    if (d->hwndStatus)
        SendDlgItemMessageA(d->hwndStatus, kProgressControl, kProgressMessage, 0, percent);
    d->nProgressPercent = percent;
}

} // namespace

int32_t CALLBACK RepSpoolMetaFileEnumProc(HDC printer, HANDLETABLE *table, METARECORD *record, INT objects, LPARAM) {
    size_t bytes = static_cast<size_t>(record->rdSize) * 2;
    if (record->rdFunction == META_ESCAPE && bytes >= kEscapeData && record->rdParm[0] == MFCOMMENT) {
        const char *data = reinterpret_cast<const char *>(record) + kEscapeData;
        size_t size = std::min<size_t>(record->rdParm[1], bytes - kEscapeData);
        size_t at = 0;
        long kind = 0;
        if (NextNumber(data, size, &at, &kind) && kind == PRINT_TEXT_RECORD &&
            !RepSpoolDrawTextRecord(printer, data, size, at))
            return 0;
    } else {
        PlayMetaFileRecord(printer, table, record, static_cast<UINT>(objects));
    }
    RepAbortProc(printer, 0);
    return 1;
}

int32_t RepSpoolPage(PDISPATCHERINFO dispatcher, LPCSTR name, int32_t counter, BOOL firstPass) {
    PPRINTDEF print = dispatcher ? dispatcher->pPrintDef : nullptr;
    if (!print || !name)
        return PlReportError(kErrFailed);
    HMETAFILE page = GetMetaFileA(name);
    if (!page)
        return PlReportError(kErrDevice);
    int32_t result = 1;
    if (!print->bAbort) {
        HDC printer = print->hdcPrinter;
        SelectObject(printer, GetStockObject(WHITE_BRUSH));
        if (!EnumMetaFile(printer, page, RepSpoolMetaFileEnumProc, reinterpret_cast<LPARAM>(dispatcher))) {
            if (!print->bAbort)
                result = PlReportError(kErrFailed);
        } else if (!print->bAbort) {
            RepSpoolReportProgress(dispatcher, counter, firstPass != 0);
        }
    }
    DeleteMetaFile(page);
    return result;
}

int32_t Print_DrawContinuationMark(HDC dc, PPRINTDEF print, int32_t x, int32_t y, BOOL measureOnly) {
    if (print && print->bAbort)
        return 1;
    int32_t w = PrintGetLineWidth(print), h = PrintGetLineHeight(print);
    int32_t size = static_cast<int32_t>(MAKELONG(kMarkWidth * w, kMarkHeight * h));
    if (measureOnly)
        return size;
    HBRUSH brush = CreateSolidBrush(RGB(0, 0, 0));
    if (!brush)
        return PlReportError(kErrDevice);
    HGDIOBJ old = PrintSelectBrush(dc, brush, print);
    POINT corners[3] = {{x + w, y + h}, {x + 11 * w, y + h}, {x + 6 * w, y + 6 * h}};
    Polygon(dc, corners, 3);
    if (old)
        PrintSelectBrush(dc, old, print);
    DeleteObject(brush);
    return size;
}

PFRAME Print_AllocateFrame(int32_t count, int32_t textSize) {
    if (count < 1 || textSize < 0) {
        PlReportError(kErrFailed);
        return nullptr;
    }
    auto *frames = static_cast<PFRAME>(PrintAlloc(static_cast<size_t>(count) * sizeof(FRAME)));
    if (!frames)
        return nullptr;
    for (int32_t i = 0; i < count; ++i) {
        frames[i].dwFlags = FRAME_DYNAMIC;
        if (!textSize)
            continue;
        frames[i].pText = static_cast<LPSTR>(PrintAlloc(static_cast<size_t>(textSize)));
        if (!frames[i].pText) {
            for (int32_t j = 0; j < i; ++j)
                PrintFree(frames[j].pText);
            PrintFree(frames);
            return nullptr;
        }
        frames[i].cbText = textSize;
    }
    return frames;
}
