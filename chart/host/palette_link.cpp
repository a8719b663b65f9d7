// The properties palette link (palette_link.h).
#include "chart/host/palette_link.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "chart/core/engine.h"
#include "chart/core/font_list.h"
#include "chart/core/property_ids.h"
#include "chart/host/dialogs.h"
#include "chart/host/menus.h"
#include "chart/model/designator.h"
#include "chart/props/prop_dispatch.h"
#include "chart/core/unicode.h"
#include "platform/gdi/gdi.h"
#include "platform/kernel/memory.h"
#include "platform/user/input.h"
#include "platform/user/controls/controls.h"
#include "platform/user/messages.h"

namespace {

constexpr int16_t kPaletteClosed = int16_t(0xFC18);
constexpr UINT kCloseDelay = 1000;
constexpr uint32_t kHelpFileString = 285;
constexpr uint32_t kHostHelpFileString = 286;
constexpr uint16_t kNoRecording[] = {CHT_PROP_CHART_STYLE, CHT_PROP_GALLERY_FAMILY, CHT_PROP_GALLERY_VARIANT};
constexpr int kFaceBytes = 64;
constexpr uint32_t kItemBits = 0x1FFF;

// The block the palette passes back with every callback: which instance,
// whose memory, and how to lock it.
struct ChtPaletteLink {
    uintptr_t memory;
    uintptr_t host_value;
    uint32_t host_memory; // 1: the instance lives in host memory
    ChtSvcLockFn lock;
    ChtSvcUnlockFn unlock;
    uint32_t marker; // 0; 200 for the style dialog's registration
};

bool Registered(const ChtInstance *chart) { return chPaletteRegistered(chart); }

bool Recorded(uint16_t id) {
    for (uint16_t v : kNoRecording)
        if (v == id)
            return false;
    return true;
}

// The link block of the chart in moveable global memory, with its marker;
// null when the host's memory services or the memory are missing.
HGLOBAL MakeLinkBlock(ChtInstance *chart, uint32_t marker) {
    ChtPaletteLink link{chart->memory_handle, chart->host_value, 0, nullptr, nullptr, marker};
    if (chart->host_kind != CHT_HOST_KIND_NONE) {
        static constexpr uint32_t kLockServices[] = {CHT_SVC_LOCK, CHT_SVC_UNLOCK, 0};
        ChtHostServiceFn services[2] = {};
        if (!chRequestServices(chart, kLockServices, services))
            return HGLOBAL();
        link.host_memory = 1;
        link.lock = reinterpret_cast<ChtSvcLockFn>(services[0]);
        link.unlock = reinterpret_cast<ChtSvcUnlockFn>(services[1]);
    }
    const HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(ChtPaletteLink));
    if (!block)
        return HGLOBAL();
    if (void *p = GlobalLock(block)) {
        std::memcpy(p, &link, sizeof link);
        GlobalUnlock(block);
    }
    return block;
}

void Register(ChtInstance *chart) {
    const HGLOBAL block = MakeLinkBlock(chart, 0);
    if (!block)
        return;
    ChtPaletteClient client{block.Value(), chart->host_value, &chPaletteCallback, "**", 1};
    const intptr_t id = chPaletteRequest(CHT_PALETTE_REGISTER, reinterpret_cast<intptr_t>(&client));
    chart->palette_registration = int16_t(id);
    // A palette that did not take the registration never calls back to
    // give the block up.
    if (!Registered(chart))
        GlobalFree(block);
}

void Unregister(ChtInstance *chart) {
    if (Registered(chart))
        chPaletteHide(chart);
    chart->palette_registration = CHT_PALETTE_NOT_REGISTERED;
}

// The platform's timer procedure type, handing on to the exported one.
void CALLBACK CloseTimer(HWND, UINT message, UINT_PTR timer, DWORD time) {
    chCloseOpenTimerProc(0, message, timer, time);
}

ChtInstance *LockInstance(const ChtPaletteLink &link) {
    if (link.host_memory)
        return link.lock ? static_cast<ChtInstance *>(link.lock(link.host_value, link.memory)) : nullptr;
    return static_cast<ChtInstance *>(GlobalLock(HGLOBAL(uint32_t(link.memory))));
}

