// The table object of worksheet views, and the hooks that make worksheet
// views part of the program.
#include "kestrane/grid/data/table_object.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "kestrane/dbcore/docfile/docstream.h"
#include "kestrane/dbcore/docfile/typed_archive.h"
#include "kestrane/objects/memstream.h"
#include "platform/base/byteio.h"
#include "platform/kernel/memory.h"
#include "kestrane/formview/kinds.h"
#include "kestrane/formview/objtable.h"
#include "kestrane/formview/record_view_hooks.h"
#include "kestrane/formview/view_hooks.h"
#include "kestrane/objects/containers.h"
#include "kestrane/objects/defproc.h"
#include "kestrane/objects/geometry.h"
#include "kestrane/objects/hooks.h"
#include "kestrane/objects/view_areas.h"
#include "kestrane/grid/data/grid_attach.h"
#include "kestrane/grid/data/grid_data.h"
#include "kestrane/grid/data/table_messages.h"
#include "kestrane/grid/data/table_paint.h"
#include "kestrane/grid/view/record_commands.h"
#include "kestrane/grid/view/record_services.h"
#include "kestrane/grid/view/view_paste.h"
#include "kestrane/grid/model/grid_axis.h"
#include "kestrane/viewwin/cell_editor.h"
#include "kestrane/res/kestrane_commands.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/grid/view/view_print.h"
#include "kestrane/grid/view/view_window.h"
#include "kestrane/viewsvc/docdata.h"
#include "kestrane/viewsvc/hooks.h"
#include "kestrane/viewsvc/print.h"
#include "platform/user/controls/controls.h"
#include "platform/user/user.h"

