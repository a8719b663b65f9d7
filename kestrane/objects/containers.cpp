// Panel containers: the tree, the panel list, attributes and the stored form.
#include "kestrane/objects/containers.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "kestrane/dbcore/docfile/docstream.h"
#include "kestrane/objects/hooks.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/viewsvc/docdata.h"
#include "platform/kernel/memory.h"

namespace {

char *CopyName(const char *name) {
    if (!name)
        return nullptr;
    size_t n = std::strlen(name);
    char *copy = static_cast<char *>(std::malloc(n + 1));
    if (copy)
        std::memcpy(copy, name, n + 1);
    return copy;
}

bool IsBand(const PanelEntry &p) { return (p.flags & (kPanelTop | kPanelBottom)) != 0; }
bool IsSidePanel(const PanelEntry &p) { return (p.flags & (kPanelLeft | kPanelRight)) != 0; }

int32_t WriteStyle(DocStream *ds, const AreaStyle &s) {
    int32_t st = StreamWriteDword(ds, s.lineColour);
    if (st == kDocOk)
        st = StreamWriteDword(ds, s.fillColour);
    if (st == kDocOk)
        st = StreamWriteDword(ds, s.textColour);
    if (st == kDocOk)
        st = StreamWriteDword(ds, s.shadowColour);
    if (st == kDocOk)
        st = StreamWriteWord(ds, s.lineWidth);
    if (st == kDocOk)
        st = StreamWriteLong(ds, s.lineStyle);
    return st;
}

void CopyStyleFields(PanelContainer *out, const AreaStyle &style, uint16_t frameSides, int32_t styleRef) {
    out->style = style;
    out->frameSides = frameSides;
    out->styleRef = styleRef;
}

} // namespace

int32_t WriteAreaDrawColours(DocStream *ds, const AreaStyle &style) { return WriteStyle(ds, style); }

PanelContainer *CreateContainerObject(uint16_t tableNumber, uint32_t layout, PanelContainer *parent, const RECT *rect) {
    if (parent && parent->childCount >= kContainerChildMax)
        return nullptr;
    auto *c = new (std::nothrow) PanelContainer{};
    if (!c || !rect)
        return c;
    c->tableNumber = tableNumber;
    c->layout = layout;
    c->rect = *rect;
    c->parent = parent;
    c->lastPanelNumber = kPanelNumberFirst;
    c->style.lineWidth = kNewContainerLineWidth;
    c->style.lineColour = c->style.fillColour = c->style.textColour = c->style.shadowColour = kNoColour;
    c->styleRef = kNoStyleRef;
    if (DocumentData *doc = Doc())
        c->pageNumber = doc->currentFormPage;
    for (PanelEntry &p : c->panels)
        p.styleRef = kNoStyleRef;
    if (parent)
        parent->children[parent->childCount++] = c;
    return c;
}

namespace {

// A movable block holding a copy of size bytes (null short of memory).
HGLOBAL BlockOfBytes(const void *bytes, size_t size) {
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, size);
    void *to = block ? GlobalLock(block) : nullptr;
    if (!to) {
        if (block)
            GlobalFree(block);
        return HGLOBAL();
    }
    std::memcpy(to, bytes, size);
    GlobalUnlock(block);
    return block;
}

// A container's own copy of a sort key's bytes (null for none, or when
// there is no memory for it).
HGLOBAL CopyRowKey(HGLOBAL key) {
    const void *from = key ? GlobalLock(key) : nullptr;
    if (!from)
        return HGLOBAL();
    HGLOBAL copy = BlockOfBytes(from, GlobalSize(key));
    GlobalUnlock(key);
    return copy;
}

} // namespace

bool SetContainerRowKey(PanelContainer *container, const void *bytes, uint32_t size) {
    if (!container)
        return false;
    HGLOBAL key = HGLOBAL();
    if (bytes) {
        key = BlockOfBytes(bytes, size);
        if (!key)
            return false;
    }
    if (container->rowKey)
        GlobalFree(container->rowKey);
    container->rowKey = key;
    return true;
}

