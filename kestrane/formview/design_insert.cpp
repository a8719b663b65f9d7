// The design view's insert commands: a new panel of the body container, a
// repeating panel of fields, a picture object from a file and the views of
// another document.
#include "kestrane/formview/design_insert.h"

#include <algorithm>
#include <vector>

#include "kestrane/dbcore/docfile/docfile.h"
#include "kestrane/dbcore/join_views.h"
#include "kestrane/dbcore/structure/field_map.h"
#include "kestrane/formview/design_command.h"
#include "kestrane/formview/design_select.h"
#include "kestrane/formview/design_services.h"
#include "kestrane/formview/design_undo.h"
#include "kestrane/formview/fieldbox.h"
#include "kestrane/formview/kinds.h"
#include "kestrane/formview/objtable.h"
#include "kestrane/formview/record_view_hooks.h"
#include "kestrane/formview/report_scroll.h"
#include "kestrane/formview/viewdata.h"
#include "kestrane/formview/viewhit.h"
#include "kestrane/formview/viewscroll.h"
#include "kestrane/formview/view_hooks.h"
#include "kestrane/formview/view_import.h"
#include "kestrane/formview/viewstore.h"
#include "kestrane/objects/containers.h"
#include "kestrane/objects/geometry.h"
#include "kestrane/objects/object_kinds.h"
#include "kestrane/objects/page_cache.h"
#include "kestrane/objects/panel_layout.h"
#include "kestrane/objects/picture_block.h"
#include "kestrane/objects/view_areas.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/viewsvc/docdata.h"
#include "kestrane/viewsvc/drawstyle.h"
#include "kestrane/viewsvc/hooks.h"
#include "kestrane/viewsvc/waitcursor.h"
#include "platform/base/lstr.h"
#include "platform/kernel/locked_block.h"
#include "platform/kernel/memory.h"
#include "platform/user/user.h"
#include "kstrexpr/key.h"
#include "zvsqry01/join.h"

