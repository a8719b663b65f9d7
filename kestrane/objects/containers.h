// Panel containers: the tree of areas that divides a view's page body.
//
// The root container belongs to the view; every container may hold up to
// ten child containers (repeating panels showing related records in rows)
// and up to 32 panels docked to its sides. What the panels leave free is the
// container's body, where design objects stand. A container owns its
// children, its name and its panels' names; its row key is shared with its
// clones and freed by whoever made it.
//
// Stored form: one record of tag 5 per container (fields little-endian, one
// by one), followed by the records of its children in pre-order.
#pragma once

#include <cstdint>

#include "kestrane/objects/object.h"
#include "platform/base/types.h"

struct DocStream;
struct ViewData;

constexpr uint16_t kContainerChildMax = 10;
constexpr uint16_t kContainerPanelMax = 32;
constexpr uint16_t kPanelCodeBit = 0x0100;
constexpr uint16_t kPanelNumberFirst = 256; // lastPanelNumber of a new container
constexpr uint16_t kPanelNumberEnd = 512;   // panel codes are 257-511
constexpr uint16_t kContainerRecordTag = 5;
constexpr uint16_t kNewContainerLineWidth = 320;
constexpr uint32_t kNoColour = 0xFF000000u;
constexpr uint16_t kAllFrameSides = 0x000F;
constexpr uint32_t kContainerFixedStored = 60; // fields before the name
constexpr uint32_t kPanelFixedStored = 40;     // fields before the name

// Bits of PanelContainer::layout.
enum : uint32_t {
    kLayoutRowMask = 0x00FF,
    kLayoutMadeByProgram = 0x0100,
    kLayoutRowLoading = 0x0400,
    kLayoutRepeating = 0x0800,
    kLayoutBanded = 0x1000,
    kLayoutGrows = 0x2000,
    kLayoutShrinks = 0x8000,
    kLayoutRepeatingPanel = 0x10000,
};

// Bits of PanelEntry::flags.
enum : uint16_t {
    kPanelBreakKindMask = 0x0007,
    kPanelNumberedBreak = 0x0001,
    kPanelFieldBreak = 0x0002,
    kPanelFixedBand = 0x0004,
    kPanelTrailing = 0x0040,
    kPanelTop = 0x0100,
    kPanelBottom = 0x0200,
    kPanelRight = 0x0400,
    kPanelLeft = 0x0800,
    kPanelKindMask = 0x0F00,
    kPanelGrows = 0x1000,
    kPanelShrinks = 0x2000,
};
constexpr uint16_t kFitFlagsMask = kPanelGrows | kPanelShrinks;

// The seven style fields of containers and panels (the first seven of
// ObjectDrawStyle, without the font).
struct AreaStyle {
    uint32_t lineColour;
    uint32_t fillColour;
    uint32_t textColour;
    uint32_t shadowColour;
    uint16_t lineWidth;
    int32_t lineStyle;
};

struct PanelEntry {
    uint16_t code; // 257-511, unique within its container
    int32_t size;  // height of a band, width of a side panel
    uint16_t flags;
    int32_t breakKey;
    AreaStyle style;
    uint16_t frameSides;
    char *name; // own block (malloc), or null
    int32_t styleRef;
};

struct PanelContainer {
    uint16_t tableNumber;
    uint16_t extraWord;
    uint32_t layout;
    RECT rect; // document units, page coordinates
    AreaStyle style;
    PanelContainer *parent;
    uint16_t childCount;
    PanelContainer *children[kContainerChildMax];
    uint16_t panelCount;
    uint16_t lastPanelNumber;
    PanelEntry panels[kContainerPanelMax];
    HGLOBAL rowKey; // stored key expression bytes (own: a clone copies them, DestroyContainer frees them)
    uint16_t frameSides;
    int32_t styleRef;
    char *name; // own block (malloc), or null
    uint16_t pageNumber;
};

// The container's sort key replaced by a copy of size bytes (none for
// null bytes); false short of memory, the old key then kept.
bool SetContainerRowKey(PanelContainer *container, const void *bytes, uint32_t size);

