// Files, directory searches, temporary names and byte-range locks.
//
// Paths are mapped as path.h describes (both separators, drive letters,
// case-insensitive fallback, this layer's own current directory). Handles
// are kernel handles (kobject.h): CloseHandle closes a file, FindClose a
// search.
//
// Sharing. Every file handle is its own open file description, and its
// access and share mode are published as shared OFD locks on a few bytes at
// the far end of the file's lock space (beyond anything LockFile can reach).
// An open whose access the existing handles do not share, or whose share
// mode refuses an existing handle's access, fails with
// ERROR_SHARING_VIOLATION (32): between processes and between handles of one
// process alike. DeleteFileA of a file that a handle holds open without
// FILE_SHARE_DELETE fails with 32 too. (A handle whose file could only be
// opened write-only takes part in none of this.)
//
// Byte-range locks. LockFile takes an exclusive OFD lock on the range,
// without waiting; a range that overlaps one locked by any other handle, or
// by the same handle, fails with ERROR_LOCK_VIOLATION (33). UnlockFile
// releases exactly a range that LockFile locked (else ERROR_NOT_LOCKED, 158).
// The handle's locks go when it is closed. Locks are advisory: ReadFile and
// WriteFile do not test them. A handle on a file that could only be opened
// read-only locks with shared locks, which only exclusive locks conflict with.
#pragma once

#include "platform/base/error.h"
#include "platform/base/types.h"
#include "platform/kernel/kobject.h"

// ---- Types ------------------------------------------------------------------

#ifndef KST_SECURITY_ATTRIBUTES_DEFINED
#define KST_SECURITY_ATTRIBUTES_DEFINED
typedef struct _SECURITY_ATTRIBUTES {
    DWORD nLength;
    LPVOID lpSecurityDescriptor;
    BOOL bInheritHandle;
} SECURITY_ATTRIBUTES, *PSECURITY_ATTRIBUTES, *LPSECURITY_ATTRIBUTES;
#endif

#ifndef KST_OVERLAPPED_DEFINED
#define KST_OVERLAPPED_DEFINED
// Asynchronous I/O is not offered. ReadFile and WriteFile take an OVERLAPPED
// only for its Offset / OffsetHigh, as on a handle opened without
// FILE_FLAG_OVERLAPPED: the transfer happens there before the call returns.
typedef struct _OVERLAPPED {
    ULONG_PTR Internal;
    ULONG_PTR InternalHigh;
    DWORD Offset;
    DWORD OffsetHigh;
    HANDLE hEvent;
} OVERLAPPED, *LPOVERLAPPED;
#endif

// The 16-bit-era file handle of OpenFile: a kernel handle's 32-bit value.
typedef int HFILE;
#define HFILE_ERROR ((HFILE)-1)

#define OFS_MAXPATHNAME 128
typedef struct _OFSTRUCT {
    BYTE cBytes;     // size of the structure
    BYTE fFixedDisk; // nonzero: the file is on a fixed disk (always 1 here)
    WORD nErrCode;   // the error number when OpenFile fails
    WORD Reserved1;
    WORD Reserved2;
    CHAR szPathName[OFS_MAXPATHNAME]; // the full path; empty when it does not fit
} OFSTRUCT, *LPOFSTRUCT, *POFSTRUCT;

typedef struct _WIN32_FIND_DATAA {
    DWORD dwFileAttributes;
    FILETIME ftCreationTime;
    FILETIME ftLastAccessTime;
    FILETIME ftLastWriteTime;
    DWORD nFileSizeHigh;
    DWORD nFileSizeLow;
    DWORD dwReserved0;
    DWORD dwReserved1;
    CHAR cFileName[MAX_PATH];
    CHAR cAlternateFileName[14];
} WIN32_FIND_DATAA, *PWIN32_FIND_DATAA, *LPWIN32_FIND_DATAA;

// ---- Constants --------------------------------------------------------------

#define GENERIC_READ 0x80000000u
#define GENERIC_WRITE 0x40000000u
#define GENERIC_EXECUTE 0x20000000u
#define GENERIC_ALL 0x10000000u

