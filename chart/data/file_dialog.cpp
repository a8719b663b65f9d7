// The data-file dialog's state and its file (file_dialog.h).
#include "chart/data/file_dialog.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "chart/core/engine.h"
#include "chart/data/error_queue.h"
#include "chart/data/file_items.h"
#include "platform/base/lstr.h"
#include "platform/user/commdlg.h"

namespace {

constexpr uint32_t kFilterStrings[6][2] = {{3031, 3032}, {3033, 3034}, {3035, 3036},
                                           {3039, 3040}, {3041, 3042}, {3043, 3044}};
constexpr uint32_t kTextKindString = 609;
constexpr int kTextFilter = 5;
constexpr DWORD kOpenFlags = OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT;
constexpr COLORREF kRangeColours[CHT_FP_RANGES] = {RGB(128, 0, 0), RGB(0, 128, 0), RGB(0, 0, 128), RGB(0, 128, 128)};

const char *Extension(const char *name) {
    const char *dot = std::strrchr(name, '.');
    return dot ? dot + 1 : "";
}

} // namespace

FilePreviewState *fv_create_state(uintptr_t owner) {
    auto *s = new (std::nothrow) FilePreviewState{};
    if (!s) {
        chErrorQueue(CHT_ERRKIND_HAND, CHT_FV_NO_MEMORY);
        return nullptr;
    }
    chPreviewReset(s);
    s->owner = owner;
    for (int i = 0; i < 6; ++i) {
        chLoadResString(kFilterStrings[i][0], s->filter_extensions[i], CHT_FP_TEXT_CHARS);
        chLoadResString(kFilterStrings[i][1], s->filter_descriptions[i], CHT_FP_TEXT_CHARS);
    }
    s->filter_index = -1;
    chLoadResString(kTextKindString, s->text_kind, CHT_FP_TEXT_CHARS);
    for (int i = 0; i < CHT_FP_RANGES; ++i) {
        s->range_pens[i] = CreatePen(i == 3 ? PS_INSIDEFRAME : PS_SOLID, 2, kRangeColours[i]);
        s->range_brushes[i] = CreateSolidBrush(kRangeColours[i]);
    }
    s->grid_pen = CreatePen(PS_SOLID, 1, RGB(192, 192, 192));
    s->font = CreateFontA(-14, 0, 0, 0, 400, 0, 0, 0, 0, 0, 0, 0, 0, "Helv");
    s->chart_preview = 1;
    s->parts_mode = 1;
    return s;
}

void fv_release_state(FilePreviewState *s) {
    if (!s)
        return;
    chPreviewDetach(s);
    fv_free_planes(s);
    for (int i = 0; i < CHT_FP_RANGES; ++i) {
        if (s->range_pens[i])
            DeleteObject(s->range_pens[i]);
        if (s->range_brushes[i])
            DeleteObject(s->range_brushes[i]);
    }
    if (s->grid_pen)
        DeleteObject(s->grid_pen);
    if (s->font)
        DeleteObject(s->font);
    if (s->file)
        chDataFileClose(s->file);
    delete s;
}

int32_t fv_choose_file(HWND owner, FilePreviewState *s) {
    // Description, zero, "*." and extension, zero, for each; a second zero
    // ends the list.
    char filter[6 * 2 * CHT_FP_TEXT_CHARS + 2] = {};
    size_t at = 0;
    for (int i = 0; i < 6; ++i) {
        char pattern[CHT_FP_TEXT_CHARS + 2];
        std::snprintf(pattern, sizeof pattern, "*.%s", s->filter_extensions[i]);
        for (const char *part :
             {static_cast<const char *>(s->filter_descriptions[i]), static_cast<const char *>(pattern)}) {
            const size_t n = std::strlen(part);
            if (at + n + 2 > sizeof filter)
                break;
            std::memcpy(filter + at, part, n + 1);
            at += n + 1;
        }
    }
    int32_t index = s->filter_index;
    const char *default_extension = nullptr;
    if (index < 0) {
        for (int i = 0; i < 6 && index < 0; ++i)
            if (s->file_name[0] && s->filter_extensions[i][0] &&
                lstrcmpiA(s->filter_extensions[i], Extension(s->file_name)) == 0) {
                index = i;
                default_extension = s->filter_extensions[i];
            }
    }
    char file[CHT_FP_TEXT_CHARS] = "", title[CHT_FP_TEXT_CHARS] = "";
    OPENFILENAMEA ofn{};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = owner;
    ofn.hInstance = HINSTANCE(chModule().language_library);
    ofn.lpstrFilter = filter;
    ofn.nFilterIndex = DWORD(index < 0 ? 0 : index + 1);
    ofn.lpstrFile = file;
    ofn.nMaxFile = sizeof file - 1;
    ofn.lpstrFileTitle = title;
    ofn.nMaxFileTitle = sizeof title - 1;
    ofn.lpstrDefExt = default_extension;
    ofn.Flags = kOpenFlags;
    if (!GetOpenFileNameA(&ofn)) {
        CommDlgExtendedError();
        return 1;
    }
    std::snprintf(s->file_name, sizeof s->file_name, "%s", file);
    s->filter_index = ofn.nFilterIndex >= 1 ? int32_t(ofn.nFilterIndex) - 1 : index;
    return 0;
}

int32_t fv_open_file(FilePreviewState *s) {
    if (s->file) {
        chDataFileClose(s->file);
        s->file = nullptr;
    }
    const char *kind = s->filter_index == kTextFilter ? s->text_kind : "";
    if (!s->file_name[0] || chDataFileOpen(kind, s->file_name, &s->file) != 0) {
        s->file = nullptr;
        chErrorShow(uint32_t(s->owner));
        s->file_name[0] = 0;
        return 1;
    }
    s->reread = 1;
    return 0;
}

int32_t fv_find_file(HWND owner, FilePreviewState *s, ChtLinkList *links) {
    static constexpr uint32_t kLinkedItems[] = {1, 233, 2, 223, 224, 225, 226};
    const ChtLink *found = nullptr;
    for (uint32_t item : kLinkedItems) {
        const ChtLink *link = links ? chLinkFind(links, item) : nullptr;
        if (link && link->server && link->server->topic && link->server->topic[0]) {
            found = link;
            break;
        }
    }
    if (found) {
        const char *name = found->server->topic;
        if (lstrcmpiA(name, s->file_name) == 0 && s->file)
            return 0;
        const bool same = lstrcmpiA(name, s->file_name) == 0;
        if (s->file) {
            chDataFileClose(s->file);
            s->file = nullptr;
        }
        std::snprintf(s->file_name, sizeof s->file_name, "%s", name);
        const char *kind = found->server->application ? found->server->application : "";
        if (chDataFileOpen(kind, s->file_name, &s->file) != 0) {
            s->file = nullptr;
            chErrorShow(uint32_t(s->owner));
            s->file_name[0] = 0;
            return 1;
        }
        if (!same)
            s->reread = 1;
        return 0;
    }
    if (fv_choose_file(owner, s) != 0)
        return 1;
    return fv_open_file(s);
}
