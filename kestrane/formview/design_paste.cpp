// Copying design objects out in the transfer format and reading them back.
//
// The reader takes bytes another process (or an older program) may have
// written: every count and link it meets is checked against the block and
// the current page before it is used, and a read that fails stops the
// paste with the objects read so far.
#include "kestrane/formview/design_paste.h"
#include "kestrane/objects/picture_block.h"

#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "kestrane/formview/design_flow.h"
#include "kestrane/formview/design_select.h"
#include "kestrane/formview/design_services.h"
#include "kestrane/formview/design_undo.h"
#include "kestrane/formview/fieldbox.h"
#include "kestrane/formview/kinds.h"
#include "kestrane/formview/objtable.h"
#include "kestrane/objects/containers.h"
#include "kestrane/objects/defproc.h"
#include "kestrane/objects/geometry.h"
#include "kestrane/objects/group_objects.h"
#include "kestrane/objects/object_kinds.h"
#include "kestrane/objects/picture_object.h"
#include "kestrane/objects/text_object.h"
#include "kestrane/objects/view_areas.h"
#include "kestrane/res/kestrane_ids.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/shell/messages.h"
#include "kestrane/shell/resources.h"
#include "kestrane/viewsvc/docdata.h"
#include "kestrane/viewsvc/hooks.h"
#include "kestrane/viewsvc/zoom.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/metafile.h"
#include "platform/kernel/memory.h"
#include "platform/ole/hglobal.h"
#include "platform/ole/storage.h"
#include "platform/user/clipboard.h"
#include "platform/user/user.h"

namespace {

constexpr uint32_t kPasteInvalidate = 0x100;
constexpr uint32_t kStyleSettle = 0x8000;
constexpr uint32_t kPicturePaint = 40;
constexpr uint16_t kChartKind = 12;
constexpr int kFormatNameMax = 80;
constexpr int32_t kPasteLine = 960; // a line's room below a space's top

UINT g_objectFormat = 0;
UINT g_chartFormat = 0;
UINT g_scriptFormat = 0;

// The window the clipboard is opened for: the main window, or the view's
// when there is none.
HWND ClipboardOwner() { return AppState().mainFrame ? AppState().mainFrame : AppState().currentViewWindow; }

constexpr DWORD kCompanionMode = STGM_READWRITE | STGM_SHARE_EXCLUSIVE;

// A compound file over a memory block, made new or opened; the block stays
// its owner's.
class ScriptCompanion {
  public:
    ScriptCompanion(HGLOBAL block, bool create) {
        if (!block || FAILED(CreateILockBytesOnHGlobal(block, FALSE, &bytes_)))
            return;
        const HRESULT hr = create ? StgCreateDocfileOnILockBytes(bytes_, kCompanionMode | STGM_CREATE, 0, &storage_)
                                  : StgOpenStorageOnILockBytes(bytes_, nullptr, kCompanionMode, nullptr, 0, &storage_);
        if (FAILED(hr))
            storage_ = nullptr;
    }
    ~ScriptCompanion() {
        if (storage_)
            storage_->Release();
        if (bytes_)
            bytes_->Release();
    }
    ScriptCompanion(const ScriptCompanion &) = delete;
    ScriptCompanion &operator=(const ScriptCompanion &) = delete;
    IStorage *storage() const { return storage_; }
    bool Commit() { return storage_ && SUCCEEDED(storage_->Commit(0)); }

