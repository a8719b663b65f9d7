#include "kestrane/services/routing_record.h"

#include <algorithm>
#include <new>
#include <vector>

#include "kestrane/dbcore/docfile/docstream.h"
#include "kestrane/services/document_info.h"
#include "platform/base/byteio.h"
#include "platform/ole/storage.h"

namespace {

// Offsets of the 196-byte image.
enum : size_t {
    kOffPassedOn = 0,
    kOffRecipients = 4,
    kOffOriginators = 16,
    kOffUnused28 = 28,
    kOffStoredText = 32,
    kOffSendText = 36,
    kOffOtherText = 40,
    kOffTextList = 44,
    kOffViewInMessage = 56,
    kOffAttachPresent = 60,
    kOffAttachCount = 64,
    kOffAttachUnused = 66,
    kOffAttachPaths = 68,
    kOffAttachTexts = 72,
    kOffAttachNames = 76,
    kOffOneAfterAnother = 80,
    kOffReturnToOriginator = 84,
    kOffMail88 = 88,
    kOffUnused92 = 92,
    kOffSecondRecipients = 96,
    kOffUnused108 = 108,
    kOffRouteBlocked = 112,
    kOffMailValues = 116,
    kOffTail = 148,
};
// A list header: present u32, count u16, current (or unused) u16, pointer u32.
constexpr size_t kListCount = 4, kListCurrent = 6, kListPointer = 8;
// Stored entry: twelve u32 slots.
constexpr size_t kEntrySlots = 12;
constexpr size_t kEntryStoredSize = kEntrySlots * 4;
constexpr size_t kEntryBytes = 6;
constexpr size_t kTextLengthSize = 2;
constexpr size_t kTextStoredMax = 0xFFFF;
// Bound of a stored form read whole from an OLE stream.
constexpr uint64_t kRoutingStreamReadMax = 16u << 20;

uint32_t Flag(bool present) { return present ? 1u : 0u; }

size_t TextBytes(const std::string &text) { return std::min(text.size(), kTextStoredMax); }
size_t TextStoredSize(const RoutingText &text) { return kTextLengthSize + (text ? TextBytes(*text) : 0); }

// ---------------------------------------------------------------------------
// Writing.

class Writer {
  public:
    void U8(uint8_t v) { out_.push_back(char(v)); }
    void U16(uint16_t v) {
        uint8_t b[2];
        kst::StoreLE16(b, v);
        out_.append(reinterpret_cast<const char *>(b), 2);
    }
    void U32(uint32_t v) {
        uint8_t b[4];
        kst::StoreLE32(b, v);
        out_.append(reinterpret_cast<const char *>(b), 4);
    }
    void Text(const RoutingText &text) {
        const size_t n = text ? TextBytes(*text) : 0;
        U16(uint16_t(n));
        if (n)
            out_.append(text->data(), n);
    }
    std::string &Out() { return out_; }

