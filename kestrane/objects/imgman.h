// The image manager's filter registry: the image-filter modules found as
// zvsim*.so in the program directory (and nowhere else), the table of their
// entries, the choice of a filter for a file, the calls into a filter's
// entries, and the status code and error text every image operation leaves
// behind (the status per thread, the text shared).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "outside/zvsimkit/zvsimkit.h"
#include "platform/base/types.h"

constexpr int kFilterRows = 30;            // row 0 is never used
constexpr size_t kFilterExtensionRoom = 4; // three characters and the NUL
constexpr size_t kFilterDescriptionRoom = 40;
constexpr size_t kFilterListRoom = 1024;  // the joined format lists
constexpr size_t kFilterFormatRoom = 260; // one module's format list
constexpr size_t kImgErrorRoom = 200;

// The message shown when a filter's open entry answers status 9.
constexpr int32_t kMsgImageFilterFailed = 33044;
// The texts appended to the error text for status 8 and 15.
constexpr int32_t kIdsImgNotAnImage = 8;
constexpr int32_t kIdsImgNoFilters = 15;

struct FilterEntry {
    char extension[kFilterExtensionRoom];
    HMODULE module;
    zvsim::ImgOpenFn entryOpen;
    zvsim::ImgCloseFn entryClose;
    zvsim::ImgBeginReadFn entryBeginRead;
    zvsim::ImgEndReadFn entryEndRead;
    zvsim::ImgReadRowsFn entryReadRows;
    zvsim::ImgSeekRowFn entrySeekRow;
    zvsim::ImgGetInfoFn entryGetInfo;
    zvsim::ImgRenderFn entryRender;
    zvsim::ImgDrawFn entryDraw;
    zvsim::ImgErrorTextFn entryErrorText;
    zvsim::ImgSourceNameFn entrySourceName;
    zvsim::ImgGetMetafileFn entryGetMetafile;
    zvsim::ImgSetPageFn entrySetPage;
    void *entryReserved21;
    zvsim::ImgTestFn entryTest;
    char modulePath[MAX_PATH];
    char description[kFilterDescriptionRoom];
};

// Row 1-29 of the table (null outside).
const FilterEntry *FilterRow(int row);

struct ThreadStatus {
    intptr_t defaultStatusData;
    intptr_t defaultStatusProc;
    intptr_t defaultStatusParam;
    int32_t lastStatus;
};

// Starts the manager (discovery) when it has not found a filter yet;
// false with status 15 when no filter module was found.
bool EnsureZerizAduager();
// 1 process start (discovery, then the thread part), 2 thread start, 0
// process end (the modules are freed), 3 thread end.
bool ZerizAduagerAttach(int reason);
// Whether discovery found any filter (the joined format list exists).
bool ImgManagerStarted();

ThreadStatus *GetThreadStatusBlock();
int32_t ImgLastStatus();
void SetLastStatus(int32_t code);
ThreadStatus *ImgSetThreadStatusFunc(intptr_t proc, intptr_t param, intptr_t data);

void SetErrorText(const char *sourceName, int32_t code, int row, intptr_t filterHandle);
void ImgCopyLastErrorText(char *buffer, size_t size);
const char *ImgLastErrorText();
int ImgShowErrorBox(HWND owner);

void ImgExtensionOfName(char *buffer, size_t room, const char *name);
// Row 1-29 of the filter for the extension (and, with a header, whose
// test entry accepts it; then any row whose test accepts), or 0.
int ImgFindFilterForFile(const char *extension, zvsim::ImgStream *source, const uint8_t *header);
HMODULE ImgAddFilterReference(const char *extension);
int ImgListFilterTitles(char *buffer, size_t size);
// The file-dialog filter text of every format: "All Image Files", the
// patterns joined by ";", then the description and pattern pairs, each
// text NUL-ended, an empty text last. False (status 15) before discovery
// found a filter.
bool ImgGetExt(std::string *out);

// The callers of the filter entries: each stores the entry's answer as the
// status and answers it; a missing entry answers status 17.
int32_t CallFilterOpen(int row, const char *source, intptr_t *handle, zvsim::ImgStream *stream, int32_t offset,
                       int32_t length);
int32_t CallFilterClose(int row, intptr_t handle);
int32_t CallFilterBeginRead(int row, intptr_t handle, zvsim::ImgStream *stream);
int32_t CallFilterEndRead(int row, intptr_t handle);
int32_t CallFilterReadRows(int row, intptr_t handle, uint8_t *dest, int32_t rows, int32_t stride, int32_t column,
                           zvsim::ImgProgress *progress);
int32_t CallFilterSeekRow(int row, intptr_t handle, int32_t first);
int32_t CallFilterGetInfo(int row, intptr_t handle, zvsim::ImgInfo *info);
int32_t CallFilterRender(int row, intptr_t handle, HDC dc, const RECT *dest, const RECT *source,
                         zvsim::ImgStream *stream);
int32_t CallFilterDraw(int row, intptr_t handle, HDC dc, const RECT *dest, const RECT *source);
int32_t CallFilterGetMetafile(int row, intptr_t handle, HMETAFILE *metafile, int32_t *box);
int32_t CallFilterSetPage(int row, intptr_t handle, int32_t page);
bool CallFilterTest(int row, const uint8_t *header, zvsim::ImgStream *stream);