  private:
    ILockBytes *bytes_ = nullptr;
    IStorage *storage_ = nullptr;
};

// The transfer form carries absolute rectangles: the object's own is made
// relative to the area it now stands in.
void PutAtAbsoluteRect(DesignObject *o, const RECT &absolute) {
    SetAreaOriginFromRef(o->area);
    SetObjectRect(o, absolute);
}

// A link read from the block names a slot of the current table, or none.
bool LinkInTable(uint16_t link, const ObjectTableDescriptor *t) { return link <= t->highestIndex; }

void Uncount() {
    if (ViewData *v = View(); v && v->selectionCount)
        --v->selectionCount;
}

// Moves the object into an area by its absolute rectangle; false when no
// area takes it.
bool PlaceByRect(DesignObject *o) {
    SetAreaOriginFromRef(o->area);
    const RECT r = GetObjectRect(o);
    PlaceRequest q{&r, o->area};
    if (!SendObjectMessage(o, ObjMsgPlaceInArea, 0, reinterpret_cast<uintptr_t>(&q)))
        return false;
    SetAreaOriginFromRef(q.area);
    SendObjectMessage(o, ObjMsgAreaRef, kMsgSet, reinterpret_cast<uintptr_t>(&q.area));
    o->area = q.area;
    return true;
}

// Objects that fit no area go to the body container's own space, at its
// origin (charts to its first panel, which this view has not: refused).
bool PlaceInContainerSpace(uint16_t index, DesignObject *o) {
    ViewData *v = View();
    auto *root = v ? static_cast<PanelContainer *>(v->rootContainer) : nullptr;
    if (!root || SendObjectMessage(o, ObjMsgGetKind, 0, 0) == kChartKind)
        return false;
    const AreaRef space{kAreaContainerBody, root};
    OffsetRect(&o->rect, -o->rect.left, -o->rect.top);
    o->area = space;
    SendObjectMessage(o, ObjMsgAreaRef, kMsgSet, reinterpret_cast<uintptr_t>(&o->area));
    (void)index;
    return true;
}

// The last steps for a pasted or restored object that an area took. A
// group's members, read without areas, find theirs now (message 29 without
// a rectangle).
void SettleObject(DesignObject *o, bool sameSource, IStorage *scripts, const std::string &copiedName) {
    if (SendObjectMessage(o, ObjMsgGetKind, 0, 0) == ObjGroup) {
        PlaceRequest q{nullptr, o->area};
        if (SendObjectMessage(o, ObjMsgPlaceInArea, 0, reinterpret_cast<uintptr_t>(&q))) {
            SendObjectMessage(o, ObjMsgAreaRef, kMsgSet, reinterpret_cast<uintptr_t>(&q.area));
            o->area = q.area;
        }
    }
    SetAreaOriginFromRef(o->area);
    SendObjectMessage(o, ObjMsgStyleRef, kStyleSettle, sameSource ? 1 : 0);
    SendObjectMessage(o, ObjMsgInvalidate, kPasteInvalidate, 0);
    const FormViewHooks &h = FormViewServices();
    if (h.relinkScriptObject)
        h.relinkScriptObject(o);
    // The scripts were copied under the name the object was read with.
    if (scripts && !copiedName.empty() && h.importObjectScripts)
        h.importObjectScripts(o, scripts, copiedName.c_str());
}

// Forgets what names the other document's join.
void ClearForeignBindings(DesignObject *o) {
    SendObjectMessage(o, ObjMsgFieldRef, kMsgSet, kNoField);
    for (uint32_t slot = 0; slot < 3; ++slot)
        SendObjectMessage(o, ObjMsgMacroSlot, kMsgSet, uintptr_t(slot << 16));
    SendObjectMessage(o, ObjMsgDisplayFormat, kMsgSet, 0);
}

// Whether the object stands in the page's drawing order (a member of a
// closed group does not).
bool InDrawingOrder(uint16_t index) {
    const ObjectTableDescriptor *t = CurrentObjectTable();
    uint32_t steps = 0;
    for (uint16_t i = t ? t->firstObject : 0; i && steps <= t->highestIndex; ++steps) {
        if (i == index)
            return true;
        const DesignObject *o = ObjectAt(i);
        i = o ? o->nextObject : 0;
    }
    return false;
}

// The drawing order ends before the first link to a free slot (restored
// links may name objects a failed restore left out).
void EndDrawingOrderAtGaps() {
    ObjectTableDescriptor *t = CurrentObjectTable();
    if (!t)
        return;
    const DesignObject *first = ObjectAt(t->firstObject);
    if (!first || !first->proc) {
        t->firstObject = t->lastObject = 0;
        return;
    }
    uint32_t steps = 0;
    for (uint16_t i = t->firstObject; i && steps <= t->highestIndex; ++steps) {
        DesignObject *o = ObjectAt(i);
        const DesignObject *next = o->nextObject ? ObjectAt(o->nextObject) : nullptr;
        if (!next || !next->proc) {
            o->nextObject = 0;
            t->lastObject = i;
            return;
        }
        i = o->nextObject;
    }
}

// Whatever holds a slot about to be restored leaves the page first, so no
// chain keeps a record that is overwritten. False when the slot holds a
// record outside the drawing order (a group's member): it stays.
bool VacateSlot(uint16_t index) {
    DesignObject *o = ObjectAt(index);
    if (!o || !o->proc)
        return true;
    if (!InDrawingOrder(index))
        return false;
    if (HWND w = AppState().currentViewWindow)
        InvalidateRect(w, nullptr, TRUE);
    if (o->selected)
        Uncount();
    DeleteDesignObject(index, 0, 1);
    return true;
}

// Puts a read template back into its source slot with the saved links.
bool RestoreIntoSlot(DesignObject &templ, const ObjectClipEntry &e, int32_t selectValue) {
    ObjectTableDescriptor *t = CurrentObjectTable();
    if (!t || !e.index || !LinkInTable(e.index, t) || !LinkInTable(e.next, t) || !LinkInTable(e.prev, t) ||
        e.next == e.index || e.prev == e.index)
        return false;
    const bool inTab = e.tabPrev != kNotInTabOrder;
    if (inTab && (!LinkInTable(e.tabNext, t) || !LinkInTable(e.tabPrev, t)))
        return false;
    if (!VacateSlot(e.index))
        return false;
    DesignObject *o = ObjectAt(e.index);
    *o = templ;
    PutAtAbsoluteRect(o, templ.rect);
    o->nextObject = e.next;
    o->prevObject = e.prev;
    o->nextTab = inTab ? e.tabNext : 0;
    o->prevTab = inTab ? e.tabPrev : kNotInTabOrder;
    o->selected = selectValue;
    o->areaWord = uint16_t((o->areaWord & ~kFlowObjectBit) | (e.flowFlags & kFlowObjectBit));
    if (e.next)
        ObjectAt(e.next)->prevObject = e.index;
    else
        t->lastObject = e.index;
    if (e.prev)
        ObjectAt(e.prev)->nextObject = e.index;
    else
        t->firstObject = e.index;
    if (inTab && SendObjectMessage(o, ObjMsgTabStop, 0, 0)) {
        if (e.tabNext)
            ObjectAt(e.tabNext)->prevTab = e.index;
        else if (e.tabPrev)
            t->tabLast = e.index;
        if (e.tabPrev)
            ObjectAt(e.tabPrev)->nextTab = e.index;
        else if (e.tabNext)
            t->tabFirst = e.index;
    }
    if (selectValue)
        if (ViewData *v = View())
            ++v->selectionCount;
    if (t->freeHint == e.index)
        t->freeHint = 1;
    return true;
}

// The area an entry names, its container looked up by position in the
// current view (none when the view has no such container).
AreaRef EntryArea(const ObjectClipEntry &e) {
    if (!e.container)
        return AreaRef{e.areaCode, nullptr};
    const uint32_t n = e.container;
    PanelContainer *c = n <= UINT16_MAX ? GetNthContainer(View(), uint16_t(n)) : nullptr;
    return c ? AreaRef{e.areaCode, c} : AreaRef{0, nullptr};
}

// Moves the pasted objects so that their common top-left corner lands on
// the point.
void MoveToPastePoint(const std::vector<uint16_t> &added, const POINT &point) {
    ViewData *v = View();
    int32_t left = v ? v->pageRect.right : INT_MAX, top = v ? v->pageRect.bottom : INT_MAX;
    for (uint16_t i : added) {
        DesignObject *o = ObjectAt(i);
        SetAreaOriginFromRef(o->area);
        const RECT r = GetObjectRect(o);
        left = std::min<int32_t>(left, r.left);
        top = std::min<int32_t>(top, r.top);
    }
    POINT d{point.x - left, point.y - top};
    for (uint16_t i : added)
        SendObjectMessage(ObjectAt(i), ObjMsgOffset, 0, reinterpret_cast<uintptr_t>(&d));
}

} // namespace

