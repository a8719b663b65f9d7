#include "kestrane/styles/style_store.h"

#include <new>
#include <set>
#include <string>
#include <utility>

#include "kestrane/dbcore/docfile/docfile.h"
#include "kestrane/dbcore/docfile/typed_archive.h"
#include "kestrane/dbcore/join_document.h"
#include "kestrane/dbcore/join_host.h"
#include "kestrane/styles/style_values.h"

namespace {

// The library's process-wide state.
struct StylesState {
    uint32_t readVersion = kDocFormatCurrent; // the version factories read with
    bool registered = false;
};
StylesState &State() {
    static StylesState s;
    return s;
}

class StoredStyle : public ATypedObject {
  public:
    AStyleSheet style;
    uint16_t TypedTag() const override { return kTypedStyleSheet; }
    int32_t Write(ATypedArchive &ar) const override { return style.Write(ar); }
};

class StoredArray : public ATypedObject {
  public:
    std::unique_ptr<AStyleArray> array;
    const AStyleArray *view = nullptr; // what Write writes
    uint16_t TypedTag() const override { return kTypedStyleArray; }
    int32_t Write(ATypedArchive &ar) const override {
        const AStyleArray &a = *view;
        ar.WriteWord(static_cast<uint16_t>(a.Count()));
        ar.WriteWord(static_cast<uint16_t>(a.number));
        ar.WriteString(a.name.c_str());
        for (int32_t i = 0; i < a.Count(); ++i) {
            if (const AStyleSheet *s = a.StyleAt(i)) {
                ar.WriteWord(kTypedStyleSheet);
                s->Write(ar);
            } else {
                ar.WriteWord(kTypedNull);
            }
        }
        return ar.Status();
    }
};

class StoredArrays : public ATypedObject {
  public:
    std::unique_ptr<AStyleArrayArray> arrays;
    const AStyleArrayArray *view = nullptr;
    uint16_t TypedTag() const override { return kTypedStyleArrayArray; }
    int32_t Write(ATypedArchive &ar) const override {
        std::vector<const AStyleArray *> kept;
        for (int32_t i = 0; i < view->Count(); ++i)
            if (const AStyleArray *a = view->GetArrayAt(i); a && a->number != kBuiltInArray)
                kept.push_back(a);
        ar.WriteWord(static_cast<uint16_t>(kept.size()));
        for (const AStyleArray *a : kept) {
            StoredArray stored;
            stored.view = a;
            ar.WriteValue(&stored);
        }
        return ar.Status();
    }
};

int32_t ReadStyle(ATypedArchive &ar, ATypedObject **out) {
    auto made = std::make_unique<StoredStyle>();
    if (int32_t rc = made->style.Read(ar, State().readVersion))
        return rc;
    *out = made.release();
    return kDocOk;
}

int32_t ReadArray(ATypedArchive &ar, ATypedObject **out) {
    uint32_t version = State().readVersion;
    auto made = std::make_unique<StoredArray>();
    made->array = std::make_unique<AStyleArray>();
    AStyleArray &a = *made->array;
    uint16_t count = 0;
    if (int32_t rc = ar.ReadWord(&count))
        return rc;
    if (count > kMaxStyleSlots)
        return kDocFormatError;
    a.number = kDocumentArray;
    if (version >= kStyleVersionArrays) {
        uint16_t number = 0;
        ar.ReadWord(&number);
        ar.ReadString(&a.name);
        if (int32_t rc = ar.Status())
            return rc;
        if (number == kBuiltInArray || number > kMaxStyleArrayNumber)
            return kDocFormatError;
        a.number = static_cast<int16_t>(number);
    }
    for (int32_t i = 0; i < count; ++i) {
        ATypedObject *object = nullptr;
        if (int32_t rc = ar.ReadValue(&object))
            return rc;
        std::unique_ptr<ATypedObject> owned(object);
        if (!object) {
            a.SetSlot(i, nullptr);
            continue;
        }
        auto *style = dynamic_cast<StoredStyle *>(object);
        if (!style)
            return kDocFormatError;
        a.SetSlot(i, std::make_unique<AStyleSheet>(std::move(style->style)));
    }
    *out = made.release();
    return kDocOk;
}

int32_t ReadArrays(ATypedArchive &ar, ATypedObject **out) {
    auto made = std::make_unique<StoredArrays>();
    made->arrays = std::make_unique<AStyleArrayArray>();
    uint16_t count = 0;
    if (int32_t rc = ar.ReadWord(&count))
        return rc;
    if (count > kMaxStyleArrayNumber)
        return kDocFormatError;
    for (int32_t i = 0; i < count; ++i) {
        ATypedObject *object = nullptr;
        if (int32_t rc = ar.ReadValue(&object))
            return rc;
        std::unique_ptr<ATypedObject> owned(object);
        auto *stored = dynamic_cast<StoredArray *>(object);
        if (!stored)
            return kDocFormatError;
        int16_t number = stored->array->number;
        if (made->arrays->GetArrayAt(number))
            return kDocFormatError; // the same number twice
        made->arrays->SetArrayAt(number, std::move(stored->array));
    }
    *out = made.release();
    return kDocOk;
}

// Based-on references to missing stored styles become none (array 0 is
// built later and checked when used); a based-on cycle is a format error.
int32_t CheckBases(AStyleArrayArray &arrays) {
    for (int32_t n = 0; n < arrays.Count(); ++n) {
        AStyleArray *a = arrays.GetArrayAt(n);
        for (int32_t i = 0; a && i < a->Count(); ++i) {
            AStyleSheet *s = a->StyleAt(i);
            if (!s)
                continue;
            AStyleRef &b = s->basedOn;
            if (b.IsNone())
                b = AStyleRef{};
            else if (b.array != kBuiltInArray && !arrays.StyleAt(b))
                b = AStyleRef{};
        }
    }
    for (int32_t n = 0; n < arrays.Count(); ++n) {
        AStyleArray *a = arrays.GetArrayAt(n);
        for (int32_t i = 0; a && i < a->Count(); ++i) {
            AStyleSheet *s = a->StyleAt(i);
            if (s && !s->basedOn.IsNone() && arrays.WouldCycle({static_cast<int16_t>(i), a->number}, s->basedOn))
                return kDocFormatError;
        }
    }
    return kDocOk;
}

std::string FileNamePart(const char *path) {
    std::string p(path ? path : "");
    size_t slash = p.find_last_of("\\/:");
    return slash == std::string::npos ? p : p.substr(slash + 1);
}

int32_t WriteTag20(DocSaveContext *ctx, void *) {
    switch (SaveDocumentStyles(ctx->doc ? ctx->doc->join : nullptr, ctx->main)) {
    case 0:
        return kDocOk;
    case 1:
        return kDocNoMemory;
    default:
        return kDocShortWrite;
    }
}

int32_t ReadTag20(DocLoadContext *ctx, uint16_t, uint32_t, void *) {
    int32_t status = kDocOk;
    std::unique_ptr<AStyleArrayArray> arrays = LoadDocumentStyles(ctx->main, &status);
    AJoin *join = ctx->doc ? ctx->doc->join : nullptr;
    JoinDocumentPart *doc = JoinDocument(join);
    if (!arrays || !doc)
        return status ? status : kDocFormatError;
    if (AStyleArray *own = arrays->GetArrayAt(kDocumentArray)) {
        auto renamed = std::make_unique<AStyleArray>(std::move(*own));
        renamed->name = FileNamePart(join->name);
        arrays->SetArrayAt(kDocumentArray, std::move(renamed));
    }
    delete static_cast<AStyleArrayArray *>(doc->slots[kSlotStyleArrays]);
    doc->slots[kSlotStyleArrays] = nullptr;
    JoinStyleArrays(join, true); // installs the slot's release
    delete static_cast<AStyleArrayArray *>(doc->slots[kSlotStyleArrays]);
    doc->slots[kSlotStyleArrays] = arrays.release();
    return kDocOk;
}

} // namespace

