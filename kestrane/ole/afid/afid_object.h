// The framework's building blocks: the root object that knows its session,
// the list node of the session's class and instance lists, the owned string,
// the framework heap and the default memory services a host without its own
// gets (service ids 7-12).
#pragma once

#include <cstddef>
#include <cstdint>

class AfidSession;
class AfidStream;

// ---- The framework heap ---------------------------------------------------------

// Raises component error 3 when no memory is available.
void *AfidHeapAlloc(size_t size);
void AfidHeapFree(void *block);
// A heap copy of `length` bytes.
void *AfidHeapCopy(const void *source, size_t length);

// ---- Root object and list node -----------------------------------------------------

class AfidObject {
  public:
    explicit AfidObject(AfidSession *session) : session_(session) {}
    virtual ~AfidObject() = default;
    AfidObject(const AfidObject &) = delete;
    AfidObject &operator=(const AfidObject &) = delete;
    AfidSession *session() const { return session_; }

    // Framework objects live in the framework heap: a failed allocation is
    // component error 3.
    static void *operator new(size_t size) { return AfidHeapAlloc(size); }
    static void operator delete(void *block) { AfidHeapFree(block); }

  protected:
    AfidSession *session_;
};

// A node of a circular doubly linked list whose sentinel is a node too.
class AfidListNode : public AfidObject {
  public:
    // Unlinked (both links null).
    explicit AfidListNode(AfidSession *session) : AfidObject(session) {}
    // Linked between `previous` and `next`.
    AfidListNode(AfidSession *session, AfidListNode *previous, AfidListNode *next);
    ~AfidListNode() override { Unlink(); }

    // A sentinel of an empty list: linked to itself.
    void MakeSentinel() { previous_ = next_ = this; }
    // Joins the neighbours and clears both links.
    void Unlink();
    // Links this node before `sentinel` (the end of its list).
    void AppendTo(AfidListNode *sentinel);
    AfidListNode *previous() const { return previous_; }
    AfidListNode *next() const { return next_; }

  private:
    AfidListNode *previous_ = nullptr;
    AfidListNode *next_ = nullptr;
};

// ---- Owned string -------------------------------------------------------------------

class AfidString {
  public:
    AfidString() = default;
    explicit AfidString(const char *text) { Assign(text); }
    AfidString(const char *a, const char *b, const char *c = nullptr);
    ~AfidString() { AfidHeapFree(text_); }
    AfidString(const AfidString &) = delete;
    AfidString &operator=(const AfidString &) = delete;

    // Copies the text (null leaves the string null).
    void Assign(const char *text);
    void Assign(const AfidString &other) { Assign(other.text_); }
    // Frees the text and allocates `size` bytes, holding the empty string.
    char *Reserve(size_t size);
    // Old text (null counts as empty) followed by `text`.
    void Append(const char *text);

    // Null when none was set.
    const char *get() const { return text_; }
    // Never null.
    const char *c_str() const { return text_ ? text_ : ""; }
    bool empty() const { return !text_ || !text_[0]; }

    // The u16-length form of the stream utilities.
    void Read(AfidStream *stream);
    void Write(AfidStream *stream) const;

  private:
    char *text_ = nullptr;
};

// Case-blind comparison of two texts (null counts as empty).
bool AfidSameText(const char *a, const char *b);

// ---- Memory services ---------------------------------------------------------------

// The services of ids 7-12, typed exactly as a component calls them (the
// chart engine's header types 7, 9, 10 and 12); the context word comes
// first and is ignored by the defaults. Handles are pointer-wide.
typedef uintptr_t (*AfidAllocateFn)(uintptr_t context, uint32_t size);
typedef uintptr_t (*AfidReallocateFn)(uintptr_t context, uintptr_t handle, uint32_t size);
typedef void *(*AfidLockFn)(uintptr_t context, uintptr_t handle);
typedef void (*AfidUnlockFn)(uintptr_t context, uintptr_t handle, int32_t keep);
typedef uint32_t (*AfidSizeFn)(uintptr_t context, uintptr_t handle);
typedef void (*AfidFreeFn)(uintptr_t context, uintptr_t handle);
typedef void (*AfidServiceFn)(void);

// The session's memory services, in service-id order 7-14.
struct AfidMemoryServices {
    AfidAllocateFn allocate;
    AfidReallocateFn reallocate;
    AfidLockFn lock;
    AfidUnlockFn unlock;
    AfidSizeFn size;
    AfidFreeFn free;
    AfidServiceFn kept13; // kept as the host gave them, not used
    AfidServiceFn kept14;
};

// The framework's own six (size-prefixed blocks in the framework heap; the
// handle is the data's address).
AfidMemoryServices AfidDefaultMemoryServices();