UINT ObjectClipboardFormat() {
    if (!g_objectFormat)
        g_objectFormat = RegisterClipboardFormatA("FS.4.0");
    return g_objectFormat;
}

UINT ChartClipboardFormat() {
    if (!g_chartFormat)
        g_chartFormat = RegisterClipboardFormatA("ZorvaChart");
    return g_chartFormat;
}

UINT ScriptClipboardFormat() {
    if (!g_scriptFormat)
        g_scriptFormat = RegisterClipboardFormatA("FS.4.0.Script");
    return g_scriptFormat;
}

UINT ScriptClipboardFormatIfRegistered() { return g_scriptFormat; }

void RegisterObjectClipboardFormats() {
    ObjectClipboardFormat();
    ChartClipboardFormat();
}

uint32_t ObjectClipProcess() { return uint32_t(getpid()); }

uint32_t ObjectClipDocument() { return CurrentJoinIdentity(); }

namespace {

// The picture of the selected objects, as a metafile picture block.
HGLOBAL RenderSelectionPicture() {
    RECT bounds{};
    if (!GetSelectionBounds(&bounds, nullptr, 1, nullptr))
        return HGLOBAL();
    DocumentData *d = Doc();
    AppStateBlock &st = AppState();
    HDC meta = CreateMetaFileA(nullptr);
    if (!meta)
        return HGLOBAL();
    const int16_t oldZoom = d ? d->zoomDivisor : 16;
    if (d)
        d->zoomDivisor = 16;
    const int32_t width = DocUnitsToPixels(bounds.right - bounds.left);
    const int32_t height = DocUnitsToPixels(bounds.bottom - bounds.top);
    SetMapMode(meta, MM_ANISOTROPIC);
    SetWindowExtEx(meta, width, height, nullptr);
    SetWindowOrgEx(meta, DocUnitsToPixels(bounds.left), DocUnitsToPixels(bounds.top), nullptr);
    const HDC oldDC = st.viewDC;
    st.viewDC = meta;
    VisitSelectedObjects([](uint16_t, DesignObject *o) { SendObjectMessage(o, ObjMsgPaint, kPicturePaint, 0); });
    st.viewDC = oldDC;
    if (d)
        d->zoomDivisor = oldZoom;
    HMETAFILE mf = CloseMetaFile(meta);
    if (!mf)
        return HGLOBAL();
    // The size in hundredths of a millimetre, through the screen's resolution.
    HDC screen = GetDC(HWND());
    const int dpiX = screen ? GetDeviceCaps(screen, LOGPIXELSX) : 96;
    const int dpiY = screen ? GetDeviceCaps(screen, LOGPIXELSY) : 96;
    if (screen)
        ReleaseDC(HWND(), screen);
    return NewMetafilePictBlock(mf, std::abs(MulDiv(width, 2540, dpiX > 0 ? dpiX : 96)),
                                std::abs(MulDiv(height, 2540, dpiY > 0 ? dpiY : 96)));
}

void FreeSelectionPicture(HGLOBAL block) {
    if (!block)
        return;
    if (auto *pict = static_cast<METAFILEPICT *>(GlobalLock(block))) {
        DeleteMetaFile(pict->hMF);
        GlobalUnlock(block);
    }
    GlobalFree(block);
}

} // namespace

