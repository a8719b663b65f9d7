// The join's display-format table (see display_formats.h).
#include "kestrane/find/display_formats.h"

#include <cstring>
#include <new>
#include <vector>

#include "kestrane/dbcore/docfile/docfile.h"
#include "kestrane/dbcore/docfile/docstream.h"
#include "kestrane/dbcore/join_document.h"
#include "kestrane/dbcore/join_host.h"
#include "kestrane/dbcore/records/record_hooks.h"
#include "kestrane/find/hooks.h"
#include "kestrane/find/valuetext.h"
#include "kestrane/objects/hooks.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/shell/messages.h"
#include "kstrexpr/code.h"
#include "kstrexpr/kstrexpr.h"
#include "platform/base/byteio.h"
#include "platform/kernel/time.h"

namespace {

// The emergency message of running out of memory.
constexpr int kLowMemoryMessage = 3;
// Stored code writes these bytes for 0x9C and 0x99.
constexpr uint8_t kStoredFor9C = 0xA3, kStoredFor99 = 0xF6;
// Documents up to this version store the older layout; below the next two
// their code needs converting (with old pictures below the last).
constexpr uint32_t kOldLayoutLast = 0x80000120u;
constexpr uint32_t kConvertBelow = 0x80000031u;
constexpr uint32_t kOldPicturesBelow = 0x80000019u;
constexpr int32_t kDamaged = -2002;
// A stored format record is never longer than a 16-bit length allows.
constexpr uint32_t kStoredFormatMax = 0x10000u;

struct DisplayFormatTable {
    std::vector<std::vector<uint8_t>> formats;
    std::vector<uint16_t> renumber; // per entry while references are renumbered
};

DisplayFormatTable *TableOf(AJoin *join, bool make) {
    JoinDocumentPart *doc = JoinDocument(join);
    if (!doc)
        return nullptr;
    auto *t = static_cast<DisplayFormatTable *>(doc->slots[kSlotDisplayFormats]);
    if (!t && make) {
        t = new (std::nothrow) DisplayFormatTable;
        doc->slots[kSlotDisplayFormats] = t;
    }
    return t;
}

uint16_t LengthOf(const uint8_t *format) { return format ? kst::LoadLE16(format) : 0; }

// Whether a format's code is whole: compiled code that ends inside it.
bool IsWholeFormat(const uint8_t *format, size_t room) {
    const uint16_t length = LengthOf(format);
    if (length <= kDisplayFormatHeader || length > room)
        return false;
    uint32_t used = 0;
    return exprCheckCode(format + kDisplayFormatHeader, length - kDisplayFormatHeader, &used) == 0 &&
           used <= uint32_t(length - kDisplayFormatHeader);
}

void LowMemory() { HandleEmergencyMessages(kLowMemoryMessage); }

// The renumbering under way (one at a time, on the UI thread).
struct Renumbering {
    DisplayFormatTable *table = nullptr;
    AJoin *target = nullptr;
    uint16_t counter = 0;
};
Renumbering &Run() {
    static Renumbering run;
    return run;
}

uint16_t RenumberOne(uint16_t number) {
    Renumbering &r = Run();
    const uint16_t part = number & kFormatNumberMask, kind = number & kFormatKindMask;
    if (part == 0 || !r.table)
        return number;
    DisplayFormatTable &t = *r.table;
    if (part > t.formats.size())
        return kind;
    const size_t entry = part - 1u;
    if (t.renumber[entry])
        return uint16_t(kind | t.renumber[entry]);
    const uint8_t *format = t.formats[entry].data();
    if (r.target)
        if (const DisplayFormatTable *other = TableOf(r.target, false))
            for (size_t j = 0; j < other->formats.size(); ++j)
                if (DisplayFormatsEqual(other->formats[j].data(), format)) {
                    t.renumber[entry] = uint16_t(j + 1);
                    return uint16_t(kind | t.renumber[entry]);
                }
    size_t first = 0;
    while (first < entry && !DisplayFormatsEqual(t.formats[first].data(), format))
        ++first;
    if (!t.renumber[first])
        t.renumber[first] = r.target ? JoinAddDisplayFormat(r.target, format) : ++r.counter;
    t.renumber[entry] = t.renumber[first];
    return uint16_t(kind | t.renumber[entry]);
}

// The document stream's records: one per format, in table order. The
// table is written as it stands (its numbers are what the objects hold).
int32_t WriteDisplayFormats(DocSaveContext *ctx, void *) {
    const DisplayFormatTable *t = TableOf(ctx && ctx->doc ? ctx->doc->join : nullptr, false);
    if (!t)
        return 0;
    std::vector<uint8_t> bytes;
    for (const std::vector<uint8_t> &format : t->formats) {
        if (const int32_t rc = EncodeDisplayFormatRecord(format.data(), &bytes))
            return rc;
        if (const int32_t rc = StreamBeginRecord(ctx->main, uint32_t(bytes.size()), kDisplayFormatRecordTag))
            return rc;
        if (const int32_t rc = StreamWriteBytes(ctx->main, bytes.data(), uint32_t(bytes.size())))
            return rc;
    }
    return 0;
}

// Each record appends its format to the end of the table (numbers are
// places, so equal formats stay apart here).
int32_t ReadDisplayFormat(DocLoadContext *ctx, uint16_t, uint32_t bodyLength, void *) {
    AJoin *join = ctx && ctx->doc ? ctx->doc->join : nullptr;
    if (!JoinDocument(join) || bodyLength > kStoredFormatMax)
        return kDocFormatError;
    std::vector<uint8_t> body, format;
    try {
        body.resize(bodyLength);
    } catch (...) {
        return kDbNoMemory;
    }
    if (const int32_t rc = StreamReadBytes(ctx->main, body.data(), bodyLength))
        return rc;
    if (DecodeDisplayFormatRecord(body.data(), body.size(), ctx->version, &format) != 0)
        return kDocFormatError;
    DisplayFormatTable *t = TableOf(join, true);
    if (!t)
        return kDbNoMemory;
    if (t->formats.size() >= size_t(kDisplayFormatMax))
        return kDocFormatError;
    try {
        t->formats.push_back(std::move(format));
        t->renumber.push_back(0);
    } catch (...) {
        if (t->formats.size() > t->renumber.size())
            t->formats.pop_back();
        return kDbNoMemory;
    }
    return 0;
}

} // namespace