namespace {

constexpr uint32_t kCreateLive = 0x100;
constexpr uint32_t kCreateRect = 0x0008;
// Message 8: the end of the rubber band makes the object.
constexpr uint32_t kTrackCreates = 0x0004;
constexpr uint16_t kStaticTable = 0x1000;
// Whether the object holds its grid itself (static) rather than a view.
constexpr uint16_t kObjMsgStaticTable = 90;
// The shape of the grid's selection; with kClearSelection it is cleared.
constexpr uint16_t kObjMsgSelectionShape = 92;
constexpr uint32_t kClearSelection = 0x1000;
// The band of table views: fixed, trailing, docked at the bottom.
constexpr uint16_t kFootBand = kPanelFixedBand | kPanelTrailing | kPanelBottom;
constexpr uint16_t kFootBandLineWidth = 320;
// The field type mask of a selection of picture fields alone.
constexpr uint32_t kPictureFieldsOnly = 64;

mmViewWin *LiveView(DesignObject *o) {
    return (o->flags & 0x0002) ? reinterpret_cast<mmViewWin *>(o->kindData) : nullptr;
}

AGridData *StaticGrid(DesignObject *o) {
    return (o->flags & kStaticTable) && !(o->flags & 0x0002) ? reinterpret_cast<AGridData *>(o->kindData) : nullptr;
}

// The grid the object stores: a static object's own grid; a live
// object's view parts once attached, else the grid data still waiting for
// command 799. The caller deletes a borrowing grid (owned is false for a
// grid the object or its view keeps).
AGridData *StoredGrid(DesignObject *o, bool *borrowed) {
    *borrowed = false;
    if (AGridData *own = StaticGrid(o))
        return own;
    mmViewWin *view = LiveView(o);
    if (!view)
        return nullptr;
    if (view->HasParts()) {
        *borrowed = true;
        return ShareViewParts(view);
    }
    return view->gridData;
}

int32_t WriteGrid(DesignObject *o, ATypedArchive &ar) {
    bool borrowed = false;
    AGridData *grid = StoredGrid(o, &borrowed);
    ar.WriteValue(grid);
    if (borrowed)
        delete grid;
    return ar.Status();
}

// The table object owns its grid view window; the view data names it
// while the view is shown (CurrentGridView), never owning it.
void ForgetViewGrid(mmViewWin *view) {
    ViewData *v = View();
    if (v && v->gridObject == view)
        v->gridObject = nullptr;
}

// The grid of the current view's live table object.
mmViewWin *TableObjectGrid() {
    ObjectTableDescriptor *t = CurrentObjectTable();
    if (!t)
        return nullptr;
    for (uint16_t i = 1; i <= t->highestIndex; ++i) {
        DesignObject *o = ObjectAt(i);
        if (o && o->proc == TableObjectProc)
            if (mmViewWin *view = LiveView(o))
                return view;
    }
    return nullptr;
}

// The copy of a worksheet's view (current while it is made) gets a grid
// view window of its own over a copy of grid's parts, owned by its table
// object as a read one is; without a table object its design is made anew
// over that copy. The new grid view window, or null.
void *CopyWorksheetGrid(void *grid) {
    auto *source = static_cast<mmViewWin *>(grid);
    ViewData *v = View();
    std::unique_ptr<AGridData> parts(source && v ? MakeGridDataFromView(source) : nullptr);
    if (!parts)
        return nullptr;
    ObjectTableDescriptor *t = CurrentObjectTable();
    for (uint16_t i = 1; t && i <= t->highestIndex && i != 0; ++i) {
        DesignObject *o = ObjectAt(i);
        if (!o || o->proc != TableObjectProc)
            continue;
        if (mmViewWin *own = LiveView(o))
            return own;
        auto *view = new (std::nothrow) mmViewWin(AppState().currentViewWindow, parts.get(), 1);
        if (!view)
            return nullptr;
        parts.release();
        o->kindData = reinterpret_cast<uintptr_t>(view);
        o->flags = uint16_t((o->flags & ~kStaticTable) | kLiveTableObject);
        return view;
    }
    return MakeWorksheetDesign(v->viewFlags, parts.release()) ? View()->gridObject : nullptr;
}

ObjectResult Load(DesignObject *o, uint32_t flags, uintptr_t data) {
    const auto *ctx = reinterpret_cast<const ObjectLoadContext *>(data);
    // Older documents keep no grid here: the object cannot be read, and
    // the page loader stops as it does for any unreadable object.
    if (!ctx || ctx->version < kVersionTableGrids)
        return 0;
    if (!DefaultObjectProc(o, ObjMsgLoad, flags, data))
        return 0;
    ATypedArchive ar(ctx->stream);
    ATypedObject *read = nullptr;
    if (ar.ReadValue(&read) != 0 || !read)
        return 0;
    auto *grid = dynamic_cast<AGridData *>(read);
    if (!grid) {
        delete read;
        return 0;
    }
    // A static object (a table placed on a form or a report) keeps the
    // grid it was stored with and paints it; a live one gets its grid view
    // window over it. The page may be read while another view is current:
    // the view data learns of the grid when its view is shown.
    if ((o->flags & kStaticTable) && !(o->flags & 0x0002)) {
        o->kindData = reinterpret_cast<uintptr_t>(grid);
        return 1;
    }
    auto *view = new (std::nothrow) mmViewWin(AppState().currentViewWindow, grid, 1);
    if (!view) {
        delete grid;
        return 0;
    }
    o->kindData = reinterpret_cast<uintptr_t>(view);
    o->flags = uint16_t((o->flags & ~kStaticTable) | kLiveTableObject);
    return 1;
}

ObjectResult Save(DesignObject *o, uint32_t flags, uintptr_t data) {
    if (!DefaultObjectProc(o, ObjMsgSave, flags, data))
        return 0;
    ATypedArchive ar(reinterpret_cast<DocStream *>(data));
    return WriteGrid(o, ar) == 0 ? 1 : 0;
}

// The stored size is measured by writing into a buffer of its own every
// time: no archive is kept between the size and the write, so one
// object's grid can never be written in another's place.
ObjectResult StoredSize(DesignObject *o, uint32_t flags, uintptr_t data) {
    const ObjectResult common = DefaultObjectProc(o, ObjMsgStoredSize, flags, data);
    ATypedArchive measure;
    WriteGrid(o, measure);
    return common + ObjectResult(measure.Count());
}

// The record a copied grid travels in: its bytes are those the document
// stores, read back through a record of this tag.
constexpr uint16_t kCopiedGridTag = 1;
constexpr size_t kRecordHeaderSize = 6;

// Message 34: a static object's grid goes with its copy (the clipboard, the
// undo of a deletion) as a block of its stored bytes, before the common
// part; a live object's grid stays with its view (a duplicated worksheet
// gets its own, CopyWorksheetGrid): an empty block.
ObjectResult WriteCopy(DesignObject *o, uint32_t flags, uintptr_t data) {
    auto *m = reinterpret_cast<MemStream *>(data);
    if (!m)
        return 0;
    HGLOBAL block = HGLOBAL();
    if (const AGridData *grid = StaticGrid(o)) {
        ATypedArchive ar;
        ar.WriteValue(grid);
        const std::vector<uint8_t> &bytes = ar.Buffer();
        if (ar.Status() != 0 || bytes.empty())
            return 0;
        block = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
        void *p = block ? GlobalLock(block) : nullptr;
        if (!p) {
            if (block)
                GlobalFree(block);
            return 0;
        }
        std::memcpy(p, bytes.data(), bytes.size());
        GlobalUnlock(block);
    }
    MemStreamWriteBlock(m, block, kMemBlockGlobal);
    if (block)
        GlobalFree(block);
    return DefaultObjectProc(o, ObjMsgWrite, flags, data);
}

// The grid of a copy's block; null when it holds none or cannot be read.
AGridData *ReadCopiedGrid(HGLOBAL block) {
    const size_t size = block ? GlobalSize(block) : 0;
    const auto *p = size ? static_cast<const uint8_t *>(GlobalLock(block)) : nullptr;
    if (!p)
        return nullptr;
    std::vector<uint8_t> record(kRecordHeaderSize + size);
    kst::StoreLE32(record.data(), uint32_t(record.size()));
    kst::StoreLE16(record.data() + 4, kCopiedGridTag);
    std::memcpy(record.data() + kRecordHeaderSize, p, size);
    GlobalUnlock(block);
    DocStream *ds = DocStreamOpenMemory(record.data(), record.size());
    if (!ds)
        return nullptr;
    uint32_t body = 0;
    uint16_t tag = 0;
    ATypedObject *read = nullptr;
    if (StreamReadRecordHeader(ds, &body, &tag) == 0) {
        ATypedArchive ar(ds);
        if (ar.ReadValue(&read) != 0) {
            delete read;
            read = nullptr;
        }
    }
    DocStreamFree(ds);
    auto *grid = dynamic_cast<AGridData *>(read);
    if (!grid)
        delete read;
    return grid;
}

// Message 35: the copy's grid (a static object's) is read back; a static
// copy whose grid cannot be read is refused rather than made empty.
ObjectResult ReadCopy(DesignObject *o, uint32_t flags, uintptr_t data) {
    auto *m = reinterpret_cast<MemStream *>(data);
    if (!m)
        return 0;
    HGLOBAL block = MemStreamReadBlock(m, kMemBlockGlobal);
    o->kindData = 0;
    const ObjectResult common = DefaultObjectProc(o, ObjMsgRead, flags, data);
    AGridData *grid = common && block ? ReadCopiedGrid(block) : nullptr;
    if (block)
        GlobalFree(block);
    if (!common) {
        delete grid;
        return 0;
    }
    if (!(o->flags & kStaticTable) || (o->flags & 0x0002)) {
        delete grid;
        return common;
    }
    if (block && !grid)
        return 0;
    o->kindData = reinterpret_cast<uintptr_t>(grid);
    return common;
}

ObjectResult ColumnField(mmViewWin *view, uint32_t flags, uintptr_t data) {
    VItem *column = TableCurrentColumn(view);
    if (!column)
        return 0;
    if (flags & kMsgQuery)
        return column->GetFieldId();
    if (!(flags & kMsgSet))
        return 0;
    column->SetFieldId(FieldID(data));
    if (HWND host = view->HostWindow())
        InvalidateRect(host, nullptr, FALSE);
    return 1;
}

// Whether the view's data may be worked on now (no data, no check: yes).
bool DataReady() {
    const ViewServiceHooks &h = ViewServices();
    return !h.checkDataReady || h.checkDataReady(AppState().currentViewDataHandle, 0);
}

// The command states a live table object gives for its grid, from the
// selection's shape S and the types of the selected fields; the commands
// the grid's own window decides the same way are asked of it. The
// commands its grid does not carry out answer 0.
ObjectResult CommandState(mmViewWin *view, uint32_t command) {
    if (!view || !view->HasParts())
        return 0;
    const uint32_t shape = GetGridSelectionShape(view);
    const bool crosstab = view->IsSelectionInComposite();
    const bool table = !crosstab;
    switch (command) {
    case IDM_UNDO:
        if (HWND editor = view->cellEditor ? view->cellEditor->Window() : HWND())
            if (SendMessageA(editor, EM_CANUNDO, 0, 0))
                return 1;
        return GridCommandEnabled(view, command) ? 1 : 0;
    case IDM_CUT:
    case IDM_CLEAR:
    case IDM_PASTE:
        return GridCommandEnabled(view, command) ? 1 : 0;
    case IDM_IMPORT_PICTURE:
        // Only picture fields selected.
        return SelectionFieldTypeMask(view) == kPictureFieldsOnly ? 1 : 0;
    case IDM_SORT_ASCENDING:
    case IDM_SORT_DESCENDING:
        return table && GridCommandEnabled(view, command) ? 1 : 0;
    case IDM_DELETE_RECORD:
    case IDM_DELETE_RECORD_DONE:
    case IDM_DUPLICATE_RECORD:
        return table && ((shape & 0x02) || (shape & 0x14) == 0x04 ||
                         (command == IDM_DELETE_RECORD_DONE && (shape & 0x04)))
                   ? 1
                   : 0;
    case IDM_FILL_FIELD:
        return table && (shape & 0x19) == 1 && GridCommandEnabled(view, command) ? 1 : 0;
    case IDM_INSERT_DATE:
    case IDM_INSERT_TIME:
    case IDM_INSERT_VALUE:
        return table && GridCommandEnabled(view, command) ? 1 : 0;
    case IDM_REDRAW_BANDS:
        return (shape & 0x03) && (!(shape & 0x08) || shape == 31) ? 1 : 0;
    case IDM_CROSSTAB_SELECT_BANDS:
        // A crosstab's header bands: a worksheet has none.
        return crosstab && (shape & 0x03) && (!(shape & 0x08) || shape == 31) ? 1 : 0;
    case IDM_CROSSTAB_COLUMN_TOTALS:
    case IDM_CROSSTAB_ROW_TOTALS: {
        if (!DataReady())
            return 0;
        if (table)
            return command == IDM_CROSSTAB_COLUMN_TOTALS ? 1 : 0;
        const auto *axis =
            dynamic_cast<const AGridAxis *>(command == IDM_CROSSTAB_COLUMN_TOTALS ? view->xAxis : view->yAxis);
        return axis && axis->FieldLevelCount() > 0 ? 1 : 0;
    }
    case IDM_CROSSTAB_BAND_ITEM: {
        if (table)
            return (shape & 0x03) == 1 ? 1 : 0;
        if (!(shape & 0x03) || shape == 31)
            return 0;
        VAxis *spanned = view->xAxis && view->xAxis->span.start ? view->xAxis : view->yAxis;
        if (!spanned || spanned->IsLevelEmpty(0) || !spanned->span.start)
            return 0;
        VItem *item = spanned->ItemAt(spanned->span.start.get());
        return item && item->IsActiveObject() ? 1 : 0;
    }
    case IDM_STYLE_DIALOG:
        return DataReady() && ((shape & 0x01) || (crosstab && (shape & 0x02))) ? 1 : 0;
    default:
        if (command >= IDM_SUMMARY_FIRST && command <= IDM_SUMMARY_LAST)
            return DataReady() && (shape & 0x03) ? 1 : 0;
        return 0;
    }
}

// Message 92: the selection's shape; clearing it asks for a new menu bar.
ObjectResult SelectionShape(mmViewWin *view, uint32_t flags) {
    if (!view)
        return 0;
    const uint32_t shape = GetGridSelectionShape(view);
    if (flags & kClearSelection) {
        // Corners, bands and current cell go; the document keeps its record.
        ClearGridSelection(view, 0);
        InvalidateRect(view->HostWindow(), nullptr, FALSE);
        if (ViewServices().requestMenuBarRebuild)
            ViewServices().requestMenuBarRebuild();
    }
    return shape;
}

// Where the grid's flags and title are kept: in the view once its parts
// are attached, else in the grid data still waiting for them (which is
// what the page stores then).
struct GridSettings {
    uint16_t *flags;
    std::string *title;
};
GridSettings SettingsOf(mmViewWin *view) {
    if (!view->HasParts() && view->gridData)
        return {&view->gridData->gridFlags, &view->gridData->title};
    return {&view->gridFlags, &view->title};
}

ObjectResult GridFlags(mmViewWin *view, uint32_t flags, uintptr_t data) {
    if (!view)
        return 0;
    uint16_t *kept = SettingsOf(view).flags;
    if (flags & kMsgQuery) {
        if (!data)
            return 0;
        *reinterpret_cast<uint16_t *>(data) = *kept;
        return 1;
    }
    if (!(flags & kMsgSet))
        return 0;
    *kept = uint16_t(data);
    return 1;
}

ObjectResult GridTitle(mmViewWin *view, uint32_t flags, uintptr_t data) {
    if (!view || !data)
        return 0;
    std::string *kept = SettingsOf(view).title;
    if (flags & kMsgQuery) {
        auto *buffer = reinterpret_cast<char *>(data);
        const size_t length = std::min(kept->size(), kGridTitleBuffer - 1);
        std::memcpy(buffer, kept->data(), length);
        buffer[length] = 0;
        return 1;
    }
    if (!(flags & kMsgSet))
        return 0;
    const char *text = reinterpret_cast<const char *>(data);
    kept->assign(text, strnlen(text, kGridTitleBuffer - 1));
    return 1;
}

// A table object fills the body of its view: it is placed in the root
// container's body whatever the rectangle; a crosstab's in the root's
// first band, where its print layout puts it (the body without one).
ObjectResult PlaceInBody(uintptr_t data) {
    auto *request = reinterpret_cast<PlaceRequest *>(data);
    ViewData *v = View();
    if (!request || !v)
        return 0;
    auto *root = static_cast<PanelContainer *>(v->rootContainer);
    uint16_t code = kAreaContainerBody;
    for (uint16_t i = 0; (v->viewFlags & kViewCrosstabBit) && root && i < root->panelCount; ++i)
        if (!(root->panels[i].flags & (kPanelLeft | kPanelRight))) {
            code = root->panels[i].code;
            break;
        }
    request->area = AreaRef{code, root};
    return 1;
}

// Message 1 with a rectangle: the object is made afresh at it, holding no
// grid yet.
ObjectResult CreateInRect(DesignObject *o, const RECT *rect) {
    if (!rect)
        return 0;
    o->style = ObjectDrawStyle{};
    o->style.font.typeface = kNoTypeface;
    o->kindData = 0;
    o->flags = 0;
    o->flags2 = 0;
    o->macroSlot[0] = o->macroSlot[1] = o->macroSlot[2] = 0;
    o->styleRef = kNoStyleRef;
    SetObjectRect(o, *rect);
    return 1;
}

// Message 8: the rubber band is tracked; at its end (kTrackCreates) a
// rectangle with an extent makes the object at it. The create record
// never becomes the object's grid.
ObjectResult TrackCreate(DesignObject *o, uint32_t flags, uintptr_t data) {
    o->kindData = 0;
    const ObjectServiceHooks &h = ObjectServices();
    const ObjectResult tracked = h.trackRubberBand ? h.trackRubberBand(o, flags, data) : 0;
    const RECT rect = ProcessCreateRecord().rect;
    if (!(flags & kTrackCreates) || !tracked || !RectHasExtent(rect))
        return 0;
    return CreateInRect(o, &rect);
}

int GridDispatch(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT *result) {
    intptr_t answer = 0;
    const int32_t handled = RouteGridViewMessage(window, message, wParam, lParam, &answer);
    *result = LRESULT(answer);
    return handled ? 1 : 0;
}

void (*g_formGeneration)(uint16_t, int, const void *) = nullptr;

void Generate(uint16_t flags, int fieldCount, const void *fields) {
    if (flags & kViewKindWorksheet) {
        GenerateWorksheetDesign(flags, fieldCount, fields);
        return;
    }
    if (g_formGeneration)
        g_formGeneration(flags, fieldCount, fields);
}

} // namespace

