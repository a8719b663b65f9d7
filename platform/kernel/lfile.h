// The 16-bit-era file calls over an HFILE, the handle OpenFile gives
// (file.h). Every one answers HFILE_ERROR on failure, with the error in
// GetLastError.
#pragma once

#include "platform/kernel/file.h"

// _lopen: an existing file, iReadWrite = OF_READ / OF_WRITE / OF_READWRITE
// and one OF_SHARE_* mode (any other bit is refused).
KST_API HFILE _lopen(LPCSTR lpPathName, int iReadWrite);
// _lcreat: creates the file, or empties an existing one, for reading and
// writing (compatibility sharing); iAttribute is 0 (normal) or a sum of
// FILE_ATTRIBUTE_READONLY / _HIDDEN / _SYSTEM, passed to CreateFileA.
KST_API HFILE _lcreat(LPCSTR lpPathName, int iAttribute);
// The bytes read (fewer at the end of the file, 0 past it) or written.
KST_API UINT _lread(HFILE hFile, LPVOID lpBuffer, UINT uBytes);
KST_API UINT _lwrite(HFILE hFile, LPCSTR lpBuffer, UINT uBytes);
// Moves the file pointer (FILE_BEGIN / FILE_CURRENT / FILE_END) and answers
// the new position. A position before the start or past 0x7FFFFFFF (which
// the answer cannot hold) is refused and leaves the pointer where it was.
KST_API LONG _llseek(HFILE hFile, LONG lOffset, int iOrigin);
// Closes the handle: 0.
KST_API HFILE _lclose(HFILE hFile);
