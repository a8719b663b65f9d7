// Rendering the selected entries into the clipboard's formats. A copy
// announces the formats without data and registers their renderers (until
// WM_DESTROYCLIPBOARD, when another copy or program takes the clipboard);
// each renderer collects the records through event 5365, one handler per
// selected record, which others may add records to (event 5464). The copy
// then asks for every format at once (WM_RENDERALLFORMATS), so that the
// clipboard holds the entries as they were when copied.
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "alm32b/clipboard.h"
#include "alm32b/entries.h"
#include "alm32b/file.h"
#include "alm32b/globals.h"
#include "book/shell/clipblock.h"
#include "book/shell/shell_private.h"
#include "platform/kernel/memory.h"
#include "platform/user/clipboard.h"
#include "platform/user/messages.h"
#include "vyiso32/vyiso32.h"

namespace {

constexpr uint32_t kErrRender = 1, kErrRenderMemory = 3, kErrRenderOpen = 17, kErrRenderFree = 37;
constexpr uint32_t kOwnGroup = 1; // the book's own records each start a group
constexpr int32_t kNoPool = -1;
constexpr char kLineBreak[] = "\r\n";

UINT BookFormat(int index) { return g.clipboardFormats[index]; }

bool IsTextFormat(UINT format) {
    return format == CF_TEXT || format == BookFormat(BOOK_CF_VCARD) || format == BookFormat(BOOK_CF_VCALENDAR);
}

HGLOBAL BlockOf(const void *bytes, size_t size) {
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size);
    void *p = memory ? GlobalLock(memory) : nullptr;
    if (!p) {
        if (memory)
            GlobalFree(memory);
        PlReportError(kErrRenderMemory, static_cast<uint32_t>(size));
        return HGLOBAL();
    }
    if (size)
        std::memcpy(p, bytes, size);
    GlobalUnlock(memory);
    return memory;
}

// The record's data in the format: serialised for the private format, the
// section type's text otherwise (event 5453, kind 3). Null data (true) when
// the record gives none; false on a failure.
bool RenderRecord(HWND window, MEMREC *record, const RENDERREQUEST &request, HGLOBAL *data, uint32_t *size) {
    *data = HGLOBAL();
    *size = 0;
    if (request.format == BookFormat(BOOK_CF_PRIVATE)) {
        int32_t n = RsSerializeRecord(record, nullptr, 0);
        if (n <= 0)
            return false;
        std::vector<uint8_t> bytes(static_cast<size_t>(n));
        if (RsSerializeRecord(record, bytes.data(), static_cast<uint32_t>(n)) != n)
            return false;
        *data = BlockOf(bytes.data(), bytes.size());
        *size = static_cast<uint32_t>(n);
        return *data != HGLOBAL();
    }
    if (!IsTextFormat(request.format))
        return PlReportError(kErrRender, "clipboard format");
    DESCRIBEREQUEST d{};
    d.section = Book_GetSectionFromRecord(window, record);
    d.record = record;
    d.kind = DESCRIBE_RENDER;
    d.format = request.format;
    d.renderParameter = request.format == CF_TEXT ? request.renderParameter : 0;
    if (!d.section)
        return true;
    if (PumpRaiseObjectEvent(window, BE_GETOBJECTDESCRIPTION, 0, reinterpret_cast<LPARAM>(&d), nullptr, nullptr) ==
        PUMP_FAILED)
        return false;
    *data = d.data;
    *size = d.data ? d.size : 0;
    return true;
}

// Collects the request's records (event 5365); the caller frees the nodes.
bool Collect(HWND window, RENDERREQUEST *request) {
    return PumpRaiseObjectEvent(window, BE_RENDERRECORD, 0, reinterpret_cast<LPARAM>(request), nullptr, nullptr) !=
           PUMP_FAILED;
}

bool FreeNodes(RENDERREQUEST *request) {
    bool ok = true;
    for (RENDERNODE *n = request->head; n;) {
        RENDERNODE *next = n->next;
        if (n->data && GlobalFree(n->data))
            ok = PlReportError(kErrRenderFree) && false;
        delete n;
        n = next;
    }
    request->head = nullptr;
    return ok;
}

