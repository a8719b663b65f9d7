// Threads, waits, events, mutexes and critical sections.
//
// Threads, events and mutexes are kernel objects (kobject.h): CloseHandle
// closes them, and an object lives while any handle or running thread holds
// it. A thread's handle is signalled when the thread has ended.
//
// Names: events and mutexes may be named; the names live in one namespace of
// this process (they do not reach other processes). Creating an object under
// a name that exists opens that object and sets ERROR_ALREADY_EXISTS;
// creating one under a name that an object of the other kind holds fails
// with ERROR_INVALID_HANDLE. A name goes when its object's last handle
// closes.
//
// Time-outs of WaitForSingleObject run on the machine's steady clock, not on
// the replaceable clock of clock.h: a test's virtual clock does not end a
// wait.
#pragma once

#include "platform/base/error.h"
#include "platform/base/types.h"

typedef size_t SIZE_T;

#ifndef ERROR_NOT_OWNER
#define ERROR_NOT_OWNER 288L
#endif

#ifndef KST_SECURITY_ATTRIBUTES_DEFINED
#define KST_SECURITY_ATTRIBUTES_DEFINED
typedef struct _SECURITY_ATTRIBUTES {
    DWORD nLength;
    LPVOID lpSecurityDescriptor;
    BOOL bInheritHandle;
} SECURITY_ATTRIBUTES, *PSECURITY_ATTRIBUTES, *LPSECURITY_ATTRIBUTES;
#endif

#define INFINITE 0xFFFFFFFFu
#define WAIT_OBJECT_0 0x00000000u
#define WAIT_ABANDONED 0x00000080u
#define WAIT_TIMEOUT 0x00000102u
#define WAIT_FAILED 0xFFFFFFFFu
#define STILL_ACTIVE 259u

#define CREATE_SUSPENDED 0x00000004u

#define THREAD_PRIORITY_IDLE (-15)
#define THREAD_PRIORITY_LOWEST (-2)
#define THREAD_PRIORITY_BELOW_NORMAL (-1)
#define THREAD_PRIORITY_NORMAL 0
#define THREAD_PRIORITY_ABOVE_NORMAL 1
#define THREAD_PRIORITY_HIGHEST 2
#define THREAD_PRIORITY_TIME_CRITICAL 15

typedef DWORD(WINAPI *LPTHREAD_START_ROUTINE)(LPVOID lpThreadParameter);

// ---- Threads ----------------------------------------------------------------

// Starts lpStartAddress(lpParameter) on a new thread (CREATE_SUSPENDED: not
// before ResumeThread) and returns its handle; the thread's id goes to
// *lpThreadId when given. dwStackSize is a minimum (0: the default). Null
// with ERROR_NOT_ENOUGH_MEMORY when no thread can be made,
// ERROR_INVALID_PARAMETER without a start routine.
KST_API HANDLE CreateThread(LPSECURITY_ATTRIBUTES lpThreadAttributes, SIZE_T dwStackSize,
                            LPTHREAD_START_ROUTINE lpStartAddress, LPVOID lpParameter, DWORD dwCreationFlags,
                            LPDWORD lpThreadId);

// Lowers the thread's suspend count and starts it when the count reaches 0.
// Returns the count before the call (0: it was running);
// 0xFFFFFFFF with ERROR_INVALID_HANDLE for a handle that is not a thread.
KST_API DWORD ResumeThread(HANDLE hThread);

// Accepted and ignored (the stand-in leaves scheduling to the system); FALSE
// with ERROR_INVALID_HANDLE for a handle that is not a thread.
KST_API BOOL SetThreadPriority(HANDLE hThread, int nPriority);

// The calling thread's id: a small number of this process, never 0.
KST_API DWORD GetCurrentThreadId(void);

// Pseudo handles: "the calling thread" (0xFFFFFFFE) and "this process"
// (0xFFFFFFFF). They need no closing.
KST_API HANDLE GetCurrentThread(void);
KST_API HANDLE GetCurrentProcess(void);

// ---- Processes --------------------------------------------------------------

#define SYNCHRONIZE 0x00100000u
#define PROCESS_QUERY_INFORMATION 0x0400u

// A handle on another process of the machine, by its process id, for waiting:
// it is signalled when that process has ended. The access rights are not
// checked. Null with ERROR_INVALID_PARAMETER when there is no such process.
KST_API HANDLE OpenProcess(DWORD dwDesiredAccess, BOOL bInheritHandle, DWORD dwProcessId);

// ---- Waiting ----------------------------------------------------------------

// Waits until the object is signalled or dwMilliseconds pass (INFINITE: no
// limit, 0: only tests). WAIT_OBJECT_0 when signalled (an auto-reset event is
// then reset, a mutex is then owned by the caller), WAIT_TIMEOUT, or
// WAIT_FAILED with ERROR_INVALID_HANDLE for a handle that cannot be waited on.
KST_API DWORD WaitForSingleObject(HANDLE hHandle, DWORD dwMilliseconds);

// ---- Events -----------------------------------------------------------------

// A manual-reset event stays signalled until ResetEvent; an auto-reset event
// lets one waiter through and resets itself. lpName may be null.
KST_API HANDLE CreateEventA(LPSECURITY_ATTRIBUTES lpEventAttributes, BOOL bManualReset, BOOL bInitialState,
                            LPCSTR lpName);
KST_API BOOL SetEvent(HANDLE hEvent);
KST_API BOOL ResetEvent(HANDLE hEvent);

// ---- Mutexes ----------------------------------------------------------------

// A mutex owned by one thread at a time, recursively (each wait that gets it
// needs a ReleaseMutex). bInitialOwner makes the caller its owner when the
// mutex is new. The last error is 0 for a new mutex and ERROR_ALREADY_EXISTS
// when the name named one already.
KST_API HANDLE CreateMutexA(LPSECURITY_ATTRIBUTES lpMutexAttributes, BOOL bInitialOwner, LPCSTR lpName);

// FALSE with ERROR_NOT_OWNER when the caller does not own the mutex.
KST_API BOOL ReleaseMutex(HANDLE hMutex);

// ---- Critical sections ------------------------------------------------------

// A lock within the process, entered recursively by its owner. A section that
// was zero-filled and never initialised also works. Leaving a section that the
// caller does not hold does nothing.
typedef struct _RTL_CRITICAL_SECTION {
    void *Impl;          // the lock, made on first use
    LONG RecursionCount; // entries of the owner not yet left
    DWORD OwningThread;  // the owner's thread id, 0 when free
} CRITICAL_SECTION, *LPCRITICAL_SECTION, *PCRITICAL_SECTION;

KST_API void InitializeCriticalSection(LPCRITICAL_SECTION lpCriticalSection);
KST_API void EnterCriticalSection(LPCRITICAL_SECTION lpCriticalSection);
KST_API void LeaveCriticalSection(LPCRITICAL_SECTION lpCriticalSection);
KST_API void DeleteCriticalSection(LPCRITICAL_SECTION lpCriticalSection);