  private:
    std::string out_;
};

bool ListWritten(const RoutingList &list) { return list.present && list.count && !list.entries.empty(); }

void ListHeader(Writer *w, const RoutingList &list) {
    w->U32(list.present);
    w->U16(list.count);
    w->U16(list.current);
    w->U32(Flag(!list.entries.empty()));
}

// The entry at index of a list to be written; one past the vector stands as
// an empty entry so that count entries are always written.
const RoutingEntry &EntryAt(const RoutingList &list, size_t index) {
    static const RoutingEntry kEmpty;
    return index < list.entries.size() ? list.entries[index] : kEmpty;
}

void ListBody(Writer *w, const RoutingList &list) {
    if (!ListWritten(list))
        return;
    for (size_t i = 0; i < list.count; ++i) {
        const RoutingEntry &e = EntryAt(list, i);
        w->U32(e.present);
        for (const RoutingText *t : {&e.name, &e.address, &e.third, &e.date})
            w->U32(Flag(t->has_value()));
        w->U32(e.value);
        for (uint8_t b : e.bytes)
            w->U32(b);
    }
    for (size_t i = 0; i < list.count; ++i) {
        const RoutingEntry &e = EntryAt(list, i);
        for (const RoutingText *t : {&e.name, &e.address, &e.third, &e.date})
            if (*t)
                w->Text(*t);
    }
}

size_t ListStoredSize(const RoutingList &list) {
    if (!ListWritten(list))
        return 0;
    size_t size = list.count * kEntryStoredSize;
    for (size_t i = 0; i < list.count; ++i) {
        const RoutingEntry &e = EntryAt(list, i);
        for (const RoutingText *t : {&e.name, &e.address, &e.third, &e.date})
            if (*t)
                size += TextStoredSize(*t);
    }
    return size;
}

const RoutingText &ItemAt(const RoutingTextArray &array, size_t index) {
    static const RoutingText kAbsent;
    return index < array.items.size() ? array.items[index] : kAbsent;
}

bool TextListWritten(const RoutingRecord &r) { return r.textListPresent && r.textListCount && r.textList.present; }
bool AttachmentsWritten(const RoutingRecord &r) { return r.attachPresent && r.attachCount; }

void Image(Writer *w, const RoutingRecord &r) {
    w->U32(r.passedOn);
    ListHeader(w, r.recipients);
    ListHeader(w, r.originators);
    w->U32(r.unused28);
    for (const RoutingText *t : {&r.storedText, &r.sendText, &r.otherText})
        w->U32(Flag(t->has_value()));
    w->U32(r.textListPresent);
    w->U16(r.textListCount);
    w->U16(r.textListUnused);
    w->U32(Flag(r.textList.present));
    w->U32(r.viewInMessage);
    w->U32(r.attachPresent);
    w->U16(r.attachCount);
    w->U16(r.attachUnused);
    for (const RoutingTextArray *a : {&r.attachPaths, &r.attachTexts, &r.attachNames})
        w->U32(Flag(a->present));
    w->U32(r.oneAfterAnother);
    w->U32(r.returnToOriginator);
    w->U32(r.mail88);
    w->U32(r.unused92);
    ListHeader(w, r.secondRecipients);
    w->U32(r.unused108);
    w->U32(r.routeBlocked);
    for (uint32_t v : r.mailValues)
        w->U32(v);
    for (uint8_t b : r.tail)
        w->U8(b);
}

// ---------------------------------------------------------------------------
// Reading.

class Reader {
  public:
    Reader(const uint8_t *data, size_t size) : data_(data), size_(size) {}
    size_t Left() const { return size_ - pos_; }
    size_t Used() const { return pos_; }
    bool U32(uint32_t *v) {
        if (Left() < 4)
            return false;
        *v = kst::LoadLE32(data_ + pos_);
        pos_ += 4;
        return true;
    }
    bool U16(uint16_t *v) {
        if (Left() < 2)
            return false;
        *v = kst::LoadLE16(data_ + pos_);
        pos_ += 2;
        return true;
    }
    // A stored text: its first 254 characters kept, the rest skipped.
    bool Text(RoutingText *text) {
        uint16_t n = 0;
        if (!U16(&n) || Left() < n)
            return false;
        const size_t kept = std::min<size_t>(n, kRoutingReadTextMax);
        text->emplace(reinterpret_cast<const char *>(data_ + pos_), kept);
        pos_ += n;
        return true;
    }
    // count items of at least minimum bytes each fit in what is left.
    bool Fits(size_t count, size_t minimum) const { return count <= Left() / minimum; }

