// The fallback section type: it takes the sections no library can show
// (type number DBID_FALLBACK) and the sections marked changed, gives them
// two pages and writes an explanation on the right one.
#include <cstdio>
#include <cstring>

#include "alm32b/globals.h"
#include "alm32b/shell.h"
#include "alm32b/tables.h"
#include "book/pages/pages_private.h"
#include "platform/base/check.h"
#include "platform/gdi/text.h"
#include "platform/res/resource.h"
#include "platform/user/paint.h"
#include "vyiso32/vyiso32.h"

namespace {

constexpr uint32_t kNewEntryBitmap = 121;
constexpr int32_t kPages = 2;
constexpr UINT kStrChanged = 8023, kStrReady = 8021, kStrReadyOther = 8022;
constexpr UINT kStrFailed[] = {8020, 8031, 8032, 8033};
constexpr uint32_t kFlagReady = 8;
constexpr size_t kTextSize = 1000;
constexpr UINT kDrawFormat = 0x810; // word breaks, no prefix processing

int32_t CALLBACK OnOpenSection(PEVENTPARMBLOCK block, PSTATICEVENTDATA data);

int32_t CALLBACK OnRemoveSection(PEVENTPARMBLOCK, PSTATICEVENTDATA) { return PUMP_CONTINUE; }

// The text of a fallback section's right page, or false when there is none.
bool PageText(PSECTIONINST s, char *text, size_t size) {
    text[0] = '\0';
    if (s->changed)
        return LoadStringA(g.hResources, kStrChanged, text, static_cast<int>(size)) > 0;
    if (s->file) {
        const void *field = s->record ? RsGetField(s->record, BOOK_SECTION_FIELD_HEURISTICS) : nullptr;
        if (!field || RsGetFieldSize(s->record, BOOK_SECTION_FIELD_HEURISTICS) < static_cast<int32_t>(sizeof(uint32_t)))
            return false;
        uint32_t flags = 0;
        std::memcpy(&flags, field, sizeof flags);
        return LoadStringA(g.hResources, (flags & kFlagReady) ? kStrReady : kStrReadyOther, text,
                           static_cast<int>(size)) > 0;
    }
    size_t used = 0;
    for (UINT id : kStrFailed) {
        int n = LoadStringA(g.hResources, id, text + used, static_cast<int>(size - used));
        if (n <= 0) {
            text[0] = '\0';
            return false;
        }
        used += static_cast<size_t>(n);
    }
    return true;
}

bool Fill(HWND, PSECTIONTYPE type) {
    type->dwSectionType = DBID_FALLBACK;
    type->newEntryBitmap = kNewEntryBitmap;
    type->hidden = 1;
    return true;
}

bool Register(HWND window, const STATICEVENTDATA *context) {
    return PumpAddEventEvent(window, BE_ADDSECTION, PUMP_POS_END, context, Cronk_OnAddSection, nullptr) != nullptr;
}

} // namespace

int32_t CALLBACK Cronk_OnAddSection(PEVENTPARMBLOCK block, PSTATICEVENTDATA data) {
    auto *s = reinterpret_cast<PSECTIONINST>(block->lParam);
    auto *type = reinterpret_cast<PSECTIONTYPE>(data->word5);
    if (!s || s->fDivider)
        return PUMP_CONTINUE;
    if (!s->changed && s->dwSectionType != DBID_FALLBACK)
        return PUMP_CONTINUE;
    HWND window = block->hwnd;
    const PagesHooks &hooks = PagesHookTable();
    KST_ASSERT(hooks.bindSection != nullptr);
    if (!PumpPrepareForStateChange(window))
        return PUMP_FAILED;
    s->pageCount = kPages;
    STATICEVENTDATA context{};
    context.word5 = reinterpret_cast<uintptr_t>(s);
    bool ok = PumpAddTransientEventEvent(window, BE_OPENSECTION, PUMP_POS_END, &context, OnOpenSection, nullptr,
                                         BE_REMOVESECTIONS) &&
              PumpAddTransientEventEvent(window, BE_REMOVESECTIONS, PUMP_POS_END, &context, OnRemoveSection, nullptr,
                                         BE_REMOVESECTIONS) &&
              hooks.bindSection(window, s, type) == PUMP_HANDLED;
    PumpFinishedStateChange(window, ok);
    return ok ? PUMP_HANDLED : PUMP_FAILED;
}