namespace {

// A new panel: a fixed bottom band closing its group.
constexpr uint16_t kNewPanelFlags = kPanelBottom | kPanelTrailing | kPanelFixedBand;
constexpr uint16_t kSidePanels = kPanelLeft | kPanelRight;
constexpr int32_t kBandAllowance = 160;
constexpr int32_t kUnitsPerPixel = 16;
constexpr int32_t kWantedCharacters = 8;
// A free width above this is taken whole; at or below it, the first side
// panel gives up half of what the new panel lacks.
constexpr int32_t kFreeWidthTaken = 3200;
constexpr int32_t kSolidLine = 0;
constexpr UINT kSetRedraw = 11;
// A new panel is scrolled to with this much of the view above it.
constexpr int32_t kPanelShownBelow = 9600;
// Scrolling mode: the whole view is painted again.
constexpr int kScrollRedrawAll = -1;

// Field boxes of a repeating panel: at most this many characters wide.
constexpr uint32_t kRepeatingBoxCharacters = 10;
constexpr uint16_t kMemoFieldType = 4;
// Message 14 flags: the whole rectangle set.
constexpr uint32_t kInsertRectPlaced = 8;

// The repeating panel dialog's definition block: the record, then the
// field ids.
constexpr uint32_t kDefinitionRecordSize = 146;
constexpr uint32_t kDefinitionMostFields = 512;
constexpr uint32_t kDefinitionKindAt = 6, kDefinitionTableAt = 10, kDefinitionLinesAt = 14, kDefinitionCountAt = 56;
constexpr uint16_t kFirstViewKind = 0x10, kSecondViewKind = 0x20;

bool InsertDrawingState() {
    const DocumentData *d = Doc();
    return d && (d->stateFlags & kStateDesignDrawing);
}

void InsertRefreshDisplay() {
    if (ViewServices().refreshViewDisplay)
        ViewServices().refreshViewDisplay();
}

// Brings a panel just added into view outside the design painter: the
// pages are laid out afresh (to the end for a trailing band at the bottom,
// which shows on the last pages), and the view scrolls, when it must, so
// that its first instance shows below a margin above it.
void ShowNewPanel(const AreaRef &panel, uint16_t flags) {
    DocumentData *d = Doc();
    if (!d)
        return;
    DiscardRecordCache(d);
    if ((flags & kPanelBottom) && (flags & kPanelFixedBand)) {
        WaitCursorOn();
        const auto open = RecordViewServices().openReportPages;
        uint32_t last = 1;
        if (open && open()) {
            const PageCache *c = PageCacheOf(d);
            last = LayOutPagesToTheEnd(d, c ? c->pagesComputed : 0);
        }
        const Placement top{uint16_t(last > 1 ? last - 1 : 1), 0, d->pageOffsetX, 0};
        ScrollViewToPlacement(top, nullptr, kScrollRedrawAll, 1);
        WaitCursorOff();
    }
    AreaRef area = panel;
    HitTestViewPoint(nullptr, &area);
    if (!GetHitInstance().areaCode)
        return;
    Placement above = GetHitInstancePlacement();
    above.y -= kPanelShownBelow;
    ScrollViewToPlacement(above, nullptr, 0, 0);
    HitTestViewPoint(nullptr, &area);
}

AreaStyle NewAreaStyle(const PanelContainer &root) {
    AreaStyle s = root.style;
    s.lineColour = s.fillColour = s.shadowColour = kNoColour;
    s.textColour = 0;
    s.lineWidth = kNewContainerLineWidth;
    s.lineStyle = kSolidLine;
    return s;
}

// A field box template of field in area, auto-sized to characters.
bool MakeFieldBoxTemplate(DesignObject *templ, FieldID field, const AreaRef &area, const RECT &at,
                          uint32_t characters) {
    *templ = DesignObject{};
    SetObjectKindProc(ObjField, templ);
    templ->area = area;
    SetAreaOriginFromRef(area);
    FieldBoxCreateSpec spec;
    spec.field = field;
    spec.rect = at;
    return SendObjectMessage(templ, ObjMsgCreate, characters, reinterpret_cast<uintptr_t>(&spec)) != 0;
}

uint32_t BoxCharacters(AJoin *join, FieldID field) {
    if (JoinGetFieldType(join, field) == kMemoFieldType)
        return kRepeatingBoxCharacters;
    const uint32_t length = JoinGetFieldLength(join, field);
    return std::clamp<uint32_t>(length, 1, kRepeatingBoxCharacters);
}

// The definition the dialog returned: its record words and field ids.
struct RepeatingDefinition {
    uint16_t kind = 0;
    uint16_t table = 0;
    uint16_t lines = 0;
    std::vector<FieldID> fields;
};

uint32_t ReadLittle(const uint8_t *p, uint32_t size) {
    uint32_t v = 0;
    for (uint32_t i = 0; i < size; ++i)
        v |= uint32_t(p[i]) << (8 * i);
    return v;
}

bool ReadDefinition(HGLOBAL block, RepeatingDefinition *out) {
    kst::Locked<const uint8_t> p(block);
    const uint32_t size = uint32_t(GlobalSize(block));
    if (!p || size < kDefinitionRecordSize)
        return false;
    const uint32_t count = ReadLittle(p.get() + kDefinitionCountAt, 2);
    if (count > kDefinitionMostFields || size < kDefinitionRecordSize + 4 * count)
        return false;
    out->kind = uint16_t(ReadLittle(p.get() + kDefinitionKindAt, 2));
    out->table = uint16_t(ReadLittle(p.get() + kDefinitionTableAt, 2));
    out->lines = uint16_t(ReadLittle(p.get() + kDefinitionLinesAt, 2));
    for (uint32_t i = 0; i < count; ++i)
        out->fields.push_back(FieldID(ReadLittle(p.get() + kDefinitionRecordSize + 4 * i, 4)));
    return true;
}

// What the measuring pass found: the boxes' widths and the largest height,
// and how many of the fields fit side by side into width.
struct RepeatingMeasure {
    std::vector<FieldID> fields;
    std::vector<int32_t> widths;
    int32_t height = 0;
    size_t fitting = 0;
    int32_t fittingWidth = 0;
};

RepeatingMeasure MeasureRepeatingFields(AJoin *join, const std::vector<FieldID> &fields, const AreaRef &space,
                                        int32_t width) {
    RepeatingMeasure m;
    int32_t sum = 0;
    for (const FieldID field : fields) {
        const uint16_t type = JoinGetFieldType(join, field);
        if (type == 0xFFFF || type == kFieldTypePicture)
            continue; // pictures are not shown in rows; unknown ids never placed
        DesignObject templ;
        if (!MakeFieldBoxTemplate(&templ, field, space, RECT{}, BoxCharacters(join, field)))
            continue;
        SetAreaOriginFromRef(space);
        const RECT r = GetObjectRect(&templ);
        SendObjectMessage(&templ, ObjMsgDestroy, 0, 0);
        m.fields.push_back(field);
        m.widths.push_back(r.right - r.left);
        m.height = std::max(m.height, int32_t(r.bottom - r.top));
        sum += r.right - r.left;
        if (sum <= width) {
            m.fitting = m.fields.size();
            m.fittingWidth = sum;
        }
    }
    return m;
}

} // namespace

