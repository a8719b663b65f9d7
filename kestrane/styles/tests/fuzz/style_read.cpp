// The stored style arrays read from outside bytes: the first byte chooses
// the format version (its low bits) and what is read (bit 7 set: any style
// value, the small classes stored on their own included), the rest is the
// typed value.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "kestrane/dbcore/docfile/docstream.h"
#include "kestrane/dbcore/docfile/typed_archive.h"
#include "kestrane/styles/style_store.h"
#include "kestrane/styles/style_values.h"

namespace {

constexpr uint32_t kVersions[] = {0x80000030, 0x80000040, 0x80000104, 0x80000105, 0x8000012B, kDocFormatCurrent};

constexpr uint8_t kAnyValueBit = 0x80;

// A small class read once is in its normal form: writing it and reading it
// again must give an equal value.
void CheckRoundTrip(const ATypedObject &object) {
    // The arrays keep what they read for the join, not for writing back.
    if (object.TypedTag() < kTypedStyleSheet || object.TypedTag() > kTypedObjectStyle)
        return;
    ATypedArchive out;
    if (out.WriteValue(&object) != 0)
        __builtin_trap();
    DocStream *ds = DocStreamOpenMemory(out.Buffer().data(), out.Buffer().size());
    if (!ds)
        return;
    {
        ATypedArchive in(ds);
        std::unique_ptr<ATypedObject> again;
        if (ReadStyleValue(in, kDocFormatCurrent, &again) != 0 || !again)
            __builtin_trap();
        if (object.TypedTag() >= kTypedFont && object.TypedTag() <= kTypedObjectStyle &&
            !StyleAttributesEqual(object, *again))
            __builtin_trap();
    }
    DocStreamFree(ds);
}

void ReadAnyValue(DocStream *ds, uint32_t version) {
    ATypedArchive ar(ds);
    std::unique_ptr<ATypedObject> object;
    if (ReadStyleValue(ar, version, &object) == 0 && object)
        CheckRoundTrip(*object);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 1)
        return 0;
    RegisterStyleRecords();
    uint32_t version = kVersions[(data[0] & ~kAnyValueBit) % (sizeof kVersions / sizeof kVersions[0])];
    DocStream *ds = DocStreamOpenMemory(data + 1, size - 1);
    if (!ds)
        return 0;
    DocStreamSetVersion(ds, version);
    if (data[0] & kAnyValueBit) {
        ReadAnyValue(ds, version);
        DocStreamFree(ds);
        return 0;
    }
    {
        ATypedArchive ar(ds);
        std::unique_ptr<AStyleArrayArray> arrays;
        if (ReadStyleArrays(ar, version, &arrays) == 0 && arrays) {
            // What was read must be usable: walks over its references end.
            for (int32_t n = 0; n < arrays->Count(); ++n)
                if (AStyleArray *a = arrays->GetArrayAt(n))
                    for (int32_t i = 0; i < a->Count(); ++i)
                        if (AStyleSheet *s = a->StyleAt(i)) {
                            AStyleRef self{static_cast<int16_t>(i), a->number};
                            IsStyleBasedOn(AStyleRef{0, 1}, self, arrays.get());
                            a->PropagateStyleChange(i, *s);
                            StyleRefToName(arrays.get(), self);
                        }
        }
    }
    DocStreamFree(ds);
    return 0;
}
