// Starting other programs: CreateProcessA and GetExitCodeProcess.
//
// Program names. The system names a program as "C:\TOOLS\HELPER.EXE"; on
// disk it is the Linux executable "helper" (or "helper.exe") in the mapped
// directory (path.h), found without regard to case. A name without an
// extension is tried as given and with ".exe"; any other extension stays
// part of the name. A name without a directory is looked for in the program
// directory (KstProgramDir()) only: neither the current directory nor the
// search path of the environment is ever used.
//
// Arguments. The command line is split into an argument vector by the
// documented rules of the C runtime (blanks and tabs separate; double quotes
// group; 2n backslashes before a quote give n and the quote groups, 2n+1
// give n and a literal quote; other backslashes are literal). The program
// is started directly from that vector, never through a shell, so no text in
// a name or an argument can change which program runs. Its first argument is
// the Linux path of the program. Texts are converted from code page 1252 to
// UTF-8.
//
// The new process starts in lpCurrentDirectory (mapped), else in the current
// directory of this layer (or, when that no longer exists, where this process
// runs); it inherits the environment and standard input,
// output and error, but no other open file, so it never holds a file or a
// byte-range lock of ours.
//
// Errors (GetLastError):
//   ERROR_FILE_NOT_FOUND (2)      no such program
//   ERROR_ACCESS_DENIED (5)       the file is not executable
//   ERROR_BAD_EXE_FORMAT (193)    the file is not a program Linux can run
//   ERROR_DIRECTORY (267)         lpCurrentDirectory is not a directory
//   ERROR_NOT_SUPPORTED (50)      an environment block or CREATE_SUSPENDED
//   ERROR_INVALID_PARAMETER (87)  neither a program name nor a command line
#pragma once

#include "platform/base/api.h"
#include "platform/base/types.h"
#include "platform/kernel/thread.h"

#ifndef ERROR_DIRECTORY
#define ERROR_DIRECTORY 267L
#endif

// Creation flags. The priority classes and the error mode are accepted and
// have no effect here; CREATE_SUSPENDED is refused.
#define CREATE_SUSPENDED 0x00000004u
#define NORMAL_PRIORITY_CLASS 0x00000020u
#define CREATE_DEFAULT_ERROR_MODE 0x04000000u

// The start-up information; callers set cb and zero the rest. Its members
// (window placement and title of a console) have no effect here.
typedef struct _STARTUPINFOA {
    DWORD cb;
    LPSTR lpReserved;
    LPSTR lpDesktop;
    LPSTR lpTitle;
    DWORD dwX, dwY, dwXSize, dwYSize;
    DWORD dwXCountChars, dwYCountChars;
    DWORD dwFillAttribute;
    DWORD dwFlags;
    WORD wShowWindow;
    WORD cbReserved2;
    LPBYTE lpReserved2;
    HANDLE hStdInput, hStdOutput, hStdError;
} STARTUPINFOA, *LPSTARTUPINFOA;

// What a started process is known by. hProcess and hThread are kernel
// handles (CloseHandle each); both are signalled when the process ends.
typedef struct _PROCESS_INFORMATION {
    HANDLE hProcess;
    HANDLE hThread;
    DWORD dwProcessId;
    DWORD dwThreadId;
} PROCESS_INFORMATION, *LPPROCESS_INFORMATION;

// Starts a program (see above). lpApplicationName names the program; when it
// is null, the first word of lpCommandLine does (a quoted first word may hold
// blanks). The command line (may be null) gives the arguments after its
// first word. The security attributes and bInheritHandles have no effect.
KST_API BOOL CreateProcessA(LPCSTR lpApplicationName, LPSTR lpCommandLine, LPSECURITY_ATTRIBUTES lpProcessAttributes,
                            LPSECURITY_ATTRIBUTES lpThreadAttributes, BOOL bInheritHandles, DWORD dwCreationFlags,
                            LPVOID lpEnvironment, LPCSTR lpCurrentDirectory, LPSTARTUPINFOA lpStartupInfo,
                            LPPROCESS_INFORMATION lpProcessInformation);

// The exit code of a process started by CreateProcessA: STILL_ACTIVE while
// it runs, its exit status, or 128 + the signal number when a signal ended
// it. FALSE with ERROR_INVALID_HANDLE for any other handle.
KST_API BOOL GetExitCodeProcess(HANDLE hProcess, LPDWORD lpExitCode);
