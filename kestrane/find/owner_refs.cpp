// Owner references of summary fields (see owner_refs.h).
#include "kestrane/find/owner_refs.h"

#include <cstring>
#include <new>

#include "kestrane/dbcore/docfile/docstream.h"
#include "kestrane/dbcore/join_document.h"
#include "kestrane/dbcore/join_host.h"
#include "kestrane/dbcore/structure/field_map.h"
#include "kestrane/objects/containers.h"
#include "kestrane/objects/hooks.h"
#include "kestrane/viewsvc/docdata.h"
#include "platform/base/byteio.h"
#include "platform/kernel/memory.h"

namespace {

HGLOBAL ViewHandle(JoinViewHandle view) { return HGLOBAL::FromValue(uint32_t(view)); }

// The view block locked for a scope.
class LockedViewData {
  public:
    explicit LockedViewData(JoinViewHandle view)
        : handle_(ViewHandle(view)), data_(handle_ ? static_cast<ViewData *>(GlobalLock(handle_)) : nullptr) {}
    ~LockedViewData() {
        if (data_)
            GlobalUnlock(handle_);
    }
    LockedViewData(const LockedViewData &) = delete;
    LockedViewData &operator=(const LockedViewData &) = delete;
    const ViewData *get() const { return data_; }

  private:
    HGLOBAL handle_;
    ViewData *data_;
};

// The container's pre-order place in the view (0 when the view does not
// hold it).
uint32_t ContainerPosition(JoinViewHandle view, const PanelContainer *container) {
    LockedViewData data(view);
    if (!data.get() || !container)
        return 0;
    const uint16_t n = FindContainerPosition(data.get(), container);
    return GetNthContainer(data.get(), n) == container ? n : 0;
}

bool Live(OwnerRef *ref, AJoin *join) {
    if (!ref->pending)
        return true;
    ref->pending = false;
    if (ref->storedView == 0) {
        ref->view = 0;
        ref->container = nullptr;
        return true;
    }
    if (ref->storedView < 0 || ref->storedContainer == 0 || ref->storedContainer > 0xFFFF)
        return false;
    const JoinViewHandle view = JoinGetView(join, ref->storedView);
    if (!view)
        return false;
    LockedViewData data(view);
    PanelContainer *container = GetNthContainer(data.get(), uint16_t(ref->storedContainer));
    if (!container)
        return false;
    ref->view = view;
    ref->container = container;
    return true;
}

// The aliases read with a view number get that view as their owner. A
// number beyond the join's views, or a panel whose container place the view
// does not have, clears the alias's owner and context; a table group
// (panel code 0: the context holds the table) needs only the view.
void ResolveAliasOwners(AJoin *join) {
    JoinDocumentPart *d = JoinDocument(join);
    if (!d)
        return;
    for (const JoinDocumentPart::PendingAliasOwner &p : d->pendingAliasOwners) {
        if (p.alias >= join->aliasCount)
            continue;
        JoinAliasEntry &a = join->aliases[p.alias];
        const JoinViewHandle view = p.view > 0 ? JoinGetView(join, p.view) : 0;
        bool placed = view != 0;
        if (placed && kst::LoadLE16(a.context) != 0) {
            const uint32_t place = kst::LoadLE32(a.context + 2);
            LockedViewData data(view);
            placed = place != 0 && place <= 0xFFFF && data.get() && GetNthContainer(data.get(), uint16_t(place));
        }
        if (placed) {
            a.owner = uint32_t(view);
        } else {
            a.owner = 0;
            std::memset(a.context, 0, sizeof a.context);
        }
    }
    d->pendingAliasOwners.clear();
}

// The table a placement over an unpaired table falls back to.
constexpr uint16_t kMainTable = 1;

AFieldEntry *CalcField(AJoin *join, uint16_t n) {
    ATableDescriptor *t = JoinGetTable(join, kTableCalc);
    return t && n < t->fieldCount ? &t->fields[n] : nullptr;
}

} // namespace

OwnerRef *NewOwnerRef(JoinViewHandle view, PanelContainer *container, uint16_t index, uint16_t table) {
    auto *ref = new (std::nothrow) OwnerRef{};
    if (!ref)
        return nullptr;
    ref->view = view;
    if (view) {
        ref->container = container;
        ref->index = index;
    } else {
        ref->index = table;
    }
    return ref;
}

void GetOwnerRef(const OwnerRef *ref, JoinViewHandle *view, uint16_t *index, PanelContainer **container,
                 uint16_t *table) {
    if (!ref)
        return;
    if (view)
        *view = ref->view;
    if (index)
        *index = ref->view ? ref->index : 0;
    if (container)
        *container = ref->view ? ref->container : nullptr;
    if (table)
        *table = ref->view ? 0 : ref->index;
}