PanelContainer *CloneContainerObject(const PanelContainer *source, PanelContainer *newParent) {
    if (!source)
        return nullptr;
    PanelContainer *copy = CreateContainerObject(source->tableNumber, source->layout, newParent, &source->rect);
    if (!copy)
        return nullptr;
    *copy = *source;
    copy->parent = newParent;
    copy->childCount = 0;
    for (PanelContainer *&child : copy->children)
        child = nullptr;
    copy->name = CopyName(source->name);
    copy->rowKey = CopyRowKey(source->rowKey);
    for (uint16_t i = 0; i < kContainerPanelMax; i++)
        copy->panels[i].name = i < source->panelCount ? CopyName(source->panels[i].name) : nullptr;
    for (uint16_t i = 0; i < source->childCount; i++)
        CloneContainerObject(source->children[i], copy);
    return copy;
}

int DestroyContainer(PanelContainer *container) {
    if (!container)
        return 1;
    // The summaries placed on its panels in the current view lose their
    // placement rather than keep naming a container that is gone.
    if (const auto update = ObjectServices().updateCalcFieldOwnerRefs)
        for (uint16_t i = 0; i < container->panelCount && i < kContainerPanelMax; i++)
            update(AppState().currentViewDataHandle.Value(), container, container->panels[i].code, 0);
    while (container->childCount)
        DestroyContainer(container->children[0]);
    if (PanelContainer *parent = container->parent) {
        for (uint16_t i = 0; i < parent->childCount; i++) {
            if (parent->children[i] != container)
                continue;
            for (uint16_t j = i; j + 1 < parent->childCount; j++)
                parent->children[j] = parent->children[j + 1];
            parent->children[--parent->childCount] = nullptr;
            break;
        }
    }
    std::free(container->name);
    for (uint16_t i = 0; i < container->panelCount && i < kContainerPanelMax; i++)
        std::free(container->panels[i].name);
    if (container->rowKey)
        GlobalFree(container->rowKey);
    delete container;
    return 1;
}

PanelContainer *FindNthContainer(PanelContainer *container, uint16_t *counter) {
    if (!container)
        return nullptr;
    if (--*counter == 0)
        return container;
    for (uint16_t i = 0; i < container->childCount; i++)
        if (PanelContainer *found = FindNthContainer(container->children[i], counter))
            return found;
    return nullptr;
}

PanelContainer *GetNthContainer(const ViewData *view, uint16_t n) {
    if (!view || n == 0)
        return nullptr;
    return FindNthContainer(static_cast<PanelContainer *>(view->rootContainer), &n);
}

int CountContainersTo(const PanelContainer *container, const PanelContainer *wanted, uint16_t *counter) {
    if (!container)
        return 0;
    ++*counter;
    if (container == wanted)
        return 1;
    for (uint16_t i = 0; i < container->childCount; i++)
        if (CountContainersTo(container->children[i], wanted, counter))
            return 1;
    return 0;
}

uint16_t FindContainerPosition(const ViewData *view, const PanelContainer *container) {
    uint16_t counter = 0;
    if (view)
        CountContainersTo(static_cast<const PanelContainer *>(view->rootContainer), container, &counter);
    return counter;
}

PanelEntry *FindContainerPanel(PanelContainer *container, uint16_t code) {
    if (!container)
        return nullptr;
    for (uint16_t i = 0; i < container->panelCount && i < kContainerPanelMax; i++)
        if (container->panels[i].code == code)
            return &container->panels[i];
    return nullptr;
}

uint16_t NextPanelNumber(PanelContainer *container) {
    // At most 255 codes exist and a container holds at most 32 panels, so a
    // free code is always found within one round.
    for (;;) {
        if (++container->lastPanelNumber >= kPanelNumberEnd)
            container->lastPanelNumber = kPanelNumberFirst + 1;
        if (!FindContainerPanel(container, container->lastPanelNumber))
            return container->lastPanelNumber;
    }
}

int InsertContainerPanel(AreaRef *ref, const PanelEntry *entry) {
    if (!ref || !entry || !ref->container)
        return 0;
    PanelContainer *c = ref->container;
    if (c->panelCount >= kContainerPanelMax)
        return 0;
    uint16_t kind = entry->flags & kPanelKindMask;
    bool inFront = (entry->flags & (kPanelBottom | kPanelRight)) && (entry->flags & kPanelFixedBand);
    uint16_t at = 0;
    for (; at < c->panelCount; at++) {
        uint16_t other = c->panels[at].flags & kPanelKindMask;
        if (other > kind || (other == kind && inFront))
            break;
    }
    for (uint16_t i = c->panelCount; i > at; i--)
        c->panels[i] = c->panels[i - 1];
    c->panelCount++;
    PanelEntry &slot = c->panels[at];
    slot = *entry;
    slot.code = 0;
    slot.code = NextPanelNumber(c);
    if (IsBand(slot))
        c->rect.bottom += slot.size;
    MeasureContainerPanels(c, nullptr);
    ref->code = slot.code;
    return 1;
}

