// The framework heap, list nodes, owned strings and the default memory
// services.
#include "kestrane/ole/afid/afid_object.h"

#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "kestrane/ole/afid/afid_error.h"

void *AfidHeapAlloc(size_t size) {
    void *block = std::malloc(size ? size : 1);
    if (!block)
        AfidRaise(AFID_ERR_NO_MEMORY);
    return block;
}

void AfidHeapFree(void *block) { std::free(block); }

void *AfidHeapCopy(const void *source, size_t length) {
    void *block = AfidHeapAlloc(length);
    if (length)
        std::memcpy(block, source, length);
    return block;
}

AfidListNode::AfidListNode(AfidSession *session, AfidListNode *previous, AfidListNode *next)
    : AfidObject(session), previous_(previous), next_(next) {
    previous->next_ = this;
    next->previous_ = this;
}

void AfidListNode::Unlink() {
    if (previous_ && previous_ != this)
        previous_->next_ = next_;
    if (next_ && next_ != this)
        next_->previous_ = previous_;
    previous_ = next_ = nullptr;
}

void AfidListNode::AppendTo(AfidListNode *sentinel) {
    Unlink();
    previous_ = sentinel->previous_;
    next_ = sentinel;
    previous_->next_ = this;
    sentinel->previous_ = this;
}

AfidString::AfidString(const char *a, const char *b, const char *c) {
    const size_t la = a ? std::strlen(a) : 0, lb = b ? std::strlen(b) : 0, lc = c ? std::strlen(c) : 0;
    char *text = Reserve(la + lb + lc + 1);
    std::memcpy(text, a ? a : "", la);
    std::memcpy(text + la, b ? b : "", lb);
    std::memcpy(text + la + lb, c ? c : "", lc);
    text[la + lb + lc] = 0;
}

void AfidString::Assign(const char *text) {
    if (text == text_)
        return;
    char *copy = text ? static_cast<char *>(AfidHeapCopy(text, std::strlen(text) + 1)) : nullptr;
    AfidHeapFree(text_);
    text_ = copy;
}

char *AfidString::Reserve(size_t size) {
    AfidHeapFree(text_);
    text_ = nullptr;
    text_ = static_cast<char *>(AfidHeapAlloc(size ? size : 1));
    text_[0] = 0;
    return text_;
}

void AfidString::Append(const char *text) {
    const char *old = c_str();
    const size_t lo = std::strlen(old), lt = text ? std::strlen(text) : 0;
    char *joined = static_cast<char *>(AfidHeapAlloc(lo + lt + 1));
    std::memcpy(joined, old, lo);
    std::memcpy(joined + lo, text ? text : "", lt);
    joined[lo + lt] = 0;
    AfidHeapFree(text_);
    text_ = joined;
}

bool AfidSameText(const char *a, const char *b) { return strcasecmp(a ? a : "", b ? b : "") == 0; }

// ---- Default memory services ---------------------------------------------------------

namespace {

// A block: its byte count, then the data the handle points at.
constexpr size_t kBlockPrefix = sizeof(uint64_t);

uint32_t &BlockCount(uintptr_t handle) { return *reinterpret_cast<uint32_t *>(handle - kBlockPrefix); }

uintptr_t DefaultAllocate(uintptr_t, uint32_t size) {
    auto *raw = static_cast<uint8_t *>(std::calloc(1, kBlockPrefix + size));
    if (!raw)
        return 0;
    *reinterpret_cast<uint32_t *>(raw) = size;
    return reinterpret_cast<uintptr_t>(raw + kBlockPrefix);
}

void DefaultFree(uintptr_t, uintptr_t handle) {
    if (handle)
        std::free(reinterpret_cast<uint8_t *>(handle - kBlockPrefix));
}

uintptr_t DefaultReallocate(uintptr_t context, uintptr_t handle, uint32_t size) {
    const uintptr_t block = DefaultAllocate(context, size);
    if (!block)
        return 0;
    if (handle) {
        const uint32_t old = BlockCount(handle);
        std::memcpy(reinterpret_cast<void *>(block), reinterpret_cast<void *>(handle), old < size ? old : size);
        DefaultFree(context, handle);
    }
    return block;
}

void *DefaultLock(uintptr_t, uintptr_t handle) { return reinterpret_cast<void *>(handle); }
void DefaultUnlock(uintptr_t, uintptr_t, int32_t) {}
uint32_t DefaultSize(uintptr_t, uintptr_t handle) { return handle ? BlockCount(handle) : 0; }

} // namespace

AfidMemoryServices AfidDefaultMemoryServices() {
    return {&DefaultAllocate, &DefaultReallocate, &DefaultLock, &DefaultUnlock,
            &DefaultSize,     &DefaultFree,       nullptr,      nullptr};
}