  private:
    const uint8_t *data_;
    size_t size_;
    size_t pos_ = 0;
};

// The pointer flags of the image, which say what follows.
struct ImageFlags {
    uint32_t recipients = 0, originators = 0, second = 0;
    uint32_t textList = 0;
    uint32_t storedText = 0;
    uint32_t arrays[3] = {};
};

uint32_t Word(const uint8_t *image, size_t offset) { return kst::LoadLE32(image + offset); }
uint16_t Half(const uint8_t *image, size_t offset) { return kst::LoadLE16(image + offset); }

uint32_t ListFromImage(const uint8_t *image, size_t offset, RoutingList *list) {
    list->present = Word(image, offset);
    list->count = Half(image, offset + kListCount);
    list->current = Half(image, offset + kListCurrent);
    list->entries.clear();
    return Word(image, offset + kListPointer);
}

void RecordFromImage(const uint8_t *image, RoutingRecord *r, ImageFlags *flags) {
    r->passedOn = Word(image, kOffPassedOn);
    flags->recipients = ListFromImage(image, kOffRecipients, &r->recipients);
    flags->originators = ListFromImage(image, kOffOriginators, &r->originators);
    r->unused28 = Word(image, kOffUnused28);
    flags->storedText = Word(image, kOffStoredText);
    // The texts at 36 and 40 are never stored: a reader clears them.
    r->storedText.reset();
    r->sendText.reset();
    r->otherText.reset();
    r->textListPresent = Word(image, kOffTextList);
    r->textListCount = Half(image, kOffTextList + kListCount);
    r->textListUnused = Half(image, kOffTextList + kListCurrent);
    flags->textList = Word(image, kOffTextList + kListPointer);
    r->textList = {};
    r->viewInMessage = Word(image, kOffViewInMessage);
    r->attachPresent = Word(image, kOffAttachPresent);
    r->attachCount = Half(image, kOffAttachCount);
    r->attachUnused = Half(image, kOffAttachUnused);
    flags->arrays[0] = Word(image, kOffAttachPaths);
    flags->arrays[1] = Word(image, kOffAttachTexts);
    flags->arrays[2] = Word(image, kOffAttachNames);
    r->attachPaths = r->attachTexts = r->attachNames = {};
    r->oneAfterAnother = Word(image, kOffOneAfterAnother);
    r->returnToOriginator = Word(image, kOffReturnToOriginator);
    r->mail88 = Word(image, kOffMail88);
    r->unused92 = Word(image, kOffUnused92);
    flags->second = ListFromImage(image, kOffSecondRecipients, &r->secondRecipients);
    r->unused108 = Word(image, kOffUnused108);
    r->routeBlocked = Word(image, kOffRouteBlocked);
    for (size_t i = 0; i < kRoutingMailValueCount; ++i)
        r->mailValues[i] = Word(image, kOffMailValues + 4 * i);
    std::copy(image + kOffTail, image + kOffTail + kRoutingTailSize, r->tail);
}

int32_t ReadList(Reader *in, uint32_t pointer, RoutingList *list) {
    if (!list->present || !list->count || !pointer)
        return kRoutingOk;
    if (!in->Fits(list->count, kEntryStoredSize))
        return kRoutingReadFailed;
    list->entries.resize(list->count);
    std::vector<uint32_t> textFlags(size_t(list->count) * 4);
    for (size_t i = 0; i < list->count; ++i) {
        RoutingEntry &e = list->entries[i];
        uint32_t slot = 0;
        in->U32(&e.present);
        for (size_t t = 0; t < 4; ++t)
            in->U32(&textFlags[i * 4 + t]);
        in->U32(&slot);
        e.value = uint16_t(slot);
        for (uint8_t &b : e.bytes) {
            in->U32(&slot);
            b = uint8_t(slot);
        }
    }
    for (size_t i = 0; i < list->count; ++i) {
        RoutingEntry &e = list->entries[i];
        RoutingText *texts[4] = {&e.name, &e.address, &e.third, &e.date};
        for (size_t t = 0; t < 4; ++t)
            if (textFlags[i * 4 + t] && !in->Text(texts[t]))
                return kRoutingReadFailed;
    }
    return kRoutingOk;
}

int32_t ReadTexts(Reader *in, size_t count, RoutingTextArray *array) {
    if (!in->Fits(count, kTextLengthSize))
        return kRoutingReadFailed;
    array->present = true;
    array->items.resize(count);
    for (RoutingText &t : array->items)
        if (!in->Text(&t))
            return kRoutingReadFailed;
    return kRoutingOk;
}

int32_t ReadBody(Reader *in, const ImageFlags &flags, RoutingRecord *r) {
    if (int32_t rc = ReadList(in, flags.recipients, &r->recipients))
        return rc;
    if (int32_t rc = ReadList(in, flags.originators, &r->originators))
        return rc;
    if (r->textListPresent && r->textListCount && flags.textList)
        if (int32_t rc = ReadTexts(in, r->textListCount, &r->textList))
            return rc;
    if (int32_t rc = ReadList(in, flags.second, &r->secondRecipients))
        return rc;
    if (flags.storedText && !in->Text(&r->storedText))
        return kRoutingReadFailed;
    if (r->attachPresent && r->attachCount) {
        RoutingTextArray *arrays[3] = {&r->attachPaths, &r->attachTexts, &r->attachNames};
        for (size_t a = 0; a < 3; ++a)
            if (flags.arrays[a])
                if (int32_t rc = ReadTexts(in, r->attachCount, arrays[a]))
                    return rc;
    }
    return kRoutingOk;
}

// ---------------------------------------------------------------------------
// Copying.

RoutingText CutCopy(const RoutingText &text, size_t limit) {
    if (!text)
        return std::nullopt;
    return text->substr(0, limit);
}

void CopyList(RoutingList *target, const RoutingList &source) {
    target->present = source.present;
    target->count = source.count;
    target->current = source.current;
    target->entries.clear();
    target->entries.reserve(source.entries.size());
    for (const RoutingEntry &s : source.entries) {
        RoutingEntry e;
        e.present = s.present;
        e.value = s.value;
        std::copy(std::begin(s.bytes), std::end(s.bytes), e.bytes);
        // The name always gets a text; the others only when present.
        e.name = s.name ? s.name->substr(0, kRoutingCopyListTextMax) : std::string();
        e.address = CutCopy(s.address, kRoutingCopyListTextMax);
        e.third = CutCopy(s.third, kRoutingCopyListTextMax);
        e.date = CutCopy(s.date, kRoutingCopyListTextMax);
        target->entries.push_back(std::move(e));
    }
}

void CopyArray(RoutingTextArray *target, const RoutingTextArray &source, size_t count, size_t limit) {
    target->present = true;
    target->items.assign(count, std::nullopt);
    for (size_t i = 0; i < count && i < source.items.size(); ++i)
        target->items[i] = CutCopy(source.items[i], limit);
}

int32_t ReadWholeStream(IStream *stream, std::vector<uint8_t> *bytes) {
    STATSTG stat{};
    if (FAILED(stream->Stat(&stat, STATFLAG_NONAME)))
        return kRoutingReadFailed;
    LARGE_INTEGER zero{};
    ULARGE_INTEGER position{};
    if (FAILED(stream->Seek(zero, STREAM_SEEK_CUR, &position)) || position.QuadPart > stat.cbSize.QuadPart)
        return kRoutingReadFailed;
    const uint64_t left = stat.cbSize.QuadPart - position.QuadPart;
    if (left > kRoutingStreamReadMax)
        return kRoutingReadFailed;
    try {
        bytes->resize(size_t(left));
    } catch (const std::bad_alloc &) {
        return kRoutingNoMemory;
    }
    ULONG read = 0;
    if (left && (FAILED(stream->Read(bytes->data(), ULONG(left), &read)) || read != left))
        return kRoutingReadFailed;
    return kRoutingOk;
}

// Old form: a u16 present flag, a u16 count and a u32 entries flag.
bool OldListHeader(DocStream *ds, RoutingList *list, uint32_t *entries) {
    uint16_t present = 0;
    if (StreamReadWord(ds, &present) || StreamReadWord(ds, &list->count) || StreamReadDword(ds, entries))
        return false;
    list->present = present;
    return true;
}

bool OldText(DocStream *ds, RoutingText *text) {
    char buffer[kRoutingReadTextMax + 1] = {};
    if (StreamReadString(ds, buffer, sizeof buffer))
        return false;
    text->emplace(buffer);
    return true;
}

// count old-form texts fit in what the record has left.
bool OldFits(DocStream *ds, size_t count) { return count <= StreamReadable(ds) / kTextLengthSize; }

int32_t ReadOldForm(DocStream *ds, RoutingRecord *r) {
    uint32_t recipientEntries = 0, originatorEntries = 0, storedText = 0, textListArray = 0;
    uint32_t arrays[3] = {};
    uint16_t word = 0, textListPresent = 0;
    if (!OldListHeader(ds, &r->recipients, &recipientEntries) ||
        !OldListHeader(ds, &r->originators, &originatorEntries) || StreamReadDword(ds, &storedText) ||
        StreamReadWord(ds, &textListPresent) || StreamReadWord(ds, &r->textListCount) ||
        StreamReadDword(ds, &textListArray))
        return kRoutingReadFailed;
    r->textListPresent = textListPresent;
    if (StreamReadWord(ds, &word))
        return kRoutingReadFailed;
    r->viewInMessage = word;
    if (StreamReadWord(ds, &word))
        return kRoutingReadFailed;
    r->attachPresent = word;
    if (StreamReadWord(ds, &r->attachCount))
        return kRoutingReadFailed;
    for (uint32_t &flag : arrays)
        if (StreamReadDword(ds, &flag))
            return kRoutingReadFailed;
    uint32_t *values[] = {&r->oneAfterAnother, &r->returnToOriginator, &r->mail88,        &r->mailValues[0],
                          &r->mailValues[1],   &r->mailValues[2],      &r->mailValues[3], &r->mailValues[4],
                          &r->mailValues[5],   &r->mailValues[6],      &r->mailValues[7]};
    for (uint32_t *value : values) {
        if (StreamReadWord(ds, &word))
            return kRoutingReadFailed;
        *value = word;
    }
    for (auto [list, entries] : {std::pair{&r->recipients, recipientEntries}, {&r->originators, originatorEntries}}) {
        if (!list->count || !entries)
            continue;
        if (!OldFits(ds, list->count))
            return kRoutingReadFailed;
        list->entries.resize(list->count);
        for (RoutingEntry &e : list->entries) {
            e.present = 1;
            if (!OldText(ds, &e.address))
                return kRoutingReadFailed;
        }
    }
    if (r->textListCount && textListArray) {
        if (!OldFits(ds, r->textListCount))
            return kRoutingReadFailed;
        r->textList.present = true;
        r->textList.items.resize(r->textListCount);
        for (RoutingText &t : r->textList.items)
            if (!OldText(ds, &t))
                return kRoutingReadFailed;
    }
    if (storedText && !OldText(ds, &r->storedText))
        return kRoutingReadFailed;
    if (arrays[0] && r->attachCount) {
        if (!OldFits(ds, r->attachCount))
            return kRoutingReadFailed;
        r->attachPaths.present = true;
        r->attachPaths.items.resize(r->attachCount);
        for (RoutingText &t : r->attachPaths.items)
            if (!OldText(ds, &t))
                return kRoutingReadFailed;
    }
    return kRoutingOk;
}

} // namespace

