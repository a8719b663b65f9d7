// The page spool files of a job: every page is recorded as a metafile in a
// file of its own in the temporary directory, named by a unique number that
// the job keeps, and deleted by that number when the job is over.
#include "book/print/print_private.h"
#include "platform/gdi/metafile.h"
#include "platform/kernel/file.h"

namespace {

constexpr char kSpoolPrefix[] = "SPL";
constexpr DWORD kTempPathSize = 256;

bool TempPath(char *path) {
    DWORD n = GetTempPathA(kTempPathSize, path);
    return n > 0 && n < kTempPathSize;
}

} // namespace

bool SpoolFileName(int32_t number, char *name) {
    char path[kTempPathSize];
    return number != 0 && TempPath(path) && GetTempFileNameA(path, kSpoolPrefix, static_cast<UINT>(number), name) != 0;
}

bool BeginPageMetafile(PDISPATCHERINFO d) {
    PPRINTDEF print = d ? d->pPrintDef : nullptr;
    if (!print || d->nPages < 1)
        return PlReportError(kErrFailed);
    auto *numbers =
        static_cast<int32_t *>(PrintGrow(d->pSpoolNumbers, static_cast<size_t>(d->nPages - 1), sizeof(int32_t)));
    if (!numbers)
        return false;
    d->pSpoolNumbers = numbers;
    char path[kTempPathSize], name[MAX_PATH];
    if (!TempPath(path))
        return PlReportError(kErrDevice);
    // Number 0: a free name is found and the file made, owner-only.
    UINT number = GetTempFileNameA(path, kSpoolPrefix, 0, name);
    if (!number)
        return PlReportError(kErrDevice);
    numbers[d->nPages - 1] = static_cast<int32_t>(number);
    HDC dc = CreateMetaFileA(name);
    if (!dc)
        return PlReportError(kErrDevice);
    print->hdcDraw = dc;
    return true;
}

void DeleteSpoolFiles(PDISPATCHERINFO d) {
    for (int32_t i = 0; d && d->pSpoolNumbers && i < d->nPages; ++i) {
        char name[MAX_PATH];
        if (SpoolFileName(d->pSpoolNumbers[i], name))
            PlDeleteFile(name);
        // Deleted once: the number names no file any more.
        d->pSpoolNumbers[i] = 0;
    }
}
