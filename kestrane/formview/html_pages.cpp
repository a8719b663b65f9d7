// The current view published as HTML pages.
#include "kestrane/formview/html_pages.h"

#include <algorithm>
#include <cstring>

#include "kestrane/dbcore/records/join_record.h"
#include "kestrane/formview/formpages.h"
#include "kestrane/formview/html_writer.h"
#include "kestrane/formview/objtable.h"
#include "kestrane/formview/record_view_hooks.h"
#include "kestrane/formview/recordview.h"
#include "kestrane/formview/view_export.h"
#include "kestrane/formview/view_text_items.h"
#include "kestrane/formview/viewwalk.h"
#include "kestrane/objects/containers.h"
#include "kestrane/objects/object.h"
#include "kestrane/objects/page_cache.h"
#include "kestrane/objects/text_object.h"
#include "kestrane/objects/view_areas.h"
#include "kestrane/viewsvc/docdata.h"
#include "kestrane/viewsvc/zoom.h"
#include "platform/kernel/file.h"
#include "platform/kernel/memory.h"
#include "platform/user/window.h"

namespace {

bool IsPathSeparatorOfName(char c) { return c == '\\' || c == '/' || c == ':'; }

// Sends an object of the walk the export message: it collects its text
// with edges.
int HtmlExportCallback(uint16_t index, RecordInstance *visit) {
    DesignObject *o = ObjectAt(index);
    if (!o || !o->proc)
        return 1;
    SetAreaOriginFromRef(o->area);
    SendObjectMessage(o, kTextExportMessage, kCollectWithEdges, reinterpret_cast<uintptr_t>(visit));
    return 1;
}

// Builds page n from the collection and writes it: n + 1 when written, n
// when the page gave no text (the numbering stays gapless).
int32_t WriteCollectedPage(const char *base, int32_t n, const WebOptions &options, int32_t *failed) {
    HGLOBAL block{};
    const int32_t length = BuildHtmlTablePage(&block, base, n, options);
    ClearCollectedItems(1);
    if (!block)
        return n;
    if (!WriteBlockToFile(PageFileName(base, n, 0).c_str(), block, length))
        ++*failed;
    GlobalFree(block);
    return n + 1;
}

int32_t WriteHtmlFormPages(const char *base, const WebOptions &options, int32_t *failed) {
    DocumentData *d = Doc();
    ViewData *v = View();
    AJoinRecord *current = CurrentRecord();
    AJoinRecord *work = current ? CopyOfRecord(current) : nullptr;
    int32_t n = 1;
    const bool multiPage = v->viewFlags & kViewMultiPageBit;
    const uint16_t pages = multiPage ? std::max<uint16_t>(v->pageCount, 1) : 1;
    for (uint16_t h = 1; h <= pages; h++) {
        d = Doc();
        v = View();
        if (!d || !v)
            break;
        if (multiPage) {
            if (!IsViewPageAvailable(v, h))
                continue;
            if (d->currentFormPage != h)
                GoToFormPage(h);
        }
        RECT content{};
        GetViewContentRect(0, &content);
        const Placement top{d->currentPage, 1, content.left, content.top};
        const RECT body = DocRectToDevice(v->bodyRect);
        ClearCollectedItems(1);
        PaintContainerRecords(work, static_cast<PanelContainer *>(v->rootContainer), top, body, 0, kWalkPaint,
                              HtmlExportCallback);
        n = WriteCollectedPage(base, n, options, failed);
    }
    FreeIfSet(work);
    return n;
}

int32_t WriteHtmlReportPages(const char *base, const WebOptions &options, int32_t *failed) {
    int32_t n = 1;
    int32_t laidOut = 0;
    const ReportPageColumns columns = PageColumnsOfView();
    for (uint32_t page = 1;; page++) {
        DocumentData *d = Doc();
        if (!d || !LayOutPageRows(d, page))
            break;
        if (++laidOut > kHtmlPageLimit)
            break;
        d->currentPage = uint16_t(std::min<uint32_t>(page, UINT16_MAX));
        // A page column is a page of its own.
        for (int32_t column = 1; column <= columns.count; column++) {
            ClearCollectedItems(1);
            CollectReportPageColumn(page, column, columns, kCollectWithEdges, kCollectWithEdges);
            n = WriteCollectedPage(base, n, options, failed);
        }
    }
    return n;
}

} // namespace