uint32_t StyleReadVersion() { return State().readVersion; }

uint32_t SetStyleReadVersion(uint32_t version) {
    const uint32_t saved = State().readVersion;
    State().readVersion = version;
    return saved;
}

int32_t WriteStyleArrays(ATypedArchive &ar, const AStyleArrayArray &arrays) {
    StoredArrays stored;
    stored.view = &arrays;
    return ar.WriteValue(&stored);
}

int32_t ReadStyleArrays(ATypedArchive &ar, uint32_t version, std::unique_ptr<AStyleArrayArray> *out) {
    out->reset();
    StylesState &st = State();
    uint32_t saved = st.readVersion;
    st.readVersion = version;
    ATypedObject *object = nullptr;
    int32_t rc = ar.ReadValue(&object);
    st.readVersion = saved;
    std::unique_ptr<ATypedObject> owned(object);
    if (rc)
        return rc;
    std::unique_ptr<AStyleArrayArray> arrays;
    if (version >= kStyleVersionArrays) {
        auto *stored = dynamic_cast<StoredArrays *>(object);
        if (!stored)
            return kDocFormatError;
        arrays = std::move(stored->arrays);
    } else {
        auto *stored = dynamic_cast<StoredArray *>(object);
        if (!stored)
            return kDocFormatError;
        arrays = std::make_unique<AStyleArrayArray>();
        arrays->SetArrayAt(stored->array->number, std::move(stored->array));
    }
    if ((rc = CheckBases(*arrays)))
        return rc;
    *out = std::move(arrays);
    return kDocOk;
}