// The node's data as bytes (size bytes, or fewer when its block is smaller).
std::vector<uint8_t> NodeBytes(const RENDERNODE &n) {
    std::vector<uint8_t> bytes;
    const auto *p = n.data ? static_cast<const uint8_t *>(GlobalLock(n.data)) : nullptr;
    if (p) {
        size_t size = std::min<size_t>(n.size, GlobalSize(n.data));
        bytes.assign(p, p + size);
        GlobalUnlock(n.data);
    }
    return bytes;
}

bool SetData(UINT format, const void *bytes, size_t size) {
    HGLOBAL memory = BlockOf(bytes, size);
    if (!memory)
        return false;
    if (SetClipboardData(format, HANDLE(memory.Value())))
        return true;
    GlobalFree(memory);
    return PlReportError(kErrRender, "SetClipboardData") && false;
}

// Announces a format; its renderer runs with static data {0, selection
// kind, 0, format, word5} until the clipboard changes hands.
bool Announce(HWND window, UINT format, PUMPEVENTPROC renderer, uint32_t kind, uintptr_t word5) {
    SetClipboardData(format, HANDLE());
    STATICEVENTDATA data{0, kind, 0, format, word5};
    return PumpAddTransientEventEvent(window, WM_RENDERFORMAT, PUMP_POS_END, &data, renderer, nullptr,
                                      WM_DESTROYCLIPBOARD) != FALSE;
}

} // namespace

BOOL Clip_AppendRendered(RENDERREQUEST *request, HGLOBAL data, uint32_t size, uint32_t group) {
    auto *node = new (std::nothrow) RENDERNODE{nullptr, nullptr, group, size, data};
    if (!request || !node) {
        delete node;
        return PlReportError(kErrRenderMemory, static_cast<uint32_t>(sizeof(RENDERNODE)));
    }
    RENDERNODE **tail = &request->head;
    while (*tail) {
        node->prev = *tail;
        tail = &(*tail)->next;
    }
    *tail = node;
    ++request->count;
    request->total += size;
    return TRUE;
}

int32_t CALLBACK Clipbrd_OnInternalRender(PEVENTPARMBLOCK block, PSTATICEVENTDATA data) {
    HWND window = block->hwnd;
    auto *request = reinterpret_cast<RENDERREQUEST *>(block->lParam);
    auto *record = data ? reinterpret_cast<MEMREC *>(data->word5) : nullptr;
    if (!request || !record)
        return PUMP_CONTINUE;
    HGLOBAL rendered;
    uint32_t size = 0;
    if (!RenderRecord(window, record, *request, &rendered, &size))
        return PUMP_FAILED;
    if (!rendered)
        return PUMP_CONTINUE; // nothing of this record in the format
    if (!Clip_AppendRendered(request, rendered, size, kOwnGroup)) {
        GlobalFree(rendered);
        return PUMP_FAILED;
    }
    RECORDRENDERED told{record, request};
    return PumpRaiseObjectEvent(window, BE_RECORDRENDERED, 0, reinterpret_cast<LPARAM>(&told), nullptr, nullptr) ==
                   PUMP_FAILED
               ? PUMP_FAILED
               : PUMP_CONTINUE;
}

BOOL CALLBACK Clipbrd_OnInternalRenderPurge(HWND, PSTATICEVENTDATA data) {
    if (auto *record = data ? reinterpret_cast<MEMREC *>(data->word5) : nullptr)
        RsReleaseRecord(record, 0);
    if (data)
        data->word5 = 0;
    return TRUE;
}

int32_t CALLBACK Clipbrd_OnRenderPyrrowFormat(PEVENTPARMBLOCK block, PSTATICEVENTDATA data) {
    UINT format = static_cast<UINT>(block->wParam);
    if (!data || format != data->word4)
        return PUMP_CONTINUE;
    RENDERREQUEST request{format, 0, 0, kNoPool, nullptr, 0};
    bool ok = Collect(block->hwnd, &request);
    std::vector<clipblock::Record> records;
    for (RENDERNODE *n = request.head; ok && n; n = n->next) {
        clipblock::Record r;
        r.bytes = NodeBytes(*n);
        r.startsGroup = n->group != 0;
        records.push_back(std::move(r));
    }
    ok = FreeNodes(&request) && ok;
    if (!ok)
        return PUMP_FAILED;
    std::vector<uint8_t> bytes =
        clipblock::Build(static_cast<uint32_t>(data->word5), static_cast<uint32_t>(data->word2), records);
    return SetData(format, bytes.data(), bytes.size()) ? PUMP_CONTINUE : PUMP_FAILED;
}

