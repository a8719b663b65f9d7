// Reading stored containers, in every layout older format versions wrote.
//
// The bytes are outside input: every field is read through the stream's
// bounds-checked primitives, counts above the record's limits are format
// errors, the nesting of child records is bounded, and a container that ends
// early is dropped whole (with the subtree read so far).
#include <cstdlib>
#include <cstring>

#include "kestrane/dbcore/docfile/docstream.h"
#include "kestrane/objects/containers.h"
#include "kestrane/viewsvc/drawstyle.h"
#include "platform/kernel/memory.h"

namespace {

// Format versions at which the stored form changed.
constexpr uint32_t kVerRecordLayout = 0x8000001C;    // field by field (earlier: one fixed block)
constexpr uint32_t kVerLineStyleStored = 0x8000001D; // earlier: encoded in the line colour
constexpr uint32_t kVerRowKey = 0x80000039;
constexpr uint32_t kVerFrameSides = 0x80000042;
constexpr uint32_t kVerPanelFrameSides = 0x80000043;
constexpr uint32_t kVerStyleRefIgnored = 0x80000049; // stored but replaced by the default
constexpr uint32_t kVerStyleRef = 0x8000004A;
constexpr uint32_t kVerLongLineStyle = 0x80000100;
constexpr uint32_t kVerPageNumber = 0x80000102;
constexpr uint32_t kVerNames = 0x80000112;
constexpr uint32_t kVerExtraWord = 0x80000115;
constexpr uint32_t kVerLongLayout = 0x80000120;
constexpr uint32_t kVerFillKept = 0x80000127; // earlier: no fill reads as white in some views

constexpr uint32_t kDashedLineColour = 0xDF000000u; // old encoding: line style 1
constexpr uint32_t kDottedLineColour = 0xBF000000u; // old encoding: line style 2
constexpr uint32_t kWhite = 0x00FFFFFFu;
constexpr uint16_t kWhiteFillViewFlags = 0x8160;
constexpr uint32_t kNameBuffer = 257;

// The old fixed block.
constexpr uint32_t kOldBlockMax = 256;
constexpr uint32_t kOldRect = 4;
constexpr uint32_t kOldStyle = 20;
constexpr uint32_t kOldChildCount = 34;
constexpr uint32_t kOldPanelsShort = 48; // panelCount, lastPanelNumber, then the entries
constexpr uint32_t kOldPanelsLong = 76;  // the same in 256-byte blocks
constexpr uint32_t kOldPanelEntry = 22;
constexpr uint32_t kOldPanelMax = 8;

uint16_t Word(const uint8_t *p) { return uint16_t(p[0] | (p[1] << 8)); }
uint32_t Dword(const uint8_t *p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

int32_t ReadDrawColours(DocStream *ds, uint32_t version, AreaStyle *s) {
    int32_t st = StreamReadDword(ds, &s->lineColour);
    if (st == kDocOk)
        st = StreamReadDword(ds, &s->fillColour);
    if (st != kDocOk)
        return st;
    if (version < kVerRecordLayout) {
        s->textColour = s->lineColour;
        s->shadowColour = kNoColour;
    } else {
        st = StreamReadDword(ds, &s->textColour);
        if (st == kDocOk)
            st = StreamReadDword(ds, &s->shadowColour);
    }
    if (st == kDocOk)
        st = StreamReadWord(ds, &s->lineWidth);
    if (st != kDocOk)
        return st;
    s->lineStyle = 0;
    if (version < kVerLineStyleStored) {
        if (s->lineColour == kDashedLineColour || s->lineColour == kDottedLineColour) {
            s->lineStyle = s->lineColour == kDashedLineColour ? 1 : 2;
            s->lineColour = 0;
        }
    } else if (version < kVerLongLineStyle) {
        uint16_t low = 0;
        st = StreamReadWord(ds, &low);
        s->lineStyle = low;
    } else {
        st = StreamReadLong(ds, &s->lineStyle);
    }
    return st;
}

int32_t ReadStyleRefWithDefault(DocStream *ds, uint32_t version, int32_t *field, int32_t defaultRef) {
    if (version < kVerStyleRefIgnored) {
        *field = defaultRef;
        return kDocOk;
    }
    int32_t st = StreamReadLong(ds, field);
    if (st == kDocOk && version < kVerStyleRef)
        *field = defaultRef;
    return st;
}

// A stored name into an own block of kNameBuffer bytes (longer names cut).
int32_t ReadName(DocStream *ds, char **name) {
    char *buffer = static_cast<char *>(std::calloc(1, kNameBuffer));
    if (!buffer)
        return kDocNoMemory;
    int32_t st = StreamReadString(ds, buffer, kNameBuffer);
    if (st != kDocOk) {
        std::free(buffer);
        return st;
    }
    *name = buffer;
    return kDocOk;
}

uint16_t FramedSides(const AreaStyle &s) { return s.lineWidth != 0 && s.lineColour != kNoColour ? kAllFrameSides : 0; }

void WhiteFill(AreaStyle *s, uint32_t version, uint16_t viewFlags) {
    if (version < kVerFillKept && (viewFlags & kWhiteFillViewFlags) && s->fillColour == kNoColour)
        s->fillColour = kWhite;
}

void CompactStyle(const uint8_t *p, AreaStyle *out) {
    ShortColourRecord compact{};
    compact.colourA = Dword(p);
    compact.colourB = Dword(p + 4);
    compact.width = Word(p + 8);
    ObjectDrawStyle full{};
    InitStyleFromColours(&full, compact);
    *out =
        AreaStyle{full.lineColour, full.fillColour, full.textColour, full.shadowColour, full.lineWidth, full.lineStyle};
}

int32_t ReadCurrentLayout(PanelContainer *c, DocStream *ds, uint32_t version, int32_t defaultRef, uint16_t viewFlags,
                          uint16_t *childCount) {
    int32_t st = StreamReadWord(ds, &c->tableNumber);
    if (st == kDocOk && version >= kVerExtraWord)
        st = StreamReadWord(ds, &c->extraWord);
    if (st == kDocOk) {
        if (version < kVerLongLayout) {
            uint16_t layout = 0;
            st = StreamReadWord(ds, &layout);
            c->layout = layout;
        } else {
            st = StreamReadDword(ds, &c->layout);
        }
    }
    int32_t *edges[] = {&c->rect.left, &c->rect.top, &c->rect.right, &c->rect.bottom};
    for (int32_t *edge : edges)
        if (st == kDocOk)
            st = StreamReadLong(ds, edge);
    if (st == kDocOk)
        st = ReadDrawColours(ds, version, &c->style);
    uint16_t panelCount = 0;
    if (st == kDocOk)
        st = StreamReadWord(ds, childCount);
    if (st == kDocOk)
        st = StreamReadWord(ds, &panelCount);
    if (st == kDocOk)
        st = StreamReadWord(ds, &c->lastPanelNumber);
    if (st != kDocOk)
        return st;
    if (*childCount > kContainerChildMax || panelCount > kContainerPanelMax)
        return kDocFormatError;
    if (version < kVerFrameSides)
        c->frameSides = FramedSides(c->style);
    else
        st = StreamReadWord(ds, &c->frameSides);
    if (st == kDocOk)
        st = ReadStyleRefWithDefault(ds, version, &c->styleRef, defaultRef);
    c->pageNumber = 1;
    if (st == kDocOk && version >= kVerPageNumber)
        st = StreamReadWord(ds, &c->pageNumber);
    if (st == kDocOk && version >= kVerNames)
        st = ReadName(ds, &c->name);
    for (uint16_t i = 0; i < panelCount && st == kDocOk; i++) {
        c->panels[i].styleRef = kNoStyleRef;
        c->panelCount = uint16_t(i + 1); // the entry is ours to free from here on
        st = ReadPanelEntry(&c->panels[i], ds, version, c, viewFlags);
    }
    if (st == kDocOk && version >= kVerRowKey) {
        uint32_t length = 0;
        st = StreamReadGlobalBlock(ds, GMEM_MOVEABLE, &c->rowKey, &length);
    }
    return st;
}

int32_t ReadOldLayout(PanelContainer *c, DocStream *ds, uint32_t bodyLength, int32_t defaultRef, uint32_t version,
                      uint16_t *childCount) {
    uint32_t length = bodyLength < kOldBlockMax ? bodyLength : kOldBlockMax;
    uint32_t panelsAt = length < kOldBlockMax ? kOldPanelsShort : kOldPanelsLong;
    if (length < panelsAt + 4)
        return kDocFormatError;
    const uint8_t *b = nullptr;
    int32_t st = StreamReadToScratch(ds, &b, length);
    if (st != kDocOk)
        return st;
    c->tableNumber = Word(b);
    c->layout = Word(b + 2);
    c->rect = RECT{int32_t(Dword(b + kOldRect)), int32_t(Dword(b + kOldRect + 4)), int32_t(Dword(b + kOldRect + 8)),
                   int32_t(Dword(b + kOldRect + 12))};
    CompactStyle(b + kOldStyle, &c->style);
    *childCount = Word(b + kOldChildCount);
    uint16_t panelCount = Word(b + panelsAt);
    c->lastPanelNumber = Word(b + panelsAt + 2);
    if (*childCount > kContainerChildMax || panelCount > kOldPanelMax ||
        panelsAt + 4 + panelCount * kOldPanelEntry > length)
        return kDocFormatError;
    c->frameSides = FramedSides(c->style);
    c->pageNumber = 1;
    st = ReadStyleRefWithDefault(ds, version, &c->styleRef, defaultRef);
    for (uint16_t i = 0; i < panelCount; i++) {
        const uint8_t *e = b + panelsAt + 4 + i * kOldPanelEntry;
        PanelEntry &p = c->panels[i];
        p.code = Word(e);
        p.size = int32_t(Dword(e + 2));
        p.flags = Word(e + 6);
        p.breakKey = int32_t(Dword(e + 8));
        CompactStyle(e + 12, &p.style);
        p.frameSides = FramedSides(p.style);
        p.styleRef = c->styleRef;
    }
    c->panelCount = panelCount;
    return st;
}

PanelContainer *ReadTree(PanelContainer *parent, DocStream *ds, uint32_t version, int32_t defaultRef,
                         uint16_t viewFlags, uint32_t depth, int32_t *status) {
    if (depth >= kContainerNestingMax) {
        *status = kDocFormatError;
        return nullptr;
    }
    PanelContainer *c = CreateContainerObject(0, 0, nullptr, nullptr);
    if (!c) {
        *status = kDocNoMemory;
        return nullptr;
    }
    uint32_t bodyLength = 0;
    uint16_t tag = 0, childCount = 0;
    int32_t st = StreamReadRecordHeader(ds, &bodyLength, &tag);
    if (st == kDocOk && tag != kContainerRecordTag)
        st = kDocFormatError;
    if (st == kDocOk)
        st = version >= kVerRecordLayout ? ReadCurrentLayout(c, ds, version, defaultRef, viewFlags, &childCount)
                                         : ReadOldLayout(c, ds, bodyLength, defaultRef, version, &childCount);
    if (st == kDocOk)
        WhiteFill(&c->style, version, viewFlags);
    for (uint16_t i = 0; i < childCount && st == kDocOk; i++) {
        PanelContainer *child = ReadTree(c, ds, version, c->styleRef, viewFlags, depth + 1, &st);
        if (child) {
            child->parent = c;
            c->children[c->childCount++] = child;
        }
    }
    if (st != kDocOk) {
        FreeContainerRowKeys(c);
        DestroyContainer(c);
        *status = st;
        return nullptr;
    }
    c->parent = parent;
    return c;
}

} // namespace

int32_t ReadPanelEntry(PanelEntry *entry, DocStream *ds, uint32_t version, const PanelContainer *container,
                       uint16_t viewFlags) {
    int32_t st = StreamReadWord(ds, &entry->code);
    if (st == kDocOk)
        st = StreamReadLong(ds, &entry->size);
    if (st == kDocOk)
        st = StreamReadWord(ds, &entry->flags);
    if (st == kDocOk)
        st = StreamReadLong(ds, &entry->breakKey);
    if (st == kDocOk)
        st = ReadDrawColours(ds, version, &entry->style);
    if (st != kDocOk)
        return st;
    WhiteFill(&entry->style, version, viewFlags);
    if (version >= kVerPanelFrameSides)
        st = StreamReadWord(ds, &entry->frameSides);
    if (st == kDocOk)
        st = ReadStyleRefWithDefault(ds, version, &entry->styleRef, container->styleRef);
    if (st == kDocOk && version >= kVerNames)
        st = ReadName(ds, &entry->name);
    return st;
}

PanelContainer *ReadContainer(PanelContainer *parent, DocStream *ds, uint32_t version, int32_t defaultStyleRef,
                              uint16_t viewFlags, int32_t *status) {
    int32_t ignored = kDocOk;
    if (!status)
        status = &ignored;
    *status = kDocOk;
    if (parent && parent->childCount >= kContainerChildMax) {
        *status = kDocFormatError;
        return nullptr;
    }
    PanelContainer *c = ReadTree(parent, ds, version, defaultStyleRef, viewFlags, 0, status);
    if (c && parent)
        parent->children[parent->childCount++] = c;
    return c;
}

int32_t ReadAreaDrawColours(DocStream *ds, uint32_t version, AreaStyle *style) {
    return ReadDrawColours(ds, version, style);
}

int32_t ReadAreaStyleRef(DocStream *ds, uint32_t version, int32_t *field, int32_t defaultRef) {
    return ReadStyleRefWithDefault(ds, version, field, defaultRef);
}

void FreeContainerRowKeys(PanelContainer *container) {
    if (!container)
        return;
    if (container->rowKey)
        GlobalFree(container->rowKey);
    container->rowKey = nullptr;
    for (uint16_t i = 0; i < container->childCount; i++)
        FreeContainerRowKeys(container->children[i]);
}