void UnlockInstance(const ChtPaletteLink &link) {
    if (link.host_memory) {
        if (link.unlock)
            link.unlock(link.host_value, link.memory, 0);
    } else {
        GlobalUnlock(HGLOBAL(uint32_t(link.memory)));
    }
}

void HelpFile(ChtInstance *chart, char *buffer, int32_t *answer) {
    if (!buffer)
        return;
    buffer[0] = 0;
    constexpr int32_t kBytes = CHT_PALETTE_HELP_FILE_CHARS + 1;
    if (chart->host_storage == 0)
        chLoadResString(kHelpFileString, buffer, kBytes);
    else if (chart->host_kind == CHT_HOST_KIND_KESTRANE)
        chLoadResString(kHostHelpFileString, buffer, kBytes);
    else if (chart->host_kind == CHT_HOST_KIND_OTHER)
        std::snprintf(buffer, kBytes, "%s", "folianto.ini");
    else
        *answer = 0;
}

void ReadProperty(ChtInstance *chart, ChtPaletteProperty *p, uint32_t designator = CHT_DESIGNATOR_SELECTION) {
    if (!p || chPaletteOptionList(chart, p))
        return;
    ChtPropertyRecord record{p->id, uint16_t(p->size > 0xFFFF ? 0xFFFF : p->size), p->state, 0,
                             p->buffer ? reinterpret_cast<intptr_t>(p->buffer) : p->value};
    chPropertyGet(chart, &record, designator);
    p->size = record.size;
    p->value = record.value;
    p->state = record.state;
}

void SetProperty(ChtInstance *chart, ChtPaletteProperty *p, uint32_t designator = CHT_DESIGNATOR_SELECTION) {
    if (!p)
        return;
    uint16_t id = p->id;
    if (id == CHT_PROP_DEFERRED) {
        id = chart->deferred_id;
        designator = chart->deferred_designator;
        if (chart->deferred_count > 0)
            chart->deferred_count -= 1;
    }
    ChtPropertyRecord record{id, uint16_t(p->size > 0xFFFF ? 0xFFFF : p->size), 0, 0,
                             p->buffer ? reinterpret_cast<intptr_t>(p->buffer) : p->value};
    chPropertySet(chart, &record, designator, Recorded(id) ? 1 : 0);
    p->state = record.state;
    // The gallery's choice shown again by the chart dialog that is open.
    const bool dialog_open = chart->dialogs.type_open || chart->dialogs.set_default_open;
    if ((id == CHT_PROP_GALLERY_FAMILY || id == CHT_PROP_GALLERY_VARIANT) && dialog_open && chart->dialog_window)
        SendMessageA(HWND(chart->dialog_window), CHT_WM_STYLE_CHANGED, 0, 0);
}

void SetObjectProperty(ChtInstance *chart, const ChtPaletteObjectProperty *p) {
    if (!p || p->kind != CHT_PALETTE_OBJECT_KIND)
        return;
    const uint32_t designator =
        uint32_t(p->type & 0xFF) | uint32_t(p->index & 0xFF) << 8 | uint32_t(p->item & kItemBits) << 16;
    ChtPropertyRecord record{p->id, 0, 0, 0, p->value};
    chPropertySet(chart, &record, designator, Recorded(p->id) ? 1 : 0);
}

// Requests 5 and 6: a property read or set for the palette on designator,
// texts in UTF-16.
void GetOrSet(ChtInstance *chart, int32_t request, intptr_t argument, uint32_t designator) {
    const uint32_t unicode = chart->text_in_unicode;
    chart->text_in_unicode = 1;
    auto *p = reinterpret_cast<ChtPaletteProperty *>(argument);
    if (request == CHT_PALETTE_CB_GET)
        ReadProperty(chart, p, designator);
    else
        SetProperty(chart, p, designator);
    chart->text_in_unicode = unicode;
}

