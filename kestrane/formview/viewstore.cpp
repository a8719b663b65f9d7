#include "kestrane/formview/viewstore.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>
#include <string>
#include <vector>

#include "kestrane/dbcore/docfile/docfile.h"
#include "kestrane/dbcore/docfile/docstream.h"
#include "kestrane/dbcore/join_document.h"
#include "kestrane/dbcore/join_views.h"
#include "kestrane/formview/kinds.h"
#include "kestrane/formview/objtable.h"
#include "kestrane/formview/view_hooks.h"
#include "kestrane/formview/viewdata.h"
#include "kestrane/formview/viewpages.h"
#include "kestrane/objects/containers.h"
#include "kestrane/objects/defproc.h"
#include "kestrane/objects/group_objects.h"
#include "kestrane/objects/view_areas.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/shell/messages.h"
#include "kestrane/shell/settings.h"
#include "kestrane/viewsvc/docdata.h"
#include "kestrane/viewsvc/printer.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/printer.h"
#include "platform/kernel/memory.h"
#include "platform/user/user.h"

namespace {

// Format versions that changed the view and page records.
constexpr uint32_t kVerFieldLayout = 0x8000001C;              // earlier: an old fixed part
constexpr uint32_t kVerOldLen310 = 0x80000011;                // the old fixed part's tail: 310 bytes
constexpr uint32_t kVerOldLen312 = 0x80000012;                // 312 bytes
constexpr uint32_t kVerObjectEntry = kFormatLongObjectHeader; // 8-byte object entries (earlier 4)
constexpr uint32_t kVerRepeatGap = 0x80000024;                // repeat gaps stored
constexpr uint32_t kVerFlags2 = 0x80000028;                   // viewFlags2 stored
constexpr uint32_t kVerMacros = 0x80000029;                   // enter and leave macros stored
constexpr uint32_t kVerAreaStyles = 0x80000031;               // the four area styles stored
constexpr uint32_t kVerMenuName = 0x80000034;                 // menu list name stored
constexpr uint32_t kVerOwnStyle = 0x80000009;                 // the view's own default style stored
constexpr uint32_t kVerOwnStyleDefaults5 = 0x80000011;
constexpr uint32_t kVerMeasureFlags = 0x80000012;  // measure flags stored
constexpr uint32_t kVerNamedStyles = 0x8000004A;   // measure flags only; styles are named
constexpr uint32_t kVerColumnCount = 0x8000004D;   // column count stored
constexpr uint32_t kVerLongValues = 0x80000100;    // 32-bit point pairs and column count
constexpr uint32_t kVerTableViewName = 0x80000105; // the worksheet view's name stored
constexpr uint32_t kVerPaperSize = 0x80000108;     // the paper code stored
constexpr uint32_t kVerAreaNames = 0x80000112;     // area names stored
constexpr uint32_t kVerPageName = 0x80000118;      // page names stored
constexpr uint32_t kVerSourceName = 0x80000125;    // the outside form's name stored
constexpr uint32_t kVerAreaFillKept = 0x80000127;  // earlier: an area without fill is white

constexpr uint32_t kOldFormatWord = 0x300;
constexpr uint32_t kOldFixedTail300 = 308;
constexpr uint32_t kOldFixedTail310 = 310;
constexpr uint32_t kOldFixedTail312 = 312;
constexpr uint16_t kDefaultMeasureFlags = 0x100C;
constexpr uint16_t kSingleViewBit = 0x10; // of viewFlags2, never kept in a single-view join
constexpr uint16_t kViewObjectsEnteredFlag = 0x0008;
constexpr uint32_t kNoColourValue = 0xFF000000u;
constexpr uint32_t kWhiteColour = 0x00FFFFFFu;
constexpr uint32_t kAreaNameBlock = 257;
constexpr uint32_t kPageNameMax = 199;
constexpr uint16_t kStripCount = 4;
constexpr uint32_t kOldStyleFonts = 8 + 8; // the data and label fonts
constexpr uint32_t kOldStyleWords = 5 * 2; // the defaults word and four more
// The device-mode fields the printer code reads (up to the collation word).
constexpr uint32_t kDevModeFieldsUsed = offsetof(DEVMODEA, dmFormName);
constexpr uint16_t kFlowMask = 0xFF00; // the high byte of an object's area word

struct ViewStoreState {
    bool registered = false;
};
ViewStoreState &State() {
    static ViewStoreState s;
    return s;
}

HGLOBAL HandleOf(JoinViewHandle v) { return HGLOBAL::FromValue(uint32_t(v)); }

// Borrows the application state's current view and join and gives them
// back.
class CurrentViewScope {
  public:
    CurrentViewScope(ViewData *view, HGLOBAL handle, AJoin *join)
        : st_(AppState()), view_(st_.currentViewData), handle_(st_.currentViewDataHandle), join_(st_.currentJoin) {
        st_.currentViewData = view;
        st_.currentViewDataHandle = handle;
        if (join)
            st_.currentJoin = join;
    }
    ~CurrentViewScope() {
        st_.currentViewData = view_;
        st_.currentViewDataHandle = handle_;
        st_.currentJoin = join_;
    }
    CurrentViewScope(const CurrentViewScope &) = delete;
    CurrentViewScope &operator=(const CurrentViewScope &) = delete;

