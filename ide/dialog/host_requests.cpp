// The editor's place in the IDE's callback chains: the host callback answers
// the tree requests about its own items and the run-state requests, the
// engine callback the object numbers of its dialogs; everything else goes
// to the callback the editor displaced (editor.h).
#include <algorithm>
#include <cstring>
#include <memory>

#include "ide/dialog/dialog_runs.h"
#include "ide/dialog/editor.h"
#include "outside/zvsomo10/zvsomo10.h"
#include "platform/base/lstr.h"
#include "zscript/runtime.h"

namespace zsdo {

namespace {

enum : uint32_t {
    kFirstMember = 0,
    kLastMember = 1,
    kNext = 2,
    kPrevious = 3,
    kContainer = 4,
    kSelf = 5,
};
constexpr uint16_t kEngineRead = 14, kEngineAssign = 15, kEngineReadAgain = 16, kEngineAssignAgain = 29;
constexpr uint16_t kEngineForget = 22, kEngineForgetAgain = 39;
constexpr int32_t kErrorNoDialog = 13004;
constexpr int32_t kErrorAssign = 190;
constexpr uint32_t kObjectCellType = 32;

int32_t PassOn(IdeHost *host, void *item, uint32_t request, intptr_t argument, void *result) {
    return host->saved ? host->saved(host, item, request, argument, result) : 0;
}

// The item's information, or a zeroed record.
void Answer(DesignItem *item, void *result) {
    auto *info = static_cast<ItemInfo *>(result);
    if (!info)
        return;
    if (item)
        item->fillInfo(info);
    else
        std::memset(info, 0, sizeof *info);
}

DialogItem *LastDialog(DocumentContext *d) {
    DialogItem *last = d ? d->first_dialog : nullptr;
    while (last && last->next())
        last = last->next();
    return last;
}

DesignItem *LastMember(DesignItem *item) {
    DesignItem *m = item->firstMember();
    while (m && m->nextMember())
        m = m->nextMember();
    return m;
}

void EnableOpenWindows(EditorInstance *, bool) {
    // The open dialog windows come with the dialog windows: the list holds
    // none yet.
}

// The IDE's last top-level object of the document (request 1, no argument).
void *IdeLastObject(IdeHost *host, void *item) {
    ItemInfo info{};
    PassOn(host, item, kLastMember, 0, &info);
    return info.object;
}

int32_t TreeRequest(EditorInstance *e, IdeHost *host, void *item, uint32_t request, intptr_t argument, void *result,
                    bool *answered) {
    *answered = true;
    DesignItem *ours = ourItem(e, reinterpret_cast<void *>(argument));
    switch (request & 0xFF) {
    case kFirstMember:
        if (!ours)
            break;
        Answer(ours->firstMember(), result);
        return 0;
    case kLastMember:
        if (ours) {
            Answer(LastMember(ours), result);
            return 0;
        }
        if (!argument) {
            if (DialogItem *last = LastDialog(findDocument(e, item))) {
                Answer(last, result);
                return 0;
            }
        }
        break;
    case kNext: {
        if (ours) {
            Answer(ours->nextMember(), result);
            return 0;
        }
        PassOn(host, item, request, argument, result);
        auto *info = static_cast<ItemInfo *>(result);
        if (info && info->object)
            return 0;
        // The IDE's enumeration runs on into the editor's dialogs.
        DocumentContext *d = findDocument(e, item);
        if (d && d->first_dialog && argument && IdeLastObject(host, item) == reinterpret_cast<void *>(argument))
            Answer(d->first_dialog, result);
        return 0;
    }
    case kPrevious:
        if (!ours)
            break;
        if (DesignItem *previous = ours->previousMember()) {
            Answer(previous, result);
        } else if (!ours->container()) {
            PassOn(host, item, kLastMember, 0, result);
        } else {
            Answer(nullptr, result);
        }
        return 0;
    case kContainer:
        if (!ours)
            break;
        Answer(ours->container(), result);
        return 0;
    case kSelf:
        if (!ours)
            break;
        Answer(ours, result);
        return 0;
    default:
        break;
    }
    *answered = false;
    return 0;
}

// A stream the IDE opened over one data block of an item (request 12 with
// kind 1 for the first block, the item's script source, or 0 for the
// second, its compiled form).
struct ItemStream {
    DesignItem *item = nullptr;
    int which = 0;
    bool write = false;
    std::vector<uint8_t> bytes;
    size_t position = 0;
};

ItemStream *OurStream(const void *entry) {
    return Module().item_streams.count(entry) ? static_cast<ItemStream *>(const_cast<void *>(entry)) : nullptr;
}

// Requests 12-16 about the editor's items; false when not ours.
bool StreamRequest(EditorInstance *e, uint32_t request, intptr_t argument, void *result, int32_t *code) {
    *code = 0;
    switch (request & 0xFF) {
    case ZSRT_REQ_OPEN_STREAM: {
        auto *r = static_cast<ZsrtStreamRequest *>(result);
        DesignItem *item = r ? ourItem(e, r->module_key) : nullptr;
        if (!item || (r->kind != ZSRT_STREAM_SOURCE && r->kind != ZSRT_STREAM_COMPILED))
            return false;
        r->entry = nullptr;
        const int which = r->kind == ZSRT_STREAM_SOURCE ? 0 : 1;
        auto stream = std::make_unique<ItemStream>();
        stream->item = item;
        stream->which = which;
        stream->write = r->write != 0;
        // An empty block has nothing to read: no stream.
        if (!stream->write && (!itemBlockLength(item, which) || !itemBlock(item, which, &stream->bytes)))
            return true;
        r->entry = stream.get();
        Module().item_streams.insert(stream.release());
        return true;
    }
    case ZSRT_REQ_STREAM_SIZE: {
        ItemStream *st = OurStream(reinterpret_cast<void *>(argument));
        if (!st)
            return false;
        if (result)
            *static_cast<uint32_t *>(result) = static_cast<uint32_t>(st->bytes.size());
        return true;
    }
    case ZSRT_REQ_READ:
    case ZSRT_REQ_WRITE: {
        ItemStream *st = OurStream(reinterpret_cast<void *>(argument));
        if (!st)
            return false;
        auto *t = static_cast<ZsrtTransfer *>(result);
        if (!t || !t->buffer)
            return true;
        t->result = 0;
        if ((request & 0xFF) == ZSRT_REQ_READ && !st->write) {
            const size_t n = std::min<size_t>(t->count, st->bytes.size() - st->position);
            std::memcpy(t->buffer, st->bytes.data() + st->position, n);
            st->position += n;
            t->result = static_cast<uint32_t>(n);
        } else if ((request & 0xFF) == ZSRT_REQ_WRITE && st->write) {
            const auto *from = static_cast<const uint8_t *>(t->buffer);
            st->bytes.insert(st->bytes.end(), from, from + t->count);
            t->result = t->count;
        }
        return true;
    }
    case ZSRT_REQ_CLOSE_STREAM: {
        ItemStream *st = OurStream(reinterpret_cast<void *>(argument));
        if (!st)
            return false;
        Module().item_streams.erase(st);
        std::unique_ptr<ItemStream> gone(st);
        if (st->write && isLive(e, st->item)) {
            // New source: the item changed, and its compiled form is stale.
            if (st->which == 0) {
                st->item->markChanged();
                setItemBlock(st->item, 1, {});
            }
            setItemBlock(st->item, st->which, std::move(st->bytes));
        }
        return true;
    }
    default:
        return false;
    }
}

} // namespace

int32_t EditorHostCallback(IdeHost *host, void *item, uint32_t request, intptr_t argument, void *result) {
    EditorInstance *e = host ? host->editor : nullptr;
    if (!e)
        return host ? PassOn(host, item, request, argument, result) : 0;
    bool answered = false;
    const int32_t code = TreeRequest(e, host, item, request, argument, result, &answered);
    if (answered)
        return code;
    int32_t stream_code = 0;
    if (StreamRequest(e, request, argument, result, &stream_code))
        return stream_code;
    switch (request & 0xFF) {
    case IDE_REQ_REFERENCE_TEXT:
        if (DesignItem *ours = ourItem(e, reinterpret_cast<void *>(argument))) {
            ContainerItem *c = ours->asContainer();
            SOMObject *object = c ? c->somObject() : nullptr;
            // The object's handle stands where the text once showed its
            // address.
            wchar16 text[32] = {};
            widePrintf(text, W(wideText("SOMObject:%8.8X")), object ? object->somHandle() : 0u);
            IdeTextConverter *conv = e->services ? e->services->converter : nullptr;
            if (result && conv && conv->ops->toText)
                conv->ops->toText(conv, text, static_cast<char *>(result), e->engine ? e->engine->charset : 0);
            return 0;
        }
        break;
    case IDE_REQ_UPDATE_REFERENCE: {
        auto *r = reinterpret_cast<IdeReferenceUpdate *>(argument);
        if (DesignItem *ours = r ? ourItem(e, r->item) : nullptr) {
            ours->updateReference(r->value, r->add);
            return 0;
        }
        break;
    }
    case IDE_REQ_STOP:
        e->stop_requested = true;
        return e->pass_through == 1 ? PassOn(host, item, request, argument, result) : 0;
    case IDE_REQ_DISABLE:
        if (!e->disabled_by_19) {
            e->disabled_by_19 = true;
            EnableOpenWindows(e, false);
        }
        e->stop_requested = true;
        return e->pass_through == 1 ? PassOn(host, item, request, argument, result) : 0;
    case IDE_REQ_RELEASE:
        EnableOpenWindows(e, true);
        e->released_by_25 = true;
        break;
    case IDE_REQ_DISABLE_ONCE:
        if (!e->disabled_by_26) {
            e->disabled_by_26 = true;
            EnableOpenWindows(e, false);
        }
        break;
    case IDE_REQ_RELEASE_AGAIN:
        EnableOpenWindows(e, true);
        e->released_by_25 = false;
        break;
    case IDE_REQ_RESET:
        e->disabled_by_19 = e->released_by_25 = e->disabled_by_26 = false;
        for (WindowCell *c = e->open_windows; c; c = c->next) {
            if (c->modal) {
                e->modal_close = true;
                break;
            }
        }
        break;
    case IDE_REQ_FIND_BY_NAME:
        // The IDE looks for the registry module: the document is bound.
        if (DocumentContext *d = findDocument(e, item); d && d->first_dialog && argument) {
            const char *name = reinterpret_cast<const char *>(argument);
            if (lstrcmpiA(name, d->registry_module_name.c_str()) == 0) {
                bindDocument(d);
                return 0;
            }
        }
        break;
    case IDE_REQ_QUERY:
        if (ourItem(e, reinterpret_cast<void *>(argument)))
            return 0;
        break;
    default:
        break;
    }
    return PassOn(host, item, request, argument, result);
}

int32_t EditorEngineCallback(IdeEngine *engine, uint16_t request, intptr_t argument, void *record) {
    EditorInstance *e = engine ? engine->editor : nullptr;
    auto pass = [&](intptr_t arg) { return engine && engine->saved ? engine->saved(engine, request, arg, record) : 0; };
    if (!e)
        return pass(argument);
    auto *r = static_cast<IdeEngineRequest *>(record);
    switch (request) {
    case kEngineRead:
    case kEngineAssign:
    case kEngineReadAgain:
    case kEngineAssignAgain: {
        if (!r || r->object_number < IDE_EDITOR_OBJECTS)
            return pass(0);
        DocumentContext *d = nullptr;
        for (DocumentContext *c = e->documents; c && r->module; c = c->next) {
            if (c->module == r->module)
                d = c;
        }
        DialogItem *dialog = d ? findDialog(d, r->object_number & IDE_DIALOG_ID_MASK) : nullptr;
        auto report = [&](int32_t number) {
            if (engine->ops && engine->ops->reportError)
                engine->ops->reportError(engine, number, 0, 1, 0);
            return IDE_REFUSED;
        };
        if (!dialog)
            return report(kErrorNoDialog);
        if (request == kEngineAssign || request == kEngineAssignAgain)
            return report(kErrorAssign);
        if (r->value) {
            ZsValueClear(r->value);
            if (dialog->somObject())
                ZSSOMObjectToCell(dialog->somObject(), r->value);
            r->value->type = kObjectCellType;
        }
        return 0;
    }
    case kEngineForget:
    case kEngineForgetAgain:
        if (r && ourItem(e, r->item))
            r->item = nullptr;
        return pass(argument);
    default:
        return pass(argument);
    }
}

} // namespace zsdo