int32_t NewPanelSize(PanelContainer *c, uint16_t flags, int32_t charHeight, int32_t maxCharWidth) {
    if (flags & (kPanelTop | kPanelBottom))
        return (charHeight + kBandAllowance) * kUnitsPerPixel;
    const int32_t width = c->rect.right - c->rect.left;
    const int32_t free = GetContainerFreeWidth(c);
    const int32_t wanted = c->rect.top == c->rect.bottom ? width : kWantedCharacters * maxCharWidth * kUnitsPerPixel;
    if (wanted <= free)
        return wanted;
    if (free > kFreeWidthTaken)
        return free;
    for (uint16_t i = 0; i < c->panelCount; ++i) {
        PanelEntry &p = c->panels[i];
        if (p.flags & kSidePanels) {
            p.size = (p.size + free) / 2;
            return GetContainerFreeWidth(c);
        }
    }
    return wanted;
}

int AddPanelCommand(bool skipDialog) {
    ViewData *v = View();
    auto *root = v ? static_cast<PanelContainer *>(v->rootContainer) : nullptr;
    if (!root)
        return 0;
    PanelEntry entry{};
    entry.flags = kNewPanelFlags;
    entry.style = NewAreaStyle(*root);
    entry.styleRef = root->styleRef;
    if (!skipDialog) {
        const auto run = RecordViewServices().runPanelGroupingDialog;
        uint32_t value = uint32_t(entry.breakKey);
        if (!run || !run(&entry.flags, &value, root->tableNumber ? root->tableNumber : 1))
            return 0;
        entry.breakKey = int32_t(value);
    }
    const TEXTMETRICA &tm = ReferenceFontMetrics();
    entry.size = NewPanelSize(root, entry.flags, tm.tmHeight, tm.tmMaxCharWidth);
    AreaRef ref{0, root};
    if (!AddContainerPanel(&ref, &entry))
        return 0;
    RecomputeViewLayout(v);
    if (skipDialog)
        return 1;
    HWND window = AppState().currentViewWindow;
    if (InsertDrawingState()) {
        DeselectAllObjects();
    } else {
        if (window)
            SendMessageA(window, kSetRedraw, 0, 0);
        DeselectAllObjects();
        InsertRefreshDisplay();
        ShowNewPanel(ref, entry.flags);
        if (window)
            SendMessageA(window, kSetRedraw, 1, 0);
    }
    SelectViewAreaEntry(v, FindViewAreaEntry(v, ref), 1);
    if (window)
        InvalidateRect(window, nullptr, TRUE);
    return 1;
}