bool RoutingHasNextRecipient(const RoutingRecord &record) {
    const uint32_t next = uint32_t(record.recipients.current) + 1;
    const uint32_t n = record.recipients.count;
    return (record.oneAfterAnother && next < n) || (next == n && record.returnToOriginator);
}

bool HasNextRoutingRecipient(AJoin *join) {
    const DocumentInfo *info = JoinDocumentInfo(join);
    return info && RoutingHasNextRecipient(info->Routing);
}

bool CanRouteDocument(AJoin *join) {
    const DocumentInfo *info = JoinDocumentInfo(join);
    return info && info->Routing.routeBlocked == 0;
}

std::string EncodeRoutingRecord(const RoutingRecord *record) {
    Writer w;
    if (!record) {
        w.U32(0);
        return w.Out();
    }
    const RoutingRecord &r = *record;
    w.U32(kRoutingRecordImageSize);
    Image(&w, r);
    ListBody(&w, r.recipients);
    ListBody(&w, r.originators);
    if (TextListWritten(r))
        for (size_t i = 0; i < r.textListCount; ++i)
            w.Text(ItemAt(r.textList, i));
    ListBody(&w, r.secondRecipients);
    if (r.storedText)
        w.Text(r.storedText);
    if (AttachmentsWritten(r))
        for (const RoutingTextArray *a : {&r.attachPaths, &r.attachTexts, &r.attachNames})
            if (a->present)
                for (size_t i = 0; i < r.attachCount; ++i)
                    w.Text(ItemAt(*a, i));
    return std::move(w.Out());
}