ObjectResult TableObjectProc(DesignObject *o, uint16_t message, uint32_t flags, uintptr_t data) {
    // The table objects' window is made at the first message an object
    // gets in a running program (one with its main frame).
    if (message != ObjMsgDestroy && message != ObjMsgGetKind && IsWindow(AppState().mainFrame))
        MakeTableObjectWindowOnce();
    switch (message) {
    case ObjMsgGetKind:
        return ObjTable;
    case ObjMsgCreate:
        if (flags & kCreateRect)
            return CreateInRect(o, reinterpret_cast<const RECT *>(data));
        o->kindData = data;
        o->flags |= (flags & kCreateLive) ? kLiveTableObject : kStaticTable;
        return 1;
    case ObjMsgTrackCreate:
        return TrackCreate(o, flags, data);
    case ObjMsgLoad:
        return Load(o, flags, data);
    case ObjMsgSave:
        return Save(o, flags, data);
    case ObjMsgStoredSize:
        return StoredSize(o, flags, data);
    case ObjMsgWrite:
        return WriteCopy(o, flags, data);
    case ObjMsgRead:
        return ReadCopy(o, flags, data);
    case ObjMsgPlaceInArea:
        return PlaceInBody(data);
    case ObjMsgInvalidate:
    case ObjMsgDrawHandles:
        // A live grid paints and marks itself in its own window.
        return LiveView(o) ? 0 : DefaultObjectProc(o, message, flags, data);
    case ObjMsgFieldRef:
        return ColumnField(LiveView(o), flags, data);
    case kObjMsgStaticTable:
        return o->flags & kStaticTable;
    case ObjMsgCommandState:
        return LiveView(o) ? CommandState(LiveView(o), flags) : DefaultObjectProc(o, message, flags, data);
    case kObjMsgSelectionShape:
        return SelectionShape(LiveView(o), flags);
    case kObjMsgGridFlags:
        return GridFlags(LiveView(o), flags, data);
    case kObjMsgGridTitle:
        return GridTitle(LiveView(o), flags, data);
    case ObjMsgPaint:
        if (const AGridData *grid = StaticGrid(o))
            return PaintStaticTable(o, grid, flags, data);
        return DefaultObjectProc(o, message, flags, data);
    case kObjMsgPageQuery:
        if (AGridData *grid = StaticGrid(o))
            return QueryStaticTablePages(o, grid, flags, data);
        return DefaultObjectProc(o, message, flags, data);
    case ObjMsgDestroy:
        if (mmViewWin *view = LiveView(o)) {
            ForgetViewGrid(view);
            delete view;
            o->kindData = 0;
        } else if (AGridData *grid = StaticGrid(o)) {
            delete grid;
            o->kindData = 0;
        }
        return DefaultObjectProc(o, message, flags, data);
    default: {
        bool handled = false;
        const ObjectResult r = TableGridMessage(o, LiveView(o), message, flags, data, &handled);
        return handled ? r : DefaultObjectProc(o, message, flags, data);
    }
    }
}