int32_t SaveDocumentStyles(AJoin *join, DocStream *stream) {
    try {
        if (!GetStyleArray(kDocumentArray, join, true))
            return 2;
        ATypedArchive ar(stream, true);
        WriteStyleArrays(ar, *JoinStyleArrays(join, false));
        int32_t rc = ar.Status() ? ar.Status() : ar.Flush(0, kTagStyles);
        return rc == kDocOk ? 0 : rc == kDocNoMemory ? 1 : 2;
    } catch (const std::bad_alloc &) {
        return 1;
    }
}

std::unique_ptr<AStyleArrayArray> LoadDocumentStyles(DocStream *stream, int32_t *status) {
    std::unique_ptr<AStyleArrayArray> arrays;
    int32_t rc = kDocOk;
    try {
        ATypedArchive ar(stream);
        rc = ReadStyleArrays(ar, DocStreamVersion(stream), &arrays);
    } catch (const std::bad_alloc &) {
        rc = kDocNoMemory;
    }
    if (status)
        *status = rc;
    return rc == kDocOk ? std::move(arrays) : nullptr;
}

void RegisterStyleRecords() {
    StylesState &st = State();
    if (st.registered)
        return;
    RegisterTypedFactory(kTypedStyleArray, ReadArray);
    RegisterTypedFactory(kTypedStyleSheet, ReadStyle);
    RegisterTypedFactory(kTypedStyleArrayArray, ReadArrays);
    RegisterStyleAttributeFactories();
    RegisterDocumentWriter(kWriteOrderStyles, WriteTag20, nullptr);
    RegisterDocumentReader(kTagStyles, ReadTag20, nullptr);
    st.registered = true;
}

void UnregisterStyleRecords() {
    StylesState &st = State();
    if (!st.registered)
        return;
    UnregisterTypedFactory(kTypedStyleArray);
    UnregisterTypedFactory(kTypedStyleSheet);
    UnregisterTypedFactory(kTypedStyleArrayArray);
    UnregisterStyleAttributeFactories();
    UnregisterDocumentWriter(WriteTag20);
    UnregisterDocumentReader(kTagStyles);
    st.registered = false;
}