uint32_t RoutingRecordStoredSize(const RoutingRecord *record) {
    if (!record)
        return 4;
    const RoutingRecord &r = *record;
    size_t size = 4 + kRoutingRecordImageSize;
    size += ListStoredSize(r.recipients) + ListStoredSize(r.originators) + ListStoredSize(r.secondRecipients);
    if (TextListWritten(r))
        for (size_t i = 0; i < r.textListCount; ++i)
            size += TextStoredSize(ItemAt(r.textList, i));
    if (r.storedText)
        size += TextStoredSize(r.storedText);
    if (AttachmentsWritten(r))
        for (const RoutingTextArray *a : {&r.attachPaths, &r.attachTexts, &r.attachNames})
            if (a->present)
                for (size_t i = 0; i < r.attachCount; ++i)
                    size += TextStoredSize(ItemAt(*a, i));
    return uint32_t(size);
}

int32_t DecodeRoutingRecord(const uint8_t *data, size_t size, RoutingRecord **out, size_t *used) {
    *out = nullptr;
    *used = 0;
    Reader in(data, size);
    uint32_t stored = 0;
    if (!in.U32(&stored))
        return kRoutingReadFailed;
    if (stored == 0) {
        *used = in.Used();
        return kRoutingOk;
    }
    if (stored != kRoutingRecordImageSize || in.Left() < kRoutingRecordImageSize)
        return kRoutingReadFailed;
    auto *record = new (std::nothrow) RoutingRecord;
    if (!record)
        return kRoutingNoMemory;
    ImageFlags flags;
    RecordFromImage(data + in.Used(), record, &flags);
    Reader body(data + in.Used() + kRoutingRecordImageSize, in.Left() - kRoutingRecordImageSize);
    int32_t rc = kRoutingOk;
    try {
        rc = ReadBody(&body, flags, record);
    } catch (const std::bad_alloc &) {
        rc = kRoutingNoMemory;
    }
    if (rc) {
        delete record;
        return rc;
    }
    *out = record;
    *used = 4 + kRoutingRecordImageSize + body.Used();
    return kRoutingOk;
}