void RemoveContainerPanel(const AreaRef *ref) {
    if (!ref || !ref->container || !(ref->code & kPanelCodeBit))
        return;
    PanelContainer *c = ref->container;
    for (uint16_t i = 0; i < c->panelCount; i++) {
        PanelEntry &p = c->panels[i];
        if (p.code != ref->code)
            continue;
        if (IsBand(p)) {
            c->rect.bottom -= p.size;
            if (c->rect.bottom <= c->rect.top)
                c->rect.bottom = c->rect.top + p.size;
        }
        std::free(p.name);
        for (uint16_t j = i; j + 1 < c->panelCount; j++)
            c->panels[j] = c->panels[j + 1];
        c->panelCount--;
        c->panels[c->panelCount] = PanelEntry{};
        c->panels[c->panelCount].styleRef = kNoStyleRef;
        return;
    }
}

int32_t GetContainerFreeWidth(const PanelContainer *container) {
    int32_t width = container->rect.right - container->rect.left;
    for (uint16_t i = 0; i < container->panelCount; i++)
        if (IsSidePanel(container->panels[i]))
            width -= container->panels[i].size;
    return width;
}

void MeasureContainerPanels(PanelContainer *container, POINT *out) {
    if (!container)
        return;
    int32_t bandHeight = 0, sideWidth = 0;
    bool anySide = false;
    for (uint16_t i = 0; i < container->panelCount; i++) {
        const PanelEntry &p = container->panels[i];
        if (IsBand(p))
            bandHeight += p.size;
        else if (IsSidePanel(p)) {
            sideWidth += p.size;
            anySide = true;
        }
    }
    if (anySide && ObjectServices().panelLabelLineHeight)
        bandHeight += ObjectServices().panelLabelLineHeight();
    if (out) {
        out->x = sideWidth;
        out->y = bandHeight;
        return;
    }
    RECT &r = container->rect;
    if (r.right - r.left < sideWidth)
        r.right = r.left + sideWidth;
    if (r.bottom - r.top < bandHeight)
        r.bottom = r.top + bandHeight;
    RECT content{};
    if (ObjectServices().viewContentRect && ObjectServices().viewContentRect(&content) &&
        r.bottom - r.top > content.bottom - content.top)
        r.bottom = r.top + (content.bottom - content.top);
}

uint16_t GetAreaFitFlags(const AreaRef *ref) {
    if (!ref)
        return 0;
    if (ref->code & kPanelCodeBit) {
        const PanelEntry *p = FindContainerPanel(ref->container, ref->code);
        return p ? p->flags & kFitFlagsMask : 0;
    }
    if (ref->code != kAreaContainerBody || !ref->container)
        return 0;
    uint16_t flags = 0;
    if (ref->container->layout & kLayoutGrows)
        flags |= kPanelGrows;
    if (ref->container->layout & kLayoutShrinks)
        flags |= kPanelShrinks;
    return flags;
}

int GetAreaAttributes(AreaRef *ref, PanelContainer *out) {
    if (!ref || !out)
        return 0;
    if (ref->code & kPanelCodeBit) {
        const PanelEntry *p = FindContainerPanel(ref->container, ref->code);
        if (!p)
            return 0;
        CopyStyleFields(out, p->style, p->frameSides, p->styleRef);
        return 1;
    }
    auto *view = View();
    if (ref->code >= 1 && ref->code <= 4)
        ref->container = StripContainer(view, ref->code);
    else if (ref->code == kAreaBody && !ref->container)
        ref->container = view ? static_cast<PanelContainer *>(view->rootContainer) : nullptr;
    bool known = ref->code <= kAreaBody || ref->code == kAreaContainerBody || ref->code == kAreaRowBlock;
    known = known && ref->code != 0;
    if (!known || !ref->container)
        return 0;
    CopyStyleFields(out, ref->container->style, ref->container->frameSides, ref->container->styleRef);
    return 1;
}