#define FILE_SHARE_READ 0x00000001
#define FILE_SHARE_WRITE 0x00000002
#define FILE_SHARE_DELETE 0x00000004

#define CREATE_NEW 1
#define CREATE_ALWAYS 2
#define OPEN_EXISTING 3
#define OPEN_ALWAYS 4
#define TRUNCATE_EXISTING 5

#define FILE_ATTRIBUTE_READONLY 0x00000001
#define FILE_ATTRIBUTE_HIDDEN 0x00000002
#define FILE_ATTRIBUTE_SYSTEM 0x00000004
#define FILE_ATTRIBUTE_DIRECTORY 0x00000010
#define FILE_ATTRIBUTE_ARCHIVE 0x00000020
#define FILE_ATTRIBUTE_NORMAL 0x00000080
#define FILE_ATTRIBUTE_TEMPORARY 0x00000100
#define INVALID_FILE_ATTRIBUTES ((DWORD)-1)

#define FILE_FLAG_WRITE_THROUGH 0x80000000u
#define FILE_FLAG_OVERLAPPED 0x40000000u
#define FILE_FLAG_NO_BUFFERING 0x20000000u
#define FILE_FLAG_RANDOM_ACCESS 0x10000000u
#define FILE_FLAG_SEQUENTIAL_SCAN 0x08000000u
#define FILE_FLAG_DELETE_ON_CLOSE 0x04000000u
#define FILE_FLAG_BACKUP_SEMANTICS 0x02000000u

#define FILE_BEGIN 0
#define FILE_CURRENT 1
#define FILE_END 2
#define INVALID_SET_FILE_POINTER ((DWORD)-1)
#define INVALID_FILE_SIZE ((DWORD)0xFFFFFFFF)

#define OF_READ 0x00000000
#define OF_WRITE 0x00000001
#define OF_READWRITE 0x00000002
#define OF_SHARE_COMPAT 0x00000000
#define OF_SHARE_EXCLUSIVE 0x00000010
#define OF_SHARE_DENY_WRITE 0x00000020
#define OF_SHARE_DENY_READ 0x00000030
#define OF_SHARE_DENY_NONE 0x00000040
#define OF_PARSE 0x00000100
#define OF_DELETE 0x00000200
#define OF_VERIFY 0x00000400
#define OF_CANCEL 0x00000800
#define OF_CREATE 0x00001000
#define OF_PROMPT 0x00002000
#define OF_EXIST 0x00004000
#define OF_REOPEN 0x00008000

#define SEM_FAILCRITICALERRORS 0x0001
#define SEM_NOGPFAULTERRORBOX 0x0002
#define SEM_NOALIGNMENTFAULTEXCEPT 0x0004
#define SEM_NOOPENFILEERRORBOX 0x8000

#ifndef ERROR_DIRECTORY
#define ERROR_DIRECTORY 267L
#endif
#ifndef ERROR_BUFFER_OVERFLOW
#define ERROR_BUFFER_OVERFLOW 111L
#endif

// ---- Files ------------------------------------------------------------------

// Opens or creates a file. dwDesiredAccess: GENERIC_READ and/or
// GENERIC_WRITE; dwShareMode: FILE_SHARE_* (see Sharing above);
// dwCreationDisposition: CREATE_NEW (fails with ERROR_FILE_EXISTS when the
// file exists), CREATE_ALWAYS, OPEN_EXISTING, OPEN_ALWAYS, TRUNCATE_EXISTING
// (needs GENERIC_WRITE). CREATE_ALWAYS and OPEN_ALWAYS on an existing file
// succeed with ERROR_ALREADY_EXISTS as the last error. Of the attributes and
// flags, FILE_FLAG_DELETE_ON_CLOSE deletes the file when the handle closes;
// FILE_ATTRIBUTE_TEMPORARY and the access hints are accepted and change
// nothing; FILE_FLAG_WRITE_THROUGH makes every write synchronous. A directory
// cannot be opened (ERROR_ACCESS_DENIED). INVALID_HANDLE_VALUE on failure.
KST_API HANDLE CreateFileA(LPCSTR lpFileName, DWORD dwDesiredAccess, DWORD dwShareMode,
                           LPSECURITY_ATTRIBUTES lpSecurityAttributes, DWORD dwCreationDisposition,
                           DWORD dwFlagsAndAttributes, HANDLE hTemplateFile);