AGridData *StaticTableGrid(DesignObject *o) { return o && o->proc == TableObjectProc ? StaticGrid(o) : nullptr; }

bool ReplaceStaticTableGrid(DesignObject *o, AGridData *grid) {
    if (!StaticTableGrid(o) || !grid) {
        delete grid;
        return false;
    }
    delete StaticGrid(o);
    o->kindData = reinterpret_cast<uintptr_t>(grid);
    return true;
}

AGridData *ShareTableObjectGrid(DesignObject *o) {
    if (!o || o->proc != TableObjectProc)
        return nullptr;
    mmViewWin *view = LiveView(o);
    if (view && view->HasParts())
        return ShareViewParts(view);
    // A live view not yet given its parts, or a static object's own grid.
    AGridData *own = view ? view->gridData : StaticGrid(o);
    if (!own)
        return nullptr;
    auto *shared = new (std::nothrow) AGridData();
    if (shared)
        shared->ShareParts(*own);
    return shared;
}

int32_t GenerateWorksheetDesign(uint16_t flags, int fieldCount, const void *fields) {
    AGridData *grid = fieldCount > 0 && fields
                          ? AGridData::FromViewFields(static_cast<const FieldID *>(fields), fieldCount)
                          : AGridData::FromViewFields();
    return MakeWorksheetDesign(flags, grid);
}