std::string PageFileName(const char *base, int32_t page, int strip) {
    if (!base)
        return std::string();
    const std::string name(base);
    // The extension: after the last "." that no separator follows.
    size_t dot = std::string::npos;
    for (size_t i = name.size(); i-- > 0;) {
        if (IsPathSeparatorOfName(name[i]))
            break;
        if (name[i] == '.') {
            dot = i;
            break;
        }
    }
    std::string stem = dot == std::string::npos ? name : name.substr(0, dot);
    const std::string extension = dot == std::string::npos ? std::string() : name.substr(dot + 1);
    if (strip) {
        for (size_t i = stem.size(); i-- > 0;)
            if (IsPathSeparatorOfName(stem[i])) {
                stem.erase(0, i + 1);
                break;
            }
    }
    if (page == kHtmlIndexPage)
        return stem + "_index." + extension;
    if (page == kHtmlLastPage)
        return stem + "_last." + extension;
    if (page <= 1)
        return stem + "." + extension;
    return stem + "_" + std::to_string(page) + "." + extension;
}

int WriteBlockToFile(const char *file, HGLOBAL block, int32_t length) {
    if (!file || !*file || !block || length < 0)
        return 0;
    const size_t size = GlobalSize(block);
    if (size_t(length) > size)
        return 0;
    const void *p = GlobalLock(block);
    if (!p)
        return 0;
    HANDLE h = CreateFileA(file, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, HANDLE());
    if (h == INVALID_HANDLE_VALUE) {
        GlobalUnlock(block);
        return 0;
    }
    DWORD written = 0;
    const BOOL ok = WriteFile(h, p, DWORD(length), &written, nullptr);
    CloseHandle(h);
    GlobalUnlock(block);
    return ok && written == DWORD(length) ? 1 : 0;
}

int32_t WriteViewHtmlPages(const char *base, const WebOptions &options, int32_t *failedFiles) {
    int32_t failed = 0;
    if (failedFiles)
        *failedFiles = 0;
    if (!base || !*base)
        return 0;
    DocumentData *d = Doc();
    ViewData *v = View();
    if (!d || !v)
        return 1;
    int32_t n = 1;
    {
        ViewExportState state(d, v);
        const bool report =
            IsPageView(v) && RecordViewServices().openReportPages && RecordViewServices().openReportPages();
        if (report)
            n = WriteHtmlReportPages(base, options, &failed);
        else if (IsFormView(v))
            n = WriteHtmlFormPages(base, options, &failed);
    }
    HGLOBAL block{};
    if (const int32_t length = BuildHtmlIndexPage(n - 1, base, &block, options); block) {
        if (!WriteBlockToFile(PageFileName(base, kHtmlIndexPage, 0).c_str(), block, length))
            ++failed;
        GlobalFree(block);
    }
    // The closing page, written as the page after the last and as "_last".
    const std::string closing = "<html><head><title>Last Page</title></head><body><hr><a href=\"" +
                                HtmlEscape(PageFileName(base, 1, 1)) + "\">First</a> | <a href=\"" +
                                HtmlEscape(PageFileName(base, n - 1, 1)) + "\">Previous</a><br><hr></body></html>";
    if (HGLOBAL last = TextToMovableBlock(closing, 1)) {
        for (const int32_t page : {n, kHtmlLastPage})
            if (!WriteBlockToFile(PageFileName(base, page, 0).c_str(), last, int32_t(closing.size())))
                ++failed;
        GlobalFree(last);
    }
    if (failedFiles)
        *failedFiles = failed;
    return n;
}