// The requests both callbacks serve alike: help, a property read or set on
// designator, reset.
void ServeShared(ChtInstance *chart, int32_t request, intptr_t argument, uint32_t designator) {
    if (request == CHT_PALETTE_CB_HELP) {
        chart->help_context = uint16_t(argument);
        chCallHost(chart, CHT_HOST_HELP, 0, 0);
    } else if (request == CHT_PALETTE_CB_RESET) {
        if (argument)
            reinterpret_cast<ChtPaletteProperty *>(argument)->value = CHT_PALETTE_RESET_VALUE;
    } else {
        GetOrSet(chart, request, argument, designator);
    }
}

int32_t Serve(ChtInstance *chart, int32_t request, intptr_t argument, uint32_t outer) {
    int32_t answer = 1;
    switch (request) {
    case CHT_PALETTE_CB_END:
        chart->palette_registration = CHT_PALETTE_NOT_REGISTERED;
        break;
    case CHT_PALETTE_CB_CLOSED:
        chPaletteRequest(CHT_PALETTE_HIDE, 0);
        chPaletteRequest(CHT_PALETTE_UNREGISTER, 0);
        chart->palette_registration = kPaletteClosed;
        chart->help_context = 0;
        break;
    case CHT_PALETTE_CB_HELP_FILE:
        HelpFile(chart, reinterpret_cast<char *>(argument), &answer);
        break;
    case CHT_PALETTE_CB_HELP:
    case CHT_PALETTE_CB_GET:
    case CHT_PALETTE_CB_SET:
    case CHT_PALETTE_CB_RESET:
        ServeShared(chart, request, argument, CHT_DESIGNATOR_SELECTION);
        break;
    case CHT_PALETTE_CB_PAGES:
        // The pages that fit the selection are the property pages' to
        // fill; what stays here is the registration made again.
        if (!Registered(chart) && !outer)
            Register(chart);
        break;
    case CHT_PALETTE_CB_SET_OBJECT:
        SetObjectProperty(chart, reinterpret_cast<const ChtPaletteObjectProperty *>(argument));
        break;
    default:
        break;
    }
    return answer;
}

