// A report-like view rendered as rich text and plain text.
#include "kestrane/formview/rtf_render.h"

#include <cstring>

#include "kestrane/formview/record_view_hooks.h"
#include "kestrane/formview/rtf_writer.h"
#include "kestrane/formview/view_export.h"
#include "kestrane/formview/view_text_items.h"
#include "kestrane/objects/page_cache.h"
#include "kestrane/shell/messages.h"
#include "kestrane/viewsvc/docdata.h"
#include "platform/kernel/memory.h"

namespace {

constexpr int32_t kPieceClosingBytes = 2;
constexpr int32_t kPieceGrowthSpare = 20;
constexpr int32_t kRenderPageLimit = 32000;
// Message 119's flags: the rows' objects (rich text), the strips' objects.
constexpr uint32_t kRtfRowFlags = 0, kRtfStripFlags = 48;

bool g_rtfRendering = false;

void FreeRenderBlock(HGLOBAL *block) {
    if (*block)
        GlobalFree(*block);
    *block = HGLOBAL();
}

// piece joined onto the total, or everything dropped when it cannot be.
bool JoinPiece(HGLOBAL piece, int32_t length, HGLOBAL *total, int32_t *totalLength) {
    if (!piece)
        return true;
    if (AppendMemoryBlock(piece, total, totalLength, length))
        return true;
    GlobalFree(piece);
    return false;
}

} // namespace

bool RtfRenderingInProgress() { return g_rtfRendering; }

int AppendMemoryBlock(HGLOBAL piece, HGLOBAL *total, int32_t *totalLength, int32_t pieceLength) {
    if (!piece || !total || !totalLength || pieceLength < kPieceClosingBytes)
        return 0;
    if (!*total) {
        *total = piece;
        *totalLength = pieceLength;
        return 1;
    }
    if (*totalLength < kPieceClosingBytes || GlobalSize(piece) < size_t(pieceLength))
        return 0;
    HGLOBAL grown = GlobalReAlloc(*total, size_t(*totalLength) + size_t(pieceLength) + kPieceGrowthSpare,
                                  GMEM_MOVEABLE | GMEM_ZEROINIT);
    if (!grown)
        return 0;
    *total = grown;
    auto *to = static_cast<char *>(GlobalLock(*total));
    const auto *from = static_cast<const char *>(GlobalLock(piece));
    if (!to || !from) {
        if (to)
            GlobalUnlock(*total);
        if (from)
            GlobalUnlock(piece);
        return 0;
    }
    std::memcpy(to + *totalLength - kPieceClosingBytes, from, size_t(pieceLength));
    GlobalUnlock(piece);
    GlobalUnlock(*total);
    GlobalFree(piece);
    *totalLength += pieceLength - kPieceClosingBytes;
    return 1;
}

int RenderViewAsRtf(HGLOBAL *text, HGLOBAL *rtf, int picturePages) {
    if (text)
        *text = HGLOBAL();
    if (rtf)
        *rtf = HGLOBAL();
    DocumentData *d = Doc();
    ViewData *v = View();
    if (!d || !v || (v->viewFlags & kViewKindForm))
        return 0;
    HGLOBAL rtfTotal{}, textTotal{};
    int32_t rtfLength = 0, textLength = 0;
    bool abandoned = false;
    {
        ViewExportState state(d, v);
        g_rtfRendering = true;
        const bool report = RecordViewServices().openReportPages && RecordViewServices().openReportPages();
        int32_t laidOut = 0;
        const ReportPageColumns columns = PageColumnsOfView();
        for (uint32_t page = 1; report && !abandoned; page++) {
            d = Doc();
            if (!d || !LayOutPageRows(d, page) || ++laidOut > kRenderPageLimit)
                break;
            d->currentPage = uint16_t(page > UINT16_MAX ? UINT16_MAX : page);
            // One body per page column; a failed join drops the totals and
            // the page's remaining columns, and the next page starts anew.
            for (int32_t column = 1; column <= columns.count; column++) {
                if (!rtfTotal) {
                    const int32_t length = BuildRtfHeader(&rtfTotal);
                    if (!length || !rtfTotal) {
                        abandoned = true;
                        break;
                    }
                    rtfLength = length;
                }
                ClearCollectedItems(0);
                CollectReportPageColumn(page, column, columns, kRtfRowFlags, kRtfStripFlags);
                HGLOBAL body{}, plain{};
                const int32_t bodyLength = BuildRtfPageBody(&body, picturePages);
                // A plain page's length counts four bytes past its text, two
                // of them zeros: joined as text plus two, so that the next
                // page covers the zeros instead of following them.
                const int32_t plainLength = CollectedItems().empty() ? 0 : BuildPlainTextPage(&plain) - 2;
                const bool joined = JoinPiece(body, bodyLength, &rtfTotal, &rtfLength);
                ClearCollectedItems(0);
                if (!joined || !JoinPiece(plain, plainLength, &textTotal, &textLength)) {
                    // A piece that was handed over is freed by its join.
                    if (!joined)
                        FreeRenderBlock(&plain);
                    FreeRenderBlock(&rtfTotal);
                    FreeRenderBlock(&textTotal);
                    rtfLength = textLength = 0;
                    break;
                }
            }
        }
        g_rtfRendering = false;
    }
    if (abandoned) {
        FreeRenderBlock(&rtfTotal);
        FreeRenderBlock(&textTotal);
        return 0;
    }
    if (rtfTotal)
        FillRtfColorTable(rtfTotal, rtfLength);
    else
        ShowMessageById(kMsgNoRtfRendered, MB_ICONHAND);
    if (text)
        *text = textTotal;
    else
        FreeRenderBlock(&textTotal);
    if (rtf)
        *rtf = rtfTotal;
    else
        FreeRenderBlock(&rtfTotal);
    return 1;
}