// Creation and destruction. With no rect the block comes back zero-filled,
// neither initialised nor linked (the stored-form reader fills it).
PanelContainer *CreateContainerObject(uint16_t tableNumber, uint32_t layout, PanelContainer *parent, const RECT *rect);
PanelContainer *CloneContainerObject(const PanelContainer *source, PanelContainer *newParent);
int DestroyContainer(PanelContainer *container);

// The tree in pre-order (root = 1).
PanelContainer *GetNthContainer(const ViewData *view, uint16_t n);
PanelContainer *FindNthContainer(PanelContainer *container, uint16_t *counter);
uint16_t FindContainerPosition(const ViewData *view, const PanelContainer *container);
int CountContainersTo(const PanelContainer *container, const PanelContainer *wanted, uint16_t *counter);

// Panels.
PanelEntry *FindContainerPanel(PanelContainer *container, uint16_t code);
int InsertContainerPanel(AreaRef *ref, const PanelEntry *entry);
uint16_t NextPanelNumber(PanelContainer *container);
void RemoveContainerPanel(const AreaRef *ref);
int32_t GetContainerFreeWidth(const PanelContainer *container);
// With out: the space the panels need (side width, band height). Without:
// the container grows to fit them and is kept within the view's content.
void MeasureContainerPanels(PanelContainer *container, POINT *out);
uint16_t GetAreaFitFlags(const AreaRef *ref);

// Attributes of an area in a PanelContainer-layout record (style fields,
// frame sides, style reference).
int GetAreaAttributes(AreaRef *ref, PanelContainer *out);
void SetAreaAttributes(AreaRef *ref, const PanelContainer *in);

// The own container of strip 1-4 of a view (null when the view has none).
PanelContainer *StripContainer(const ViewData *view, uint16_t code);

// Names.
int SetContainerName(PanelContainer *container, const char *name);
// Display names (out holds kAreaNameMax + 1 bytes): a panel's from its break
// kind, a container body's, a strip's or the page body's. 1 when a name was
// made, else 0 and an empty text.
constexpr int kAreaNameMax = 80;
int GetAreaName(const ViewData *view, const AreaRef &ref, char *out);
int GetPanelName(const ViewData *view, const AreaRef &ref, char *out);
int SetPanelName(PanelEntry *entry, const char *name);

// The stored form. SaveContainer answers the last write's status (0 ok).
uint32_t PanelStoredSize(const PanelEntry *entry);
uint32_t ContainerPanelsStoredSize(const PanelContainer *container);
int32_t SavePanelEntry(const PanelEntry *entry, DocStream *ds);
int32_t WriteBreakKey(const PanelEntry *entry, DocStream *ds);
int32_t SaveContainer(const PanelContainer *container, DocStream *ds);

// Reading. The container's record header must be next in the stream. The
// version is the document's format version. On failure *status is the
// stream's status (or kDocFormatError for an impossible count or a nesting
// deeper than kContainerNestingMax) and nothing is returned: a container
// that ends early is never half shown.
constexpr uint32_t kContainerNestingMax = 32;
PanelContainer *ReadContainer(PanelContainer *parent, DocStream *ds, uint32_t version, int32_t defaultStyleRef,
                              uint16_t viewFlags, int32_t *status);
int32_t ReadPanelEntry(PanelEntry *entry, DocStream *ds, uint32_t version, const PanelContainer *container,
                       uint16_t viewFlags);
// Stored steps that view storage shares: the draw colours of an area
// (line, fill, text, shadow colour, line width, line style: 22 bytes, older
// versions converted on reading) and a style reference that older versions
// replace by the default.
int32_t WriteAreaDrawColours(DocStream *ds, const AreaStyle &style);
int32_t ReadAreaDrawColours(DocStream *ds, uint32_t version, AreaStyle *style);
int32_t ReadAreaStyleRef(DocStream *ds, uint32_t version, int32_t *field, int32_t defaultRef);
// Frees the row keys of a tree the caller made (the tree keeps them otherwise).
void FreeContainerRowKeys(PanelContainer *container);