namespace {

PSECTIONINST ContextSection(PSTATICEVENTDATA data) { return reinterpret_cast<PSECTIONINST>(data->word5); }

void ClearObject(HWND window, uint32_t id) {
    if (POBJECTTREE node = PumpGetObjectFromID(window, id))
        PumpRemoveObjectChildren(window, node);
}

int32_t CALLBACK OnCloseLeftPage(PEVENTPARMBLOCK block, PSTATICEVENTDATA) {
    ClearObject(block->hwnd, BOOK_OBJ_LEFTCLIENT);
    return PUMP_CONTINUE;
}

int32_t CALLBACK OnCloseRightPage(PEVENTPARMBLOCK block, PSTATICEVENTDATA) {
    POBJECTTREE node = PumpGetObjectFromID(block->hwnd, BOOK_OBJ_RIGHTCLIENT);
    if (node && !PumpSetObjectPaintProc(block->hwnd, node, nullptr))
        return PUMP_FAILED;
    return PUMP_CONTINUE;
}

// The left page stays empty; a request to show it alone unfolds the book.
int32_t CALLBACK OnOpenLeftPage(PEVENTPARMBLOCK block, PSTATICEVENTDATA data) {
    auto *request = reinterpret_cast<PPAGEREQUEST>(block->lParam);
    if (!request || request->section != ContextSection(data))
        return PUMP_CONTINUE;
    HWND window = block->hwnd;
    if (request->client)
        PumpRemoveObjectChildren(window, request->client);
    if (request->fold) {
        request->fold = 0;
        return PUMP_HANDLED;
    }
    if (!PumpPrepareForStateChange(window))
        return PUMP_FAILED;
    bool ok = PumpAddTransientEventEvent(window, BE_CLOSELEFTPAGE, PUMP_POS_END, data, OnCloseLeftPage, nullptr,
                                         BE_CLOSELEFTPAGE) != 0;
    PumpFinishedStateChange(window, ok);
    return ok ? PUMP_HANDLED : PUMP_FAILED;
}

// The right page shows the explanation, painted by CronkPaint.
int32_t CALLBACK OnOpenRightPage(PEVENTPARMBLOCK block, PSTATICEVENTDATA data) {
    auto *request = reinterpret_cast<PPAGEREQUEST>(block->lParam);
    if (!request)
        return PUMP_CONTINUE;
    HWND window = block->hwnd;
    // The right page is emptied for whichever section opens it.
    if (request->client)
        PumpRemoveObjectChildren(window, request->client);
    PSECTIONINST s = ContextSection(data);
    if (request->section != s)
        return PUMP_CONTINUE;
    if (request->fold) {
        request->fold = 0;
        return PUMP_HANDLED;
    }
    if (!PumpPrepareForStateChange(window))
        return PUMP_FAILED;
    POBJECTTREE client = PumpGetObjectFromID(window, BOOK_OBJ_RIGHTCLIENT);
    int32_t result = PUMP_CONTINUE;
    if (client) {
        PumpObjectAttributes(client)->owner17 = reinterpret_cast<uintptr_t>(s);
        bool ok = PumpAddTransientEventEvent(window, BE_CLOSERIGHTPAGE, PUMP_POS_END, data, OnCloseRightPage, nullptr,
                                             BE_CLOSERIGHTPAGE) &&
                  PumpSetObjectPaintProc(window, client, CronkPaint);
        result = ok ? PUMP_HANDLED : PUMP_FAILED;
    }
    PumpFinishedStateChange(window, result != PUMP_FAILED);
    return result;
}

int32_t CALLBACK OnOpenSection(PEVENTPARMBLOCK block, PSTATICEVENTDATA data) {
    return PagesOpenSection(block, data, PagesPictureType{OnOpenLeftPage, OnOpenRightPage, nullptr});
}

} // namespace

int32_t CronkStart(HWND window) { return PagesStartType(window, Fill, Register); }

BOOL CALLBACK CronkPaint(HWND, HDC dc, POBJECTTREE, POBJECTDATA data) {
    auto *s = PagesObjectSection(data);
    if (!s)
        return FALSE;
    char text[kTextSize];
    if (!PageText(s, text, sizeof text))
        return FALSE;
    RECT r = data->rect;
    DrawTextA(dc, text, -1, &r, kDrawFormat);
    return TRUE;
}