HGLOBAL CopyObjectsToClipboard(uint32_t selector, bool toClipboard) {
    ObjectClipHeader head;
    head.process = ObjectClipProcess();
    head.sourceDocument = ObjectClipDocument();
    // An undo snapshot in a flowing body takes the columns' headings along
    // and records the width the selection's columns take.
    FlowList *flow = selector == kCopySelection && !toClipboard ? BuildFlowList(nullptr, false) : nullptr;
    if (flow)
        head.flowValue = FlowLayoutChange(flow, kFlowMarkCarried, 0, nullptr, nullptr);
    HGLOBAL block = WriteChosenObjects(selector, head);
    if (flow) {
        FlowLayoutChange(flow, kFlowClearCarried, 0, nullptr, nullptr);
        FreeFlowList(flow);
    }
    if (!toClipboard || !block)
        return block;
    HGLOBAL picture = RenderSelectionPicture();
    HWND owner = ClipboardOwner();
    if (!OpenClipboard(owner)) {
        GlobalFree(block);
        FreeSelectionPicture(picture);
        return HGLOBAL();
    }
    EmptyClipboard();
    if (picture)
        SetClipboardData(CF_METAFILEPICT, HANDLE::FromValue(picture.Value()));
    SetClipboardData(ObjectClipboardFormat(), HANDLE::FromValue(block.Value()));
    CloseClipboard();
    return block;
}