  private:
    AppStateBlock &st_;
    void *view_;
    HGLOBAL handle_;
    void *join_;
};

bool SingleViewJoin(const AJoin *join) { return join && (join->flags & kJoinFlagDisplayWait); }

uint32_t RawTextSize(const std::string *text) {
    return 2 + uint32_t(text ? std::min<size_t>(text->size(), 0xFFFF) : 0);
}

// A text written as its 16-bit length and its bytes as they are.
int32_t WriteRawText(DocStream *ds, const char *text, size_t length) {
    length = std::min<size_t>(length, 0xFFFF);
    int32_t rc = StreamWriteWord(ds, uint16_t(length));
    if (rc == kDocOk && length)
        rc = StreamWriteBytes(ds, text, uint32_t(length));
    return rc;
}
int32_t WriteRawText(DocStream *ds, const std::string *text) {
    return text ? WriteRawText(ds, text->data(), text->size()) : WriteRawText(ds, "", 0);
}

// Reads such a text, cut to max bytes; the rest of it is skipped. The
// length is checked against the record first.
int32_t ReadRawText(DocStream *ds, uint32_t max, std::string *out) {
    uint16_t length = 0;
    if (int32_t rc = StreamReadWord(ds, &length))
        return rc;
    if (length > StreamReadable(ds))
        return kDocRecordExceeded;
    const uint32_t kept = std::min<uint32_t>(length, max);
    out->assign(kept, '\0');
    if (kept)
        if (int32_t rc = StreamReadBytes(ds, out->data(), kept))
            return rc;
    out->resize(std::strlen(out->c_str()));
    return length > kept ? StreamSeekRelative(ds, int64_t(length) - kept) : kDocOk;
}

void WriteRect(DocStream *ds, const RECT &r) {
    StreamWriteLong(ds, r.left);
    StreamWriteLong(ds, r.top);
    StreamWriteLong(ds, r.right);
    StreamWriteLong(ds, r.bottom);
}
int32_t ReadRect(DocStream *ds, RECT *r) {
    int32_t v[4] = {};
    for (int32_t &x : v)
        if (int32_t rc = StreamReadLong(ds, &x))
            return rc;
    *r = RECT{v[0], v[1], v[2], v[3]};
    return kDocOk;
}
int32_t ClampToLong(int64_t value) {
    return int32_t(
        std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

int32_t ReadLongPair(DocStream *ds, int32_t *a, int32_t *b) {
    int32_t rc = StreamReadLong(ds, a);
    return rc ? rc : StreamReadLong(ds, b);
}
// Two 16-bit values written zero-extended; older files hold them in 16 bits.
int32_t ReadPointPair(DocStream *ds, uint32_t version, int32_t *a, int32_t *b) {
    if (version >= kVerLongValues)
        return ReadLongPair(ds, a, b);
    uint16_t x = 0, y = 0;
    int32_t rc = StreamReadWord(ds, &x);
    if (rc == kDocOk)
        rc = StreamReadWord(ds, &y);
    *a = x;
    *b = y;
    return rc;
}

uint32_t AreaStyleSize(const PanelContainer &c) { return kAreaStyleFixedSize + StringStoredSize(c.name); }

void WriteAreaStyle(DocStream *ds, const PanelContainer &c) {
    WriteAreaDrawColours(ds, c.style);
    StreamWriteWord(ds, c.frameSides);
    StreamWriteLong(ds, c.styleRef);
    StreamWriteString(ds, c.name);
}

int32_t ReadAreaStyle(DocStream *ds, uint32_t version, int32_t defaultStyle, PanelContainer *c) {
    if (int32_t rc = ReadAreaDrawColours(ds, version, &c->style))
        return rc;
    if (version < kVerAreaFillKept && c->style.fillColour == kNoColourValue)
        c->style.fillColour = kWhiteColour;
    if (int32_t rc = StreamReadWord(ds, &c->frameSides))
        return rc;
    if (int32_t rc = ReadAreaStyleRef(ds, version, &c->styleRef, defaultStyle))
        return rc;
    c->name = static_cast<char *>(std::calloc(1, kAreaNameBlock));
    if (!c->name)
        return kDocNoMemory;
    return version >= kVerAreaNames ? StreamReadString(ds, c->name, kAreaNameBlock) : kDocOk;
}

// The view's own default style of files before named styles: read past
// (the named style it would become is not made; the view's containers take
// the document's default style). From named styles on: the measure flags.
int32_t ConvertOldViewStyle(DocStream *ds, uint32_t version, ViewData *view, int32_t *defaultStyle) {
    *defaultStyle = kDefaultStyleRef;
    view->measureFlags = kDefaultMeasureFlags;
    if (version >= kVerNamedStyles)
        return StreamReadWord(ds, &view->measureFlags);
    if (version < kVerOwnStyle)
        return kDocOk;
    AreaStyle colours{};
    int32_t rc = ReadAreaDrawColours(ds, version, &colours);
    uint32_t skip = kOldStyleFonts + kOldStyleWords;
    if (version >= kVerOwnStyleDefaults5)
        skip += 2;
    if (rc == kDocOk)
        rc = StreamSeekRelative(ds, skip);
    if (rc == kDocOk && version >= kVerMeasureFlags)
        rc = StreamReadWord(ds, &view->measureFlags);
    return rc;
}

// ---------------------------------------------------------------------------
// Pages.

// Reads one page record's body (its header read) into the view's current
// page. Container positions are kept aside in positions (by object index)
// until the view's containers exist.
bool ReadPageBody(DocStream *ds, uint32_t version, ViewData *view, std::vector<uint8_t> *positions) {
    ObjectTableDescriptor *t = view->objectTable;
    if (!t)
        return false;
    uint16_t headLength = 0;
    if (StreamReadWord(ds, &headLength) != kDocOk || headLength < 2 || headLength > StreamReadable(ds))
        return false;
    std::vector<uint8_t> head(headLength);
    if (StreamReadBytes(ds, head.data(), headLength) != kDocOk)
        return false;
    const uint16_t count = uint16_t(head[0] | head[1] << 8);
    if (version >= kVerPageName) {
        char name[kPageNameMax + 1] = {};
        if (StreamReadString(ds, name, sizeof name) != kDocOk)
            return false;
        std::free(t->pageName);
        t->pageName = name[0] ? strdup(name) : nullptr;
    }
    const FormViewHooks &hooks = FormViewServices();
    uint16_t index = 0, previous = 0;
    // A group's members take the slots after the group's own: the running
    // slot goes on through them.
    const ObjectLoadContext context{ds, version, kDefaultStyleRef, &index, positions};
    for (uint16_t n = 0; n < count; ++n) {
        if (!NextViewObjectIndex(&index))
            return false;
        const uint16_t self = index;
        uint16_t kind = 0, tab = 0, containerWord = 0, areaCode = 0;
        int32_t rc = StreamReadWord(ds, &kind);
        if (rc == kDocOk)
            rc = StreamReadWord(ds, &tab);
        if (rc == kDocOk && version >= kVerObjectEntry) {
            rc = StreamReadWord(ds, &containerWord);
            if (rc == kDocOk)
                rc = StreamReadWord(ds, &areaCode);
        }
        // A kind this program does not know would be misread from here on.
        if (rc != kDocOk || ObjectKindProc(kind) == DefaultObjectProc)
            return false;
        t = view->objectTable;
        DesignObject *o = ObjectAt(self);
        if (!o)
            return false;
        *o = DesignObject{};
        SetObjectKindProc(kind, o);
        o->area = AreaRef{areaCode, nullptr};
        o->areaWord = containerWord & kFlowMask;
        o->prevObject = previous;
        o->styleRef = kNoStyleRef;
        if (positions->size() <= self)
            positions->resize(size_t(self) + 1);
        (*positions)[self] = uint8_t(containerWord & 0xFF);
        if (SendObjectMessage(o, ObjMsgLoad, 0, reinterpret_cast<uintptr_t>(&context)) == 0) {
            DiscardLoadedObject(self);
            return false;
        }
        t = view->objectTable;
        o = ObjectAt(self);
        o->selected = 0;
        o->nextObject = 0;
        o->nextTab = tab;
        o->prevTab = kNotInTabOrder;
        if (previous)
            ObjectAt(previous)->nextObject = self;
        else
            t->firstObject = self;
        t->lastObject = self;
        t->freeHint = uint16_t(index + 1);
        previous = self;
        if (kind != ObjGroup && hooks.createScriptObject)
            hooks.createScriptObject(self);
    }
    return true;
}

// After the containers exist: each object's container from its stored
// position, and the tab order from the stored positions.
void FinishPage(ViewData *view, const std::vector<uint8_t> &positions) {
    ObjectTableDescriptor *t = view->objectTable;
    if (!t)
        return;
    // Every object read, the members of groups too, stands in the
    // container its header named.
    for (size_t i = 1; i < positions.size() && i < t->records.size(); ++i) {
        DesignObject &o = t->records[i];
        if (o.proc)
            o.area.container = o.area.code > kStripCount ? GetNthContainer(view, positions[i]) : nullptr;
    }
    for (uint16_t i = t->firstObject; i; i = ObjectAt(i) ? ObjectAt(i)->nextObject : 0) {
        DesignObject *o = ObjectAt(i);
        o->selected = 0;
        SendObjectMessage(o, ObjMsgResolveContainer, 0, 0);
    }
    t = view->objectTable;
    t->tabFirst = t->tabLast = 0;
    // The members of closed groups are outside the drawing order but keep
    // their places in the tab order: every record read takes part.
    for (;;) {
        uint16_t best = 0, bestPosition = 0;
        for (uint16_t i = 1; i <= t->highestIndex; ++i) {
            const DesignObject *o = ObjectAt(i);
            if (o && o->proc && o->prevTab == kNotInTabOrder && o->nextTab != 0 &&
                (best == 0 || o->nextTab < bestPosition)) {
                best = i;
                bestPosition = o->nextTab;
            }
        }
        if (!best)
            break;
        ObjectAt(best)->nextTab = 0;
        AppendToTabOrder(best);
        t = view->objectTable;
        if (ObjectAt(best)->prevTab == kNotInTabOrder)
            break; // the tab order refused it: stop rather than loop
    }
}

void NoteUnreadPart(AJoin *join) {
    if (JoinDocumentPart *doc = JoinDocument(join))
        ++doc->unreadParts;
}

// Reads page n from the record that is next in ds. true when it was read
// whole (a refused object counts an unread part and still answers true
// when the stream itself is sound, so the document opens with the rest).
bool ReadPageRecord(DocStream *ds, uint32_t version, ViewData *view, uint16_t n, std::vector<uint8_t> *positions,
                    int32_t *status) {
    uint32_t length = 0;
    uint16_t tag = 0;
    *status = StreamReadRecordHeader(ds, &length, &tag);
    if (*status != kDocOk)
        return false;
    if (!StreamInRecord(ds) || tag != kTagPage) {
        *status = kDocFormatError;
        return false;
    }
    SelectViewPage(view, n);
    if (!ReadPageBody(ds, version, view, positions))
        NoteUnreadPart(view->join);
    return true;
}

// ---------------------------------------------------------------------------
// The view record.

int32_t ReadViewBody(DocStream *ds, uint32_t version, ViewData *v, int32_t *defaultStyle) {
    uint32_t oldLength = 0;
    int32_t rc = kDocOk;
    if (version < kVerFieldLayout) {
        int32_t ignored = 0;
        uint8_t name[kViewNameSize] = {};
        rc = StreamReadLong(ds, &ignored);
        if (rc == kDocOk)
            rc = StreamReadDword(ds, &oldLength);
        if (rc == kDocOk)
            rc = StreamReadBytes(ds, name, kViewNameSize);
        name[kViewNameSize - 1] = 0;
        std::memcpy(v->name, name, kViewNameSize);
        v->formatWord = kOldFormatWord;
    } else {
        rc = StreamReadDword(ds, &v->formatWord);
        if (rc == kDocOk)
            rc = StreamReadString(ds, v->name, kViewNameSize);
    }
    if (rc == kDocOk)
        rc = StreamReadBytes(ds, v->reservedBytes, kViewReservedBytes);
    if (rc == kDocOk && version < kVerFieldLayout)
        rc = ReadPointPair(ds, version, &v->screenDpiX, &v->screenDpiY);
    int32_t dpi[2] = {};
    if (rc == kDocOk)
        rc = ReadPointPair(ds, version, &dpi[0], &dpi[1]); // the saving machine's: not used
    for (RECT *r : {&v->pageRect, &v->bodyRect, &v->printableRect})
        if (rc == kDocOk)
            rc = ReadRect(ds, r);
    if (rc == kDocOk)
        rc = ReadLongPair(ds, &v->browsePageWidth, &v->pageHeight);
    if (rc == kDocOk)
        rc = ReadLongPair(ds, &v->repeatSize.x, &v->repeatSize.y);
    for (RECT &r : v->areaRect)
        if (rc == kDocOk)
            rc = ReadRect(ds, &r);
    if (rc == kDocOk)
        rc = StreamReadWord(ds, &v->columnLines);
    if (rc != kDocOk)
        return rc;
    // Ten column positions: more than nine lines would write past them.
    if (v->columnLines > kColumnLinesMax)
        return kDocFormatError;
    if (version >= kVerRepeatGap)
        rc = ReadLongPair(ds, &v->repeatGap.x, &v->repeatGap.y);
    for (int32_t &c : v->columnStarts)
        if (rc == kDocOk)
            rc = StreamReadLong(ds, &c);
    if (rc == kDocOk)
        rc = StreamReadWord(ds, &v->viewFlags);
    if (rc != kDocOk)
        return rc;
    if (version < kVerRepeatGap && v->repeatSize.y != 0) {
        // Stored rectangles and sizes are any 32-bit values: the gaps are
        // worked out in 64 bits and kept within 32.
        const int64_t h = v->repeatSize.y, w = v->repeatSize.x;
        const int64_t height = int64_t(v->bodyRect.bottom) - v->bodyRect.top;
        const int64_t width = int64_t(v->bodyRect.right) - v->bodyRect.left;
        const int64_t rows = height / h, columns = v->columnLines;
        v->repeatGap.y = ClampToLong(rows >= 2 ? (height % h) / (rows - 1) : 0);
        v->repeatGap.x = ClampToLong(columns >= 2 ? (width - (columns + 1) * w) / columns : 0);
    }
    if (version >= kVerFlags2)
        rc = StreamReadDword(ds, &v->viewFlags2);
    if (rc == kDocOk)
        rc = StreamReadWord(ds, &v->pageCount);
    if (rc != kDocOk)
        return rc;
    if (v->pageCount == 0 || v->pageCount > kViewPageMax)
        return kDocFormatError;
    if (version >= kVerColumnCount) {
        if (version >= kVerLongValues) {
            rc = StreamReadLong(ds, &v->columnCount);
        } else {
            uint16_t c = 0;
            rc = StreamReadWord(ds, &c);
            v->columnCount = c;
        }
    }
    if (rc == kDocOk && version >= kVerMacros) {
        rc = StreamReadWord(ds, &v->enterMacro);
        if (rc == kDocOk)
            rc = StreamReadWord(ds, &v->leaveMacro);
    }
    if (rc == kDocOk)
        rc = ConvertOldViewStyle(ds, version, v, defaultStyle);
    if (rc == kDocOk && version < kVerFieldLayout) {
        const uint32_t tail = version < kVerOldLen310   ? kOldFixedTail300
                              : version < kVerOldLen312 ? kOldFixedTail310
                                                        : kOldFixedTail312;
        if (oldLength < tail)
            return kDocFormatError;
        rc = StreamSeekRelative(ds, int64_t(oldLength) - tail);
    }
    return rc;
}

int32_t ReadViewTail(DocStream *ds, uint32_t version, ViewData *v) {
    HGLOBAL setup = nullptr;
    uint32_t length = 0;
    int32_t rc = StreamReadGlobalBlock(ds, GMEM_MOVEABLE, &setup, &length);
    if (rc != kDocOk)
        return rc;
    if (setup) {
        // A device mode shorter than what the printer code reads is refused;
        // a shorter one than ours is widened with zeros.
        if (length < kDevModeFieldsUsed) {
            GlobalFree(setup);
            return kDocFormatError;
        }
        if (length < sizeof(DEVMODEA)) {
            HGLOBAL wide = GlobalReAlloc(setup, sizeof(DEVMODEA), GMEM_MOVEABLE | GMEM_ZEROINIT);
            if (!wide) {
                GlobalFree(setup);
                return kDocNoMemory;
            }
            setup = wide;
        }
    }
    v->printerSetup = setup;
    std::string text;
    if (version >= kVerMenuName) {
        if ((rc = ReadRawText(ds, kMenuNameMax, &text)))
            return rc;
        v->menuName = new std::string(text);
    } else {
        v->menuName = new std::string(DefaultMenuName());
    }
    v->paperSizeCode = kDefaultPaperSizeCode;
    if (version >= kVerPaperSize)
        if ((rc = StreamReadWord(ds, &v->paperSizeCode)))
            return rc;
    text.clear();
    if (version >= kVerTableViewName)
        if ((rc = ReadRawText(ds, kTableViewNameMax, &text)))
            return rc;
    v->secondText = new std::string(text);
    text.clear();
    if (version >= kVerSourceName)
        if ((rc = ReadRawText(ds, kViewSourceNameSize - 1, &text)))
            return rc;
    std::memcpy(v->sourceName, text.c_str(), text.size() + 1);
    // Appended later: the view's description, read only when the record
    // holds it.
    if (StreamRecordRemaining(ds) >= 2) {
        text.clear();
        if ((rc = ReadRawText(ds, kViewDescriptionMax, &text)))
            return rc;
        if (!text.empty())
            v->description = new std::string(text);
    }
    return kDocOk;
}

void ReadResolutions(ViewData *v) {
    HWND frame = AppState().mainFrame;
    HDC dc = GetDC(frame);
    v->screenDpiX = GetDeviceCaps(dc, LOGPIXELSX);
    v->screenDpiY = GetDeviceCaps(dc, LOGPIXELSY);
    ReleaseDC(frame, dc);
    v->printerDpiX = v->printerDpiY = 0;
    if (HDC printer = CreateViewDeviceContext(&v->printerSetup, 0)) {
        v->printerDpiX = GetDeviceCaps(printer, LOGPIXELSX);
        v->printerDpiY = GetDeviceCaps(printer, LOGPIXELSY);
        DeleteDC(printer);
    }
    if (v->printerDpiX == 0) {
        v->printerDpiX = v->screenDpiX;
        v->printerDpiY = v->screenDpiY;
    }
}

// The view block before anything it owns exists: freed whole.
void FreeBareView(HGLOBAL handle) {
    if (auto *v = static_cast<ViewData *>(GlobalLock(handle))) {
        if (v->printerSetup)
            GlobalFree(v->printerSetup);
        delete v->menuName;
        delete v->secondText;
        delete v->description;
        if (v->areaContainers) {
            for (uint16_t k = 0; k < kStripCount; ++k)
                SetContainerName(&v->areaContainers[k], nullptr);
            delete[] v->areaContainers;
        }
        GlobalUnlock(handle);
    }
    GlobalFree(handle);
}

// Stored coordinates are document units of a page: anything beyond this
// (about 296 m) is a damaged record, refused before any layout adds or
// subtracts them (32 panels of the largest size still fit in 32 bits).
constexpr int32_t kStoredCoordinateMax = 1 << 24;

bool InRange(int32_t value) { return value >= -kStoredCoordinateMax && value <= kStoredCoordinateMax; }
bool InRange(const RECT &r) { return InRange(r.left) && InRange(r.top) && InRange(r.right) && InRange(r.bottom); }

bool ViewGeometryInRange(const ViewData &v) {
    bool ok = InRange(v.pageRect) && InRange(v.bodyRect) && InRange(v.printableRect) && InRange(v.browsePageWidth) &&
              InRange(v.pageHeight) && InRange(v.repeatSize.x) && InRange(v.repeatSize.y) && InRange(v.repeatGap.x) &&
              InRange(v.repeatGap.y);
    for (const RECT &r : v.areaRect)
        ok = ok && InRange(r);
    for (int32_t c : v.columnStarts)
        ok = ok && InRange(c);
    return ok;
}

bool ContainerGeometryInRange(const PanelContainer *c) {
    if (!c)
        return true;
    if (!InRange(c->rect))
        return false;
    for (uint16_t j = 0; j < c->panelCount && j < kContainerPanelMax; ++j)
        if (!InRange(c->panels[j].size))
            return false;
    for (uint16_t i = 0; i < c->childCount && i < kContainerChildMax; ++i)
        if (!ContainerGeometryInRange(c->children[i]))
            return false;
    return true;
}

int32_t LoadViewInto(DocStream *ds, uint32_t bodyLength, uint32_t version, HGLOBAL handle, ViewData *v, bool *owned) {
    AJoin *join = static_cast<AJoin *>(AppState().currentJoin);
    int32_t defaultStyle = kDefaultStyleRef;
    if (bodyLength > StreamReadable(ds))
        return kDocShortRead;
    v->areaContainers = new (std::nothrow) PanelContainer[kStripCount]{};
    if (!v->areaContainers)
        return kDocNoMemory;
    int32_t rc = ReadViewBody(ds, version, v, &defaultStyle);
    if (rc == kDocOk && version >= kVerAreaStyles)
        for (uint16_t k = 0; k < kStripCount && rc == kDocOk; ++k)
            rc = ReadAreaStyle(ds, version, defaultStyle, &v->areaContainers[k]);
    if (rc == kDocOk)
        rc = ReadViewTail(ds, version, v);
    if (rc == kDocOk && !ViewGeometryInRange(*v))
        rc = kDocFormatError;
    if (rc != kDocOk)
        return rc;
    if (SingleViewJoin(join))
        v->viewFlags2 &= ~uint32_t(kSingleViewBit);
    // The run-time words, as a new view has them.
    v->join = join;
    v->markerWord = 1;
    v->counterWord = 0;
    v->flagWord = 1;
    v->currentPage = 0;
    v->viewFlags |= kViewObjectsEnteredFlag;
    v->gridSetting = InitialViewGrid();
    GetPrinterDevMode(&v->printerSetup);
    ReadResolutions(v);
    // From here on DestroyViewData frees the view (it has its pages).
    *owned = true;

    CurrentViewScope scope(v, handle, join);
    const bool defer = (GetCachedIniFlag() & 1) && version >= kDocFormatCurrent && JoinCanDeferRecords(join);
    std::vector<std::vector<uint8_t>> positions(kViewPageMax);
    std::vector<uint16_t> deferred;
    for (uint16_t n = 1; n <= v->pageCount; ++n) {
        if (defer) {
            uint32_t length = 0;
            uint16_t tag = 0;
            if ((rc = StreamReadRecordHeader(ds, &length, &tag)))
                return rc;
            if (!StreamInRecord(ds) || tag != kTagPage)
                return kDocFormatError;
            v->pagePosition[n - 1] = StreamRecordPosition(ds);
            v->pageLength[n - 1] = length;
            deferred.push_back(n);
            continue;
        }
        if (!ReadPageRecord(ds, version, v, n, &positions[n - 1], &rc))
            return rc;
    }
    PanelContainer *root = ReadContainer(nullptr, ds, version, defaultStyle, v->viewFlags, &rc);
    if (!root)
        return rc ? rc : kDocFormatError;
    v->rootContainer = root;
    if (!ContainerGeometryInRange(root))
        return kDocFormatError;
    if (version < kVerAreaStyles)
        for (uint16_t k = 0; k < kStripCount; ++k) {
            v->areaContainers[k].style = root->style;
            v->areaContainers[k].frameSides = root->frameSides;
            v->areaContainers[k].styleRef = root->styleRef;
        }
    for (uint16_t n = 1; n <= v->pageCount; ++n)
        if (v->pageTables[n - 1]) {
            SelectViewPage(v, n);
            FinishPage(v, positions[n - 1]);
        }
    for (uint16_t n : deferred)
        v->pageStored[n - 1] = 1;
    SelectViewPage(v, 1);
    if (!SingleViewJoin(join) || JoinGetViewCount(join) == 0)
        JoinAddView(join, handle.Value());
    if (ViewLifeServices().createViewPartScriptObjects)
        ViewLifeServices().createViewPartScriptObjects(handle);
    RecomputeViewLayout(v);
    return kDocOk;
}

// ---------------------------------------------------------------------------
// Registry steps.

int32_t WriteViews(DocSaveContext *ctx, void *) {
    return SaveJoinViews(ctx->doc ? ctx->doc->join : nullptr, ctx->main);
}

int32_t ReadTag3(DocLoadContext *ctx, uint16_t, uint32_t bodyLength, void *) {
    AJoin *join = ctx->doc ? ctx->doc->join : nullptr;
    if (!join)
        return kDocFormatError;
    AppStateBlock &st = AppState();
    void *keptJoin = st.currentJoin;
    st.currentJoin = join;
    int32_t status = kDocOk;
    HGLOBAL view = LoadView(ctx->main, bodyLength, ctx->version, &status);
    st.currentJoin = keptJoin;
    if (!view) {
        // The load ends here and the document is freed: its views with it.
        DestroyJoinViews(join);
        return status ? status : kDocFormatError;
    }
    return kDocOk;
}

int DeferredPageReader(ViewData *view, uint16_t page, int) { return LoadViewPage(view, page, 1); }

} // namespace

int32_t SaveView(HGLOBAL handle, DocStream *ds) {
    auto *v = static_cast<ViewData *>(GlobalLock(handle));
    if (!v || !ds) {
        if (v)
            GlobalUnlock(handle);
        return kDocShortWrite;
    }
    const uint16_t keptPage = v->currentPage;
    int32_t rc = kDocOk;
    {
        CurrentViewScope scope(v, handle, v->join);
        DocumentData *doc = Doc();
        if (doc && (doc->modeWord & kModeDesign))
            EndActiveObjectEdit();
        BroadcastObjectsEnter(0);
        uint32_t body = kViewRecordFixedSize + StringStoredSize(v->name) + 2 +
                        GlobalBlockStoredSize(v->printerSetup, v->printerSetup ? GlobalSize(v->printerSetup) : 0) +
                        RawTextSize(v->menuName) + RawTextSize(v->secondText) + 2 +
                        uint32_t(strnlen(v->sourceName, kViewSourceNameSize)) + RawTextSize(v->description);
        for (uint16_t k = 0; k < kStripCount; ++k)
            body += v->areaContainers ? AreaStyleSize(v->areaContainers[k]) : kAreaStyleFixedSize + 2;
        rc = StreamBeginRecord(ds, body, kTagView);
        if (rc != kDocOk) {
            GlobalUnlock(handle);
            return rc;
        }
        StreamWriteDword(ds, v->formatWord);
        StreamWriteString(ds, v->name);
        StreamWriteBytes(ds, v->reservedBytes, kViewReservedBytes);
        StreamWriteLong(ds, uint16_t(v->printerDpiX));
        StreamWriteLong(ds, uint16_t(v->printerDpiY));
        WriteRect(ds, v->pageRect);
        WriteRect(ds, v->bodyRect);
        WriteRect(ds, v->printableRect);
        StreamWriteLong(ds, v->browsePageWidth);
        StreamWriteLong(ds, v->pageHeight);
        StreamWriteLong(ds, v->repeatSize.x);
        StreamWriteLong(ds, v->repeatSize.y);
        for (const RECT &r : v->areaRect)
            WriteRect(ds, r);
        StreamWriteWord(ds, v->columnLines);
        StreamWriteLong(ds, v->repeatGap.x);
        StreamWriteLong(ds, v->repeatGap.y);
        for (int32_t c : v->columnStarts)
            StreamWriteLong(ds, c);
        StreamWriteWord(ds, v->viewFlags);
        StreamWriteDword(ds, SingleViewJoin(v->join) ? v->viewFlags2 & ~uint32_t(kSingleViewBit) : v->viewFlags2);
        StreamWriteWord(ds, v->pageCount);
        StreamWriteLong(ds, v->columnCount);
        StreamWriteWord(ds, v->enterMacro);
        StreamWriteWord(ds, v->leaveMacro);
        StreamWriteWord(ds, v->measureFlags);
        for (uint16_t k = 0; k < kStripCount; ++k) {
            if (v->areaContainers) {
                WriteAreaStyle(ds, v->areaContainers[k]);
            } else {
                PanelContainer none{};
                WriteAreaStyle(ds, none);
            }
        }
        rc = StreamWriteGlobalBlock(ds, v->printerSetup, v->printerSetup ? uint32_t(GlobalSize(v->printerSetup)) : 0);
        if (rc == kDocOk)
            rc = WriteRawText(ds, v->menuName);
        StreamWriteWord(ds, v->paperSizeCode);
        if (rc == kDocOk)
            rc = WriteRawText(ds, v->secondText);
        if (rc == kDocOk)
            rc = WriteRawText(ds, v->sourceName, strnlen(v->sourceName, kViewSourceNameSize));
        if (rc == kDocOk)
            rc = WriteRawText(ds, v->description);
        for (uint16_t n = 1; rc == kDocOk && n <= v->pageCount; ++n)
            if (!SaveViewPage(ds, n))
                rc = kDocShortWrite;
        if (rc == kDocOk)
            rc = SaveContainer(static_cast<const PanelContainer *>(v->rootContainer), ds);
        SelectViewPage(v, keptPage);
    }
    GlobalUnlock(handle);
    return rc;
}

HGLOBAL LoadView(DocStream *ds, uint32_t bodyLength, uint32_t version, int32_t *status) {
    int32_t ignored = 0;
    if (!status)
        status = &ignored;
    *status = kDocOk;
    HGLOBAL handle = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(ViewData));
    if (!handle) {
        *status = kDocNoMemory;
        return HGLOBAL();
    }
    auto *v = static_cast<ViewData *>(GlobalLock(handle));
    bool owned = false;
    int32_t rc = kDocNoMemory;
    try {
        rc = v ? LoadViewInto(ds, bodyLength, version, handle, v, &owned) : kDocNoMemory;
    } catch (const std::bad_alloc &) {
        rc = kDocNoMemory;
    }
    if (v)
        GlobalUnlock(handle);
    if (rc != kDocOk) {
        *status = rc;
        if (JoinDocumentPart *doc = JoinDocument(static_cast<AJoin *>(AppState().currentJoin)))
            doc->views.FindAndRemoveHandle(handle.Value());
        if (owned)
            DestroyViewData(handle);
        else
            FreeBareView(handle);
        return HGLOBAL();
    }
    return handle;
}

int LoadViewPage(ViewData *view, uint16_t page, int deferred) {
    if (!view || page == 0 || page > kViewPageMax || !deferred)
        return 0;
    AJoin *join = view->join;
    DocStream *image = OpenStoredRecordImage(join, view->pagePosition[page - 1], view->pageLength[page - 1]);
    view->pageStored[page - 1] = 0;
    if (!image) {
        NoteUnreadPart(join);
        ReportUnreadDocumentParts(join);
        return 0;
    }
    std::vector<uint8_t> positions;
    int32_t rc = kDocOk;
    bool whole = false;
    {
        CurrentViewScope scope(view, AppState().currentViewDataHandle, join);
        const uint32_t before = JoinDocument(join) ? JoinDocument(join)->unreadParts : 0;
        if (ReadPageRecord(image, kDocFormatCurrent, view, page, &positions, &rc)) {
            FinishPage(view, positions);
            whole = !JoinDocument(join) || JoinDocument(join)->unreadParts == before;
        } else {
            NoteUnreadPart(join);
        }
    }
    CloseStoredRecordImage(image);
    if (!whole)
        ReportUnreadDocumentParts(join);
    return whole ? 1 : 0;
}

int32_t SaveJoinViews(AJoin *join, DocStream *ds) {
    const int32_t count = JoinGetViewCount(join);
    for (int32_t n = 1; n <= count; ++n)
        if (int32_t rc = SaveView(HandleOf(JoinGetView(join, n)), ds))
            return rc;
    return kDocOk;
}

void DestroyJoinViews(AJoin *join) {
    JoinDocumentPart *doc = JoinDocument(join);
    if (!doc)
        return;
    std::vector<JoinViewHandle> views;
    for (int32_t n = 1; n <= JoinGetViewCount(join); ++n)
        views.push_back(JoinGetView(join, n));
    for (JoinViewHandle view : views) {
        doc->views.FindAndRemoveHandle(view);
        DestroyViewData(HandleOf(view));
    }
}

void RegisterViewRecords() {
    ViewStoreState &st = State();
    if (st.registered)
        return;
    RegisterDocumentWriter(kWriteOrderViews, WriteViews, nullptr);
    RegisterDocumentReader(kTagView, ReadTag3, nullptr);
    if (!ViewLifeServices().loadViewPage)
        ViewLifeServices().loadViewPage = DeferredPageReader;
    st.registered = true;
}

void UnregisterViewRecords() {
    ViewStoreState &st = State();
    if (!st.registered)
        return;
    UnregisterDocumentWriter(WriteViews);
    UnregisterDocumentReader(kTagView);
    if (ViewLifeServices().loadViewPage == DeferredPageReader)
        ViewLifeServices().loadViewPage = nullptr;
    st.registered = false;
}

int ReportUnreadDocumentParts(AJoin *join) {
    JoinDocumentPart *doc = JoinDocument(join);
    if (!doc || doc->unreadParts == 0 || doc->unreadReported)
        return 0;
    doc->unreadReported = true;
    ShowMessageById(kUnreadPartsText, MB_OK | MB_ICONEXCLAMATION, join->name);
    return 1;
}

void ReportUnsavableDocument(AJoin *join) {
    if (join)
        ShowMessageById(kUnsavableText, MB_OK | MB_ICONSTOP, join->name);
}