int32_t WriteRoutingRecord(const RoutingRecord *record, IStream *stream, DocStream *ds) {
    std::string bytes;
    try {
        bytes = EncodeRoutingRecord(record);
    } catch (const std::bad_alloc &) {
        return kRoutingNoMemory;
    }
    if (stream) {
        ULONG written = 0;
        if (FAILED(stream->Write(bytes.data(), ULONG(bytes.size()), &written)) || written != bytes.size())
            return kRoutingWriteFailed;
        return kRoutingOk;
    }
    if (!ds)
        return kRoutingWriteFailed;
    const int32_t rc = StreamWriteBytes(ds, bytes.data(), uint32_t(bytes.size()));
    if (rc == kDocRecordExceeded)
        return kRoutingRecordOverflow;
    return rc ? kRoutingWriteFailed : kRoutingOk;
}

int32_t ReadRoutingRecord(RoutingRecord **out, IStream *stream, DocStream *ds) {
    *out = nullptr;
    std::vector<uint8_t> bytes;
    if (stream) {
        if (int32_t rc = ReadWholeStream(stream, &bytes))
            return rc;
    } else {
        if (!ds)
            return kRoutingReadFailed;
        // What the record has left is read, and what the routing record
        // did not take is given back.
        const uint64_t left = std::min<uint64_t>(StreamReadable(ds), kRoutingStreamReadMax);
        try {
            bytes.resize(size_t(left));
        } catch (const std::bad_alloc &) {
            return kRoutingNoMemory;
        }
        if (left && StreamReadBytes(ds, bytes.data(), uint32_t(left)))
            return kRoutingReadFailed;
    }
    size_t used = 0;
    const int32_t rc = DecodeRoutingRecord(bytes.data(), bytes.size(), out, &used);
    if (rc == kRoutingOk && !stream && used < bytes.size())
        StreamSeekRelative(ds, -int64_t(bytes.size() - used));
    return rc;
}

