// Sort work areas: numbered lists of fixed-size records kept in a memory
// window and, when they do not fit, in a temporary file whose open handle is
// lent to the temporary-file manager.
#include <algorithm>
#include <cstring>
#include <vector>

#include "dataobj/index/sort_expecting.h"
#include "dataobj/index/sort_temp.h"
#include "zvsqry01/services.h"
#include "zvsqry01/types.h"
#include "zvsqry01/sort.h"
#include "kstrexpr/kstrexpr.h"
#include "platform/kernel/file.h"
#include "platform/base/check.h"
#include "platform/kernel/kobject.h"

namespace {

constexpr uint32_t kWindowBytes = 4096;
constexpr int32_t kBadArea = -1, kCloseFailed = -1018, kRecordTooLong = -1024;

// The areas; an area is named by its 1-based position.
std::vector<SortWorkArea> g_areas;

SortWorkArea *At(int32_t n) {
    if (n < 1 || static_cast<size_t>(n) > g_areas.size())
        return nullptr;
    return &g_areas[static_cast<size_t>(n) - 1];
}

void ClearArea(SortWorkArea *a) {
    *a = SortWorkArea{};
    a->file = INVALID_HANDLE_VALUE;
    a->tempNumber = -1;
    a->slot = -1;
}

// The file manager wants the slot: the file closes, the area remembers it.
int32_t CloseCallback(void *data) {
    SortWorkArea *a = At(static_cast<int32_t>(reinterpret_cast<intptr_t>(data)));
    if (!a || a->file == INVALID_HANDLE_VALUE)
        return 0;
    BOOL ok = CloseHandle(a->file);
    a->file = INVALID_HANDLE_VALUE;
    a->state = kSortAreaFileClosed;
    return ok ? 0 : kCloseFailed;
}

int32_t Lend(int32_t n, SortWorkArea *a) {
    int32_t slot = FMGetFree(CloseCallback, reinterpret_cast<void *>(static_cast<intptr_t>(n)), 0);
    if (slot < 0)
        return slot;
    a = At(n);                // the manager may have closed other areas' files, never moved the array
    KST_ASSERT(a != nullptr); // nor dropped area n, which lends the slot
    a->slot = slot;
    return 0;
}

// Makes area n current: reopens a file the manager closed.
int32_t MakeCurrent(int32_t n, SortWorkArea **out) {
    SortWorkArea *a = At(n);
    if (!a)
        return kBadArea;
    if (a->state == kSortAreaFileClosed) {
        HANDLE f = INVALID_HANDLE_VALUE;
        if (int32_t r = dataobj::ReopenSortTemp(a->tempNumber, &f))
            return r;
        a->file = f;
        a->state = kSortAreaInFile;
        a->fileWritten = 1;
        if (int32_t r = Lend(n, a)) {
            a = At(n);
            CloseHandle(a->file);
            a->file = INVALID_HANDLE_VALUE;
            a->state = kSortAreaFileClosed;
            return r;
        }
        a = At(n);
    } else if (a->state == kSortAreaInFile && a->slot >= 0) {
        FMInc(a->slot);
    }
    *out = a;
    return 0;
}

int32_t Seek(HANDLE f, uint64_t offset) {
    LONG high = static_cast<LONG>(offset >> 32);
    DWORD low = SetFilePointer(f, static_cast<LONG>(offset & 0xFFFFFFFF), &high, FILE_BEGIN);
    return low == static_cast<DWORD>(offset & 0xFFFFFFFF) ? 0 : -1;
}

int32_t WriteAt(SortWorkArea *a, uint64_t record0, const uint8_t *bytes, uint64_t length) {
    if (Seek(a->file, record0 * static_cast<uint32_t>(a->stride)) != 0)
        return kDbWriteFailed;
    DWORD done = 0;
    if (!WriteFile(a->file, bytes, static_cast<DWORD>(length), &done, nullptr) || done != length)
        return kDbWriteFailed;
    return 0;
}

int32_t ReadAt(SortWorkArea *a, uint64_t record0, uint8_t *bytes, uint64_t length) {
    if (Seek(a->file, record0 * static_cast<uint32_t>(a->stride)) != 0)
        return kDbReadFailed;
    DWORD got = 0;
    if (!ReadFile(a->file, bytes, static_cast<DWORD>(length), &got, nullptr) || got != length)
        return kDbReadFailed;
    return 0;
}

// A window for a state-1 area, once. Areas whose records are longer than
// the window's 4096 bytes work on their file directly.
bool EnsureWindow(SortWorkArea *a) {
    if (a->window)
        return true;
    if (a->noWindow)
        return false;
    uint32_t capacity = kWindowBytes / static_cast<uint32_t>(std::max(a->stride, 1));
    if (capacity == 0) {
        a->noWindow = 1;
        return false;
    }
    a->window = static_cast<uint8_t *>(dallocGFixed(capacity * static_cast<uint32_t>(a->stride)));
    if (!a->window) {
        a->noWindow = 1;
        return false;
    }
    a->capacity = static_cast<int32_t>(capacity);
    a->first = 1;
    a->last = 0; // holds nothing yet
    return true;
}

int32_t WriteBackWindow(SortWorkArea *a) {
    if (!a->dirty)
        return 0;
    int32_t n = a->count - a->first + 1;
    if (n > 0)
        if (int32_t r = WriteAt(a, static_cast<uint64_t>(a->first - 1), a->window,
                                static_cast<uint64_t>(n) * static_cast<uint32_t>(a->stride)))
            return r;
    a->dirty = 0;
    return 0;
}

// The window's copy of record n. The window's bounds are our own words, but
// they live in the record the host can reach (GetsortStruct).
uint8_t *WindowRecord(SortWorkArea *a, int32_t n) {
    KST_ASSERT(a->window && n >= a->first && n - a->first < a->capacity);
    return a->window + static_cast<size_t>(n - a->first) * static_cast<uint32_t>(a->stride);
}

bool WindowHolds(const SortWorkArea *a, int32_t n) {
    if (!a->window)
        return false;
    int32_t last = a->last == -1 ? a->count : a->last;
    return n >= a->first && n <= last;
}

} // namespace