HGLOBAL CopyObjectScripts(uint32_t selector, bool toClipboard) {
    const FormViewHooks &h = FormViewServices();
    ObjectTableDescriptor *table = CurrentObjectTable();
    const ViewData *v = View();
    if (!table || !h.documentHasScripts || !h.exportObjectScripts || !h.documentHasScripts())
        return HGLOBAL();
    if (selector == kCopySelection && (!v || !v->selectionCount))
        return HGLOBAL();
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, 0);
    if (!block)
        return HGLOBAL();
    bool built = false;
    {
        ScriptCompanion companion(block, true);
        if (IStorage *storage = companion.storage()) {
            uint16_t seen = 0;
            for (uint16_t i = table->firstObject; i && seen <= kMaxObjectsPerPage; i = ObjectAt(i)->nextObject, ++seen)
                if (ObjectChosenForCopy(*ObjectAt(i), selector))
                    h.exportObjectScripts(ObjectAt(i), storage);
            built = companion.Commit();
        }
    }
    // A half-built file is no companion.
    if (!built) {
        GlobalFree(block);
        return HGLOBAL();
    }
    HWND owner = ClipboardOwner();
    if (!toClipboard || !owner)
        return block;
    if (!OpenClipboard(owner)) {
        GlobalFree(block);
        return HGLOBAL();
    }
    SetClipboardData(ScriptClipboardFormat(), HANDLE::FromValue(block.Value()));
    CloseClipboard();
    return block;
}

int PasteObjects(HGLOBAL block, int32_t selectValue, int mode, const POINT *pastePoint, const AreaRef *area,
                 HGLOBAL scriptBlock) {
    if (!block)
        return 0;
    // A script block that is no compound file brings no scripts.
    const ScriptCompanion companion(scriptBlock, false);
    IStorage *scripts = companion.storage();
    MemStream *s = MemStreamOpen(block);
    if (!s)
        return 0;
    // The flow list of what stood before the paste.
    FlowList *flow = BuildFlowList(nullptr, false);
    ObjectClipHeader h;
    std::vector<uint16_t> touched;  // mode 1: the added slots; mode 2: the restored ones
    std::vector<std::string> names; // the name each touched object was read with
    bool sameSource = false;
    bool failed = false;
    if (!ReadObjectClipHeader(s, &h)) {
        failed = true;
    } else {
        sameSource = h.process == ObjectClipProcess() && h.sourceDocument == ObjectClipDocument();
    }
    AreaRef underPoint{0, nullptr};
    if (pastePoint && mode == kPasteAsNew) {
        AreaRef found{};
        if (HitTestViewAreas(*pastePoint, &found))
            underPoint = found;
    }
    for (uint16_t n = 0; !failed && n < h.count; ++n) {
        ObjectClipEntry e;
        DesignObject templ{};
        if (!ReadObjectClipEntry(s, &e) || !SetObjectKindProc(e.kind, &templ) || !templ.proc) {
            failed = true;
            break;
        }
        // A group restored takes its members' former slots while it is
        // read: what holds its own slot (its former self with those
        // members) goes first.
        const bool restoredGroup = mode == kPasteRestore && e.kind == ObjGroup && e.index && CurrentObjectTable() &&
                                   LinkInTable(e.index, CurrentObjectTable());
        if (restoredGroup)
            VacateSlot(e.index);
        // A restored group whose members claimed its own slot names that
        // slot twice: refused.
        if (!SendObjectMessage(&templ, ObjMsgRead, uint32_t(mode), reinterpret_cast<uintptr_t>(s)) ||
            !RectInDocumentRange(templ.rect) || (restoredGroup && ObjectAt(e.index)->proc)) {
            if (templ.proc)
                SendObjectMessage(&templ, ObjMsgDestroy, 0, 0);
            failed = true;
            break;
        }
        if (!sameSource)
            ClearForeignBindings(&templ);
        if (mode == kPasteRestore) {
            templ.area = EntryArea(e);
            if (!RestoreIntoSlot(templ, e, selectValue)) {
                SendObjectMessage(&templ, ObjMsgDestroy, 0, 0);
                failed = true;
                break;
            }
            touched.push_back(e.index);
            names.emplace_back(templ.name ? templ.name : "");
            continue;
        }
        templ.areaWord = uint16_t((templ.areaWord & ~kFlowObjectBit) | (e.flowFlags & kFlowObjectBit));
        // Without a paste point the objects keep the areas they came from
        // (a duplicated view's page).
        const std::string readName = templ.name ? templ.name : "";
        const uint16_t index = AddDesignObject(templ, kAddTabByObject, pastePoint ? underPoint : EntryArea(e));
        if (!index) {
            SendObjectMessage(&templ, ObjMsgDestroy, 0, 0);
            failed = true;
            break;
        }
        DesignObject *o = ObjectAt(index);
        PutAtAbsoluteRect(o, templ.rect);
        o->areaWord = templ.areaWord;
        o->selected = selectValue;
        if (selectValue)
            if (ViewData *v = View())
                ++v->selectionCount;
        touched.push_back(index);
        names.push_back(readName);
    }
    MemStreamDetach(s); // the block stays the caller's

    if (mode == kPasteAsNew && !touched.empty()) {
        if (pastePoint)
            MoveToPastePoint(touched, *pastePoint);
        bool refused = false;
        for (size_t k = 0; k < touched.size(); ++k) {
            const uint16_t i = touched[k];
            DesignObject *o = ObjectAt(i);
            if (area) {
                o->area = *area;
                SendObjectMessage(o, ObjMsgAreaRef, kMsgSet, reinterpret_cast<uintptr_t>(&o->area));
            }
            // An object that kept the area it came from stays there; one
            // placed by the paste point, or without an area, finds its area.
            const bool kept = !pastePoint && !area && o->area.code;
            if (kept || PlaceByRect(o) || PlaceInContainerSpace(i, o)) {
                SettleObject(o, sameSource, scripts, names[k]);
                continue;
            }
            refused = true;
            if (o->selected)
                Uncount();
            o->selected = 0;
            DeleteDesignObject(i, 0, 1);
        }
        if (refused)
            ShowMessageById(IDS_OBJECTS_REFUSED, MB_ICONEXCLAMATION);
    } else if (mode == kPasteRestore) {
        // Links restored towards objects that a failed read left out end
        // the drawing order there.
        if (failed)
            EndDrawingOrderAtGaps();
        for (size_t k = 0; k < touched.size(); ++k) {
            const uint16_t i = touched[k];
            DesignObject *o = ObjectAt(i);
            if (o && o->proc && (PlaceByRect(o) || PlaceInContainerSpace(i, o))) {
                SettleObject(o, sameSource, scripts, names[k]);
                continue;
            }
            if (o && o->proc) {
                if (o->selected)
                    Uncount();
                o->selected = 0;
                DeleteDesignObject(i, 0, 1);
            }
        }
    }
    // Restored columns open their gap again.
    if (flow && mode == kPasteRestore && !failed && h.flowValue > 0) {
        const RECT by{0, 0, h.flowValue, 0};
        FlowLayoutChange(flow, kFlowShiftBy, 0, &by, nullptr);
    }
    FreeFlowList(flow);
    if (FormViewServices().rebuildSlideList)
        FormViewServices().rebuildSlideList();
    RedrawSelectionHandles(1);
    if (ViewServices().requestCommandStateUpdate)
        ViewServices().requestCommandStateUpdate();
    return 1;
}