int AddRepeatingPanelCommand() {
    ViewData *v = View();
    auto *root = v ? static_cast<PanelContainer *>(v->rootContainer) : nullptr;
    auto *join = static_cast<AJoin *>(AppState().currentJoin);
    if (!root || !join)
        return 0;
    const auto run = RecordViewServices().runRepeatingPanelDialog;
    HGLOBAL block{};
    KeyExpression *sortKey = nullptr;
    const uint16_t table = root->tableNumber ? root->tableNumber : 1;
    const int answer = run ? run(uint16_t(v->viewFlags & (kFirstViewKind | kSecondViewKind)), root->tableNumber, table,
                                 &block, &sortKey)
                           : 0;
    // The rows' sort key becomes the new container's; every other way out
    // frees it.
    struct KeyHolder {
        KeyExpression *key;
        ~KeyHolder() {
            if (key)
                exprDelS(key);
        }
    } held{sortKey};
    RepeatingDefinition def;
    const bool read = answer == 1 && block && ReadDefinition(block, &def);
    if (block)
        GlobalFree(block);
    if (!read)
        return 0;

    const AreaRef space{kAreaContainerBody, root};
    SetAreaOriginFromRef(space);
    const RECT bounds = root->rect;
    const int32_t boundsWidth = bounds.right - bounds.left;
    const RepeatingMeasure m = MeasureRepeatingFields(join, def.fields, space, boundsWidth);
    if (!m.fitting)
        return 0;
    const bool firstKind = (def.kind & kFirstViewKind) != 0;
    const int32_t rows = firstKind ? std::max<int32_t>(def.lines, 1) : 1;
    const int32_t width = m.fittingWidth, height = m.height * rows;
    RECT rect{};
    POINT paste{};
    if (GetPastePoint(&paste) && PtInRect(&bounds, paste)) {
        rect.left = std::min<int32_t>(paste.x, bounds.right - width);
        rect.top = std::min<int32_t>(paste.y, bounds.bottom - height);
    } else if (firstKind) {
        rect.left = bounds.left + (boundsWidth - width) / 2;
        rect.top = bounds.bottom - height;
    } else {
        rect.left = bounds.right - width;
        rect.top = bounds.bottom - height;
    }
    rect.left = std::max<int32_t>(rect.left, bounds.left);
    rect.top = std::max<int32_t>(rect.top, bounds.top);
    rect.right = rect.left + width;
    rect.bottom = rect.top + height;
    const uint32_t layout = firstKind ? kLayoutRepeatingPanel | kLayoutRepeating | uint32_t(rows & kLayoutRowMask)
                                      : uint32_t(kLayoutRepeatingPanel);
    PanelContainer *c = CreateContainerObject(def.table, layout, root, &rect);
    if (!c)
        return 0;
    c->styleRef = -1;
    c->style = NewAreaStyle(*root);
    c->frameSides = kAllFrameSides;
    if (held.key)
        SetContainerRowKey(c, held.key, exprBlockSizeS(held.key));
    NewPanelScriptObject();
    RecomputeViewLayout(v);

    const AreaRef inside{kAreaContainerBody, c};
    int32_t x = c->rect.left;
    for (size_t i = 0; i < m.fitting; ++i) {
        DesignObject templ;
        const RECT at{x, c->rect.top, x, c->rect.top};
        if (!MakeFieldBoxTemplate(&templ, m.fields[i], inside, at, BoxCharacters(join, m.fields[i])))
            continue;
        SetAreaOriginFromRef(inside);
        RECT r = GetObjectRect(&templ);
        const uint16_t index = AddDesignObject(templ, 0, inside);
        DesignObject *o = index ? ObjectAt(index) : nullptr;
        if (!o) {
            SendObjectMessage(&templ, ObjMsgDestroy, 0, 0);
            continue;
        }
        if (r.right > c->rect.right) {
            r.right = c->rect.right;
            SetAreaOriginFromRef(inside);
            SendObjectMessage(o, ObjMsgSetRect, kInsertRectPlaced, reinterpret_cast<uintptr_t>(&r));
        }
        x = r.right;
    }
    RecomputeViewLayout(v);
    if (HWND window = AppState().currentViewWindow)
        InvalidateRect(window, nullptr, TRUE);
    if (ViewServices().requestCommandStateUpdate)
        ViewServices().requestCommandStateUpdate();
    if (ViewServices().markJoinChanged)
        ViewServices().markJoinChanged();
    if (!InsertDrawingState())
        InsertRefreshDisplay();
    return 1;
}

int InsertPictureFileCommand(const char *path) {
    ViewData *v = View();
    auto *root = v ? static_cast<PanelContainer *>(v->rootContainer) : nullptr;
    if (!root)
        return 0;
    char chosen[MAX_PATH] = "";
    if (!path) {
        const auto choose = RecordViewServices().choosePictureFile;
        if (!choose || !choose(chosen, sizeof chosen) || !chosen[0])
            return 0;
        path = chosen;
    }
    // A file that holds no picture changes nothing, not even the selection.
    HGLOBAL probe = ReadPictureFile(path, nullptr);
    if (!probe)
        return 0;
    GlobalFree(probe);

    WaitCursorOn();
    DeselectAllObjects();
    SetUndoState(HGLOBAL(), kUndoSelection);
    POINT at{};
    AreaRef area{0, nullptr};
    if (GetPastePoint(&at))
        HitTestViewAreas(at, &area);
    if (!area.code) {
        at = POINT{0, 0};
        const AreaRef body{kAreaContainerBody, root};
        const RECT space = GetAreaRect(body);
        if (!HitTestViewAreas(POINT{space.left, space.top}, &area) || !area.code)
            area = body;
    }
    SetAreaOriginFromRef(area);
    DesignObject templ{};
    PictureImport file{at.x, at.y, path};
    int added = 0;
    if (SetObjectKindProc(ObjPicture, &templ) && templ.proc &&
        SendObjectMessage(&templ, ObjMsgImportPicture, 0, reinterpret_cast<uintptr_t>(&file))) {
        templ.area = area;
        if (const uint16_t index = AddDesignObject(templ, kAddPaint, area)) {
            SelectDesignObject(index, kSelectAdd);
            added = 1;
        } else {
            SendObjectMessage(&templ, ObjMsgDestroy, 0, 0);
        }
    }
    WaitCursorOff();
    return added;
}