KST_API int32_t dsortAlloc(int32_t *area, SortWorkArea **record) {
    if (!area)
        return kDbNotAvailable;
    size_t i = 0;
    while (i < g_areas.size() && g_areas[i].state != kSortAreaFree)
        ++i;
    if (i == g_areas.size()) {
        try {
            g_areas.emplace_back();
        } catch (...) {
            return kDbNoMemory;
        }
    }
    ClearArea(&g_areas[i]);
    g_areas[i].state = kSortAreaReserved;
    *area = static_cast<int32_t>(i + 1);
    if (record)
        *record = &g_areas[i];
    return 0;
}

KST_API int32_t dsortCloseFH(HANDLE file, int32_t tempNumber) {
    if (file != INVALID_HANDLE_VALUE)
        CloseHandle(file);
    dataobj::DeleteSortTemp(tempNumber);
    return 0;
}

KST_API int32_t dsortFree(int32_t n) {
    SortWorkArea *a = At(n);
    if (!a)
        return kBadArea;
    if (a->state == kSortAreaInFile && a->slot >= 0)
        FMFree(a->slot);
    if (a->state != kSortAreaReserved && a->state != kSortAreaFree)
        dsortCloseFH(a->file, a->tempNumber);
    if (a->window)
        dfreeGFixed(a->window);
    ClearArea(a);
    if (static_cast<size_t>(n) == g_areas.size() && g_areas.size() >= 4)
        g_areas.pop_back();
    return 0;
}

KST_API int32_t CloseSort(int32_t n) {
    dsortFree(n);
    return 0;
}

KST_API int32_t ShutdownSort(void) {
    for (size_t i = 0; i < g_areas.size(); ++i) {
        int32_t s = g_areas[i].state;
        if (s == kSortAreaInFile || s == kSortAreaInMemory || s == kSortAreaFileClosed) {
            SortWorkArea *a = &g_areas[i];
            if (s == kSortAreaInFile && a->slot >= 0)
                FMFree(a->slot);
            dsortCloseFH(a->file, a->tempNumber);
            if (a->window)
                dfreeGFixed(a->window);
            ClearArea(a);
        }
    }
    g_areas.clear();
    g_areas.shrink_to_fit();
    return 0;
}

KST_API SortWorkArea *GetsortStruct(void) { return g_areas.empty() ? nullptr : g_areas.data(); }

KST_API int32_t dsortCount(int32_t n) {
    SortWorkArea *a = At(n);
    return a ? a->count : 0;
}

KST_API int32_t Sort(SortProducer producer, void *data, int32_t, int32_t keySize, int32_t recordSize, int32_t *out,
                     const KeyExpression *expr) {
    return dataobj::SortExpecting(producer, data, 50000, keySize, recordSize, out, expr);
}