int PasteObjectsNoScript(HGLOBAL block, int32_t selectValue, int mode, const POINT *pastePoint, const AreaRef *area) {
    return PasteObjects(block, selectValue, mode, pastePoint, area, HGLOBAL());
}

int DescribeClipboardFormat(UINT format, char *name, bool withOle) {
    (void)withOle; // no OLE transfer formats are registered
    if (name)
        name[0] = 0;
    const DocumentData *d = Doc();
    const bool design = d && (d->modeWord & kModeDesign);
    UINT string = 0;
    if (format == CF_TEXT)
        string = design ? IDS_PASTE_TEXT : 0;
    else if (format == CF_BITMAP)
        string = IDS_PASTE_BITMAP;
    else if (format == CF_METAFILEPICT)
        string = IDS_PASTE_PICTURE;
    else if (format == CF_TIFF)
        string = IDS_PASTE_TIFF;
    else if (design && format && format == ObjectClipboardFormat())
        string = IDS_PASTE_OBJECTS;
    if (!string)
        return 0;
    if (name)
        LoadResString(string, name, kFormatNameMax + 1);
    return 1;
}

bool CanPasteSpecial(bool withOle) {
    if (!withOle)
        return false;
    const DocumentData *d = Doc();
    const bool design = d && (d->modeWord & kModeDesign);
    // The formats are listed only while the clipboard is open.
    HWND owner = ClipboardOwner();
    if (!OpenClipboard(owner))
        return false;
    int count = 0;
    for (UINT f = EnumClipboardFormats(0); f; f = EnumClipboardFormats(f)) {
        if (!DescribeClipboardFormat(f, nullptr, withOle))
            continue;
        ++count;
        // The objects' own format is pasted directly, never chosen.
        if (design && f == ObjectClipboardFormat()) {
            count = 1;
            break;
        }
    }
    CloseClipboard();
    return count >= 2;
}

