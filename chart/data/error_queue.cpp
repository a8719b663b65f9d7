// The error queue (error_queue.h).
#include "chart/data/error_queue.h"

#include <cstring>

#include "chart/core/engine.h"
#include "chart/core/instance.h"
#include "platform/res/resource.h"
#include "platform/user/dialog.h"
#include "platform/user/input.h"
#include "platform/user/window.h"

namespace {

constexpr uint32_t kTitleBytes = 256;
constexpr uint16_t kTaskModalStyle = 0x4000;
constexpr uint16_t kMessageTaskModal = 681;
constexpr uint16_t kHintedMessages[] = {690, 694, 695, 696, 697, 698, 699, 700, 701,  702,
                                        703, 704, 705, 706, 707, 708, 709, 711, 1100, 1111};
constexpr UINT kIconHand = 0x10, kIconExclamation = 0x30, kIconInformation = 0x40, kOkCancel = 0x01;

ChtErrorQueue &Queue() { return chModule().errors; }

// Appends a text to the area; its offset (0, the empty text, when full).
uint16_t Keep(const char *text) {
    ChtErrorQueue &q = Queue();
    if (!text || q.fill >= CHT_ERROR_AREA_BYTES - 1)
        return 0;
    const uint32_t room = CHT_ERROR_AREA_BYTES - 1 - q.fill;
    const size_t n = strnlen(text, room);
    const uint16_t at = q.fill;
    std::memcpy(q.area + at, text, n);
    q.area[at + n] = 0;
    q.fill = uint16_t(at + n + 1);
    return at;
}

uint16_t Add(uint16_t kind, uint16_t id, const char *const *texts, int count) {
    ChtErrorQueue &q = Queue();
    if (q.count == CHT_ERROR_SLOTS) {
        std::memmove(&q.entries[0], &q.entries[1], sizeof(ChtErrorEntry) * (CHT_ERROR_SLOTS - 1));
        q.count -= 1;
    }
    if (q.count == 0) {
        q.fill = 1;
        q.area[0] = 0;
    }
    ChtErrorEntry &e = q.entries[q.count++];
    e = ChtErrorEntry{uint16_t(kind & 0xFF00), id, uint8_t(count), {0, 0, 0, 0}};
    for (int i = 0; i < count && i < CHT_ERROR_TEXTS; ++i)
        e.texts[i] = Keep(texts[i]);
    return id;
}

bool Hinted(uint16_t id) {
    for (uint16_t h : kHintedMessages)
        if (h == id)
            return true;
    return false;
}

} // namespace

uint16_t chErrorQueue(uint16_t kind, uint16_t id) { return Add(kind, id, nullptr, 0); }
uint16_t chErrorQueue1(uint16_t kind, uint16_t id, const char *t1) {
    const char *t[] = {t1};
    return Add(kind, id, t, 1);
}
uint16_t chErrorQueue2(uint16_t kind, uint16_t id, const char *t1, const char *t2) {
    const char *t[] = {t1, t2};
    return Add(kind, id, t, 2);
}
uint16_t chErrorQueue3(uint16_t kind, uint16_t id, const char *t1, const char *t2, const char *t3) {
    const char *t[] = {t1, t2, t3};
    return Add(kind, id, t, 3);
}
uint16_t chErrorQueue4(uint16_t kind, uint16_t id, const char *t1, const char *t2, const char *t3, const char *t4) {
    const char *t[] = {t1, t2, t3, t4};
    return Add(kind, id, t, 4);
}

intptr_t chErrorDrop(intptr_t value) {
    Queue().count = 0;
    return value;
}

uint16_t chErrorPeek(uint16_t index, uint16_t *id, uint16_t *kind) {
    ChtErrorQueue &q = Queue();
    if (index < q.count) {
        if (id)
            *id = q.entries[index].id;
        if (kind)
            *kind = q.entries[index].kind;
    }
    return q.count;
}

void chErrorSetOwnerHook(uint32_t (*hook)(void)) { Queue().owner_hook = hook; }

void chErrorFormat(const char *message, const char *const *texts, int count, char *out, uint32_t size) {
    if (!out || size == 0)
        return;
    uint32_t n = 0;
    int next = 0;
    auto put = [&](char c) {
        if (n + 1 < size)
            out[n++] = c;
    };
    for (const char *p = message; p && *p; ++p) {
        if (p[0] == '%' && p[1] == 's' && next < count) {
            for (const char *t = texts[next] ? texts[next] : ""; *t; ++t)
                put(*t);
            ++next;
            ++p;
        } else if (p[0] == '%' && p[1] == '%') {
            put('%');
            ++p;
        } else {
            put(*p);
        }
    }
    out[n] = 0;
}