int32_t dataobj::SortExpecting(SortProducer producer, void *data, int32_t expected, int32_t keySize, int32_t recordSize,
                               int32_t *out, const KeyExpression *expr) {
    if (!out || keySize < 0 || recordSize <= 0)
        return kDbNotAvailable;
    int32_t n = 0;
    SortWorkArea *a = nullptr;
    if (int32_t r = dsortAlloc(&n, &a))
        return r;
    a->file = INVALID_HANDLE_VALUE;
    SortState *s = nullptr;
    int32_t r = usortInit(a, keySize, keySize + recordSize, expected, expr, -1, -1, &s, nullptr);
    while (r == 0 && producer) {
        const uint8_t *key = nullptr, *record = nullptr;
        int32_t p = producer(data, &key, &record);
        if (p > 0)
            break;
        if (p < 0) {
            r = p;
            break;
        }
        r = usortAdd(s, key, record);
    }
    if (r == 0)
        r = usort_it(s);
    if (r == 0) {
        r = usortDone(s, At(n));
        s = nullptr;
    }
    if (r == 0) {
        a = At(n);
        if (a->state == kSortAreaInFile)
            r = Lend(n, a);
    }
    if (r != 0) {
        usortFree(s);
        dsortFree(n);
        return r;
    }
    *out = n;
    return 0;
}

KST_API int32_t NoSort(SortProducer producer, void *data, int32_t, int32_t keySize, int32_t recordSize, int32_t *out) {
    if (!out || keySize < 0 || recordSize <= 0)
        return kDbNotAvailable;
    uint32_t size = 32764;
    uint8_t *buf = nullptr;
    for (; size >= 508 && !(buf = static_cast<uint8_t *>(dallocGFixed(size))); size /= 2) {
    }
    if (!buf)
        return kDbNoMemory;
    const uint32_t stride = static_cast<uint32_t>(keySize + recordSize);
    const uint32_t perBuffer = size / stride;
    if (perBuffer == 0) {
        dfreeGFixed(buf);
        return kRecordTooLong;
    }
    HANDLE file = INVALID_HANDLE_VALUE;
    int32_t number = -1;
    uint32_t inBuffer = 0, total = 0;
    bool written = false;
    auto fail = [&](int32_t r) {
        dfreeGFixed(buf);
        dsortCloseFH(file, number);
        return r;
    };
    auto flush = [&]() -> int32_t {
        if (file == INVALID_HANDLE_VALUE)
            if (int32_t r = dataobj::CreateSortTemp(&file, &number))
                return r;
        DWORD done = 0;
        if (!WriteFile(file, buf, inBuffer * stride, &done, nullptr) || done != inBuffer * stride)
            return kDbWriteFailed;
        inBuffer = 0;
        written = true;
        return 0;
    };
    while (producer) {
        const uint8_t *key = nullptr, *record = nullptr;
        int32_t p = producer(data, &key, &record);
        if (p > 0)
            break;
        if (p < 0)
            return fail(p);
        if (inBuffer == perBuffer)
            if (int32_t r = flush())
                return fail(r);
        uint8_t *slot = buf + inBuffer * stride;
        std::memcpy(slot, record, static_cast<size_t>(recordSize));
        if (keySize)
            std::memcpy(slot + recordSize, key, static_cast<size_t>(keySize));
        ++inBuffer;
        ++total;
    }
    if (written && inBuffer > 0)
        if (int32_t r = flush())
            return fail(r);
    int32_t n = 0;
    SortWorkArea *a = nullptr;
    if (int32_t r = dsortAlloc(&n, &a))
        return fail(r);
    a->keySize = keySize;
    a->recordSize = recordSize;
    a->stride = static_cast<int32_t>(stride);
    a->count = static_cast<int32_t>(total);
    if (!written) {
        a->window = buf;
        a->state = kSortAreaInMemory;
        a->first = 1;
        a->last = -1;
        a->capacity = static_cast<int32_t>(perBuffer);
    } else {
        dfreeGFixed(buf);
        a->file = file;
        a->tempNumber = number;
        a->state = kSortAreaInFile;
        a->fileWritten = 1;
        a->noWindow = 0;
        if (int32_t r = Lend(n, a)) {
            dsortFree(n);
            return r;
        }
    }
    *out = n;
    return 0;
}