namespace {

// The picture formats a picture object is made of, in the order the Paste
// command takes them.
constexpr UINT kPastePictureFormats[] = {CF_TIFF, CF_METAFILEPICT, CF_BITMAP};

bool IsPastePictureFormat(UINT format) {
    return std::find(std::begin(kPastePictureFormats), std::end(kPastePictureFormats), format) !=
           std::end(kPastePictureFormats);
}

// The body container's own space of the current view; code 0 without one.
AreaRef BodySpace() {
    ViewData *v = View();
    auto *root = v ? static_cast<PanelContainer *>(v->rootContainer) : nullptr;
    return root ? AreaRef{kAreaContainerBody, root} : AreaRef{0, nullptr};
}

// A picture object of the clipboard's data in format, in the area under
// the paste point (or the body container's own space), selected; undo
// removes it.
bool PastePictureObject(UINT format, const POINT *point) {
    AreaRef area{0, nullptr};
    if (point)
        HitTestViewAreas(*point, &area);
    if (!area.code)
        area = BodySpace();
    HWND owner = ClipboardOwner();
    if (!area.code || !OpenClipboard(owner))
        return false;
    const HANDLE data = GetClipboardData(format);
    DesignObject templ{};
    SetAreaOriginFromRef(area);
    PictureCreateRecord record{uint16_t(format), data};
    const bool made = data && SetObjectKindProc(ObjPicture, &templ) && templ.proc &&
                      SendObjectMessage(&templ, ObjMsgCreate, 0, reinterpret_cast<uintptr_t>(&record));
    CloseClipboard();
    if (!made)
        return false;
    const uint16_t index = AddMadeObject(templ, area);
    if (!index)
        return true; // made, but the view has no room: nothing else is tried
    DeselectAllObjects();
    SelectDesignObject(index, kSelectAdd);
    SettleObject(ObjectAt(index), true, nullptr, std::string());
    SetUndoState(HGLOBAL(), kUndoSelection);
    return true;
}

// Text on the clipboard becomes a text object at the paste point (the
// body's top-left corner without one): a whole line per line of text, at
// least as wide as its longest line.
void PasteTextObject(const POINT *point) {
    AreaRef area{0, nullptr};
    if (point)
        HitTestViewAreas(*point, &area);
    if (!area.code)
        area = BodySpace();
    HWND owner = ClipboardOwner();
    if (!area.code || !OpenClipboard(owner))
        return;
    std::string text;
    if (HANDLE data = GetClipboardData(CF_TEXT)) {
        HGLOBAL block = HGLOBAL::FromValue(data.Value());
        if (const auto *p = static_cast<const char *>(GlobalLock(block))) {
            text.assign(p, strnlen(p, GlobalSize(block)));
            GlobalUnlock(block);
        }
    }
    CloseClipboard();
    for (size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at))
        text.erase(at, 1);
    if (text.empty())
        return;
    DesignObject templ{};
    SetAreaOriginFromRef(area);
    if (!SetObjectKindProc(ObjText, &templ) || !templ.proc)
        return;
    SelectDrawStyle(templ.style, kSelectFont);
    const TEXTMETRICA &tm = ReferenceFontMetrics();
    const int32_t zoom = CurrentZoomDivisor();
    size_t lines = 1, longest = 0, run = 0;
    for (char c : text) {
        run = c == '\n' ? 0 : run + 1;
        lines += c == '\n';
        longest = std::max(longest, run);
    }
    const POINT at = point ? *point : POINT{GetAreaRect(area).left, GetAreaRect(area).top};
    CreateRecord record = ProcessCreateRecord();
    record.rect = RECT{at.x, at.y, at.x + int32_t(longest + 1) * tm.tmAveCharWidth * zoom,
                       at.y + int32_t(lines) * tm.tmHeight * zoom};
    TextCreate create{&record, text.c_str()};
    if (!SendObjectMessage(&templ, ObjMsgCreate, kTextCreateWithText, reinterpret_cast<uintptr_t>(&create)))
        return;
    const uint16_t index = AddMadeObject(templ, area);
    if (!index)
        return;
    DeselectAllObjects();
    SelectDesignObject(index, kSelectAdd);
    SettleObject(ObjectAt(index), true, nullptr, std::string());
    SetUndoState(HGLOBAL(), kUndoSelection);
}

} // namespace

