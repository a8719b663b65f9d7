// The image manager's filter registry, its status codes and error text.
#include "kestrane/objects/imgman.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <memory>
#include <vector>

#include "kestrane/shell/messages.h"
#include "kestrane/shell/resources.h"
#include "platform/base/lstr.h"
#include "platform/kernel/dirs.h"
#include "platform/kernel/file.h"
#include "platform/kernel/module.h"
#include "platform/res/resource.h"
#include "platform/user/dialog.h"

using namespace zvsim;

namespace {

FilterEntry g_rows[kFilterRows];
std::string g_extensionList; // the joined format lists, "~" made NUL
bool g_started = false;
char errorText[kImgErrorRoom];
thread_local std::unique_ptr<ThreadStatus> statusSlot;

constexpr const char *kInvalidFile = "Invalid File";
constexpr const char *kNoFile = "No File";
constexpr const char *kFilterPattern = "zvsim*.dll"; // modules are listed by module name

bool SameNoCase(const char *a, const char *b) { return lstrcmpiA(a, b) == 0; }

void CopyCut(char *to, size_t room, const char *from) {
    size_t n = std::min(std::strlen(from), room - 1);
    std::memcpy(to, from, n);
    to[n] = 0;
}

bool RowFree(int row) { return g_rows[row].modulePath[0] == 0; }

int FindExtensionRow(const char *extension) {
    for (int row = 1; row < kFilterRows; ++row) {
        if (!RowFree(row) && std::strcmp(g_rows[row].extension, extension) == 0)
            return row;
    }
    return 0;
}

template <class F> F Ordinal(HMODULE module, int ordinal) {
    return reinterpret_cast<F>(GetProcAddress(module, MAKEINTRESOURCE(ordinal)));
}

// The extensions of one pattern item (*.A;*.B;*.C), last first; false when
// an item is not "*." followed by 1 to 3 characters.
bool PatternExtensions(const std::string &pattern, std::vector<std::string> *out) {
    std::vector<std::string> items;
    size_t at = 0;
    for (;;) {
        size_t end = pattern.find(';', at);
        std::string item = pattern.substr(at, end == std::string::npos ? std::string::npos : end - at);
        if (item.size() < 3 || item.compare(0, 2, "*.") != 0 || item.size() - 2 >= kFilterExtensionRoom ||
            item.find_first_of("*?/\\.", 2) != std::string::npos)
            return false;
        items.push_back(item.substr(2));
        if (end == std::string::npos)
            break;
        at = end + 1;
    }
    out->insert(out->end(), items.rbegin(), items.rend());
    return true;
}

// The pattern items of a format list (description~pattern~ pairs); false
// for a list that is empty, has an odd number of items or lacks its last
// closing "~".
bool PatternItems(const std::string &list, std::vector<std::string> *out) {
    if (list.empty() || list.back() != '~')
        return false;
    std::vector<std::string> items;
    size_t at = 0;
    while (at < list.size()) {
        size_t end = list.find('~', at);
        items.push_back(list.substr(at, end - at));
        at = end + 1;
    }
    if (items.size() % 2)
        return false;
    for (size_t i = 1; i < items.size(); i += 2)
        out->push_back(items[i]);
    return true;
}

// Gives one extension of a module the first free row, with the module's
// entries. 0 when a row already has the extension (the first module found
// keeps it) or no row is free.
int RegisterFilterExtension(const char *extension, HMODULE module, const char *path, const char *description) {
    if (FindExtensionRow(extension))
        return 0;
    int row = 1;
    while (row < kFilterRows && !RowFree(row))
        ++row;
    if (row == kFilterRows)
        return 0;
    FilterEntry &r = g_rows[row];
    r = FilterEntry{};
    CopyCut(r.extension, sizeof r.extension, extension);
    r.module = module;
    r.entryOpen = Ordinal<ImgOpenFn>(module, kOrdOpen);
    r.entryClose = Ordinal<ImgCloseFn>(module, kOrdClose);
    r.entryBeginRead = Ordinal<ImgBeginReadFn>(module, kOrdBeginRead);
    r.entryEndRead = Ordinal<ImgEndReadFn>(module, kOrdEndRead);
    r.entryReadRows = Ordinal<ImgReadRowsFn>(module, kOrdReadRows);
    r.entrySeekRow = Ordinal<ImgSeekRowFn>(module, kOrdSeekRow);
    r.entryGetInfo = Ordinal<ImgGetInfoFn>(module, kOrdGetInfo);
    r.entryRender = Ordinal<ImgRenderFn>(module, kOrdRender);
    r.entryDraw = Ordinal<ImgDrawFn>(module, kOrdDraw);
    r.entryErrorText = Ordinal<ImgErrorTextFn>(module, kOrdErrorText);
    r.entrySourceName = Ordinal<ImgSourceNameFn>(module, kOrdSourceName);
    r.entryGetMetafile = Ordinal<ImgGetMetafileFn>(module, kOrdGetMetafile);
    r.entrySetPage = Ordinal<ImgSetPageFn>(module, kOrdSetPage);
    r.entryReserved21 = Ordinal<void *>(module, kOrdReserved21);
    r.entryTest = Ordinal<ImgTestFn>(module, kOrdTest);
    CopyCut(r.modulePath, sizeof r.modulePath, path);
    CopyCut(r.description, sizeof r.description, description);
    return 1;
}

// Registers what one module offers: all of it or, when anything is out of
// bounds, nothing. The number of rows taken.
int RegisterModule(HMODULE module, const char *path, const std::string &list, std::string *accumulated) {
    auto describe = Ordinal<ImgDescriptionFn>(module, kOrdDescription);
    std::vector<std::string> patterns;
    if (!describe || !PatternItems(list, &patterns))
        return 0;
    const char *description = describe();
    if (!description || std::strlen(description) >= kFilterDescriptionRoom)
        return 0;
    std::vector<std::string> extensions;
    for (const std::string &pattern : patterns) {
        if (!PatternExtensions(pattern, &extensions))
            return 0;
    }
    // The first module found keeps an extension.
    std::vector<std::string> fresh;
    for (const std::string &e : extensions) {
        if (!FindExtensionRow(e.c_str()) && std::find(fresh.begin(), fresh.end(), e) == fresh.end())
            fresh.push_back(e);
    }
    int freeRows = 0;
    for (int row = 1; row < kFilterRows; ++row)
        freeRows += RowFree(row);
    if (fresh.empty() || static_cast<int>(fresh.size()) > freeRows ||
        accumulated->size() + list.size() >= kFilterListRoom)
        return 0;
    for (const std::string &e : fresh)
        RegisterFilterExtension(e.c_str(), module, path, description);
    accumulated->append(list);
    return static_cast<int>(fresh.size());
}

// Loads each filter module of the directory not loaded yet and keeps those
// that registered something. The number kept.
int ScanFilterDirectory(const std::string &directory, std::string *accumulated) {
    std::string pattern = directory + "/" + kFilterPattern;
    WIN32_FIND_DATAA found;
    HANDLE find = FindFirstFileA(pattern.c_str(), &found);
    if (find == INVALID_HANDLE_VALUE)
        return 0;
    int kept = 0;
    do {
        if (std::strpbrk(found.cFileName, "/\\") || (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
            continue;
        std::string path = directory + "/" + found.cFileName;
        bool known = false;
        for (int row = 1; row < kFilterRows; ++row)
            known = known || (!RowFree(row) && SameNoCase(path.c_str(), g_rows[row].modulePath));
        if (known)
            continue;
        HMODULE module = LoadLibraryA(path.c_str());
        if (!module)
            continue;
        char list[kFilterFormatRoom + 2] = {};
        int length = LoadStringA(module, kFormatListString, list, sizeof list);
        if (length > 0 && static_cast<size_t>(length) <= kFilterFormatRoom &&
            RegisterModule(module, path.c_str(), list, accumulated) > 0)
            ++kept;
        else
            FreeLibrary(module);
    } while (FindNextFileA(find, &found));
    FindClose(find);
    return kept;
}

// The text an entry that a filter lacks leaves.
const char *MissingEntryText(int ordinal) {
    switch (ordinal) {
    case kOrdErrorText:
        return "The image filter has no error-text entry.";
    case kOrdSourceName:
        return "The image filter has no source-name entry.";
    default:
        return "The image filter lacks the entry needed.";
    }
}

// The source name of a filter's image through its entry 16, or "" (with
// missing set when the filter has no such entry).
std::string FilterSourceName(int row, intptr_t handle, bool *missing) {
    *missing = false;
    const FilterEntry *r = FilterRow(row);
    if (!r)
        return "";
    if (!r->entrySourceName) {
        *missing = true;
        return "";
    }
    HGLOBAL name = nullptr;
    std::string text;
    if (r->entrySourceName(handle, &name) == kImgOk && name) {
        if (const auto *p = static_cast<const char *>(GlobalLock(name))) {
            text.assign(p, strnlen(p, GlobalSize(name)));
            GlobalUnlock(name);
        }
        GlobalFree(name);
    }
    return text;
}

// The error text after a failing filter entry: the source name, ";", the
// filter's own text.
void SetFilterFailureText(int row, const char *source, intptr_t handle) {
    std::string name;
    bool missing = false;
    if (source)
        name = source;
    else if (ImgLastStatus() != kImgNotAnImage)
        name = FilterSourceName(row, handle, &missing);
    CopyCut(errorText, sizeof errorText, name.c_str());
    size_t used = std::strlen(errorText);
    if (used + 1 >= sizeof errorText)
        return;
    errorText[used++] = ';';
    errorText[used] = 0;
    const FilterEntry *r = FilterRow(row);
    char own[kImgErrorRoom] = {};
    if (r && r->entryErrorText)
        r->entryErrorText(own, static_cast<int32_t>(sizeof errorText - used));
    else
        CopyCut(own, sizeof own, MissingEntryText(kOrdErrorText));
    CopyCut(errorText + used, sizeof errorText - used, own);
}

// Stores an entry's answer; a failure rebuilds the error text.
int32_t Answer(int row, const char *source, intptr_t handle, int32_t status) {
    SetLastStatus(status);
    if (status != kImgOk)
        SetFilterFailureText(row, source, handle);
    return status;
}

int32_t Missing(int row, intptr_t handle, int ordinal) {
    SetLastStatus(kImgNoEntry);
    SetErrorText(nullptr, kImgNoEntry, row, handle);
    size_t used = std::strlen(errorText);
    if (used + 2 < sizeof errorText) {
        errorText[used++] = ';';
        CopyCut(errorText + used, sizeof errorText - used, MissingEntryText(ordinal));
    }
    return kImgNoEntry;
}

} // namespace

const FilterEntry *FilterRow(int row) {
    if (row < 1 || row >= kFilterRows || RowFree(row))
        return nullptr;
    return &g_rows[row];
}

bool ImgManagerStarted() { return g_started; }

bool ZerizAduagerAttach(int reason) {
    switch (reason) {
    case 1: {
        std::string accumulated;
        ScanFilterDirectory(KstProgramDir(), &accumulated);
        if (!accumulated.empty()) {
            g_extensionList = accumulated;
            std::replace(g_extensionList.begin(), g_extensionList.end(), '~', '\0');
            g_started = true;
        }
        return ZerizAduagerAttach(2);
    }
    case 2:
        statusSlot = std::make_unique<ThreadStatus>();
        statusSlot->lastStatus = kImgOk;
        return true;
    case 0:
        statusSlot.reset();
        for (int row = 1; row < kFilterRows; ++row) {
            if (!RowFree(row)) {
                HMODULE module = g_rows[row].module;
                for (int other = row; other < kFilterRows; ++other) {
                    if (g_rows[other].module == module)
                        g_rows[other] = FilterEntry{};
                }
                FreeLibrary(module);
            }
        }
        g_extensionList.clear();
        g_started = false;
        return true;
    case 3:
        statusSlot.reset();
        return true;
    default:
        return false;
    }
}

bool EnsureZerizAduager() {
    if (!g_started)
        ZerizAduagerAttach(1);
    if (g_started)
        return true;
    SetLastStatus(kImgNoFilters);
    SetErrorText(nullptr, kImgNoFilters, 0, 0);
    return false;
}

ThreadStatus *GetThreadStatusBlock() {
    if (!statusSlot)
        statusSlot = std::make_unique<ThreadStatus>();
    return statusSlot.get();
}

int32_t ImgLastStatus() { return statusSlot ? statusSlot->lastStatus : 0; }

void SetLastStatus(int32_t code) { GetThreadStatusBlock()->lastStatus = code; }

ThreadStatus *ImgSetThreadStatusFunc(intptr_t proc, intptr_t param, intptr_t data) {
    ThreadStatus *s = GetThreadStatusBlock();
    s->defaultStatusProc = proc;
    s->defaultStatusParam = param;
    s->defaultStatusData = data;
    return s;
}

void SetErrorText(const char *sourceName, int32_t code, int row, intptr_t filterHandle) {
    std::string text;
    if (sourceName) {
        text = sourceName;
    } else if (!FilterRow(row) || ImgLastStatus() == kImgNotAnImage) {
        text = kInvalidFile;
    } else {
        bool missing = false;
        text = FilterSourceName(row, filterHandle, &missing);
        if (text.empty())
            text = missing ? MissingEntryText(kOrdSourceName) : kNoFile;
    }
    CopyCut(errorText, sizeof errorText, text.c_str());
    char appended[kImgErrorRoom] = {};
    if (LoadTextQuiet(code, appended, sizeof appended) > 0) {
        size_t used = std::strlen(errorText);
        CopyCut(errorText + used, sizeof errorText - used, appended);
    }
}

void ImgCopyLastErrorText(char *buffer, size_t size) {
    if (!buffer || size == 0)
        return;
    std::memset(buffer, 0, size);
    std::memcpy(buffer, errorText, std::min(size - 1, std::strlen(errorText)));
}

const char *ImgLastErrorText() { return errorText; }

int ImgShowErrorBox(HWND owner) {
    if (!errorText[0])
        return 1;
    std::string text = errorText;
    size_t semi = text.find(';');
    if (semi != std::string::npos && semi > 0)
        text = text.substr(semi + 1) + "\rFile: " + text.substr(0, semi);
    const char *caption = "ZerizAdu Error!";
    if (MessageHooks().messageBox)
        MessageHooks().messageBox(owner, text.c_str(), caption, 0x30);
    else
        MessageBoxA(owner, text.c_str(), caption, 0x30);
    return 1;
}

void ImgExtensionOfName(char *buffer, size_t room, const char *name) {
    if (room == 0)
        return;
    buffer[0] = 0;
    const char *dot = name ? std::strrchr(name, '.') : nullptr;
    if (!dot || std::strpbrk(dot, "/\\"))
        return;
    CopyCut(buffer, room, dot + 1);
}

int ImgFindFilterForFile(const char *extension, ImgStream *source, const uint8_t *header) {
    if (!g_started && !EnsureZerizAduager())
        return 0;
    for (int row = 1; row < kFilterRows; ++row) {
        if (!RowFree(row) && extension && SameNoCase(g_rows[row].extension, extension) &&
            (!header || CallFilterTest(row, header, source)))
            return row;
    }
    if (header) {
        for (int row = 1; row < kFilterRows; ++row) {
            if (!RowFree(row) && CallFilterTest(row, header, source))
                return row;
        }
    }
    return 0;
}

HMODULE ImgAddFilterReference(const char *extension) {
    int row = ImgFindFilterForFile(extension, nullptr, nullptr);
    return row ? LoadLibraryA(g_rows[row].modulePath) : nullptr;
}

int ImgListFilterTitles(char *buffer, size_t size) {
    if (!buffer || size == 0)
        return 1;
    buffer[0] = 0;
    std::vector<HMODULE> seen;
    size_t used = 0, left = size;
    for (int row = 1; row < 10; ++row) {
        if (RowFree(row) || std::find(seen.begin(), seen.end(), g_rows[row].module) != seen.end())
            continue;
        seen.push_back(g_rows[row].module);
        size_t n = std::strlen(g_rows[row].description);
        if (n + 4 > left)
            break;
        buffer[used++] = '\r';
        std::memcpy(buffer + used, g_rows[row].description, n);
        used += n;
        buffer[used] = 0;
        left -= n + 4;
    }
    return 1;
}

bool ImgGetExt(std::string *out) {
    if (!g_started) {
        SetLastStatus(kImgNoFilters);
        return false;
    }
    std::vector<std::string> items;
    for (size_t at = 0; at < g_extensionList.size();) {
        items.emplace_back(g_extensionList.c_str() + at);
        at += items.back().size() + 1;
    }
    std::string text = "All Image Files";
    text.push_back('\0');
    for (size_t i = 1; i < items.size(); i += 2) {
        if (i > 1)
            text.push_back(';');
        text += items[i];
    }
    text.push_back('\0');
    for (const std::string &item : items) {
        text += item;
        text.push_back('\0');
    }
    text.push_back('\0');
    *out = std::move(text);
    return true;
}

int32_t CallFilterOpen(int row, const char *source, intptr_t *handle, ImgStream *stream, int32_t offset,
                       int32_t length) {
    const FilterEntry *r = FilterRow(row);
    if (!r || !r->entryOpen)
        return Missing(row, 0, kOrdOpen);
    int32_t status = Answer(row, source, 0, r->entryOpen(source, handle, stream, offset, length));
    if (status == kImgBadFile)
        ShowMessageById(kMsgImageFilterFailed, 16);
    return status;
}

#define IMG_CALL(entry, ordinal, ...)                                                                                  \
    const FilterEntry *r = FilterRow(row);                                                                             \
    if (!r || !r->entry)                                                                                               \
        return Missing(row, handle, ordinal);                                                                          \
    return Answer(row, nullptr, handle, r->entry(handle, ##__VA_ARGS__))

int32_t CallFilterClose(int row, intptr_t handle) { IMG_CALL(entryClose, kOrdClose); }
int32_t CallFilterBeginRead(int row, intptr_t handle, ImgStream *stream) {
    IMG_CALL(entryBeginRead, kOrdBeginRead, stream);
}
int32_t CallFilterEndRead(int row, intptr_t handle) { IMG_CALL(entryEndRead, kOrdEndRead); }
int32_t CallFilterReadRows(int row, intptr_t handle, uint8_t *dest, int32_t rows, int32_t stride, int32_t column,
                           ImgProgress *progress) {
    IMG_CALL(entryReadRows, kOrdReadRows, dest, rows, stride, column, progress);
}
int32_t CallFilterSeekRow(int row, intptr_t handle, int32_t first) { IMG_CALL(entrySeekRow, kOrdSeekRow, first); }
int32_t CallFilterGetInfo(int row, intptr_t handle, ImgInfo *info) { IMG_CALL(entryGetInfo, kOrdGetInfo, info); }
int32_t CallFilterRender(int row, intptr_t handle, HDC dc, const RECT *dest, const RECT *source, ImgStream *stream) {
    IMG_CALL(entryRender, kOrdRender, dc, dest, source, stream);
}
int32_t CallFilterDraw(int row, intptr_t handle, HDC dc, const RECT *dest, const RECT *source) {
    IMG_CALL(entryDraw, kOrdDraw, dc, dest, source);
}
int32_t CallFilterGetMetafile(int row, intptr_t handle, HMETAFILE *metafile, int32_t *box) {
    IMG_CALL(entryGetMetafile, kOrdGetMetafile, metafile, box);
}
int32_t CallFilterSetPage(int row, intptr_t handle, int32_t page) { IMG_CALL(entrySetPage, kOrdSetPage, page); }

#undef IMG_CALL

bool CallFilterTest(int row, const uint8_t *header, ImgStream *stream) {
    const FilterEntry *r = FilterRow(row);
    if (!r || !r->entryTest) {
        Missing(row, 0, kOrdTest);
        return false;
    }
    return r->entryTest(header, stream) != 0;
}