// Our own: CreateFileA with CREATE_NEW for a file no other user may read,
// made readable and writable by its owner alone from the start (a file of
// that name already there fails with ERROR_FILE_EXISTS, never reused).
KST_API HANDLE KstCreatePrivateFile(LPCSTR lpFileName, DWORD dwDesiredAccess, DWORD dwShareMode);

// Reads up to nNumberOfBytesToRead bytes at the file pointer, or at the
// offset of lpOverlapped when given; at the end of the file TRUE with 0 bytes
// read. Either way the file pointer ends past the bytes read. The handle
// needs GENERIC_READ.
KST_API BOOL ReadFile(HANDLE hFile, LPVOID lpBuffer, DWORD nNumberOfBytesToRead, LPDWORD lpNumberOfBytesRead,
                      LPOVERLAPPED lpOverlapped);

// Writes at the file pointer, or at the offset of lpOverlapped when given;
// the file pointer ends past the bytes written. The handle needs
// GENERIC_WRITE. A disk that fills gives FALSE with ERROR_HANDLE_DISK_FULL
// and the count written.
KST_API BOOL WriteFile(HANDLE hFile, LPCVOID lpBuffer, DWORD nNumberOfBytesToWrite, LPDWORD lpNumberOfBytesWritten,
                       LPOVERLAPPED lpOverlapped);

// Moves the file pointer (FILE_BEGIN, FILE_CURRENT, FILE_END). With
// lpDistanceToMoveHigh the distance is 64-bit and the new position's high
// word is stored back there. Returns the new position's low word (last error
// NO_ERROR), or INVALID_SET_FILE_POINTER with ERROR_NEGATIVE_SEEK for a
// position before the start, ERROR_INVALID_PARAMETER for one that does not
// fit 32 bits when no high word was given.
KST_API DWORD SetFilePointer(HANDLE hFile, LONG lDistanceToMove, LONG *lpDistanceToMoveHigh, DWORD dwMoveMethod);

// Ends the file at the file pointer (shortens or extends it).
KST_API BOOL SetEndOfFile(HANDLE hFile);

// The file's size: low word returned, high word stored in lpFileSizeHigh.
// INVALID_FILE_SIZE with the error set on failure (NO_ERROR on success).
KST_API DWORD GetFileSize(HANDLE hFile, LPDWORD lpFileSizeHigh);

// The file's creation (status change here), last access and last write
// times, as FindFirstFileA reports them; any pointer may be null.
KST_API BOOL GetFileTime(HANDLE hFile, LPFILETIME lpCreationTime, LPFILETIME lpLastAccessTime,
                         LPFILETIME lpLastWriteTime);

// Writes the file's data to the disk.
KST_API BOOL FlushFileBuffers(HANDLE hFile);

// Deletes a file (not a directory: ERROR_ACCESS_DENIED).
KST_API BOOL DeleteFileA(LPCSTR lpFileName);

// Copies a file; with bFailIfExists an existing destination fails with
// ERROR_FILE_EXISTS. A failed copy leaves no partial destination.
KST_API BOOL CopyFileA(LPCSTR lpExistingFileName, LPCSTR lpNewFileName, BOOL bFailIfExists);

#ifndef ERROR_NOT_SAME_DEVICE
#define ERROR_NOT_SAME_DEVICE 17L
#endif

// Moves or renames a file or a directory. An existing destination fails with
// ERROR_ALREADY_EXISTS; a file that a handle holds open without
// FILE_SHARE_DELETE fails with ERROR_SHARING_VIOLATION. A file moved to
// another file system is copied and then deleted (a failed copy leaves no
// partial destination); a directory cannot be (ERROR_NOT_SAME_DEVICE).
KST_API BOOL MoveFileA(LPCSTR lpExistingFileName, LPCSTR lpNewFileName);

