// The list-answer block and its builders.
#include "kestrane/palette/list_answers.h"

#include <cstring>
#include <string>
#include <vector>

#include "kestrane/palette/services.h"
#include "kestrane/palette/state.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/shell/resources.h"
#include "kestrane/viewsvc/fonts.h"
#include "platform/base/lstr.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/text.h"
#include "platform/user/controls/controls.h"
#include "platform/user/dialog.h"
#include "platform/user/user.h"
#include "platform/user/window.h"

namespace {

constexpr uint32_t kHeaderBytes = 36;
constexpr uint32_t kItemExtra = 22; // zero, value, marker, three words, one spare
constexpr int kFontListIndex = 7;   // the hidden list box 2344
constexpr int kStringBuffer = 256;

struct Item {
    std::string text;
    uint32_t value = 0;
    uint32_t marker = 0;
};

void Put32(uint8_t *&p, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        *p++ = uint8_t(v >> (8 * i));
}

void AnswerEmpty(RequestContext *context) {
    context->request->size = 0;
    context->request->value = 0;
    context->request->status = kRequestAnswered;
}

int Answer(RequestContext *context, const std::vector<Item> &items) {
    if (!context || !context->request)
        return 0;
    if (items.empty()) {
        AnswerEmpty(context);
        return 0;
    }
    uint32_t space = kHeaderBytes;
    for (const Item &i : items)
        space += uint32_t(i.text.size()) + kItemExtra;
    if (!EnsureAnswerBuffer(space, context))
        return 0;
    uint8_t *p = reinterpret_cast<uint8_t *>(context->request->value);
    const uint32_t n = uint32_t(items.size());
    for (uint32_t w : {0u, 0u, n, 1u, 0u, 0u, 0u, 0u, n})
        Put32(p, w);
    for (const Item &i : items) {
        std::memcpy(p, i.text.c_str(), i.text.size() + 1);
        p += i.text.size() + 1;
        for (uint32_t w : {i.value, i.marker, 0u, 0u, 0u})
            Put32(p, w);
    }
    context->request->status = kRequestAnswered;
    return 0;
}

std::string WindowText(HWND w) {
    char text[kListTextMax + 1] = "";
    GetWindowTextA(w, text, sizeof text);
    return text;
}

// The string used as a pattern with one insert: its first "%s" becomes the
// insert; no other directive is read, so a pattern from the resources
// cannot reach past its one argument.
std::string WithInsert(const std::string &pattern, const char *insert) {
    const size_t at = pattern.find("%s");
    if (at == std::string::npos)
        return pattern;
    return pattern.substr(0, at) + insert + pattern.substr(at + 2);
}

int CALLBACK AddFace(const LOGFONTA *lf, const TEXTMETRICA *, DWORD type, LPARAM data) {
    HWND list = HWND::FromValue(uint32_t(data));
    if (!lf || (type & RASTER_FONTTYPE))
        return 1;
    if (SendMessageA(list, LB_FINDSTRINGEXACT, WPARAM(-1), LPARAM(lf->lfFaceName)) != LB_ERR)
        return 1;
    const LRESULT at = SendMessageA(list, LB_ADDSTRING, 0, LPARAM(lf->lfFaceName));
    if (at >= 0) {
        const uint32_t face = uint16_t(FindFaceName(lf->lfFaceName));
        SendMessageA(list, LB_SETITEMDATA, WPARAM(at), LPARAM(uint32_t(type) << 16 | face));
    }
    return 1;
}

void FillFontFaces(HWND list) {
    HDC dc = AppState().referenceDC;
    const bool own = !dc;
    if (own)
        dc = GetDC(HWND());
    if (!dc)
        return;
    EnumFontFamiliesA(dc, nullptr, AddFace, LPARAM(list.Value()));
    if (own)
        ReleaseDC(HWND(), dc);
}

bool UsableControl(HWND dialog, int id) {
    HWND c = GetDlgItem(dialog, id);
    return c && IsWindowEnabled(c);
}

} // namespace

int AnswerListFromControls(RequestContext *context, HWND dialog, int first, int last, int useIds) {
    std::vector<Item> items;
    for (int id = first; id <= last; ++id) {
        if (!UsableControl(dialog, id))
            continue;
        Item i;
        i.text = WindowText(GetDlgItem(dialog, id));
        i.value = useIds ? uint32_t(id) : uint32_t(items.size());
        items.push_back(i);
    }
    return Answer(context, items);
}

int AnswerListFromStringIds(RequestContext *context, int count, const int32_t *ids, const int32_t *values,
                            const char *const *inserts) {
    std::vector<Item> items;
    for (int k = 0; ids && values && k < count; ++k) {
        const char *insert = inserts ? inserts[k] : nullptr;
        Item i;
        if (ids[k] != 0) {
            i.text = LoadTextString(ids[k]).substr(0, kStringBuffer - 1);
            if (insert)
                i.text = WithInsert(i.text, insert);
        } else if (insert) {
            i.text = insert;
        }
        i.value = uint32_t(values[k]);
        items.push_back(i);
    }
    if (!items.empty()) {
        if (PaletteState *s = PaletteStateBlock()) {
            std::memset(s->firstItemCache, 0, sizeof s->firstItemCache);
            std::memcpy(s->firstItemCache, items[0].text.c_str(),
                        items[0].text.size() < size_t(kListTextMax) ? items[0].text.size() : size_t(kListTextMax));
        }
    }
    return Answer(context, items);
}