int32_t chMessageBox(uint32_t owner, const char *text, uint16_t kind) {
    auto *title = static_cast<char *>(chMEM_ALLOC(kTitleBytes));
    if (!title)
        return 1;
    const uint32_t title_id = kind & CHT_ERRKIND_HAND          ? CHT_STR_TITLE_HAND
                              : kind & CHT_ERRKIND_INFORMATION ? CHT_STR_TITLE_INFORMATION
                                                               : CHT_STR_TITLE_DEFAULT;
    chLoadResString(title_id, title, kTitleBytes);
    UINT style = kind & CHT_ERRKIND_HAND          ? kIconHand
                 : kind & CHT_ERRKIND_INFORMATION ? kIconInformation
                                                  : kIconExclamation;
    if (kind & CHT_ERRKIND_TASKMODAL)
        style |= kTaskModalStyle;
    if (kind & CHT_ERRKIND_OKCANCEL)
        style |= kOkCancel;
    const int32_t answer = MessageBoxA(HWND(owner), text, title, style);
    chMEM_FREE(title);
    return answer;
}

int32_t chErrorShow(uint32_t owner) {
    ChtErrorQueue &q = Queue();
    if (q.count == 0)
        return 0;
    const ChtErrorEntry entry = q.entries[q.count - 1];
    const char *texts[CHT_ERROR_TEXTS];
    for (int i = 0; i < CHT_ERROR_TEXTS; ++i)
        texts[i] = q.area + (entry.texts[i] < CHT_ERROR_AREA_BYTES ? entry.texts[i] : 0);
    // The texts are copied before the queue empties: the area is reused.
    char kept[CHT_ERROR_TEXTS][CHT_ERROR_AREA_BYTES];
    for (int i = 0; i < entry.text_count && i < CHT_ERROR_TEXTS; ++i) {
        std::strncpy(kept[i], texts[i], CHT_ERROR_AREA_BYTES - 1);
        kept[i][CHT_ERROR_AREA_BYTES - 1] = 0;
        texts[i] = kept[i];
    }
    q.count = 0;

    auto *message = static_cast<char *>(chMEM_ALLOC(CHT_ERROR_MESSAGE_BYTES));
    auto *text = static_cast<char *>(chMEM_ALLOC(CHT_ERROR_MESSAGE_BYTES));
    auto *hint = static_cast<char *>(chMEM_ALLOC(CHT_ERROR_MESSAGE_BYTES));
    int32_t answer = 0;
    if (message && text && hint) {
        if (!owner && q.owner_hook)
            owner = GetParent(HWND(q.owner_hook())).Value();
        uint16_t kind = entry.kind;
        if (chLoadResString(entry.id, message, CHT_ERROR_MESSAGE_BYTES) > 0) {
            chErrorFormat(message, texts, entry.text_count, text, CHT_ERROR_MESSAGE_BYTES);
            if (entry.id == kMessageTaskModal)
                kind |= CHT_ERRKIND_TASKMODAL;
            if (Hinted(entry.id) && chLoadResString(CHT_STR_DATA_HINT, hint, CHT_ERROR_MESSAGE_BYTES) > 0) {
                const size_t used = std::strlen(text);
                std::strncat(text, hint, CHT_ERROR_MESSAGE_BYTES - 1 - used);
            }
            answer = chMessageBox(owner, text, kind);
        }
        if (answer == 0) {
            char fallback[kTitleBytes] = "", title[kTitleBytes] = "";
            HMODULE own = chModule().own_module;
            LoadStringA(own, CHT_OWN_STR_FALLBACK_TEXT, fallback, sizeof fallback);
            LoadStringA(own, CHT_OWN_STR_ERROR_CAPTION, title, sizeof title);
            answer = MessageBoxA(HWND(), fallback, title, kIconExclamation);
            if (answer == 0)
                MessageBeep(0);
        }
    }
    chMEM_FREE(message);
    chMEM_FREE(text);
    chMEM_FREE(hint);
    return answer;
}

int32_t chErrorShowOnHost() {
    const ChtInstance *chart = chCurrentChart();
    return chErrorShow(chart ? chart->host_window : 0);
}
