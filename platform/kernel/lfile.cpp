// The 16-bit-era file calls over an HFILE: thin layers over OpenFile,
// CreateFileA, ReadFile, WriteFile, SetFilePointer and CloseHandle, whose
// handle an HFILE is (lfile.h).
#include "platform/kernel/lfile.h"

namespace {

constexpr int kAccessBits = OF_READ | OF_WRITE | OF_READWRITE;
constexpr int kShareBits = 0x70;
constexpr int kAttributeBits = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;
constexpr LONG kLargestPosition = 0x7FFFFFFF;

HANDLE Handle(HFILE file) { return HANDLE(static_cast<uint32_t>(file)); }

HFILE Fail(DWORD error) {
    SetLastError(error);
    return HFILE_ERROR;
}

} // namespace

KST_API HFILE _lopen(LPCSTR lpPathName, int iReadWrite) {
    if (!lpPathName || (iReadWrite & ~(kAccessBits | kShareBits)) || (iReadWrite & kAccessBits) == kAccessBits)
        return Fail(ERROR_INVALID_PARAMETER);
    OFSTRUCT of = {};
    return OpenFile(lpPathName, &of, static_cast<UINT>(iReadWrite));
}

KST_API HFILE _lcreat(LPCSTR lpPathName, int iAttribute) {
    if (!lpPathName || (iAttribute & ~kAttributeBits))
        return Fail(ERROR_INVALID_PARAMETER);
    const DWORD attributes = iAttribute ? static_cast<DWORD>(iAttribute) : FILE_ATTRIBUTE_NORMAL;
    HANDLE h = CreateFileA(lpPathName, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                           CREATE_ALWAYS, attributes, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return HFILE_ERROR;
    return static_cast<HFILE>(h.Value());
}

KST_API UINT _lread(HFILE hFile, LPVOID lpBuffer, UINT uBytes) {
    DWORD done = 0;
    if (!ReadFile(Handle(hFile), lpBuffer, uBytes, &done, nullptr))
        return static_cast<UINT>(HFILE_ERROR);
    return done;
}

KST_API UINT _lwrite(HFILE hFile, LPCSTR lpBuffer, UINT uBytes) {
    DWORD done = 0;
    if (!WriteFile(Handle(hFile), lpBuffer, uBytes, &done, nullptr))
        return static_cast<UINT>(HFILE_ERROR);
    return done;
}

KST_API LONG _llseek(HFILE hFile, LONG lOffset, int iOrigin) {
    const HANDLE h = Handle(hFile);
    // Where the pointer stands, to put it back when the move is refused.
    const DWORD was = SetFilePointer(h, 0, nullptr, FILE_CURRENT);
    if (was == INVALID_SET_FILE_POINTER && GetLastError() != ERROR_SUCCESS)
        return HFILE_ERROR;
    LONG high = lOffset < 0 ? -1 : 0;
    const DWORD low = SetFilePointer(h, lOffset, &high, static_cast<DWORD>(iOrigin));
    if (low == INVALID_SET_FILE_POINTER && GetLastError() != ERROR_SUCCESS)
        return HFILE_ERROR;
    if (high != 0 || low > static_cast<DWORD>(kLargestPosition)) {
        LONG back_high = 0;
        SetFilePointer(h, static_cast<LONG>(was), &back_high, FILE_BEGIN);
        return Fail(ERROR_INVALID_PARAMETER);
    }
    return static_cast<LONG>(low);
}

KST_API HFILE _lclose(HFILE hFile) { return CloseHandle(Handle(hFile)) ? 0 : HFILE_ERROR; }