// The style files the palette names (UTF-16 texts one after another, an
// empty one last) put into the open dialog's style list, as ANSI.
void HandStyleFiles(ChtInstance *chart, const uint16_t *names) {
    const HWND dialog(chart->dialog_window);
    if (!names || !dialog)
        return;
    SendDlgItemMessageA(dialog, CHT_DLG_STYLE_LIST, LB_RESETCONTENT, 0, 0);
    for (const uint16_t *name = names; *name; name += chUniLength(name) + 1) {
        char text[CHT_PALETTE_STYLE_NAME_BYTES] = "";
        chUniToAnsi(text, sizeof text, name);
        SendDlgItemMessageA(dialog, CHT_DLG_STYLE_LIST, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
    }
}

// The style dialog's requests: the dialog closed, help, a property of the
// chart read or set, reset, the style files.
int32_t ServeStyleDialog(ChtInstance *chart, int32_t request, intptr_t argument) {
    switch (request) {
    case CHT_PALETTE_CB_CLOSED:
        if (chart->dialog_window)
            SendMessageA(HWND(chart->dialog_window), WM_CLOSE, 0, 0);
        break;
    case CHT_PALETTE_CB_HELP:
    case CHT_PALETTE_CB_GET:
    case CHT_PALETTE_CB_SET:
    case CHT_PALETTE_CB_RESET:
        ServeShared(chart, request, argument, CHT_DESIGNATOR_CHART);
        break;
    case CHT_PALETTE_CB_SET_OBJECT:
        HandStyleFiles(chart, reinterpret_cast<const uint16_t *>(argument));
        break;
    default:
        break;
    }
    return 1;
}

// The instance of a link block locked and made current, a palette request
// marked in progress and the host's DC taken for serve(chart, outer); the
// answer, or 1 when the block or its instance cannot be had. A block of the
// wrong marker is left alone.
template <typename Serve>
int32_t WithLinkedChart(uintptr_t link_handle, uint32_t marker, bool free_at_end, int32_t request, Serve serve) {
    const HGLOBAL block(uint32_t(link_handle & 0xFFFFFFFFu));
    auto *link = static_cast<ChtPaletteLink *>(GlobalLock(block));
    if (!link)
        return 1;
    const ChtPaletteLink held = *link;
    ChtInstance *chart = held.marker == marker ? LockInstance(held) : nullptr;
    if (!chart) {
        GlobalUnlock(block);
        return 1;
    }
    int32_t answer = 1;
    {
        ChtChartScope scope(chart);
        const uint32_t outer = chart->palette_in_progress;
        chart->palette_in_progress = 1;
        const bool dc = chart->opened != 0;
        if (dc)
            chAcquireHostDC(chart);
        answer = serve(chart, outer);
        if (dc)
            chReleaseHostDC(chart);
        chart->palette_in_progress = outer;
    }
    UnlockInstance(held);
    GlobalUnlock(block);
    if (free_at_end && request == CHT_PALETTE_CB_END)
        GlobalFree(block);
    return answer;
}

// One option-list entry: its text and value.
using ListEntry = std::pair<std::u16string, int32_t>;

void WriteList(const std::vector<ListEntry> &entries, ChtPaletteProperty *p) {
    uint32_t bytes = sizeof(ChtPaletteListHead);
    for (const ListEntry &e : entries)
        bytes += uint32_t((e.first.size() + 1) * sizeof(char16_t)) + CHT_PALETTE_ENTRY_TAIL;
    if (!p->buffer || p->size < bytes) {
        p->size = bytes;
        p->state = CHT_STATE_TOO_SMALL;
        return;
    }
    auto *out = static_cast<uint8_t *>(p->buffer);
    ChtPaletteListHead head{};
    head.count = head.count_again = uint32_t(entries.size());
    head.one = 1;
    std::memcpy(out, &head, sizeof head);
    uint32_t at = sizeof head;
    for (const ListEntry &e : entries) {
        const uint32_t text = uint32_t((e.first.size() + 1) * sizeof(char16_t));
        std::memcpy(out + at, e.first.c_str(), text);
        at += text;
        std::memcpy(out + at, &e.second, sizeof e.second);
        std::memset(out + at + sizeof e.second, 0, CHT_PALETTE_ENTRY_TAIL - sizeof e.second);
        at += CHT_PALETTE_ENTRY_TAIL;
    }
    p->size = bytes;
    p->value = reinterpret_cast<intptr_t>(p->buffer);
    p->state = CHT_STATE_DONE;
}

std::u16string Wide(const char *text) {
    uint16_t wide[kFaceBytes] = {};
    chAnsiToUni(wide, sizeof wide, text);
    wide[kFaceBytes - 1] = 0;
    return std::u16string(reinterpret_cast<const char16_t *>(wide), chUniLength(wide));
}

} // namespace

void chPaletteShow(ChtInstance *chart) {
    if (!chart)
        return;
    if (!Registered(chart))
        Register(chart);
    if (chPaletteRequest(CHT_PALETTE_SHOW, 0) != 0)
        chPaletteRequest(CHT_PALETTE_REFRESH, 0);
}

void chPaletteHide(ChtInstance *) {
    if (chPaletteRequest(CHT_PALETTE_HIDE, 0) != 0)
        chPaletteRequest(CHT_PALETTE_UNREGISTER, 0);
}

void chPaletteKillCloseTimer(void) {
    ChtPaletteTimer &t = chModule().palette_timer;
    if (t.pending)
        KillTimer(HWND(), UINT_PTR(t.timer));
    t = ChtPaletteTimer{};
}