int32_t ReadOldRoutingRecord(RoutingRecord **out, DocStream *ds) {
    *out = nullptr;
    uint32_t stored = 0;
    if (!ds || StreamReadDword(ds, &stored))
        return kRoutingReadFailed;
    if (stored == 0)
        return kRoutingOk;
    auto *record = new (std::nothrow) RoutingRecord;
    if (!record)
        return kRoutingNoMemory;
    int32_t rc = kRoutingOk;
    try {
        rc = ReadOldForm(ds, record);
    } catch (const std::bad_alloc &) {
        rc = kRoutingNoMemory;
    }
    if (rc) {
        delete record;
        return rc;
    }
    *out = record;
    return kRoutingOk;
}

void CopyRoutingRecord(RoutingRecord *target, const RoutingRecord *source) {
    if (!target || !source || target == source)
        return;
    RoutingRecord copy;
    // Every value first; lists, texts and arrays are then made anew.
    copy.passedOn = source->passedOn;
    copy.unused28 = source->unused28;
    copy.textListPresent = source->textListPresent;
    copy.textListCount = source->textListCount;
    copy.textListUnused = source->textListUnused;
    copy.viewInMessage = source->viewInMessage;
    copy.attachUnused = source->attachUnused;
    copy.oneAfterAnother = source->oneAfterAnother;
    copy.returnToOriginator = source->returnToOriginator;
    copy.mail88 = source->mail88;
    copy.unused92 = source->unused92;
    copy.unused108 = source->unused108;
    copy.routeBlocked = source->routeBlocked;
    std::copy(std::begin(source->mailValues), std::end(source->mailValues), copy.mailValues);
    std::copy(std::begin(source->tail), std::end(source->tail), copy.tail);
    CopyList(&copy.recipients, source->recipients);
    CopyList(&copy.originators, source->originators);
    CopyList(&copy.secondRecipients, source->secondRecipients);
    copy.textList.present = source->textList.present;
    for (const RoutingText &t : source->textList.items)
        copy.textList.items.push_back(CutCopy(t, kRoutingCopyListTextMax));
    copy.storedText = CutCopy(source->storedText, kRoutingCopyTextMax);
    copy.sendText = CutCopy(source->sendText, kRoutingCopyTextMax);
    copy.otherText = CutCopy(source->otherText, kRoutingCopyTextMax);
    if (source->attachPresent && source->attachCount && source->attachPaths.present) {
        copy.attachPresent = source->attachPresent;
        copy.attachCount = source->attachCount;
        CopyArray(&copy.attachPaths, source->attachPaths, source->attachCount, kRoutingCopyTextMax);
        if (source->attachTexts.present)
            CopyArray(&copy.attachTexts, source->attachTexts, source->attachCount, kRoutingCopyTextMax);
        if (source->attachNames.present)
            CopyArray(&copy.attachNames, source->attachNames, source->attachCount, kRoutingCopyTextMax);
    }
    *target = std::move(copy);
}

void FreeRoutingRecordContents(RoutingRecord *record) {
    if (!record)
        return;
    for (RoutingList *list : {&record->recipients, &record->originators, &record->secondRecipients}) {
        list->present = 0;
        list->count = 0;
        list->current = 0;
        list->entries.clear();
    }
    record->storedText.reset();
    record->sendText.reset();
    record->otherText.reset();
    record->textListPresent = 0;
    record->textListCount = 0;
    record->textList = {};
    record->attachPresent = 0;
    record->attachCount = 0;
    record->attachPaths = record->attachTexts = record->attachNames = {};
}

void FreeRoutingRecord(RoutingRecord *record) { delete record; }