KST_API int32_t AppendSort(int32_t n, int32_t *recordNumber, const void *record) {
    SortWorkArea *a = nullptr;
    if (int32_t r = MakeCurrent(n, &a))
        return r;
    if (a->state == kSortAreaReserved || a->state == kSortAreaFree)
        return kBadArea;
    const uint32_t stride = static_cast<uint32_t>(a->stride);
    const bool haveWindow = a->state == kSortAreaInMemory ? a->window != nullptr : EnsureWindow(a);
    if (haveWindow) {
        if (a->last != -1) {
            if (int32_t r = WriteBackWindow(a))
                return r;
            a->first = a->count + 1;
            a->last = -1;
        }
        if (a->count - a->first + 1 >= a->capacity) {
            if (a->state == kSortAreaInFile) {
                if (int32_t r = WriteBackWindow(a))
                    return r;
            } else {
                // Spill: every record moves to a new file; a small window stays.
                HANDLE f = INVALID_HANDLE_VALUE;
                int32_t number = -1;
                if (int32_t r = dataobj::CreateSortTemp(&f, &number))
                    return r;
                a->file = f;
                a->tempNumber = number;
                if (int32_t r = WriteAt(a, 0, a->window, static_cast<uint64_t>(a->count) * stride)) {
                    dsortCloseFH(a->file, a->tempNumber);
                    a->file = INVALID_HANDLE_VALUE;
                    a->tempNumber = -1;
                    return r;
                }
                a->fileWritten = 1;
                a->state = kSortAreaInFile;
                uint32_t capacity = kWindowBytes / stride;
                dfreeGFixed(a->window);
                a->window = capacity ? static_cast<uint8_t *>(dallocGFixed(capacity * stride)) : nullptr;
                a->capacity = a->window ? static_cast<int32_t>(capacity) : 0;
                if (!a->window)
                    a->noWindow = 1;
                if (int32_t r = Lend(n, a))
                    return r;
                a = At(n);
            }
            a->first = a->count + 1;
            a->dirty = 0;
        }
    }
    if (a->window) {
        uint8_t *dest = WindowRecord(a, a->count + 1);
        std::memset(dest, 0, stride);
        std::memcpy(dest, record, static_cast<size_t>(a->recordSize));
        a->dirty = 1;
    } else {
        std::vector<uint8_t> full(stride, 0);
        std::memcpy(full.data(), record, static_cast<size_t>(a->recordSize));
        if (int32_t r = WriteAt(a, static_cast<uint64_t>(a->count), full.data(), stride))
            return r;
    }
    ++a->count;
    if (recordNumber)
        *recordNumber = a->count;
    return 0;
}

KST_API int32_t ReadSort(int32_t n, int32_t recordNumber, void *record) {
    SortWorkArea *a = nullptr;
    if (int32_t r = MakeCurrent(n, &a))
        return r;
    if (recordNumber < 1 || recordNumber > a->count)
        return kDbNoRecord;
    const uint32_t stride = static_cast<uint32_t>(a->stride);
    if (a->state != kSortAreaInMemory && !EnsureWindow(a))
        return ReadAt(a, static_cast<uint64_t>(recordNumber - 1), static_cast<uint8_t *>(record),
                      static_cast<uint32_t>(a->recordSize));
    if (!WindowHolds(a, recordNumber)) {
        if (a->state == kSortAreaInMemory)
            return kDbNoRecord;
        if (int32_t r = WriteBackWindow(a))
            return r;
        if (a->first < recordNumber)
            a->first = recordNumber;
        else
            a->first = recordNumber <= a->capacity ? 1 : recordNumber - a->capacity + 1;
        a->last = std::min(a->first + a->capacity - 1, a->count);
        if (int32_t r = ReadAt(a, static_cast<uint64_t>(a->first - 1), a->window,
                               static_cast<uint64_t>(a->last - a->first + 1) * stride)) {
            a->last = a->first - 1;
            return r;
        }
    }
    std::memcpy(record, WindowRecord(a, recordNumber), static_cast<size_t>(a->recordSize));
    return 0;
}

KST_API int32_t WriteSort(int32_t n, int32_t recordNumber, const void *record) {
    SortWorkArea *a = nullptr;
    if (int32_t r = MakeCurrent(n, &a))
        return r;
    if (recordNumber < 1 || recordNumber > a->count)
        return kDbNoRecord;
    if (WindowHolds(a, recordNumber))
        std::memcpy(WindowRecord(a, recordNumber), record, static_cast<size_t>(a->recordSize));
    if (a->state == kSortAreaInFile) {
        if (WindowHolds(a, recordNumber) && a->dirty && a->last == -1)
            return 0; // the append buffer writes it back
        return WriteAt(a, static_cast<uint64_t>(recordNumber - 1), static_cast<const uint8_t *>(record),
                       static_cast<uint32_t>(a->recordSize));
    }
    return 0;
}