int32_t JoinDisplayFormatCount(AJoin *join) {
    const DisplayFormatTable *t = TableOf(join, false);
    return t ? int32_t(t->formats.size()) : 0;
}

const uint8_t *JoinDisplayFormat(AJoin *join, int32_t n) {
    const DisplayFormatTable *t = TableOf(join, false);
    if (!t || n < 1 || size_t(n) > t->formats.size())
        return nullptr;
    return t->formats[size_t(n) - 1].data();
}

bool DisplayFormatsEqual(const uint8_t *a, const uint8_t *b) {
    const uint16_t length = LengthOf(a);
    return a && b && length == LengthOf(b) && std::memcmp(a, b, length) == 0;
}

uint16_t JoinAddDisplayFormat(AJoin *join, const uint8_t *format) {
    if (!format || !JoinDocument(join) || !IsWholeFormat(format, LengthOf(format)))
        return 0;
    DisplayFormatTable *t = TableOf(join, true);
    if (!t) {
        LowMemory();
        return 0;
    }
    for (size_t i = 0; i < t->formats.size(); ++i)
        if (DisplayFormatsEqual(t->formats[i].data(), format))
            return uint16_t(i + 1);
    if (t->formats.size() >= size_t(kDisplayFormatMax)) {
        LowMemory(); // the table has no room for another number
        return 0;
    }
    try {
        t->formats.emplace_back(format, format + LengthOf(format));
        t->renumber.push_back(0);
    } catch (...) {
        if (t->formats.size() > t->renumber.size())
            t->formats.pop_back();
        LowMemory();
        return 0;
    }
    return uint16_t(t->formats.size());
}

void RenumberDisplayFormats(AJoin *join, AJoin *target, FormatHolderWalk walk) {
    DisplayFormatTable *t = TableOf(join, false);
    if (!walk)
        return;
    if (!t || t->formats.empty()) {
        // Carried into another document, a number no table holds must not
        // name one of the target's formats: the type's default is left.
        if (target)
            walk([](uint16_t number) { return uint16_t(number & kFormatKindMask); });
        return;
    }
    for (uint16_t &w : t->renumber)
        w = 0;
    Renumbering &r = Run();
    const Renumbering saved = r;
    r = Renumbering{t, target, 0};
    walk(RenumberOne);
    r = saved;
    if (target)
        return;
    // Compact: each format at its new number, unused ones dropped, equal
    // ones merged.
    uint16_t highest = 0;
    for (uint16_t w : t->renumber)
        highest = w > highest ? w : highest;
    std::vector<std::vector<uint8_t>> compact(highest);
    for (size_t i = 0; i < t->formats.size(); ++i)
        if (const uint16_t w = t->renumber[i]; w && compact[w - 1u].empty())
            compact[w - 1u].swap(t->formats[i]);
    t->formats.swap(compact);
    t->renumber.assign(t->formats.size(), 0);
}

