// The component framework's error barrier.
//
// Inside the framework every failure is a raised component error with a
// small code; no framework operation returns an error code. A raise throws
// AfidRaised after storing its code as the shared context's current error;
// the catching guard reads the code from there (AfidCurrentError), so an
// error raised by a clean-up while another passes (a stream closed by its
// AfidStreamCloseGuard) is the one the catcher sees. Clean-up runs innermost
// first through the destructors of the scoped guards; every way into the
// framework from outside (the AFID* functions, the stream services, the
// host-callback entry) runs its work under AfidGuarded, so nothing raised
// inside ever escapes.
#pragma once

#include <cstdint>
#include <new>

// Component error codes.
constexpr int32_t AFID_ERR_NO_MEMORY = 3;  // heap, host memory service, transfer buffer, temporary name
constexpr int32_t AFID_ERR_BAD_DATA = 4;   // wrong record format, short or failed read
constexpr int32_t AFID_ERR_WRITE = 5;      // short or failed write
constexpr int32_t AFID_ERR_SEEK = 6;       // failed seek or position query
constexpr int32_t AFID_ERR_OPEN = 7;       // a stream could not be opened
constexpr int32_t AFID_ERR_HOST_CLOSE = 9; // a host stream's close failed
constexpr int32_t AFID_ERR_PAINT = 11;     // painting failed and the caller asked for the error
constexpr int32_t AFID_ERR_GENERAL = 12;   // missing data or name, unusable class, misuse
constexpr int32_t AFID_ERR_REENTERED = 14; // an activation entered itself again
constexpr int32_t AFID_ERR_NO_CLASS = 15;  // no registered class takes the data
constexpr int32_t AFID_ERR_LOAD = 16;      // a component library could not be loaded
constexpr int32_t AFID_ERR_REPORTED = 17;  // the creation error was already reported to the host

// What a raise throws; the code is also the context's current error.
struct AfidRaised {
    int32_t code;
};

// The program's one error context: its current error and the count of the
// sessions that hold it (created with the first, released with the last).
struct AfidErrorContext {
    int32_t current = 0;      // the code of the last raise
    bool has_current = false; // false until the first raise
    uint32_t references = 0;  // one per live session
};

// Null while no session holds the context.
AfidErrorContext *AfidContext();
void AfidContextAddRef();
void AfidContextRelease();

// Raises a component error: it becomes the current error and unwinds to the
// nearest guard.
[[noreturn]] void AfidRaise(int32_t code);
// Raises the current error again (code 12 when none was ever raised).
[[noreturn]] void AfidReraise();
// The code of the current error, read by a guarded caller after it caught.
int32_t AfidCurrentError();

// The component error a library result code maps to (0: none).
int32_t AfidErrorForResult(int32_t library_result);
// Raises the mapped error of a non-zero library result code.
void AfidCheckResult(int32_t library_result);

// The guard: runs `operation`, stops a component error raised inside it (or a
// failed allocation, which counts as error 3) and answers whether it ran
// through. The code of a stopped error is AfidCurrentError().
void AfidNoteError(int32_t code);
template <typename Operation> bool AfidGuarded(Operation &&operation) {
    try {
        operation();
        return true;
    } catch (const AfidRaised &) {
        return false;
    } catch (const std::bad_alloc &) {
        AfidNoteError(AFID_ERR_NO_MEMORY);
        return false;
    }
}

// A scoped owner: deletes its object when its frame ends, normally or while
// an error passes, unless the caller released it first.
template <typename T> class AfidOwnedObjectGuard {
  public:
    explicit AfidOwnedObjectGuard(T *object) : object_(object) {}
    ~AfidOwnedObjectGuard() {
        if (object_ && !released_)
            delete object_;
    }
    AfidOwnedObjectGuard(const AfidOwnedObjectGuard &) = delete;
    AfidOwnedObjectGuard &operator=(const AfidOwnedObjectGuard &) = delete;
    T *get() const { return object_; }
    T *operator->() const { return object_; }
    // Keeps the object alive past the frame; returns it.
    T *Release() {
        released_ = true;
        return object_;
    }

  private:
    T *object_;
    bool released_ = false;
};