int32_t MakeWorksheetDesign(uint16_t flags, AGridData *grid) {
    ViewData *v = View();
    if (!v || !grid) {
        delete grid;
        return 0;
    }
    v->viewFlags = flags;
    SetViewColumns(v, 0);
    auto *root = static_cast<PanelContainer *>(v->rootContainer);
    if (root)
        root->layout = 0;
    auto *view = new (std::nothrow) mmViewWin(AppState().currentViewWindow, grid);
    if (!view) {
        delete grid;
        return 0;
    }
    // A table view keeps an empty band docked at the foot of its body,
    // without line, fill or shadow.
    if ((flags & kStaticTable) && root) {
        PanelEntry band{};
        band.flags = kFootBand;
        band.style = AreaStyle{kNoColour, kNoColour, 0, kNoColour, kFootBandLineWidth, 0};
        band.styleRef = kNoStyleRef;
        AreaRef ref{kAreaContainerBody, root};
        InsertContainerPanel(&ref, &band);
    }
    DesignObject templ{};
    SetObjectKindProc(ObjTable, &templ);
    templ.rect = v->bodyRect;
    if (!SendObjectMessage(&templ, ObjMsgCreate, kCreateLive, reinterpret_cast<uintptr_t>(view))) {
        delete view;
        return 0;
    }
    const uint16_t index = AddDesignObject(templ, 0, AreaRef{kAreaContainerBody, root});
    if (!index) {
        delete view;
        return 0;
    }
    v->gridObject = view;
    if (DesignObject *made = ObjectAt(index))
        made->selected = 0;
    v->selectionCount = 0;
    return 1;
}