int32_t EncodeDisplayFormatRecord(const uint8_t *format, std::vector<uint8_t> *out) {
    const uint16_t length = LengthOf(format);
    if (!out || length <= kDisplayFormatHeader)
        return kDamaged;
    try {
        out->assign(format, format + length);
    } catch (...) {
        return kDbNoMemory;
    }
    for (size_t i = kDisplayFormatHeader; i < out->size(); ++i) {
        uint8_t &b = (*out)[i];
        b = b == 0x9C ? kStoredFor9C : b == 0x99 ? kStoredFor99 : b;
    }
    return 0;
}

int32_t DecodeDisplayFormatRecord(const uint8_t *bytes, size_t size, uint32_t version, std::vector<uint8_t> *format) {
    if (!bytes || !format)
        return kDamaged;
    try {
        if (version <= kOldLayoutLast) {
            // A 16-bit length L (of what follows the length's own word and
            // more), a header word, then L - 4 code bytes.
            if (size < 4)
                return kDamaged;
            const uint16_t stored = kst::LoadLE16(bytes);
            if (stored < 4 || size_t(stored) - 4 > size - 4 || uint32_t(stored) + 4 > 0xFFFFu)
                return kDamaged;
            format->assign(size_t(stored) + 4, 0);
            kst::StoreLE16(format->data(), uint16_t(stored + 4));
            std::memcpy(format->data() + 2, bytes + 2, 2);
            std::memcpy(format->data() + kDisplayFormatHeader, bytes + 4, size_t(stored) - 4);
        } else {
            if (size < kDisplayFormatHeader)
                return kDamaged;
            const uint16_t length = kst::LoadLE16(bytes);
            if (length <= kDisplayFormatHeader || length > size)
                return kDamaged;
            format->assign(bytes, bytes + length);
            for (size_t i = kDisplayFormatHeader; i < format->size(); ++i) {
                uint8_t &b = (*format)[i];
                b = b == kStoredFor9C ? 0x9C : b == kStoredFor99 ? 0x99 : b;
            }
        }
    } catch (...) {
        return kDbNoMemory;
    }
    // The code must be whole before anything walks it.
    if (!IsWholeFormat(format->data(), format->size()))
        return kDamaged;
    if (version < kConvertBelow) {
        exprFmtCvt(format->data() + kDisplayFormatHeader, version < kOldPicturesBelow ? 1 : 0);
        if (!IsWholeFormat(format->data(), format->size()))
            return kDamaged;
    }
    return 0;
}

namespace {
constexpr int32_t kDateTimeWordSize = 4; // a date's or a time's stored value
} // namespace

void InstallDisplayFormatTable() {
    FindHooks &h = FindServices();
    h.displayFormatCount = [] { return JoinDisplayFormatCount(static_cast<AJoin *>(AppState().currentJoin)); };
    h.displayFormat = [](int32_t n) { return JoinDisplayFormat(static_cast<AJoin *>(AppState().currentJoin), n); };
    // Field text asked for with a display format (a field box's, a grid
    // cell's) comes through the format; without one the record shows the
    // value as it is.
    RecordHooksTable().formatValue = [](AJoin *join, FieldID field, int32_t option, const void *value, char *buffer,
                                        int32_t size) -> int32_t {
        const AFieldEntry *entry = JoinGetField(join, field);
        return entry && FormatThroughDisplayFormat(buffer, size, value, entry, uint16_t(option)) ? 1 : 0;
    };
    ObjectServices().formatCurrentDateTime = [](char *out, int32_t size, bool time, uint16_t format) {
        SYSTEMTIME now{};
        GetLocalTime(&now);
        AFieldEntry field{};
        field.desc.type = time ? kFieldTime : kFieldDate;
        field.valueSize = kDateTimeWordSize;
        uint8_t value[kDateTimeWordSize];
        kst::StoreLE32(value,
                       time ? toTime(now.wHour, now.wMinute, now.wSecond, 0) : toDate(now.wYear, now.wMonth, now.wDay));
        std::vector<char> text(size_t(size > 0 ? size : 1), 0);
        if (!format || !FormatThroughDisplayFormat(text.data(), size, value, &field, format))
            return false;
        std::memcpy(out, text.data(), size_t(size));
        return true;
    };
    JoinHooks().freeSlot[kSlotDisplayFormats] = [](AJoin *, void *table) {
        delete static_cast<DisplayFormatTable *>(table);
    };
    RegisterDocumentWriter(kWriteOrderDisplayFormats, WriteDisplayFormats, nullptr);
    RegisterDocumentReader(kDisplayFormatRecordTag, ReadDisplayFormat, nullptr);
}