OwnerRef *CopyOwnerRef(const OwnerRef *ref) {
    if (!ref)
        return nullptr;
    auto *copy = new (std::nothrow) OwnerRef(*ref);
    if (copy)
        copy->next = nullptr;
    return copy;
}

OwnerRef *CopyOwnerRefChain(const OwnerRef *first) {
    OwnerRef *head = nullptr, **tail = &head;
    for (; first; first = first->next) {
        *tail = CopyOwnerRef(first);
        if (!*tail)
            return FreeItemChain(head);
        tail = &(*tail)->next;
    }
    return head;
}

OwnerRef *FreeItemChain(OwnerRef *first) {
    while (first) {
        OwnerRef *next = first->next;
        delete first;
        first = next;
    }
    return nullptr;
}

OwnerRef *FieldOwnerRefs(AJoin *join, FieldID field) {
    if (!join || FieldTable(field) != kTableCalc)
        return nullptr;
    return static_cast<OwnerRef *>(JoinGetSummaryDefinition(join, field));
}

int32_t CopyImportedOwnerRefs(AJoin *target, FieldID targetField, AJoin *source, FieldID sourceField,
                              const ImportedViewPair *views, size_t viewCount, const AFieldMapEntry *rows,
                              uint16_t count) {
    AFieldEntry *entry = target ? JoinGetField(target, targetField) : nullptr;
    if (!entry || !source)
        return 0;
    OwnerRef *head = nullptr, **tail = &head;
    int32_t kept = 0;
    for (const OwnerRef *ref = FieldOwnerRefs(source, sourceField); ref; ref = ref->next) {
        if (ref->pending)
            continue;
        JoinViewHandle view = 0;
        PanelContainer *container = nullptr;
        uint16_t table = 0;
        if (ref->view) {
            for (size_t i = 0; i < viewCount && !view; ++i)
                if (views[i].from == ref->view)
                    view = views[i].to;
            const uint32_t place = view ? ContainerPosition(ref->view, ref->container) : 0;
            if (place) {
                LockedViewData copy(view);
                container = copy.get() ? GetNthContainer(copy.get(), uint16_t(place)) : nullptr;
            }
            if (!container)
                continue;
        } else if (ref->index) {
            table = MappedTable(rows, count, ref->index);
            if (!table)
                table = kMainTable;
        }
        OwnerRef *made = NewOwnerRef(view, container, ref->index, table);
        if (!made) {
            FreeItemChain(head);
            head = nullptr;
            kept = -1;
            break;
        }
        *tail = made;
        tail = &made->next;
        ++kept;
    }
    FreeItemChain(static_cast<OwnerRef *>(entry->summaryDefinition));
    entry->summaryDefinition = head;
    return kept;
}

int32_t UpdateCalcFieldOwnerRefs(AJoin *join, JoinViewHandle view, const PanelContainer *container, uint16_t index,
                                 uint16_t newIndex) {
    int32_t changed = 0;
    for (uint16_t n = 0; AFieldEntry *e = CalcField(join, n); ++n) {
        auto *head = static_cast<OwnerRef *>(e->summaryDefinition);
        if (!head || head->pending || head->view != view || head->container != container || head->index != index)
            continue;
        if (newIndex) {
            head->index = newIndex;
        } else {
            FreeItemChain(head);
            e->summaryDefinition = nullptr;
        }
        ++changed;
    }
    // Aliases placed on the same panel: their context holds the panel code
    // and the container's place in the view.
    const uint32_t place = join && view ? ContainerPosition(view, container) : 0;
    for (uint16_t i = 0; place && i < join->aliasCount; ++i) {
        JoinAliasEntry &a = join->aliases[i];
        if (JoinViewHandle(a.owner) != view || kst::LoadLE16(a.context) != index ||
            kst::LoadLE32(a.context + 2) != place)
            continue;
        if (newIndex) {
            kst::StoreLE16(a.context, newIndex);
        } else {
            a.owner = 0;
            std::memset(a.context, 0, sizeof a.context);
        }
        ++changed;
    }
    return changed;
}

void ResolveOwnerRefs(AJoin *join) {
    ResolveAliasOwners(join);
    for (uint16_t n = 0; AFieldEntry *e = CalcField(join, n); ++n) {
        auto **link = reinterpret_cast<OwnerRef **>(&e->summaryDefinition);
        while (OwnerRef *ref = *link) {
            if (Live(ref, join)) {
                link = &ref->next;
                continue;
            }
            *link = ref->next;
            delete ref;
        }
    }
}