uint16_t AddMadeObject(DesignObject &templ, const AreaRef &area) {
    templ.area = area;
    const uint16_t index = AddDesignObject(templ, kAddTabByObject, area);
    if (!index)
        SendObjectMessage(&templ, ObjMsgDestroy, 0, 0);
    return index;
}

void InstallDesignPasteServices() {
    PicturePlaces().insertionPoint = [](POINT *out) { return GetPastePoint(out) != 0; };
    PicturePlaces().bodySize = [](int32_t *width, int32_t *height) {
        const AreaRef body = BodySpace();
        if (!body.code)
            return false;
        const RECT r = GetAreaRect(body);
        *width = r.right - r.left;
        *height = r.bottom - r.top;
        return true;
    };
}

void PasteCommand(UINT format, int oleMode) {
    (void)oleMode;
    ViewData *v = View();
    if (!v)
        return;
    // A text being typed takes the clipboard's text itself.
    if (DocumentData *d = Doc(); d && d->editState.editObjectIndex && d->editState.activeEditor) {
        SendObjectMessage(ObjectAt(d->editState.editObjectIndex), ObjMsgEditCommand, kEditPaste,
                          reinterpret_cast<uintptr_t>(&d->editState));
        return;
    }
    const UINT privateFormat = ObjectClipboardFormat();
    const bool chosen = format != 0;
    // Without a choice: the objects' own format, else text, else a picture.
    if (!format) {
        if (IsClipboardFormatAvailable(privateFormat))
            format = privateFormat;
        else if (IsClipboardFormatAvailable(CF_TEXT))
            format = CF_TEXT;
        else
            for (UINT f : kPastePictureFormats)
                if (IsClipboardFormatAvailable(f)) {
                    format = f;
                    break;
                }
    }
    POINT point{};
    const bool hasPoint = GetPastePoint(&point) != 0;
    if (format && IsPastePictureFormat(format)) {
        // Without a choice, a picture the program cannot make of the first
        // format offered (a TIFF) is made of the next one offered.
        bool made = PastePictureObject(format, hasPoint ? &point : nullptr);
        for (UINT f : kPastePictureFormats)
            if (!made && !chosen && f != format && IsClipboardFormatAvailable(f))
                made = PastePictureObject(f, hasPoint ? &point : nullptr);
        return;
    }
    if (format == CF_TEXT) {
        PasteTextObject(hasPoint ? &point : nullptr);
        return;
    }
    if (format != privateFormat)
        return;
    // With record data shown, views of several records a page (not forms)
    // take a click's point into the body's space: a point above it, or
    // within a line of its bottom, lands a line below its top.
    PanelContainer *body = static_cast<PanelContainer *>(v->rootContainer);
    if (hasPoint && body && !DesignDrawingState() && !(v->viewFlags & kViewKindForm)) {
        const RECT space = GetAreaRect(AreaRef{kAreaContainerBody, body});
        if (point.y < space.top || point.y >= space.bottom - kPasteLine)
            point.y = space.top + kPasteLine;
    }
    HWND owner = ClipboardOwner();
    if (!OpenClipboard(owner))
        return;
    HGLOBAL block = HGLOBAL::FromValue(GetClipboardData(privateFormat).Value());
    const UINT scriptFormat = ScriptClipboardFormatIfRegistered();
    const HGLOBAL scripts = scriptFormat ? HGLOBAL::FromValue(GetClipboardData(scriptFormat).Value()) : HGLOBAL();
    DeselectAllObjects();
    PasteObjects(block, 1, kPasteAsNew, hasPoint ? &point : nullptr, nullptr, scripts);
    CloseClipboard();
    // Undo removes what is selected: the pasted objects.
    SetUndoState(HGLOBAL(), kUndoSelection);
}

HGLOBAL CopyPageObjects(uint32_t selector) {
    ObjectTableDescriptor *t = CurrentObjectTable();
    if (!t)
        return HGLOBAL();
    std::vector<int32_t> selected(t->records.size(), 0);
    for (size_t i = 1; i < t->records.size(); ++i)
        std::swap(selected[i], t->records[i].selected);
    HGLOBAL block = CopyObjectsToClipboard(selector, false);
    for (size_t i = 1; i < t->records.size() && i < selected.size(); ++i)
        t->records[i].selected = selected[i];
    return block;
}

void PastePageObjects(HGLOBAL block) {
    if (ViewData *v = View())
        RecomputeViewLayout(v);
    PasteObjectsNoScript(block, 0, kPasteAsNew, nullptr, nullptr);
}