void chPaletteUnregister(ChtInstance *chart, int32_t delayed) {
    ChtPaletteTimer &t = chModule().palette_timer;
    if (!chart) {
        // The close timer fired: the chart it waited for is unregistered.
        ChtInstance *waiting = t.instance;
        chPaletteKillCloseTimer();
        if (waiting)
            Unregister(waiting);
        return;
    }
    if (delayed) {
        if (t.pending && t.instance != chart) {
            // One timer for the module: a chart still waiting is
            // unregistered now rather than forgotten.
            ChtInstance *waiting = t.instance;
            chPaletteKillCloseTimer();
            Unregister(waiting);
        }
        chPaletteKillCloseTimer();
        const UINT_PTR timer = SetTimer(HWND(), 0, kCloseDelay, &CloseTimer);
        if (!timer) {
            Unregister(chart);
            return;
        }
        t.instance = chart;
        t.timer = timer;
        t.pending = 1;
        return;
    }
    if (t.pending && t.instance == chart)
        chPaletteKillCloseTimer();
    if (chart->instance_flags & CHT_IFLAG_PALETTE_FROM_HOST) {
        // The host's palette hears the unregistration alone.
        if (Registered(chart))
            chPaletteRequest(CHT_PALETTE_UNREGISTER, 0);
        chart->palette_registration = CHT_PALETTE_NOT_REGISTERED;
        return;
    }
    Unregister(chart);
}

void chPaletteEnsureRegistered(ChtInstance *chart) {
    if (chart && !Registered(chart))
        Register(chart);
}

int32_t chPaletteCallback(uintptr_t link_handle, int32_t request, intptr_t argument) {
    return WithLinkedChart(link_handle, 0, true, request,
                           [&](ChtInstance *chart, uint32_t outer) { return Serve(chart, request, argument, outer); });
}

KST_API int32_t chStyleDialogPaletteCallback(uintptr_t link_handle, int32_t request, intptr_t argument) {
    WithLinkedChart(link_handle, CHT_STYLE_PAGE_MARKER, false, request,
                    [&](ChtInstance *chart, uint32_t) { return ServeStyleDialog(chart, request, argument); });
    return 1;
}

KST_API uintptr_t chMakeStylePageBlock(ChtInstance *chart) {
    return chart ? uintptr_t(MakeLinkBlock(chart, CHT_STYLE_PAGE_MARKER).Value()) : 0;
}

bool chPaletteOptionList(ChtInstance *chart, ChtPaletteProperty *p) {
    if (!chart || !p || (p->id != CHT_PALETTE_FONT_SIZES && p->id != CHT_PALETTE_FONT_NAMES))
        return false;
    // The output device: the host's DC while one is taken, else one like
    // the screen for the time of the list.
    HDC output(uint32_t(chart->host_dc[0])), reference(uint32_t(chart->host_dc[1]));
    HDC own{};
    if (!output && !reference)
        own = output = CreateCompatibleDC(HDC());
    std::vector<ListEntry> entries;
    if (p->id == CHT_PALETTE_FONT_NAMES) {
        const int32_t count = chBuildFontList(output, reference);
        std::vector<char> names(size_t(count > 0 ? count : 0) * CHT_FONT_NAME_SLOT + 1);
        chFontNames(output, reference, names.data());
        for (int32_t i = 0; i < count; ++i) {
            const char *name = names.data() + size_t(i) * CHT_FONT_NAME_SLOT;
            if (name[0] != '@')
                entries.push_back({Wide(name), int32_t(entries.size())});
        }
    } else {
        char face[kFaceBytes] = {};
        ChtPropertyRecord record{CHT_PROP_FONT_FACE_NAME, sizeof face, 0, 0, reinterpret_cast<intptr_t>(face)};
        const uint32_t unicode = chart->text_in_unicode;
        chart->text_in_unicode = 0;
        chPropertyGet(chart, &record, CHT_DESIGNATOR_SELECTION);
        chart->text_in_unicode = unicode;
        face[kFaceBytes - 1] = 0;
        ChtArray sizes{};
        if (record.state == CHT_STATE_DONE && chFontSizes(output, reference, face, &sizes) == CHT_OK) {
            for (uint32_t i = 0; i < sizes.count; ++i) {
                const int32_t twentieths = reinterpret_cast<const int32_t *>(sizes.data)[i];
                char text[16];
                std::snprintf(text, sizeof text, "%-i", twentieths / 20);
                entries.push_back({Wide(text), twentieths / 20});
            }
        }
        chArrayFree(&sizes);
    }
    if (own)
        DeleteDC(own);
    WriteList(entries, p);
    return true;
}