int AnswerListFromListControl(RequestContext *context, HWND control, int useItemData) {
    char name[257] = "";
    GetClassNameA(control, name, sizeof name);
    UINT count, length, text, data;
    if (lstrcmpiA(name, "COMBOBOX") == 0) {
        count = CB_GETCOUNT, length = CB_GETLBTEXTLEN, text = CB_GETLBTEXT, data = CB_GETITEMDATA;
    } else if (lstrcmpiA(name, "LISTBOX") == 0 || lstrcmpiA(name, "ZORVA_HLISTBOX_01") == 0) {
        count = LB_GETCOUNT, length = LB_GETTEXTLEN, text = LB_GETTEXT, data = LB_GETITEMDATA;
    } else {
        std::vector<Item> none;
        return Answer(context, none);
    }
    std::vector<Item> items;
    const LRESULT n = SendMessageA(control, count, 0, 0);
    for (LRESULT k = 0; k < n; ++k) {
        const LRESULT len = SendMessageA(control, length, WPARAM(k), 0);
        std::string s(size_t(len > 0 ? len : 0) + 1, '\0');
        if (len > 0)
            SendMessageA(control, text, WPARAM(k), LPARAM(s.data()));
        s.resize(std::strlen(s.c_str()));
        Item i;
        i.text = s;
        i.value = useItemData ? uint32_t(SendMessageA(control, data, WPARAM(k), 0)) : uint32_t(k);
        items.push_back(i);
    }
    return Answer(context, items);
}

uint8_t *FindAnswerItemByText(uint8_t *block, uint32_t size, const char *text, bool skipHeader) {
    if (!block || !text)
        return nullptr;
    constexpr uint32_t kWordsAfterText = kItemExtra - 2; // value, marker, three words
    for (uint32_t at = skipHeader ? kHeaderBytes : 0; at < size;) {
        const auto *start = reinterpret_cast<const char *>(block + at);
        const void *end = std::memchr(start, 0, size - at);
        if (!end)
            return nullptr;
        const auto length = uint32_t(static_cast<const char *>(end) - start);
        if (at + length + 1 + kWordsAfterText > size)
            return nullptr;
        if (lstrcmpiA(start, text) == 0)
            return block + at;
        at += length + 1 + kWordsAfterText;
    }
    return nullptr;
}

int MarkAnswerItem(uint8_t *item, uint32_t marker, uint32_t kind, uint32_t module) {
    if (!item || !marker || !kind)
        return 0;
    uint8_t *p = item + std::strlen(reinterpret_cast<const char *>(item)) + 1 + 4; // past the value
    if (!module)
        module = AppState().languageModule.Value();
    Put32(p, marker);
    p += 4; // the first trailing word is left as it is
    Put32(p, module);
    Put32(p, kind);
    return 1;
}

int AnswerListFromStrings(RequestContext *context, int count, const char *const *texts) {
    std::vector<Item> items;
    for (int k = 0; texts && k < count; ++k) {
        Item i;
        i.text = texts[k] ? texts[k] : "";
        i.value = uint32_t(k);
        items.push_back(i);
    }
    return Answer(context, items);
}

HWND FontFaceList() {
    PaletteState *s = PaletteStateBlock();
    return s ? s->hidden[kFontListIndex] : HWND();
}

int AnswerFontList(RequestContext *context) {
    HWND list = FontFaceList();
    std::vector<Item> items;
    if (list && IsWindow(list)) {
        if (SendMessageA(list, LB_GETCOUNT, 0, 0) < 1)
            FillFontFaces(list);
        const LRESULT n = SendMessageA(list, LB_GETCOUNT, 0, 0);
        for (LRESULT k = 0; k < n; ++k) {
            const LRESULT len = SendMessageA(list, LB_GETTEXTLEN, WPARAM(k), 0);
            std::string s(size_t(len > 0 ? len : 0) + 1, '\0');
            SendMessageA(list, LB_GETTEXT, WPARAM(k), LPARAM(s.data()));
            s.resize(std::strlen(s.c_str()));
            const uint32_t data = uint32_t(SendMessageA(list, LB_GETITEMDATA, WPARAM(k), 0));
            Item i;
            i.text = s;
            i.value = (data & 0xFFFF) << 16;
            i.marker = (data >> 16) & TRUETYPE_FONTTYPE ? kTrueTypeMarker : 0;
            items.push_back(i);
        }
    }
    return Answer(context, items);
}

int CountEnabledControls(HWND dialog, int first, int last) {
    int n = 0;
    for (int id = first; id <= last; ++id)
        n += UsableControl(dialog, id) ? 1 : 0;
    return n;
}

int FirstCheckedControl(HWND dialog, int first, int last) {
    for (int id = first; id <= last; ++id)
        if (UsableControl(dialog, id) && IsDlgButtonChecked(dialog, id))
            return id;
    return 0;
}

intptr_t RefillFontFaceList(intptr_t value) {
    HWND list = FontFaceList();
    if (!list || !IsWindow(list))
        return value;
    SendMessageA(list, LB_RESETCONTENT, 0, 0);
    FillFontFaces(list);
    return value;
}