// The 16-bit-era open call. uStyle: OF_READ / OF_WRITE / OF_READWRITE, one
// OF_SHARE_* mode (compatibility mode shares reading and writing), and
// OF_CREATE (create or truncate), OF_EXIST (test, then close: returns 1),
// OF_DELETE (delete: returns 1), OF_PARSE (fill the structure only: returns
// 0), OF_REOPEN (the name is taken from lpReOpenBuff). The structure gets the
// full path; on failure HFILE_ERROR with the error in nErrCode and in
// GetLastError. The HFILE is the handle's value: (HANDLE)hfile works with the
// other file calls and CloseHandle.
KST_API HFILE OpenFile(LPCSTR lpFileName, LPOFSTRUCT lpReOpenBuff, UINT uStyle);

// ---- Directories and names --------------------------------------------------

// Starts a search: the directory part of lpFileName is mapped like a path,
// its last part is a pattern ("*" any run, "?" one character, a trailing
// ".*" also matching names without an extension) compared without regard to
// case. In the program directory a code module "dbwtab.so" or a resource
// module "dbwtab.res" is listed by its module name "DBWTAB.DLL" (module.h).
// Names that code page 1252 cannot spell are left out. Entries come in name
// order. INVALID_HANDLE_VALUE with ERROR_FILE_NOT_FOUND when nothing
// matches, ERROR_PATH_NOT_FOUND when the directory is missing.
KST_API HANDLE FindFirstFileA(LPCSTR lpFileName, LPWIN32_FIND_DATAA lpFindFileData);
// The next entry; FALSE with ERROR_NO_MORE_FILES at the end.
KST_API BOOL FindNextFileA(HANDLE hFindFile, LPWIN32_FIND_DATAA lpFindFileData);
KST_API BOOL FindClose(HANDLE hFindFile);

// FILE_ATTRIBUTE_DIRECTORY, _READONLY (not writable by this process),
// _HIDDEN (a name starting with "."), else _NORMAL; INVALID_FILE_ATTRIBUTES
// with ERROR_FILE_NOT_FOUND / ERROR_PATH_NOT_FOUND when missing.
KST_API DWORD GetFileAttributesA(LPCSTR lpFileName);
// Only FILE_ATTRIBUTE_READONLY has an effect: set, the file loses every
// write permission; clear, its owner may write it again. FALSE with the
// error when the file is missing or its mode cannot be changed.
KST_API BOOL SetFileAttributesA(LPCSTR lpFileName, DWORD dwFileAttributes);

// The attributes (as GetFileAttributesA gives them), times (as GetFileTime)
// and size of a file or directory, without opening it. fInfoLevelId must be
// GetFileExInfoStandard; lpFileInformation receives a
// WIN32_FILE_ATTRIBUTE_DATA. FALSE with ERROR_FILE_NOT_FOUND /
// ERROR_PATH_NOT_FOUND when missing.
typedef enum _GET_FILEEX_INFO_LEVELS { GetFileExInfoStandard, GetFileExMaxInfoLevel } GET_FILEEX_INFO_LEVELS;
typedef struct _WIN32_FILE_ATTRIBUTE_DATA {
    DWORD dwFileAttributes;
    FILETIME ftCreationTime;
    FILETIME ftLastAccessTime;
    FILETIME ftLastWriteTime;
    DWORD nFileSizeHigh;
    DWORD nFileSizeLow;
} WIN32_FILE_ATTRIBUTE_DATA, *LPWIN32_FILE_ATTRIBUTE_DATA;
KST_API BOOL GetFileAttributesExA(LPCSTR lpFileName, GET_FILEEX_INFO_LEVELS fInfoLevelId, LPVOID lpFileInformation);

// The absolute path of lpFileName as this layer sees it ("/" separators,
// "." and ".." resolved; no file is looked at). Returns the length without
// the terminating zero, or, when nBufferLength is too small, the size needed
// including it (the buffer is then left alone). *lpFilePart, when asked for,
// points at the last component in lpBuffer (null when the path ends with a
// separator).
KST_API DWORD GetFullPathNameA(LPCSTR lpFileName, DWORD nBufferLength, LPSTR lpBuffer, LPSTR *lpFilePart);

