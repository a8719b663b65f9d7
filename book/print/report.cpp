// Report layout files on disk: finding a layout's file and paper in the
// settings, loading a file (the image is read whole, then parsed by
// reportimage.cpp with event 6049 raised for every frame), and saving.
#include <cstring>
#include <vector>

#include "alm32b/events.h"
#include "alm32b/print.h"
#include "book/print/layoutsdir.h"
#include "book/print/print_private.h"
#include "platform/kernel/file.h"
#include "platform/kernel/kobject.h"
#include "platform/kernel/memory.h"

namespace {

constexpr uint32_t kSettingSize = 369; // at most 368 characters are read
constexpr uint32_t kFileNameSize = 32;
constexpr uint32_t kSectionSize = 512;
constexpr WPARAM kFramePrinting = 0, kFrameNotPrinting = 1;

// The frame event on the book window. With a print definition and tasks
// the job's definition carries the layout's options and the pair of
// identifiers; otherwise a pair of its own serves.
BOOL RaiseFrameEvent(void *context, PFRAME frame, PREPORT report, PPRINTDEF print) {
    HWND window = *static_cast<HWND *>(context);
    bool printing = print && report->nTasks;
    uint32_t pair[2] = {frame->dwObjectId, frame->dwFrameId};
    if (printing) {
        print->dwLayoutOption1 = report->dwOption1;
        print->dwLayoutOption5 = report->dwOption5;
        print->dwLayoutOption8 = report->dwOption8;
        print->nLayoutChoice = report->nChoice;
        print->dwObjectId = pair[0];
        print->dwFrameId = pair[1];
    }
    FRAMEEVENT block{frame, pair};
    int32_t answer = PumpRaiseObjectEvent(window, BE_PRINTFRAME, printing ? kFramePrinting : kFrameNotPrinting,
                                          reinterpret_cast<LPARAM>(&block), nullptr, nullptr);
    if (printing) {
        print->dwObjectId = pair[0];
        print->dwFrameId = pair[1];
    }
    return answer != PUMP_FAILED;
}

// The path of a layout's file (path: MAX_PATH bytes); false with a
// pending error.
bool LayoutPath(HWND window, LPCSTR sectionType, LPCSTR layout, LPSTR path) {
    return RepGetReportFileAndPaperName(window, sectionType, layout, path, nullptr) != 0;
}

void CloseFile(HANDLE file) { CloseHandle(file); }

} // namespace

int32_t RepGetReportFileAndPaperName(HWND window, LPCSTR sectionType, LPCSTR layout, LPSTR path, LPSTR paperName) {
    LPSTR pattern = GetReportTypeString();
    if (!pattern)
        return 0;
    char section[kSectionSize];
    int32_t n = PlFormatText(section, sizeof section, pattern, sectionType ? sectionType : "");
    BookFreeString(pattern);
    if (n < 0)
        return PlReportError(kErrLocal, kSectionSize);
    char value[kSettingSize] = "";
    LPCSTR key = layout ? layout : "";
    BookGetProfileString(section, key, "", value, sizeof value, PL_STORE_USER);
    if (!value[0])
        BookGetProfileString(section, key, "", value, sizeof value, PL_STORE_MACHINE);
    char file[kFileNameSize] = "", paper[PAPER_NAME_SIZE + 1] = "";
    int32_t number = 0;
    uint32_t at = 0;
    if (value[0] && PlScanText(value, &at, "%31s,%80s,%fd", file, sizeof file, paper, sizeof paper, &number) < 0)
        file[0] = paper[0] = 0;
    // A file name that would lead out of the layouts folder names no file.
    if (!IsPlainFileName(file))
        file[0] = 0;
    if (path) {
        char folder[MAX_PATH];
        if (!LayoutsFolder(window, folder) || !JoinFolder(folder, file, path, MAX_PATH))
            return PlReportError(kErrFailed);
    }
    if (paperName)
        std::strcpy(paperName, paper);
    return 1;
}

int32_t RepLoadReport(HWND window, PREPORT report, LPCSTR sectionType, LPCSTR layout, PPRINTDEF print) {
    if (!layout || !layout[0])
        return PlReportFileError(kErrOpen, "", nullptr, "");
    char path[MAX_PATH];
    if (!LayoutPath(window, sectionType, layout, path))
        return 0;
    HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, HANDLE());
    if (file == INVALID_HANDLE_VALUE)
        return PlReportFileError(kErrOpen, path, nullptr, path);
    int32_t read = RepReadReportFile(window, file, report, print);
    CloseFile(file);
    return read;
}

int32_t RepReadReportFile(HWND window, HANDLE file, PREPORT report, PPRINTDEF print) {
    DWORD size = SetFilePointer(file, 0, nullptr, FILE_END);
    if (size == INVALID_SET_FILE_POINTER)
        return PlReportError(kErrSeek, "");
    if (size < REPORT_MIN_FILE)
        return PlReportError(kErrFailed);
    if (SetFilePointer(file, 0, nullptr, FILE_BEGIN) == INVALID_SET_FILE_POINTER)
        return PlReportError(kErrSeek, "");
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size);
    auto *image = block ? static_cast<uint8_t *>(GlobalLock(block)) : nullptr;
    if (!image) {
        if (block)
            GlobalFree(block);
        return PlReportError(kErrGlobal, static_cast<uint32_t>(size));
    }
    DWORD got = 0;
    int32_t result = 0;
    if (!ReadFile(file, image, size, &got, nullptr) || got != size)
        PlReportError(kErrRead, "");
    else
        result = RepParseReport(window, image, size, report, print);
    GlobalUnlock(block);
    if (GlobalFree(block))
        PlReportError(kErrFree);
    return result;
}

int32_t RepParseReport(HWND window, const uint8_t *image, uint32_t size, PREPORT report, PPRINTDEF print) {
    return ReadLayoutImage(image, size, report, print, RaiseFrameEvent, &window) ? 1 : 0;
}

int32_t RepSaveReport(HWND window, PREPORT report, LPCSTR sectionType, LPCSTR layout) {
    if (!layout || !layout[0])
        return PlReportFileError(kErrOpen, "", nullptr, "");
    char path[MAX_PATH];
    if (!report || !LayoutPath(window, sectionType, layout, path))
        return 0;
    std::vector<uint8_t> bytes;
    if (!WriteLayoutImage(*report, &bytes))
        return PlReportError(kErrFailed);
    char folder[MAX_PATH];
    if (LayoutsFolder(window, folder))
        MakeFolder(folder);
    HANDLE file = CreateFileA(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, HANDLE());
    if (file == INVALID_HANDLE_VALUE)
        return PlReportFileError(kErrOpen, path, nullptr, path);
    DWORD put = 0;
    bool ok = WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &put, nullptr) && put == bytes.size();
    if (!ok)
        PlReportFileError(kErrWrite, path, nullptr, path);
    CloseFile(file);
    return ok ? 1 : 0;
}