int32_t ReadOwnerRef(DocStream *ds, OwnerRef **out) {
    *out = nullptr;
    if (DocStreamVersion(ds) <= kOwnerRefPrefixedLastVersion) {
        uint16_t length = 0;
        if (int32_t rc = StreamReadWord(ds, &length))
            return rc;
        if (length != OwnerRefStreamSize())
            return kDocFormatError;
    }
    int16_t view = 0;
    uint16_t index = 0;
    uint32_t container = 0;
    int32_t rc = StreamReadShort(ds, &view);
    if (rc == kDocOk)
        rc = StreamReadWord(ds, &index);
    if (rc == kDocOk)
        rc = StreamReadDword(ds, &container);
    if (rc != kDocOk)
        return rc;
    auto *ref = new (std::nothrow) OwnerRef{};
    if (!ref)
        return kDocNoMemory;
    ref->index = index;
    ref->pending = true;
    ref->storedView = view;
    ref->storedContainer = container;
    *out = ref;
    return kDocOk;
}

int32_t WriteOwnerRef(DocStream *ds, AJoin *join, const OwnerRef *ref, JoinViewHandle savingView) {
    int16_t view = 0;
    uint32_t container = 0;
    if (ref->pending) {
        view = ref->storedView;
        container = ref->storedContainer;
    } else if (ref->view) {
        const int32_t number = savingView ? (ref->view == savingView ? 1 : -1) : JoinGetViewIndex(join, ref->view);
        const uint32_t position = number > 0 ? ContainerPosition(ref->view, ref->container) : 0;
        view = number > 0 && position ? int16_t(number) : int16_t(-1);
        container = view > 0 ? position : 0xFFFFFFFFu;
    }
    int32_t rc = StreamWriteShort(ds, view);
    if (rc == kDocOk)
        rc = StreamWriteWord(ds, ref->index);
    if (rc == kDocOk)
        rc = StreamWriteDword(ds, container);
    return rc;
}

int32_t ReadOwnerRefChain(DocStream *ds, OwnerRef **out) {
    *out = nullptr;
    uint16_t count = 0;
    if (int32_t rc = StreamReadWord(ds, &count))
        return rc;
    const uint64_t each = OwnerRefStreamSize() + (DocStreamVersion(ds) <= kOwnerRefPrefixedLastVersion ? 2 : 0);
    const uint64_t room = StreamInRecord(ds) ? StreamRecordRemaining(ds) : StreamReadable(ds);
    if (count * each > room)
        return kDocFormatError;
    OwnerRef *first = nullptr, **tail = &first;
    for (uint16_t i = 0; i < count; ++i) {
        if (int32_t rc = ReadOwnerRef(ds, tail)) {
            FreeItemChain(first);
            return rc;
        }
        tail = &(*tail)->next;
    }
    *out = first;
    return kDocOk;
}

int32_t WriteOwnerRefChain(DocStream *ds, AJoin *join, const OwnerRef *first, JoinViewHandle savingView) {
    uint32_t count = 0;
    for (const OwnerRef *r = first; r; r = r->next)
        ++count;
    if (count > 0xFFFF)
        return kDocFormatError;
    int32_t rc = StreamWriteWord(ds, uint16_t(count));
    for (const OwnerRef *r = first; r && rc == kDocOk; r = r->next)
        rc = WriteOwnerRef(ds, join, r, savingView);
    return rc;
}

void InstallOwnerRefStreams() {
    JoinHostHooks &h = JoinHooks();
    h.writeOwnerRefs = [](DocStream *ds, AJoin *join, FieldID field) {
        return WriteOwnerRefChain(ds, join, FieldOwnerRefs(join, field));
    };
    h.readOwnerRefs = [](DocStream *ds, AJoin *join, FieldID field) {
        OwnerRef *chain = nullptr;
        if (int32_t rc = ReadOwnerRefChain(ds, &chain))
            return rc;
        AFieldEntry *e = FieldTable(field) == kTableCalc ? CalcField(join, uint16_t(FieldNumber(field) - 1)) : nullptr;
        if (!e || !e->desc.name[0]) {
            FreeItemChain(chain);
            return int32_t(kDocOk);
        }
        FreeItemChain(static_cast<OwnerRef *>(e->summaryDefinition));
        e->summaryDefinition = chain;
        return int32_t(kDocOk);
    };
    h.ownerRefsLoaded = ResolveOwnerRefs;
    ObjectServices().updateCalcFieldOwnerRefs = [](uintptr_t view, const PanelContainer *container, uint16_t index,
                                                   uint16_t newIndex) {
        // The join the view belongs to (none: a view of no document).
        AJoin *join = nullptr;
        if (const LockedViewData data(view); data.get())
            join = data.get()->join;
        return join ? UpdateCalcFieldOwnerRefs(join, view, container, index, newIndex) : 0;
    };
}