int32_t CALLBACK Clipbrd_OnRenderTextFormat(PEVENTPARMBLOCK block, PSTATICEVENTDATA data) {
    UINT format = static_cast<UINT>(block->wParam);
    if (!data || format != data->word4)
        return PUMP_CONTINUE;
    RENDERREQUEST request{format, 1, 0, kNoPool, nullptr, data->word5};
    bool ok = Collect(block->hwnd, &request);
    // One line break between two records' texts, one zero at the end.
    std::string text;
    for (RENDERNODE *n = request.head; ok && n; n = n->next) {
        std::vector<uint8_t> bytes = NodeBytes(*n);
        if (n != request.head)
            text += kLineBreak;
        text.append(reinterpret_cast<const char *>(bytes.data()),
                    strnlen(reinterpret_cast<const char *>(bytes.data()), bytes.size()));
    }
    ok = FreeNodes(&request) && ok;
    if (!ok)
        return PUMP_FAILED;
    return SetData(format, text.c_str(), text.size() + 1) ? PUMP_CONTINUE : PUMP_FAILED;
}

int32_t CALLBACK Clipbord_OnRenderAllFormats(PEVENTPARMBLOCK block, PSTATICEVENTDATA) {
    HWND window = block->hwnd;
    if (!OpenClipboard(window))
        return PlReportError(kErrRenderOpen);
    bool ok = true;
    for (UINT format :
         {BookFormat(BOOK_CF_PRIVATE), UINT(CF_TEXT), BookFormat(BOOK_CF_VCARD), BookFormat(BOOK_CF_VCALENDAR)})
        ok = PumpRaiseObjectEvent(window, WM_RENDERFORMAT, format, 0, nullptr, nullptr) != PUMP_FAILED && ok;
    // Every format holds its data now: the renderers and their records go.
    ok = PumpRaiseObjectEvent(window, WM_DESTROYCLIPBOARD, 0, 0, nullptr, nullptr) != PUMP_FAILED && ok;
    CloseClipboard();
    return ok ? PUMP_CONTINUE : PUMP_FAILED;
}

bool ShellAnnounceSelection(HWND window, const std::vector<MEMREC *> &records, uint32_t type, uint32_t kind,
                            uintptr_t parameter) {
    constexpr uint32_t kTypeAddress = 0x400, kTypeCalendar = 0x100, kTypeCalendar2 = 0x300, kMixed = 3;
    bool ok = PumpAddTransientEventEvent(window, WM_RENDERALLFORMATS, PUMP_POS_END, nullptr,
                                         Clipbord_OnRenderAllFormats, nullptr, WM_DESTROYCLIPBOARD) &&
              Announce(window, BookFormat(BOOK_CF_PRIVATE), Clipbrd_OnRenderPyrrowFormat, kind, type);
    if (ok && kind != kMixed) {
        if (type == kTypeAddress)
            ok = Announce(window, BookFormat(BOOK_CF_VCARD), Clipbrd_OnRenderTextFormat, kind, 0);
        else if (type == kTypeCalendar || type == kTypeCalendar2)
            ok = Announce(window, BookFormat(BOOK_CF_VCALENDAR), Clipbrd_OnRenderTextFormat, kind, 0);
    }
    ok = ok && Announce(window, CF_TEXT, Clipbrd_OnRenderTextFormat, kind, parameter);
    // One renderer per record, the last selected first; each holds its record.
    for (size_t i = 0; ok && i < records.size(); ++i) {
        if (!RsAddRecordRef(records[i]))
            return false;
        STATICEVENTDATA data{};
        data.word5 = reinterpret_cast<uintptr_t>(records[i]);
        if (!PumpAddTransientEventEvent(window, BE_RENDERRECORD, PUMP_POS_END, &data, Clipbrd_OnInternalRender,
                                        Clipbrd_OnInternalRenderPurge, WM_DESTROYCLIPBOARD)) {
            RsReleaseRecord(records[i], 0);
            return false;
        }
    }
    return ok;
}
