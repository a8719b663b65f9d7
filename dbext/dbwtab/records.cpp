// The data file of a work table: record layout, encoding and decoding of
// record buffers, the record chain, free areas, and the files themselves.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/base/check.h"
#include "platform/base/byteio.h"
#include "platform/base/error.h"
#include "platform/base/lstr.h"
#include "platform/kernel/time.h"
#include "platform/kernel/file.h"
#include "platform/kernel/kobject.h"
#include "worktable.h"
#include "zvsqry01/xapi.h"

namespace wtab {

using kst::LoadLE16;
using kst::LoadLE32;
using kst::StoreLE16;
using kst::StoreLE32;

std::string ReplaceExtension(const std::string &path, const char *ext) {
    const size_t slash = path.find_last_of("\\/");
    const size_t nameAt = slash == std::string::npos ? 0 : slash + 1;
    const size_t dot = path.find('.', nameAt);
    std::string out = dot == std::string::npos ? path : path.substr(0, dot);
    if (out.size() > 256)
        out.resize(256);
    return out + "." + ext;
}

// ---------------------------------------------------------------------------
// Layout.

void LayOut(WorkTable &t) {
    t.places.assign(t.fields.size(), FieldPlace{});
    t.textCount = 0;
    for (size_t i = 0; i < t.fields.size(); ++i)
        if (t.fields[i].type == kFieldText)
            t.places[i] = FieldPlace{kFieldText, t.textCount++, 0, true};
    t.innerIdPos = kRecordHeader + 2 * t.textCount;
    uint32_t at = t.innerIdPos + t.innerIdSize;
    uint32_t texts = 0;
    t.hasMemo = false;
    for (size_t i = 0; i < t.fields.size(); ++i) {
        FieldDescriptor &d = t.fields[i];
        d.column = static_cast<int32_t>(i);
        d.fieldIndex = static_cast<int32_t>(i);
        FieldPlace &p = t.places[i];
        p.type = d.type;
        uint32_t size = 0;
        switch (d.type) {
        case kFieldText:
            texts += static_cast<uint32_t>(std::max(d.width, 0)) + 1;
            d.driverWord = static_cast<int32_t>(p.place);
            continue;
        case kFieldNumber:
            size = 8;
            break;
        case kFieldDate:
        case kFieldTime:
            size = 4;
            break;
        case kFieldMemo:
        case kFieldMemo2:
            size = 4;
            t.hasMemo = true;
            break;
        case kFieldBool:
            size = 1;
            break;
        default:
            d.driverWord = -1;
            continue; // not stored: always absent
        }
        p = FieldPlace{d.type, at, size, true};
        d.driverWord = static_cast<int32_t>(at);
        at += size;
    }
    t.fixedLength = at;
    t.maxRecordLength = at + (t.textCount == 0 ? 1 : texts);
}

uint32_t RecordIdSize(const WorkTable &t) { return t.innerIdSize + 8; }

// ---------------------------------------------------------------------------
// Encoding and decoding.

uint32_t EncodeRecordImage(WorkTable &t, const uint8_t *buffer, const uint8_t *keepMemos) {
    uint8_t *img = t.image.data();
    std::memset(img, 0, t.fixedLength);
    uint32_t length = t.fixedLength;
    bool anyText = false;
    for (size_t i = 0; i < t.fields.size(); ++i) {
        const FieldDescriptor &d = t.fields[i];
        const FieldPlace &p = t.places[i];
        if (!p.stored)
            continue;
        const auto *v = static_cast<const uint8_t *>(DataBuffGetValuePtr(&d, buffer));
        switch (d.type) {
        case kFieldText: {
            uint32_t n = 0;
            if (v) {
                const uint32_t width = static_cast<uint32_t>(std::max(d.width, 0));
                while (n < width && v[n] != 0)
                    ++n;
            }
            if (n == 0) {
                StoreLE16(img + kRecordHeader + 2 * p.place, 0);
                break;
            }
            StoreLE16(img + kRecordHeader + 2 * p.place, static_cast<uint16_t>(length));
            std::memcpy(img + length, v, n);
            img[length + n] = 0;
            length += n + 1;
            anyText = true;
            break;
        }
        case kFieldNumber:
            if (v)
                std::memcpy(img + p.place, v, 8);
            else
                kst::StoreLE64(img + p.place, kAbsentNumber);
            break;
        case kFieldDate:
        case kFieldTime:
            StoreLE32(img + p.place, v ? LoadLE32(v) : kAbsentWord);
            break;
        case kFieldMemo:
        case kFieldMemo2:
            if (keepMemos)
                std::memcpy(img + p.place, keepMemos + p.place, 4);
            else
                StoreLE32(img + p.place, t.internalWrite && t.memoFetched ? kMemoInInner : kAbsentWord);
            break;
        case kFieldBool:
            img[p.place] = v ? (LoadLE16(v) != 0 ? 1 : 0) : kAbsentBool;
            break;
        default:
            break;
        }
    }
    if (!anyText)
        img[length++] = 0;
    if (t.innerIdSize)
        std::memcpy(img + t.innerIdPos, RecordBufferRecordId(const_cast<uint8_t *>(buffer), t.head.fieldCount),
                    t.innerIdSize);
    // LayOut counts every text at its full width: an image never outgrows it.
    KST_ASSERT(length <= t.maxRecordLength);
    StoreLE16(img + 12, 0);
    StoreLE32(img + 8, length);
    return length;
}

bool RecordImageSound(const WorkTable &t, const uint8_t *img, uint32_t length) {
    if (length < t.fixedLength + 1 || LengthOf(img) != length || LoadLE16(img + 12) > 1)
        return false;
    for (uint32_t s = 0; s < t.textCount; ++s) {
        const uint32_t at = LoadLE16(img + kRecordHeader + 2 * s);
        if (at == 0)
            continue;
        if (at < t.fixedLength || at >= length || std::memchr(img + at, 0, length - at) == nullptr)
            return false;
    }
    return true;
}

int32_t DecodeRecordImage(WorkTable &t, const uint8_t *img, uint32_t length, uint32_t pos, uint8_t *buffer,
                          uint32_t room) {
    const uint32_t fieldCount = t.head.fieldCount;
    const uint32_t idSize = RecordIdSize(t);
    if (room < RecordBufferHeaderSize(fieldCount, idSize))
        return kWtSmallBuffer;
    DataBuffInit(static_cast<int32_t>(fieldCount), idSize, buffer);
    std::string text;
    for (size_t i = 0; i < t.fields.size(); ++i) {
        const FieldDescriptor &d = t.fields[i];
        const FieldPlace &p = t.places[i];
        if (!p.stored)
            continue;
        uint8_t word[8];
        const void *value = nullptr;
        switch (d.type) {
        case kFieldText: {
            const uint32_t at = LoadLE16(img + kRecordHeader + 2 * p.place);
            if (at == 0)
                break;
            const auto *s = reinterpret_cast<const char *>(img + at);
            text.assign(s, strnlen(s, length - at));
            if (text.size() > static_cast<size_t>(std::max(d.width, 0)))
                text.resize(static_cast<size_t>(std::max(d.width, 0)));
            value = text.c_str();
            break;
        }
        case kFieldNumber:
            if (kst::LoadLE64(img + p.place) != kAbsentNumber)
                value = img + p.place;
            break;
        case kFieldDate:
        case kFieldTime:
        case kFieldMemo:
        case kFieldMemo2:
            if (LoadLE32(img + p.place) != kAbsentWord)
                value = img + p.place;
            break;
        case kFieldBool:
            if (img[p.place] != kAbsentBool) {
                StoreLE16(word, img[p.place] != 0 ? 1 : 0);
                value = word;
            }
            break;
        default:
            break;
        }
        if (value && DataBuffSetValue(&d, buffer, room, value) != 0)
            return kWtSmallBuffer;
    }
    uint8_t *rid = RecordBufferRecordId(buffer, fieldCount);
    if (t.innerIdSize)
        std::memcpy(rid, img + t.innerIdPos, t.innerIdSize);
    StoreLE32(rid + t.innerIdSize, pos);
    StoreLE32(rid + t.innerIdSize + 4, length);
    return kDbOk;
}

// ---------------------------------------------------------------------------
// Stored records.

bool StoredHeaderSound(const WorkTable &t, const uint8_t *img, uint32_t pos) {
    // A free area, or a length the file cannot hold, is no record.
    const uint32_t stored = LengthOf(img), cap = static_cast<uint32_t>(t.image.size() / 2);
    return NextOf(img) != kFreeMarker && stored >= t.fixedLength + 1 && stored <= cap && pos < t.end &&
           stored <= t.end - pos;
}

int32_t ReadStoredRecord(WorkTable &t, uint32_t pos, uint32_t length, bool headerOnly, uint32_t *gotLength) {
    pos &= kPositionMask;
    while (pos == kNone || pos >= t.end) {
        if (!t.cache || t.allLoaded || pos == kNone)
            return kWtNoRecord;
        int32_t r = LoadNextBatch(t);
        if (r != kDbOk)
            return r;
    }
    const uint32_t cap = static_cast<uint32_t>(t.image.size() / 2);
    uint32_t want = headerOnly ? kRecordHeader : (length != 0 ? length : std::min(cap, t.end - pos));
    if (want > cap || want < kRecordHeader)
        return kWtNoRecord;
    uint32_t got = 0;
    int32_t r = t.data.ReadAt(pos, t.image.data(), want, &got);
    if (r != kDbOk)
        return r;
    if (got < kRecordHeader)
        return headerOnly || length != 0 ? kWtIo : kWtNoRecord;
    const uint32_t stored = LengthOf(t.image.data());
    if (!StoredHeaderSound(t, t.image.data(), pos))
        return kWtNoRecord;
    if (!headerOnly) {
        if (length != 0 && (got != length || stored != length))
            return length != stored ? kWtNoRecord : kWtIo;
        if (got < stored)
            return kWtNoRecord;
        if (!RecordImageSound(t, t.image.data(), stored))
            return kWtNoRecord;
    }
    if (gotLength)
        *gotLength = stored;
    return kDbOk;
}

namespace {

int32_t WriteWord(WorkTable &t, uint32_t at, uint32_t value) {
    uint8_t b[4];
    StoreLE32(b, value);
    return t.data.WriteAt(at, b, 4);
}

void WriteTrailer(uint8_t *area, uint32_t size) {
    StoreLE32(area, size);
    area[4] = 0x7F;
}

// Writes a free area's header (and trailer) at p.
int32_t WriteFreeArea(WorkTable &t, uint32_t p, uint32_t next, uint32_t prev, uint32_t size) {
    uint8_t h[16];
    StoreLE32(h, kFreeMarker);
    StoreLE32(h + 4, next);
    StoreLE32(h + 8, prev);
    StoreLE32(h + 12, size);
    int32_t r = t.data.WriteAt(p, h, 16);
    if (r != kDbOk)
        return r;
    uint8_t tr[kFreeTrailer];
    WriteTrailer(tr, size);
    return t.data.WriteAt(p + size - kFreeTrailer, tr, kFreeTrailer);
}

// Reads a free area's header at p: false when p holds none.
bool ReadFreeArea(WorkTable &t, uint32_t p, uint32_t *next, uint32_t *prev, uint32_t *size) {
    if (p == kNone || p >= t.end || t.end - p < 16)
        return false;
    uint8_t h[16];
    uint32_t got = 0;
    if (t.data.ReadAt(p, h, 16, &got) != kDbOk || got != 16 || LoadLE32(h) != kFreeMarker)
        return false;
    *next = LoadLE32(h + 4);
    *prev = LoadLE32(h + 8);
    *size = LoadLE32(h + 12);
    return *size >= kSmallestFree && *size <= t.end - p;
}

// The free area that ends right before p, by its trailer.
bool FreeAreaBefore(WorkTable &t, uint32_t p, uint32_t *at, uint32_t *next, uint32_t *prev, uint32_t *size) {
    if (p <= kFreeTrailer)
        return false;
    uint8_t tr[kFreeTrailer];
    uint32_t got = 0;
    if (t.data.ReadAt(p - kFreeTrailer, tr, kFreeTrailer, &got) != kDbOk || got != kFreeTrailer || tr[4] != 0x7F)
        return false;
    const uint32_t s = LoadLE32(tr);
    if (s < kSmallestFree || s > p)
        return false;
    *at = p - s;
    return ReadFreeArea(t, *at, next, prev, size) && *size == s;
}

void Abandon(WorkTable &t) { t.freeHead = kNone; }

// Points the free area before a place (or the list head) at afterPrev and
// the one after it at beforeNext; a failed write abandons the list.
void RelinkNeighbours(WorkTable &t, uint32_t prev, uint32_t next, uint32_t afterPrev, uint32_t beforeNext) {
    bool ok = true;
    if (prev == kNone)
        t.freeHead = afterPrev;
    else
        ok = WriteWord(t, prev + 4, afterPrev) == kDbOk;
    if (ok && next != kNone)
        ok = WriteWord(t, next + 8, beforeNext) == kDbOk;
    if (!ok)
        Abandon(t);
}

void Unlink(WorkTable &t, uint32_t next, uint32_t prev) { RelinkNeighbours(t, prev, next, next, prev); }

// Finds room for n bytes: *pos, and *taken >= n bytes reserved there.
int32_t AllocateDataSpace(WorkTable &t, uint32_t n, uint32_t *pos, uint32_t *taken) {
    uint32_t p = t.freeHead;
    // A damaged list cannot loop for ever: no more areas than the file holds.
    for (uint32_t guard = t.end / kSmallestFree + 1; p != kNone && guard > 0; --guard) {
        uint32_t next = 0, prev = 0, s = 0;
        if (!ReadFreeArea(t, p, &next, &prev, &s))
            break;
        if (s >= n) {
            if (s - n < kSmallestFree) {
                Unlink(t, next, prev);
                *pos = p;
                *taken = s;
                return kDbOk;
            }
            const uint32_t keep = s - n;
            uint8_t w[4];
            StoreLE32(w, keep);
            uint8_t tr[kFreeTrailer];
            WriteTrailer(tr, keep);
            if (t.data.WriteAt(p + 12, w, 4) != kDbOk ||
                t.data.WriteAt(p + keep - kFreeTrailer, tr, kFreeTrailer) != kDbOk)
                Abandon(t);
            *pos = p + keep;
            *taken = n;
            return kDbOk;
        }
        p = next;
    }
    if (n > kPositionLimit - t.end)
        return kWtFileLimit;
    *pos = t.end;
    *taken = n;
    t.end += n;
    return kDbOk;
}

// Gives back the n bytes at p.
void FreeDataSpace(WorkTable &t, uint32_t p, uint32_t n) {
    if (n == 0)
        return;
    if (p + n >= t.end) {
        t.end = p;
        if (t.aheadForwardNext != kNone && t.aheadForwardNext > t.end)
            t.aheadForwardNext = t.end;
        return;
    }
    uint32_t fNext = 0, fPrev = 0, fSize = 0;
    uint32_t bAt = 0, bNext = 0, bPrev = 0, bSize = 0;
    const bool after = ReadFreeArea(t, p + n, &fNext, &fPrev, &fSize);
    const bool before = FreeAreaBefore(t, p, &bAt, &bNext, &bPrev, &bSize);
    // A record ID that still names the area finds no record there: the
    // marker goes inside the area that takes it in (a place no record can
    // end at while it stays free).
    if (before)
        WriteWord(t, p, kFreeMarker);
    if (after && before) {
        Unlink(t, fNext, fPrev);
        const uint32_t size = bSize + n + fSize;
        uint8_t w[4];
        StoreLE32(w, size);
        uint8_t tr[kFreeTrailer];
        WriteTrailer(tr, size);
        if (t.data.WriteAt(bAt + 12, w, 4) != kDbOk ||
            t.data.WriteAt(bAt + size - kFreeTrailer, tr, kFreeTrailer) != kDbOk)
            Abandon(t);
        return;
    }
    if (after) {
        // The area and the one after it become one at p, in the latter's place.
        if (WriteFreeArea(t, p, fNext, fPrev, n + fSize) != kDbOk) {
            Abandon(t);
            return;
        }
        RelinkNeighbours(t, fPrev, fNext, p, p);
        return;
    }
    if (before) {
        const uint32_t size = bSize + n;
        uint8_t w[4];
        StoreLE32(w, size);
        uint8_t tr[kFreeTrailer];
        WriteTrailer(tr, size);
        if (t.data.WriteAt(bAt + 12, w, 4) != kDbOk ||
            t.data.WriteAt(bAt + size - kFreeTrailer, tr, kFreeTrailer) != kDbOk)
            Abandon(t);
        return;
    }
    if (n < kSmallestFree)
        return; // too small to list: lost until the file goes
    if (WriteFreeArea(t, p, t.freeHead, kNone, n) != kDbOk) {
        Abandon(t);
        return;
    }
    if (t.freeHead != kNone && WriteWord(t, t.freeHead + 8, p) != kDbOk) {
        Abandon(t);
        return;
    }
    t.freeHead = p;
}

} // namespace

int32_t StoreNewRecord(WorkTable &t, uint32_t length, uint32_t *pos) {
    uint8_t *img = t.image.data();
    uint32_t at = 0, taken = 0;
    int32_t r = AllocateDataSpace(t, length, &at, &taken);
    if (r != kDbOk)
        return r;
    // A free area is taken whole only when what is left would be too small
    // to stand alone; the image has that much room beyond a record.
    KST_ASSERT(taken >= length && taken - length < kSmallestFree);
    if (taken > length) {
        std::memset(img + length, 0, taken - length);
        length = taken;
        StoreLE32(img + 8, length);
    }
    StoreLE32(img, t.end); // where a following record will go
    StoreLE32(img + 4, t.last);
    if ((r = t.data.WriteAt(at, img, length)) != kDbOk) {
        FreeDataSpace(t, at, length);
        return r == kWtFileLimit ? r : kWtWriteNew;
    }
    if (t.last != kNone && t.lastNext != at) {
        if (WriteWord(t, t.last, at) != kDbOk) {
            FreeDataSpace(t, at, length);
            return kWtWriteNew;
        }
    }
    ++t.count;
    if (t.first == kNone) {
        t.first = at;
        t.firstLength = length;
    }
    t.last = at;
    t.lastLength = length;
    t.lastNext = t.end;
    *pos = at;
    IndexInsert(t, img, length, at, length);
    RidIndexAdd(t, img, length, at);
    return kDbOk;
}

int32_t RewriteRecord(WorkTable &t, uint32_t length, uint32_t *pos, uint32_t *storedLength) {
    const uint32_t at = *pos & kPositionMask;
    if (at == kNone || at >= t.end)
        return kWtNoRecord;
    // The old version: its links and length (and its keys and inner record
    // ID, when indexed).
    const bool indexed = HasActiveIndexes(t);
    const bool ridKept = t.ridIndexBuilt;
    std::vector<uint8_t> newImage(t.image.begin(), t.image.begin() + length);
    uint32_t oldLength = 0;
    int32_t r = ReadStoredRecord(t, at, 0, !indexed && !ridKept, &oldLength);
    if (r != kDbOk)
        return r;
    const uint32_t oldNext = NextOf(t.image.data()), oldPrev = PrevOf(t.image.data());
    if (indexed || ridKept)
        t.image2.assign(t.image.begin(), t.image.begin() + oldLength);
    t.ridIndexBuilt = false; // until the rewrite is through: a failure leaves it to be built again
    std::memcpy(t.image.data(), newImage.data(), length);
    uint8_t *img = t.image.data();
    StoreLE32(img, oldNext);
    StoreLE32(img + 4, oldPrev);
    uint32_t newPos = at;
    if (length <= oldLength) {
        uint32_t written = length;
        if (oldLength - length < kSmallestFree) {
            std::memset(img + length, 0, oldLength - length);
            written = oldLength;
        }
        StoreLE32(img + 8, written);
        if ((r = t.data.WriteAt(at, img, written)) != kDbOk)
            return kWtIo;
        if (written < oldLength)
            FreeDataSpace(t, at + written, oldLength - written);
        length = written;
    } else {
        const bool wasLast = at == t.last;
        FreeDataSpace(t, at, oldLength);
        uint32_t taken = 0;
        if ((r = AllocateDataSpace(t, length, &newPos, &taken)) != kDbOk)
            return r;
        if (taken > length) {
            std::memset(img + length, 0, taken - length);
            length = taken;
        }
        StoreLE32(img + 8, length);
        if (wasLast)
            StoreLE32(img, t.end);
        if ((r = t.data.WriteAt(newPos, img, length)) != kDbOk) {
            FreeDataSpace(t, newPos, length);
            return r == kWtFileLimit ? r : kWtIo;
        }
        if (oldPrev == kNone || oldPrev >= t.end)
            t.first = newPos;
        else if (WriteWord(t, oldPrev, newPos) != kDbOk)
            return kWtIo;
        if (wasLast) {
            t.last = newPos;
            t.lastNext = t.end;
        } else if (oldNext != kNone && oldNext < t.end && WriteWord(t, oldNext + 4, newPos) != kDbOk) {
            return kWtIo;
        }
    }
    if (newPos == t.first)
        t.firstLength = length;
    if (newPos == t.last)
        t.lastLength = length;
    if (indexed) {
        IndexRemove(t, t.image2.data(), static_cast<uint32_t>(t.image2.size()), at);
        IndexInsert(t, img, length, newPos, length);
    }
    if (ridKept) {
        t.ridIndexBuilt = true;
        RidIndexRemove(t, t.image2.data(), static_cast<uint32_t>(t.image2.size()), at);
        RidIndexAdd(t, img, length, newPos);
    }
    *pos = newPos;
    *storedLength = length;
    return kDbOk;
}

int32_t RemoveStoredRecord(WorkTable &t, uint32_t pos) {
    pos &= kPositionMask;
    uint32_t length = 0;
    int32_t r = ReadStoredRecord(t, pos, 0, false, &length);
    if (r != kDbOk)
        return r;
    uint8_t *img = t.image.data();
    const uint32_t next = NextOf(img), prev = PrevOf(img);
    for (size_t i = 0; i < t.fields.size(); ++i) {
        const FieldPlace &p = t.places[i];
        if (!p.stored || (p.type != kFieldMemo && p.type != kFieldMemo2))
            continue;
        const uint32_t block = LoadLE32(img + p.place);
        if (block != kAbsentWord && block != kMemoInInner)
            FreeMemoValue(t, block);
    }
    // Keys first: the image is still the record's.
    std::vector<uint8_t> copy(img, img + length);
    RidIndexRemove(t, copy.data(), length, pos);
    const bool nextValid = next != kNone && next < t.end && pos != t.last;
    const bool prevValid = prev != kNone && prev < t.end && pos != t.first;
    if (prevValid) {
        if ((r = WriteWord(t, prev, next)) != kDbOk)
            return r;
    } else {
        t.first = nextValid ? next : kNone;
        t.firstLength = 0;
    }
    if (nextValid) {
        if ((r = WriteWord(t, next + 4, prevValid ? prev : kNone)) != kDbOk)
            return r;
    } else {
        t.last = prevValid ? prev : kNone;
        t.lastLength = 0;
        t.lastNext = next;
    }
    if (t.aheadForward == pos)
        t.aheadForward = kNone;
    if (t.aheadBackward == pos)
        t.aheadBackward = kNone;
    FreeDataSpace(t, pos, length);
    IndexRemove(t, copy.data(), length, pos);
    if (t.count > 0)
        --t.count;
    return kDbOk;
}

void ResetWorkTable(WorkTable &t) {
    DropAllIndexes(t);
    t.ridIndex.Clear();
    t.ridIndexBuilt = t.cache && t.innerIdSize != 0; // empty, as the table
    t.first = t.last = t.freeHead = t.lastNext = kNone;
    t.firstLength = t.lastLength = 0;
    t.aheadForward = t.aheadBackward = kNone;
    t.end = 0;
    t.count = 0;
    t.data.Truncate(0);
    t.memoHead = 0;
    t.memoUsed = false;
}

void SwapContents(WorkTable &a, WorkTable &b) {
    // Files reopen on demand: their slots go first, so no slot names the
    // wrong owner afterwards.
    ReleaseSlotsOf(&a);
    ReleaseSlotsOf(&b);
    std::swap(a.path, b.path);
    a.data.Swap(b.data);
    std::swap(a.first, b.first);
    std::swap(a.firstLength, b.firstLength);
    std::swap(a.last, b.last);
    std::swap(a.lastLength, b.lastLength);
    std::swap(a.end, b.end);
    std::swap(a.freeHead, b.freeHead);
    std::swap(a.count, b.count);
    std::swap(a.lastNext, b.lastNext);
    std::swap(a.aheadForward, b.aheadForward);
    std::swap(a.aheadForwardNext, b.aheadForwardNext);
    std::swap(a.aheadBackward, b.aheadBackward);
    std::swap(a.aheadBackwardPrev, b.aheadBackwardPrev);
    std::swap(a.indexes, b.indexes);
    std::swap(a.ridIndex, b.ridIndex);
    std::swap(a.ridIndexBuilt, b.ridIndexBuilt);
    std::swap(a.bt, b.bt);
    std::swap(a.lastId, b.lastId);
    std::swap(a.memoHead, b.memoHead);
    std::swap(a.memoUsed, b.memoUsed);
    std::swap(a.allLoaded, b.allLoaded);
    std::swap(a.innerStarted, b.innerStarted);
    std::swap(a.innerBySeq, b.innerBySeq);
    std::swap(a.innerSeq, b.innerSeq);
    std::swap(a.innerLastId, b.innerLastId);
    std::swap(a.insertedIds, b.insertedIds);
    std::swap(a.placeholderMode, b.placeholderMode);
    std::swap(a.innerReadIndex, b.innerReadIndex);
    for (WorkTable *t : {&a, &b}) {
        t->bt.file = INVALID_HANDLE_VALUE;
        for (auto &ix : t->indexes)
            ix->cursor.header = &t->bt;
        std::snprintf(t->head.tableName, sizeof t->head.tableName, "%s", t->path.c_str());
    }
}

// ---------------------------------------------------------------------------
// Creating and freeing tables.

namespace {

bool SameNameIgnoringCase(const char *a, const char *b) { return lstrcmpiA(a, b) == 0; }

// Field names made unique: a later duplicate gets "_1", "_2", ...
void MakeNamesUnique(std::vector<FieldDescriptor> &fields) {
    for (size_t i = 0; i < fields.size(); ++i) {
        fields[i].name[32] = 0;
        auto taken = [&](const char *name) {
            for (size_t j = 0; j < i; ++j)
                if (SameNameIgnoringCase(fields[j].name, name))
                    return true;
            return false;
        };
        if (!taken(fields[i].name))
            continue;
        char base[33];
        std::memcpy(base, fields[i].name, 33);
        for (unsigned long n = 1;; ++n) {
            char suffix[16];
            std::snprintf(suffix, sizeof suffix, "_%lu", n);
            const size_t keep = std::min(std::strlen(base), 32 - std::strlen(suffix));
            char name[33];
            std::memcpy(name, base, keep);
            std::strcpy(name + keep, suffix);
            if (!taken(name)) {
                std::memcpy(fields[i].name, name, 33);
                break;
            }
        }
    }
}

int32_t CreateDataFile(WorkTable &t, const char *name) {
    uint32_t error = 0;
    if (name && *name) {
        if (std::strlen(name) > 260)
            return kWtCreate;
        t.path = ReplaceExtension(name, "ZZZ");
        if (t.data.Open(t.path.c_str(), CREATE_NEW, &error) == kDbOk)
            return kDbOk;
        return error == ERROR_ACCESS_DENIED ? kWtReadOnly : kWtCreate;
    }
    char dir[MAX_PATH + 1] = {};
    DWORD n = GetTempPathA(sizeof dir, dir);
    std::string base = n == 0 || n > 260 ? std::string("c:\\") : std::string(dir, n);
    if (base.back() != '\\' && base.back() != '/')
        base += '\\';
    const uint32_t tick = GetTickCount();
    for (uint32_t i = 0; i < 1000; ++i) {
        char file[32];
        std::snprintf(file, sizeof file, "ZZZ%X.%s", (tick * 1338u + i) % 65536u, "ZZZ");
        t.path = base + file;
        if (t.data.Open(t.path.c_str(), CREATE_NEW, &error) == kDbOk)
            return kDbOk;
        if (error == ERROR_ACCESS_DENIED)
            return kWtReadOnly;
    }
    return kWtCreate;
}

} // namespace

void FreeWorkTable(WorkTable *t) {
    if (t == nullptr)
        return;
    FreeCacheExtras(*t);
    t->indexFile.Discard(); // deleted below: its changed pages need not reach it
    ReleaseSlotsOf(t);
    CloseIndexFile(*t);
    CloseMemoFile(*t);
    t->data.Discard(); // deleted below: what it kept need not reach it
    t->indexes.clear();
    if (!t->path.empty()) {
        UINT mode = SetErrorMode(SEM_FAILCRITICALERRORS);
        DeleteFileA(t->path.c_str());
        DeleteFileA(ReplaceExtension(t->path, "XXX").c_str());
        DeleteFileA(ReplaceExtension(t->path, "MMM").c_str());
        SetErrorMode(mode);
    }
    UnlinkTable(t);
    delete t;
}

int32_t CreateWorkTable(const char *name, int32_t fieldCount, const FieldDescriptor *fields, const CacheSource *source,
                        WorkTable **out) {
    *out = nullptr;
    if (fieldCount < 0 || fieldCount > 0xFFFF || (fieldCount > 0 && fields == nullptr))
        return kWtBadField;
    auto *t = new (std::nothrow) WorkTable;
    if (t == nullptr)
        return kDbNoMemory;
    int32_t r = CreateDataFile(*t, name);
    if (r != kDbOk) {
        t->path.clear();
        delete t;
        return r;
    }
    // The data file is this table's alone and goes when it closes: its
    // blocks stay in memory (up to a budget) and reach the file only when
    // one must make room, instead of a file call per record, link and
    // free-area word.
    t->data.KeepBlocks();
    t->fields.assign(fields, fields + fieldCount);
    MakeNamesUnique(t->fields);
    if (source) {
        t->cache = true;
        t->source = *source;
        t->readOnly = source->readOnly != 0;
        t->innerIdSize = source->recordIdSize;
        if (t->innerIdSize > 1024) {
            FreeWorkTable(t);
            return kWtBadField;
        }
        t->ridIndexBuilt = t->innerIdSize != 0; // empty, as the table
    }
    LayOut(*t);
    if (t->maxRecordLength > 0xFFFF) { // text offsets are 16-bit
        FreeWorkTable(t);
        return kWtBadField;
    }
    t->head.fieldCount = static_cast<uint32_t>(fieldCount);
    t->head.fields = t->fields.data();
    t->head.recordIdSize = RecordIdSize(*t);
    t->head.recordSize = DataBuffRecSize(&t->head);
    std::snprintf(t->head.tableName, sizeof t->head.tableName, "%s", t->path.c_str());
    t->image.assign(2 * (static_cast<size_t>(t->maxRecordLength) + kSmallestFree), 0);
    if (t->cache)
        t->batch.assign(static_cast<size_t>(kBatchRecords) * t->head.recordSize, 0);
    LinkTable(t);
    t->openCount = 1;
    if (t->hasMemo && (r = CreateMemoFile(*t)) != kDbOk) {
        FreeWorkTable(t);
        return r;
    }
    *out = t;
    return kDbOk;
}

} // namespace wtab