// The kind of drive a root names (DRIVE_*). Linux has no removable or
// optical drive letters: a drive root ("C:", "C:\", "\") whose directory
// exists is DRIVE_FIXED; any other text (a path below a root) and a root that
// is missing answer DRIVE_NO_ROOT_DIR. Null asks for the current directory's
// root.
enum : UINT {
    DRIVE_UNKNOWN = 0,
    DRIVE_NO_ROOT_DIR = 1,
    DRIVE_REMOVABLE = 2,
    DRIVE_FIXED = 3,
    DRIVE_REMOTE = 4,
    DRIVE_CDROM = 5,
    DRIVE_RAMDISK = 6,
};
KST_API UINT GetDriveTypeA(LPCSTR lpRootPathName);

// This layer's current directory (the process's own is never changed).
// Get: the length without the zero, or the size needed including it when the
// buffer is too small. Set: FALSE with ERROR_FILE_NOT_FOUND /
// ERROR_PATH_NOT_FOUND when missing, ERROR_DIRECTORY when not a directory.
KST_API DWORD GetCurrentDirectoryA(DWORD nBufferLength, LPSTR lpBuffer);
KST_API BOOL SetCurrentDirectoryA(LPCSTR lpPathName);

// ERROR_ALREADY_EXISTS when the name exists; ERROR_PATH_NOT_FOUND when a
// parent is missing.
KST_API BOOL CreateDirectoryA(LPCSTR lpPathName, LPSECURITY_ATTRIBUTES lpSecurityAttributes);
// ERROR_DIR_NOT_EMPTY when the directory holds entries.
KST_API BOOL RemoveDirectoryA(LPCSTR lpPathName);

// The process's error mode (SEM_* flags): returns the previous one. There are
// no critical-error boxes here, so the mode is only kept.
KST_API UINT SetErrorMode(UINT uMode);

// Handles are not limited by count here: returns uNumber.
KST_API UINT SetHandleCount(UINT uNumber);

// ---- Temporary names --------------------------------------------------------

// The temporary directory (KstTempDir()) with a trailing "/". Returns the
// length without the zero, or the size needed including it when the buffer
// is too small.
KST_API DWORD GetTempPathA(DWORD nBufferLength, LPSTR lpBuffer);

// Builds lpPathName + up to three characters of lpPrefixString + the unique
// number as four upper-case hexadecimal digits + ".TMP" into lpTempFileName
// (MAX_PATH bytes). uUnique 0: a number whose name is free is found, the
// (empty) file is created, and the number returned. uUnique n: the name is
// built from the low 16 bits of n (never 0) and nothing is created. 0 on
// failure: ERROR_PATH_NOT_FOUND when the directory is missing,
// ERROR_BUFFER_OVERFLOW when the name would not fit, ERROR_FILE_EXISTS when
// every number is taken.
KST_API UINT GetTempFileNameA(LPCSTR lpPathName, LPCSTR lpPrefixString, UINT uUnique, LPSTR lpTempFileName);

// Creates a new directory of its own (mode 0700, made in one step, so no
// other process can take its name first) in the temporary directory, named
// lpPrefixString + six random characters, and writes its path without a
// trailing separator into lpBuffer. The length, or 0 on failure
// (ERROR_BUFFER_OVERFLOW when nBufferLength cannot hold it).
KST_API DWORD KstCreateTempDirectory(LPCSTR lpPrefixString, LPSTR lpBuffer, DWORD nBufferLength);

// ---- Byte-range locks -------------------------------------------------------

KST_API BOOL LockFile(HANDLE hFile, DWORD dwFileOffsetLow, DWORD dwFileOffsetHigh, DWORD nNumberOfBytesToLockLow,
                      DWORD nNumberOfBytesToLockHigh);
KST_API BOOL UnlockFile(HANDLE hFile, DWORD dwFileOffsetLow, DWORD dwFileOffsetHigh, DWORD nNumberOfBytesToUnlockLow,
                        DWORD nNumberOfBytesToUnlockHigh);