ObjectResult SendToFocusObject(ViewData *view, uint16_t message, uint32_t flags, uintptr_t data) {
    if (!view || !(view->viewFlags & kViewKindWorksheet) || view != View())
        return 0;
    ObjectTableDescriptor *t = CurrentObjectTable();
    DesignObject *first = t && t->firstObject ? ObjectAt(t->firstObject) : nullptr;
    return first && first->proc ? SendObjectMessage(first, message, flags, data) : 0;
}

void InstallWorksheetViews() {
    SetObjectKindProcOverride(ObjTable, TableObjectProc);
    ViewLifeHooks &h = ViewLifeServices();
    if (h.generateViewDesign != Generate) {
        g_formGeneration = h.generateViewDesign;
        h.generateViewDesign = Generate;
    }
    h.gridViewDispatch = GridDispatch;
    h.copyGrid = CopyWorksheetGrid;
    // The caption hands the grid its title. The caption's refresh hands an
    // empty one every time: a title the user gave the grid stays then.
    h.setGridTitle = [](void *grid, const char *title) {
        if (grid && title && *title)
            GridTitle(static_cast<mmViewWin *>(grid), kMsgSet, reinterpret_cast<uintptr_t>(title));
    };
    GridViewServices().tableObjectGrid = TableObjectGrid;
    // A printer or paper chosen while a grid's print layout prints is the
    // grid's page set-up.
    PrintServices().viewKindPrinterChange = [](void *grid, int32_t printerChanged, HGLOBAL devMode) {
        return CallViewPageSetUp(static_cast<mmViewWin *>(grid), printerChanged, devMode);
    };
    // The record commands of forms leave a worksheet's record through its
    // grid (a new record of the grid is written, not dropped).
    RecordViewServices().leaveGridRecord = [] {
        mmViewWin *grid = CurrentGridView();
        return grid && grid->HasParts() ? LeaveGridRecord(grid, 0, 1) : 1;
    };
    // In find mode a worksheet shows the find's request rows.
    GridHooks().requestCount = [] {
        const RecordViewHooks &r = RecordViewServices();
        return r.findRequestCount ? r.findRequestCount() : 1;
    };
}