namespace {

// Whether the other join's fields pair with the target's, or the user
// confirmed how they do. The rows (the caller frees them) say which source
// field each target field takes.
bool ImportMappingAccepted(AJoin *target, AJoin *source, AFieldMapEntry **rows, uint16_t *count) {
    const int32_t rc = BuildFieldMapping(target, 0, source, 0, rows, count, kMapImportDocument);
    if (rc == 0)
        return true;
    const auto confirm = RecordViewServices().confirmImportMapping;
    return rc != kMapNoMemory && confirm && confirm(source, target, rows, count);
}

} // namespace

int ImportViewsCommand(const char *path) {
    AppStateBlock &st = AppState();
    auto *join = static_cast<AJoin *>(st.currentJoin);
    if (!join)
        return -1;
    char chosen[MAX_PATH] = "";
    if (!path) {
        const auto choose = RecordViewServices().chooseViewsDocument;
        if (!choose || !choose(chosen, sizeof chosen) || !chosen[0])
            return -1;
        path = chosen;
    }
    ADocumentFile *other = nullptr;
    const int32_t rc = LoadDocumentFile(path, &other);
    // The loader leaves the current join, view and document as they were.
    st.currentJoin = join;
    AFieldMapEntry *rows = nullptr;
    uint16_t rowCount = 0;
    auto closeOther = [&other, &rows] {
        FreeBlock(rows);
        rows = nullptr;
        if (!other)
            return;
        DestroyJoinViews(other->join);
        FreeDocumentFile(other);
        other = nullptr;
    };
    if (rc != kDocOk || !other || !other->join || other->join == join) {
        if (other && other->join == join)
            other = nullptr;
        closeOther();
        return -1;
    }
    if (!ImportMappingAccepted(join, other->join, &rows, &rowCount)) {
        closeOther();
        return -1;
    }
    // What the views may refer to comes first: their fields, links and
    // the join's other definitions.
    if (RecordViewServices().copyJoinDefinitions)
        RecordViewServices().copyJoinDefinitions(join, other->join);
    CopyUnpairedVariableFields(join, other->join, rows, rowCount);
    std::vector<uint16_t> calcRows; // the calculated fields nothing pairs yet
    for (uint16_t r = 0; r < rowCount; ++r)
        if (FieldTable(rows[r].source) == kTableCalc && !(rows[r].flags & kFieldMapTransfer))
            calcRows.push_back(r);
    CopyUnpairedCalculatedFields(join, other->join, rows, rowCount);
    CopyPairedLinks(join, other->join, rows, rowCount);
    std::vector<HGLOBAL> copies;
    std::vector<ImportedViewPair> pairs;
    const int32_t offered = JoinGetViewCount(other->join);
    for (int32_t n = 1; n <= offered && JoinGetViewCount(join) < kMostJoinViews; ++n) {
        const HGLOBAL source = HGLOBAL::FromValue(uint32_t(JoinGetView(other->join, n)));
        char name[kViewNameSize] = "";
        if (kst::Locked<ViewData> from(source); from)
            lstrcpynA(name, from->name, kViewNameSize);
        const HGLOBAL copy = source ? DuplicateView(source, 0, 0) : HGLOBAL();
        if (!copy)
            continue;
        // The view keeps its name unless the current join has one of it.
        if (IsNewViewNameAvailable(name))
            SetViewName(copy, name);
        copies.push_back(copy);
        pairs.push_back(ImportedViewPair{source.Value(), copy.Value()});
    }
    // The copies still hold the other document's numbers.
    RenumberImportedViews(copies, join, other->join, rows, rowCount);
    // A summary field copied keeps its places in the views that came over.
    if (const auto copyPlaces = RecordViewServices().copyImportedSummaryPlaces)
        for (uint16_t r : calcRows)
            if (rows[r].flags & kFieldMapTransfer)
                copyPlaces(join, rows[r].target, other->join, rows[r].source, pairs.data(), pairs.size(), rows,
                           rowCount);
    closeOther();
    st.currentJoin = join;
    if (!copies.empty())
        CreateJoinIndexes(join);
    RequestPaletteUpdate(kPaletteForced, false);
    if (ViewServices().requestCommandStateUpdate)
        ViewServices().requestCommandStateUpdate();
    if (ViewServices().markJoinChanged)
        ViewServices().markJoinChanged();
    if (HWND window = st.currentViewWindow)
        InvalidateRect(window, nullptr, TRUE);
    if (RecordViewServices().updateStatusPane)
        RecordViewServices().updateStatusPane(kAllStatusPanes);
    if (ViewLifeServices().notifyOleDocumentChanged)
        ViewLifeServices().notifyOleDocumentChanged();
    return int(copies.size());
}