void SetAreaAttributes(AreaRef *ref, const PanelContainer *in) {
    if (!ref || !in)
        return;
    if (ref->code & kPanelCodeBit) {
        if (PanelEntry *p = FindContainerPanel(ref->container, ref->code)) {
            p->style = in->style;
            p->frameSides = in->frameSides;
        }
        return;
    }
    if (ref->code >= 1 && ref->code <= 4)
        ref->container = StripContainer(View(), ref->code);
    bool known = ref->code <= kAreaBody || ref->code == kAreaContainerBody || ref->code == kAreaRowBlock;
    if (known && ref->code != 0 && ref->container) {
        ref->container->style = in->style;
        ref->container->frameSides = in->frameSides;
    }
}

PanelContainer *StripContainer(const ViewData *view, uint16_t code) {
    if (!view || !view->areaContainers || code < 1 || code > 4)
        return nullptr;
    return &view->areaContainers[code - 1];
}

int SetContainerName(PanelContainer *container, const char *name) {
    char *copy = CopyName(name);
    if (name && !copy)
        return 0;
    std::free(container->name);
    container->name = copy;
    return 1;
}

int SetPanelName(PanelEntry *entry, const char *name) {
    char *copy = CopyName(name);
    if (name && !copy)
        return 0;
    std::free(entry->name);
    entry->name = copy;
    return 1;
}

uint32_t PanelStoredSize(const PanelEntry *entry) { return kPanelFixedStored + StringStoredSize(entry->name); }

uint32_t ContainerPanelsStoredSize(const PanelContainer *container) {
    uint32_t size = 0;
    for (uint16_t i = 0; i < container->panelCount; i++)
        size += PanelStoredSize(&container->panels[i]);
    return size;
}

int32_t WriteBreakKey(const PanelEntry *entry, DocStream *ds) { return StreamWriteLong(ds, entry->breakKey); }

int32_t SavePanelEntry(const PanelEntry *entry, DocStream *ds) {
    int32_t st = StreamWriteWord(ds, entry->code);
    if (st == kDocOk)
        st = StreamWriteLong(ds, entry->size);
    if (st == kDocOk)
        st = StreamWriteWord(ds, entry->flags);
    if (st == kDocOk)
        st = WriteBreakKey(entry, ds);
    if (st == kDocOk)
        st = WriteStyle(ds, entry->style);
    if (st == kDocOk)
        st = StreamWriteWord(ds, entry->frameSides);
    if (st == kDocOk)
        st = StreamWriteLong(ds, entry->styleRef);
    if (st == kDocOk)
        st = StreamWriteString(ds, entry->name);
    return st;
}

int32_t SaveContainer(const PanelContainer *c, DocStream *ds) {
    if (!c)
        return kDocFormatError;
    uint32_t body = kContainerFixedStored + StringStoredSize(c->name) + ContainerPanelsStoredSize(c) +
                    GlobalBlockStoredSize(c->rowKey, 0);
    int32_t st = StreamBeginRecord(ds, body, kContainerRecordTag);
    if (st == kDocOk)
        st = StreamWriteWord(ds, c->tableNumber);
    if (st == kDocOk)
        st = StreamWriteWord(ds, c->extraWord);
    if (st == kDocOk)
        st = StreamWriteDword(ds, c->layout);
    const int32_t edges[] = {c->rect.left, c->rect.top, c->rect.right, c->rect.bottom};
    for (int32_t edge : edges)
        if (st == kDocOk)
            st = StreamWriteLong(ds, edge);
    if (st == kDocOk)
        st = WriteStyle(ds, c->style);
    const uint16_t words[] = {c->childCount, c->panelCount, c->lastPanelNumber, c->frameSides};
    for (uint16_t w : words)
        if (st == kDocOk)
            st = StreamWriteWord(ds, w);
    if (st == kDocOk)
        st = StreamWriteLong(ds, c->styleRef);
    if (st == kDocOk)
        st = StreamWriteWord(ds, c->pageNumber);
    if (st == kDocOk)
        st = StreamWriteString(ds, c->name);
    for (uint16_t i = 0; i < c->panelCount && st == kDocOk; i++)
        st = SavePanelEntry(&c->panels[i], ds);
    if (st == kDocOk)
        st = StreamWriteGlobalBlock(ds, c->rowKey, 0);
    for (uint16_t i = 0; i < c->childCount && st == kDocOk; i++)
        st = SaveContainer(c->children[i], ds);
    return st;
}
