// Stored dialogs: the document index (stored object 0), the dialog records
// (a stored object per dialog, numbered by its id), the item records inside
// them in the full and the index form, and saving and loading a document
// (editor.h).
//
// Everything read comes from a document: every count and length is checked
// against the bytes the stream holds before anything is allocated or read,
// a record that ends inside its fields is malformed (4), and members nest
// at most kMaxStoredNesting levels.
#include <algorithm>
#include <cstring>

#include "ide/dialog/control_types.h"
#include "ide/dialog/editor.h"
#include "ide/dialog/guid_text.h"
#include "ide/dialog/som_calls.h"
#include "ide/dialog/storage.h"

namespace zsdo {

// Reaches the items' stored fields.
struct ItemAccess {
    static std::vector<uint8_t> &block(DesignItem *i, int w) { return i->blocks_[w]; }
    static uint32_t &length(DesignItem *i, int w) { return i->block_lengths_[w]; }
    static uint32_t &position(DesignItem *i, int w) { return i->block_positions_[w]; }
    static uint32_t &flags(DesignItem *i) { return i->flags_word_; }
    static uint32_t &second(DesignItem *i) { return i->second_word_; }
    static uint32_t &stateLength(DesignItem *i) { return i->class_data_length_; }
    static uint32_t &statePosition(DesignItem *i) { return i->class_data_position_; }
    static ReferenceSet &references(DesignItem *i) { return i->references_; }
    static ZsClassId &identifier(DialogItem *d) { return d->second_identifier_; }
    static void setHeader(DesignItem *i, uint32_t id, std::u16string name, const ZsClassId &guid) {
        i->id_ = id;
        i->name_ = std::move(name);
        i->class_id_ = guid;
    }
};

namespace {

constexpr uint32_t kStoredWordBytes = 4;
constexpr uint32_t kStoredGuidBytes = 16;
// The least bytes an item record takes: its header (id, an empty name,
// GUID) and the common body's words.
constexpr uint32_t kLeastItemBytes = kStoredWordBytes + 2 * kStoredWordBytes + kStoredGuidBytes + 4 * kStoredWordBytes;
constexpr uint32_t kVersionWithReferences = 6;
constexpr uint32_t kVersionWithIdentifier = 7;
constexpr int32_t kStatusNotAnnounced = 0;

// How an item record is written.
struct WriteForm {
    bool full = true;
    // The dialog's own stored object is being written: positions of blocks
    // and states inside it are kept for the index.
    bool record_positions = false;
};

uint32_t BytesLeft(const StorageObject *s) { return s->size() - s->position(); }

int32_t SkipBytes(StorageObject *s, uint32_t n) {
    if (BytesLeft(s) < n)
        return kRecordMalformed;
    return s->setPosition(static_cast<int64_t>(s->position()) + n) == kStorageOk ? kRecordOk : kRecordMalformed;
}

int32_t TakeBytes(StorageObject *s, std::vector<uint8_t> *out, uint32_t n) {
    if (BytesLeft(s) < n)
        return kRecordMalformed;
    out->assign(n, 0);
    uint32_t read = 0;
    if (n)
        s->read(out->data(), n, &read);
    return read == n ? kRecordOk : kRecordMalformed;
}

int32_t PutBytes(StorageObject *s, const void *bytes, uint32_t n) {
    uint32_t written = 0;
    if (!n)
        return kRecordOk;
    const int32_t status = s->write(bytes, n, &written);
    return status == kStorageOk && written == n ? kRecordOk : kRecordNoMemory;
}

// Patches a word at a position and returns to where the stream stood.
int32_t PatchWord(StorageObject *s, uint32_t at, uint32_t value) {
    const uint32_t end = s->position();
    if (s->setPosition(at) != kStorageOk)
        return kRecordMalformed;
    const int32_t status = writeWord(s, value);
    s->setPosition(end);
    return status;
}

SOMObject *StateObject(DesignItem *item) {
    ContainerItem *c = item->asContainer();
    return c ? c->somObject() : nullptr;
}

// The object's state written through its persistence (clear-dirty 1): the
// status of the object's Save, 1 when it has none to give.
int32_t SaveState(DesignItem *item, StorageObject *stream) {
    SOMObject *object = StateObject(item);
    if (!object)
        return kRecordOk;
    uint32_t handle = stream->somHandle();
    uint8_t clear = 1;
    int32_t status = kRecordOk;
    if (!SomCall(object, item->editor()->environment, "Save", &status, {{tk_objref, &handle}, {tk_boolean, &clear}}))
        return kRecordOk;
    return status;
}

// The object's state loaded from exactly length bytes of stream (a view
// over them, so the object never reads past its block); the stream moves to
// the block's end. 3 when the object wanted more than the block holds.
int32_t LoadState(DesignItem *item, StorageObject *stream, uint32_t length) {
    if (BytesLeft(stream) < length)
        return kRecordMalformed;
    const uint32_t start = stream->position();
    StorageObject *view = newStorageFrom(stream->buffer() ? stream->buffer() + start : nullptr, length, false, true);
    if (!view)
        return kRecordNoMemory;
    int32_t status = kRecordOk;
    if (SOMObject *object = StateObject(item)) {
        uint32_t handle = view->somHandle();
        SomCall(object, item->editor()->environment, "Load", &status, {{tk_objref, &handle}});
        if (status == kRecordOk && view->position() > length)
            status = kRecordPastBlock;
    }
    somFree(view);
    stream->setPosition(static_cast<int64_t>(start) + length);
    return status;
}

// ---- Reading ------------------------------------------------------------------------------------

int32_t ReadBody(DesignItem *item, StorageObject *s, bool full) {
    DocumentContext *d = item->document();
    int32_t status = readWord(s, &ItemAccess::flags(item));
    if (status == kRecordOk)
        status = readWord(s, &ItemAccess::second(item));
    const bool loading = (d->state & kDocBusy) != 0;
    const bool inserting = (d->state & kDocClipboardRead1) != 0;
    const bool keep_data = (d->state & kDocClipboardRead2) != 0;
    for (int w = 0; w < 2 && status == kRecordOk; ++w) {
        uint32_t length = 0;
        status = readWord(s, &length);
        if (status != kRecordOk)
            break;
        if (!full) {
            uint32_t position = 0;
            status = readWord(s, &position);
            ItemAccess::length(item, w) = length;
            ItemAccess::position(item, w) = position;
            ItemAccess::block(item, w).clear();
            continue;
        }
        if (BytesLeft(s) < length)
            return kRecordMalformed;
        if (inserting)
            ItemAccess::length(item, w) = length;
        if (length != ItemAccess::length(item, w)) {
            // A block that disagrees with what the item knows is forgotten.
            status = SkipBytes(s, length);
            ItemAccess::length(item, w) = 0;
            ItemAccess::position(item, w) = 0;
            ItemAccess::block(item, w).clear();
            continue;
        }
        const bool skip = loading || (inserting && (w == 1 || !keep_data));
        if (skip) {
            status = SkipBytes(s, length);
            if (inserting) {
                ItemAccess::length(item, w) = 0;
                ItemAccess::position(item, w) = 0;
                ItemAccess::block(item, w).clear();
            }
            continue;
        }
        status = TakeBytes(s, &ItemAccess::block(item, w), length);
    }
    if (status == kRecordOk && full && d->version >= static_cast<int32_t>(kVersionWithReferences)) {
        status = ItemAccess::references(item).read(s);
        if (status == kRecordOk && (d->state & kDocClipboardRead1) && !(d->state & kDocClipboardRead2))
            ItemAccess::references(item).clear();
    }
    return status;
}

int32_t ReadClassData(DesignItem *item, StorageObject *s, bool full) {
    DocumentContext *d = item->document();
    uint32_t length = 0;
    int32_t status = readWord(s, &length);
    if (status != kRecordOk)
        return status;
    if (item->asCompanion()) {
        if (length != 0)
            return kRecordMalformed;
        if (!full)
            status = readWord(s, &ItemAccess::statePosition(item));
        return status;
    }
    if (!full) {
        ItemAccess::stateLength(item) = length;
        status = readWord(s, &ItemAccess::statePosition(item));
        if (status == kRecordOk && item->asDialog() && d->version >= static_cast<int32_t>(kVersionWithIdentifier))
            status = readGuid(s, &ItemAccess::identifier(item->asDialog()));
        return status;
    }
    if (BytesLeft(s) < length)
        return kRecordMalformed;
    uint32_t &held = ItemAccess::stateLength(item);
    if (!held || (d->state & kDocClipboardRead1))
        held = length;
    if (length != held) {
        held = 0;
        if (ControlItem *c = item->asControl())
            c->renewObject();
        return SkipBytes(s, length);
    }
    if (!length)
        return kRecordOk;
    status = LoadState(item, s, length);
    // The view ends the object's reading at its block: a dialog that asked
    // for more keeps what its block held.
    if (status == kRecordPastBlock && item->asDialog())
        status = kRecordOk;
    if (status != kRecordOk && item->asControl()) {
        // A control whose state does not load is made again without it.
        item->asControl()->renewObject();
        status = kRecordOk;
    }
    return status;
}

int32_t ReadMembers(ContainerItem *container, StorageObject *s, bool full, int depth) {
    uint32_t count = 0;
    int32_t status = readWord(s, &count);
    if (status != kRecordOk)
        return status;
    if (count && depth >= kMaxStoredNesting)
        return kRecordMalformed;
    if (static_cast<uint64_t>(count) * kLeastItemBytes > BytesLeft(s))
        return kRecordMalformed;
    for (uint32_t i = 0; i < count && status == kRecordOk; ++i) {
        uint32_t id = 0;
        std::u16string name;
        ZsClassId guid{};
        status = readItemHeader(s, &id, &name, &guid);
        if (status != kRecordOk)
            break;
        ControlItem *child = container->createMember(id, std::move(name), guid);
        if (!child)
            return kRecordNoMemory;
        status = readItemRemainder(child, s, full, depth + 1);
    }
    return status;
}

// ---- Writing ------------------------------------------------------------------------------------

int32_t WriteItem(DesignItem *item, StorageObject *s, const WriteForm &form, int depth);

int32_t WriteBody(DesignItem *item, StorageObject *s, const WriteForm &form) {
    int32_t status = writeWord(s, ItemAccess::flags(item));
    if (status == kRecordOk)
        status = writeWord(s, ItemAccess::second(item));
    for (int w = 0; w < 2 && status == kRecordOk; ++w) {
        if (!form.full) {
            status = writeWord(s, ItemAccess::length(item, w));
            if (status == kRecordOk)
                status = writeWord(s, ItemAccess::position(item, w));
            continue;
        }
        std::vector<uint8_t> bytes;
        if (!itemBlock(item, w, &bytes))
            bytes.clear();
        const uint32_t at = s->position();
        status = writeWord(s, static_cast<uint32_t>(bytes.size()));
        if (status == kRecordOk)
            status = PutBytes(s, bytes.data(), static_cast<uint32_t>(bytes.size()));
        if (status == kRecordOk && form.record_positions) {
            ItemAccess::length(item, w) = static_cast<uint32_t>(bytes.size());
            ItemAccess::position(item, w) = bytes.empty() ? 0 : at;
        }
    }
    if (status == kRecordOk && form.full)
        status = ItemAccess::references(item).write(s);
    return status;
}

int32_t WriteClassData(DesignItem *item, StorageObject *s, const WriteForm &form) {
    if (item->asCompanion()) {
        int32_t status = writeWord(s, 0);
        if (status == kRecordOk && !form.full)
            status = writeWord(s, ItemAccess::statePosition(item));
        return status;
    }
    if (!form.full) {
        int32_t status = writeWord(s, ItemAccess::stateLength(item));
        if (status == kRecordOk)
            status = writeWord(s, ItemAccess::statePosition(item));
        if (status == kRecordOk && item->asDialog())
            status = writeGuid(s, ItemAccess::identifier(item->asDialog()));
        return status;
    }
    const uint32_t at = s->position();
    int32_t status = writeWord(s, 0);
    if (status == kRecordOk)
        status = SaveState(item, s);
    const uint32_t length = s->position() - at - kStoredWordBytes;
    if (status == kRecordOk)
        status = PatchWord(s, at, length);
    if (status == kRecordOk && form.record_positions) {
        ItemAccess::stateLength(item) = length;
        ItemAccess::statePosition(item) = at;
    }
    return status;
}

int32_t WriteMembers(ContainerItem *container, StorageObject *s, const WriteForm &form, int depth) {
    int32_t status = writeWord(s, static_cast<uint32_t>(container->countMembers()));
    for (ControlItem *c = container->firstControl(); c && status == kRecordOk; c = c->next())
        status = WriteItem(c, s, form, depth + 1);
    return status;
}

int32_t WriteItem(DesignItem *item, StorageObject *s, const WriteForm &form, int depth) {
    if (depth > kMaxStoredNesting)
        return kRecordMalformed;
    DialogItem *dialog = dialogOf(item);
    // The dialog's stored record stays at hand while the item is written:
    // blocks known only by their place in it are copied from there.
    StorageObject *record = dialog ? dialog->acquireRecord() : nullptr;
    int32_t status = writeItemHeader(s, item->id(), item->name(), item->classId());
    if (status == kRecordOk)
        status = WriteBody(item, s, form);
    if (status == kRecordOk)
        status = WriteClassData(item, s, form);
    if (status == kRecordOk) {
        if (item->asCompanion()) {
            status = writeWord(s, 0);
        } else if (DialogItem *d = item->asDialog()) {
            status = d->companion() ? WriteItem(d->companion(), s, form, depth + 1) : kRecordMalformed;
            if (status == kRecordOk)
                status = WriteMembers(d, s, form, depth);
        } else if (ContainerItem *c = item->asContainer()) {
            status = WriteMembers(c, s, form, depth);
        }
    }
    if (record)
        dialog->releaseRecord();
    return status;
}

// Version and length placeholder of a record.
int32_t BeginRecord(StorageObject *s) {
    int32_t status = writeWord(s, kStoredFormVersion);
    if (status == kRecordOk)
        status = writeWord(s, 0);
    return status;
}

int32_t ReadVersion(DocumentContext *d, StorageObject *s) {
    uint32_t version = 0, length = 0;
    int32_t status = readWord(s, &version);
    if (status != kRecordOk)
        return status;
    if (version < static_cast<uint32_t>(kOldestStoredVersion) || version > static_cast<uint32_t>(kStoredFormVersion))
        return kRecordMalformed;
    d->version = static_cast<int32_t>(version);
    return readWord(s, &length);
}

void FreeBlocks(DesignItem *item) {
    for (int w = 0; w < 2; ++w)
        ItemAccess::block(item, w).clear();
}

} // namespace

// ---- Data blocks ------------------------------------------------------------------------------------

uint32_t itemBlockLength(const DesignItem *item, int which) {
    return ItemAccess::length(const_cast<DesignItem *>(item), which);
}

bool itemBlock(DesignItem *item, int which, std::vector<uint8_t> *out) {
    out->clear();
    const uint32_t length = ItemAccess::length(item, which);
    if (!length)
        return true;
    std::vector<uint8_t> &held = ItemAccess::block(item, which);
    if (held.size() == length) {
        *out = held;
        return true;
    }
    DialogItem *dialog = dialogOf(item);
    StorageObject *record = dialog ? dialog->acquireRecord() : nullptr;
    if (!record)
        return false;
    // The block's length word lies at its position, the bytes after it.
    const uint64_t at = ItemAccess::position(item, which);
    bool ok = at + kStoredWordBytes + length <= record->size();
    if (ok) {
        const uint8_t *p = record->buffer() + at;
        const uint32_t stored = static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
                                static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
        ok = stored == length;
        if (ok)
            out->assign(p + kStoredWordBytes, p + kStoredWordBytes + length);
    }
    dialog->releaseRecord();
    return ok;
}

void setItemBlock(DesignItem *item, int which, std::vector<uint8_t> bytes) {
    ItemAccess::length(item, which) = static_cast<uint32_t>(bytes.size());
    ItemAccess::position(item, which) = 0;
    ItemAccess::block(item, which) = std::move(bytes);
}

// ---- Items ------------------------------------------------------------------------------------

int32_t readItemRemainder(DesignItem *item, StorageObject *stream, bool full, int depth) {
    if (depth > kMaxStoredNesting)
        return kRecordMalformed;
    DocumentContext *d = item->document();
    const uint32_t state = d->state;
    int32_t status = ReadBody(item, stream, full);
    if (status == kRecordOk)
        status = ReadClassData(item, stream, full);
    if (status == kRecordOk) {
        d->state &= ~kDocClipboardRead3;
        if (item->asCompanion()) {
            uint32_t count = 0;
            status = readWord(stream, &count);
            if (status == kRecordOk && count != 0)
                status = kRecordMalformed;
        } else if (DialogItem *dialog = item->asDialog()) {
            uint32_t id = 0;
            std::u16string name;
            ZsClassId guid{};
            status = readItemHeader(stream, &id, &name, &guid);
            CompanionItem *companion = dialog->companion();
            if (status == kRecordOk && !companion)
                status = kRecordNoMemory;
            if (status == kRecordOk) {
                ItemAccess::setHeader(companion, id, std::move(name), guid);
                status = readItemRemainder(companion, stream, full, depth + 1);
            }
            if (status == kRecordOk)
                status = ReadMembers(dialog, stream, full, depth);
        } else if (ContainerItem *c = item->asContainer()) {
            status = ReadMembers(c, stream, full, depth);
        }
    }
    d->state = state;
    return status;
}

int32_t writeItem(DesignItem *item, StorageObject *stream, bool full) {
    WriteForm form;
    form.full = full;
    return WriteItem(item, stream, form, 0);
}

// ---- Documents ------------------------------------------------------------------------------------

int32_t loadDocument(DocumentContext *document) {
    StorageObject *s = nullptr;
    int32_t status = readStoredObject(document, 0, &s);
    if (status != kStorageOk)
        return status;
    if (s->size() == 0) {
        somFree(s);
        return kRecordOk;
    }
    const uint32_t state = document->state;
    document->state |= kDocBusy;
    status = ReadVersion(document, s);
    ZsClassId identifier{};
    if (status == kRecordOk)
        status = readGuid(s, &identifier);
    if (status == kRecordOk)
        document->identifier = identifier;
    uint32_t count = 0;
    if (status == kRecordOk)
        status = readWord(s, &count);
    if (status == kRecordOk && static_cast<uint64_t>(count) * kLeastItemBytes > BytesLeft(s))
        status = kRecordMalformed;
    for (uint32_t i = 0; i < count && status == kRecordOk; ++i) {
        uint32_t id = 0;
        std::u16string name;
        ZsClassId guid{};
        status = readItemHeader(s, &id, &name, &guid);
        if (status != kRecordOk)
            break;
        DialogItem *dialog = createDialog(document, id, std::move(name));
        if (!dialog) {
            status = kRecordNoMemory;
            break;
        }
        status = readItemRemainder(dialog, s, false, 0);
        if (status != kRecordOk)
            delete dialog;
    }
    document->state = state;
    // An older form is written in the current one at the next save.
    if (status == kRecordOk && document->version < kStoredFormVersion) {
        for (DialogItem *d = document->first_dialog; d; d = d->next())
            d->setChanged(true);
        document->changed = true;
    }
    somFree(s);
    return status;
}

int32_t reloadDialog(DialogItem *dialog) {
    DocumentContext *document = dialog->document();
    StorageObject *s = nullptr;
    int32_t status = readStoredObject(document, dialog->id(), &s);
    if (status != kStorageOk)
        return status;
    const uint32_t state = document->state;
    status = ReadVersion(document, s);
    document->state |= kDocBusy;
    uint32_t id = 0;
    std::u16string name;
    ZsClassId guid{};
    if (status == kRecordOk)
        status = readItemHeader(s, &id, &name, &guid);
    if (status == kRecordOk && !sameGuid(guid, kDialogClassGuid))
        status = kRecordMalformed;
    if (status == kRecordOk) {
        // The dialog keeps the id it is known by.
        ItemAccess::setHeader(dialog, dialog->id(), std::move(name), guid);
        status = readItemRemainder(dialog, s, true, 0);
    }
    document->state = state;
    somFree(s);
    return status;
}

int32_t writeDialogRecord(DialogItem *dialog) {
    StorageObject *s = newStorage();
    if (!s)
        return kRecordNoMemory;
    int32_t status = BeginRecord(s);
    WriteForm form;
    form.record_positions = true;
    if (status == kRecordOk)
        status = WriteItem(dialog, s, form, 0);
    if (status == kRecordOk)
        status = PatchWord(s, kStoredWordBytes, s->size());
    if (status == kRecordOk)
        status = writeStoredObject(dialog->document(), dialog->id(), s);
    somFree(s);
    return status;
}

int32_t writeDocumentIndex(DocumentContext *document) {
    StorageObject *s = newStorage();
    if (!s)
        return kRecordNoMemory;
    int32_t status = BeginRecord(s);
    if (status == kRecordOk)
        status = writeGuid(s, document->identifier);
    if (status == kRecordOk)
        status = writeWord(s, static_cast<uint32_t>(countDialogs(document)));
    WriteForm form;
    form.full = false;
    for (DialogItem *d = document->first_dialog; d && status == kRecordOk; d = d->next())
        status = WriteItem(d, s, form, 0);
    if (status == kRecordOk)
        status = PatchWord(s, kStoredWordBytes, s->size());
    if (status == kRecordOk)
        status = writeStoredObject(document, 0, s);
    somFree(s);
    return status;
}

int32_t saveDocument(DocumentContext *document, bool all, bool verify) {
    if (all)
        announceDocument(document);
    if (!document->announced)
        return kStatusNotAnnounced;
    EditorInstance *editor = document->editor;
    if (const IdeHostOperations *ops = hostOps(editor); ops && ops->beforeSaveOrReset)
        ops->beforeSaveOrReset(editor->host, document->ide_object);
    document->state |= kDocSaving;
    int32_t status = kRecordOk;
    for (DialogItem *d = document->first_dialog; d && status == kRecordOk; d = d->next()) {
        if (verify)
            if (const IdeHostOperations *ops = hostOps(editor); ops && ops->checkScript && d->companion())
                ops->checkScript(editor->host, document->ide_object, d->companion());
        if (!d->isChanged() && !all)
            continue;
        status = writeDialogRecord(d);
        if (status != kRecordOk)
            break;
        FreeBlocks(d);
        if (d->companion())
            FreeBlocks(d->companion());
        for (ControlItem *c : dialogControls(d))
            FreeBlocks(c);
        document->changed = true;
        d->setChanged(false);
    }
    if (status == kRecordOk && document->changed)
        status = writeDocumentIndex(document);
    document->state &= ~kDocSaving;
    document->changed = false;
    return mapResultCode(status);
}

int32_t loadDocumentForIde(DocumentContext *document) {
    int32_t status = kRecordOk;
    const uint32_t state = document->state;
    document->state |= kDocBusy;
    if (!document->first_dialog) {
        status = loadDocument(document);
        makeModuleNames(document, false);
        for (DialogItem *d = document->first_dialog; d; d = d->next())
            makeDialogModuleName(d, false);
    }
    document->state = state;
    return mapResultCode(status);
}

int32_t mapResultCode(int32_t status) {
    switch (status) {
    case 1:
        return 0;
    case 2:
    case 4:
    case 14:
        return -1;
    case 3:
        return 88;
    case 5:
        return 14;
    case 6:
    case 8:
        return 87;
    case 7:
        return 5;
    case 9:
        return 1;
    case 10:
        return 13;
    case 11:
    case 12:
    case 13:
        return 29;
    default:
        return 89;
    }
}

} // namespace zsdo
