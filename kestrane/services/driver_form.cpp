// Form views from a driver's form information (see driver_form.h).
#include "kestrane/services/driver_form.h"

#include <algorithm>
#include <cstring>

#include "kestrane/formview/fieldbox.h"
#include "kestrane/formview/kinds.h"
#include "kestrane/formview/objtable.h"
#include "kestrane/formview/pictplus.h"
#include "kestrane/formview/viewdata.h"
#include "kestrane/formview/viewnames.h"
#include "kestrane/objects/containers.h"
#include "kestrane/objects/geometry.h"
#include "kestrane/objects/object.h"
#include "kestrane/objects/object_kinds.h"
#include "kestrane/objects/text_object.h"
#include "kestrane/objects/view_areas.h"
#include "kestrane/res/kestrane_ids.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/shell/settings.h"
#include "kestrane/viewsvc/current.h"
#include "kestrane/viewsvc/docdata.h"
#include "kestrane/viewsvc/drawstyle.h"
#include "kestrane/viewsvc/fonts.h"
#include "kestrane/viewsvc/viewmodes.h"
#include "kestrane/viewsvc/zoom.h"
#include "platform/gdi/text.h"
#include "platform/user/paint.h"
#include "platform/kernel/memory.h"
#include "zvsqry01/join.h"
#include "zvsqry01/xapi_forward.h"

namespace {

constexpr uint32_t kDefaultFormColour = 0xC0C0C0;
constexpr uint16_t kImportedViewFlag = 0x10;
constexpr uint16_t kBodyExtraWord = 256;
constexpr uint16_t kPlacementWord = 16;
constexpr uint32_t kFormNoColour = 0xFF000000;
// Record offsets.
constexpr size_t kBandValueAt = 4, kBandPositionsAt = 6, kBandCountAt = 16, kBandStopsAt = 18;
constexpr size_t kTableCountAt = 4, kTableEntriesAt = 6;
constexpr size_t kFieldNumberAt = 4, kFieldRecordSize = 8;
constexpr size_t kTextFontAt = 4, kTextStyleAt = 5, kTextColourAt = 6, kTextSizeAt = 7, kTextAt = 10;
constexpr int32_t kTwipsPerPoint = 20;
constexpr uint16_t kLowStyleBits = 0x000F;
// What PeekFormRecordKind answers when only a further buffer can tell.
constexpr uint16_t kFormRecordInNextBuffer = 0xFFFF;

uint16_t U16(const uint8_t *p) { return uint16_t(p[0] | (p[1] << 8)); }
uint32_t U32(const uint8_t *p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
int32_t Doc(int32_t pixels) { return MakeDocPoint(pixels, 0).x; }

struct ReaderState {
    bool open = false;
    std::string name;
    std::vector<uint8_t> buffer;
    FormInfoReader reader{};
    size_t position = 0;
    uint32_t used = 0;
    bool firstCall = false;
    std::vector<uint8_t> record; // the copy handed out
};
ReaderState &R() {
    static ReaderState state;
    return state;
}

int32_t AskFirstTable(const char *name, FormInfoReader *reader) {
    const DocumentData *d = ::Doc();
    const ATableDescriptor *t = d && d->join ? JoinGetTable(d->join, 1) : nullptr;
    if (!t || !t->handle)
        return -1;
    return XGetFormInfo(t->handle, reinterpret_cast<DrvArg>(name), reinterpret_cast<DrvArg>(reader));
}

// Whether a whole record header and record lie at the reader's position.
bool RecordAtPosition(uint16_t *kind, uint16_t *length) {
    const ReaderState &r = R();
    if (r.position + kFormRecordHeadSize > r.buffer.size())
        return false;
    const uint8_t *p = r.buffer.data() + r.position;
    *kind = U16(p);
    *length = U16(p + 2);
    return *length >= kFormRecordHeadSize && r.position + *length <= r.buffer.size();
}

bool TextIsEmpty(const uint8_t *record, uint16_t length) { return length <= kTextAt || record[kTextAt] == 0; }

} // namespace

FormInfoSource &DriverFormInfoSource() {
    static FormInfoSource source = AskFirstTable;
    return source;
}

bool OpenFormReader(const char *name) {
    if (R().open)
        CloseFormReader();
    ReaderState &r = R();
    r = ReaderState{};
    r.buffer.assign(kFormInfoBufferSize, 0);
    r.reader.buffer = r.buffer.data();
    r.reader.capacity = kFormInfoBufferSize;
    r.name = name ? name : "";
    r.firstCall = true;
    r.open = true;
    return true;
}

const uint8_t *NextFormRecord(size_t *length) {
    ReaderState &r = R();
    if (!r.open)
        return nullptr;
    for (;;) {
        if (r.used >= r.reader.recordCount) {
            if (!r.firstCall && !(r.reader.flags & kFormInfoMore))
                return nullptr;
            r.firstCall = false;
            r.reader.recordCount = 0;
            r.reader.flags &= uint16_t(~kFormInfoMore);
            r.reader.buffer = r.buffer.data();
            r.reader.capacity = kFormInfoBufferSize;
            if (DriverFormInfoSource()(r.name.c_str(), &r.reader) != 0)
                return nullptr;
            r.position = 0;
            r.used = 0;
            // No record, or more than the buffer can hold: nothing more.
            if (r.reader.recordCount == 0 || uint32_t(r.reader.recordCount) * kFormRecordHeadSize > kFormInfoBufferSize)
                return nullptr;
        }
        uint16_t kind = 0, size = 0;
        if (!RecordAtPosition(&kind, &size))
            return nullptr; // a damaged record ends the reading
        const uint8_t *p = r.buffer.data() + r.position;
        r.position += size;
        ++r.used;
        if (kind == kFormRecordText && TextIsEmpty(p, size))
            continue;
        r.record.assign(p, p + size);
        if (length)
            *length = size;
        return r.record.data();
    }
}

uint16_t PeekFormRecordKind() {
    ReaderState &r = R();
    if (!r.open)
        return 0;
    if (r.used >= r.reader.recordCount)
        return (r.reader.flags & kFormInfoMore) ? kFormRecordInNextBuffer : 0;
    uint16_t kind = 0, size = 0;
    return RecordAtPosition(&kind, &size) ? kind : 0;
}

void CloseFormReader() {
    ReaderState &r = R();
    if (!r.open)
        return;
    r.reader.flags |= kFormInfoFinished;
    DriverFormInfoSource()(r.name.c_str(), &r.reader);
    r = ReaderState{};
}

uint32_t FormStyleCodeToFlag(int32_t code) {
    switch (code) {
    case 0:
        return 16;
    case 1:
        return 32;
    case 2:
        return 64;
    default:
        return 0;
    }
}

uint16_t FormFlagsLowBits(uint16_t flags) { return uint16_t(flags & kLowStyleBits); }

uint32_t FormColourCodeToRgb(int32_t code) {
    switch (code) {
    case 1:
    case 6:
        return 0xFFFFFF;
    case 2:
    case 5:
        return 0x0000FF;
    case 3:
        return 0x00FF00;
    case 4:
    case 7:
        return 0xFF0000;
    case 14:
    case 15:
        return 0xC0C0C0;
    default:
        return 0;
    }
}

bool ReadBandRecord(const uint8_t *record, size_t length, DriverFormLayout &layout) {
    if (!record || length < kBandStopsAt)
        return false;
    const uint16_t n = U16(record + kBandCountAt);
    if (kBandStopsAt + size_t(n) * 2 > length)
        return false;
    layout.bandValue = U16(record + kBandValueAt);
    layout.alignment = uint16_t(layout.bandValue);
    for (int i = 0; i < 5; ++i)
        layout.positions[i] = Doc(U16(record + kBandPositionsAt + 2 * size_t(i)));
    const int32_t origin = layout.positions[4];
    const int32_t third = layout.positions[2] - origin;
    layout.stops.clear();
    bool inserted = false;
    for (uint16_t i = 0; i < n; ++i) {
        const int32_t stop = Doc(U16(record + kBandStopsAt + 2 * size_t(i))) - origin;
        if (!inserted && stop > third) {
            layout.stops.push_back(third);
            inserted = true;
        }
        layout.stops.push_back(stop);
    }
    if (!inserted)
        layout.stops.push_back(third);
    return true;
}

bool ReadFormTable(const uint8_t *record, size_t length, DriverFormLayout &layout) {
    if (!record || length < kTableEntriesAt)
        return false;
    const size_t n = U16(record + kTableCountAt);
    if (kTableEntriesAt + n * kFormTableEntrySize > length)
        return false;
    layout.table.assign(record + kTableEntriesAt, record + kTableEntriesAt + n * kFormTableEntrySize);
    return true;
}

int32_t NextTabPosition(const DriverFormLayout &layout, int32_t p) {
    for (int32_t stop : layout.stops)
        if (layout.body.left + stop > p)
            return layout.body.left + stop;
    const int32_t step = Doc(kDriverFormTabPixels);
    for (int64_t m = int64_t(layout.body.left) + step;; m += step) {
        if (m > layout.body.right)
            return layout.body.right;
        if (m > p)
            return int32_t(m);
    }
}

bool PlaceFormText(const uint8_t *record, size_t length, DriverFormLayout &layout, FormTextPlacer place) {
    if (!record || length <= kTextAt)
        return false;
    const uint8_t *text = record + kTextAt;
    const uint8_t *end = static_cast<const uint8_t *>(std::memchr(text, 0, length - kTextAt));
    if (!end)
        return false; // the text does not end inside its record
    const std::string all(reinterpret_cast<const char *>(text), size_t(end - text));
    size_t from = 0;
    for (;;) {
        const size_t tab = all.find('\t', from);
        place(record, all.substr(from, tab == std::string::npos ? std::string::npos : tab - from), layout);
        if (tab == std::string::npos)
            return true;
        layout.x = NextTabPosition(layout, layout.x);
        from = tab + 1;
    }
}

namespace {

AreaRef BodyArea() {
    ViewData *view = View();
    return AreaRef{kAreaContainerBody, view ? static_cast<PanelContainer *>(view->rootContainer) : nullptr};
}

// The typeface named by entry index of the font and field table (none when
// the index lies outside it).
uint16_t TableTypeface(const DriverFormLayout &layout, size_t index) {
    if ((index + 1) * kFormTableEntrySize > layout.table.size())
        return kNoTypeface;
    const char *entry = reinterpret_cast<const char *>(layout.table.data() + index * kFormTableEntrySize);
    const std::string face(entry + kFormTableFaceOffset,
                           strnlen(entry + kFormTableFaceOffset, kFormTableEntrySize - kFormTableFaceOffset));
    const int32_t found = face.empty() ? -1 : FindFaceName(face.c_str());
    return found < 0 ? kNoTypeface : uint16_t(found);
}

} // namespace

void PlaceTextRun(const uint8_t *record, const std::string &text, DriverFormLayout &layout) {
    if (text.empty())
        return;
    const AreaRef area = BodyArea();
    DesignObject templ{};
    SetAreaOriginFromRef(area);
    if (!SetObjectKindProc(ObjText, &templ) || !templ.proc)
        return;
    CreateRecord create = ProcessCreateRecord();
    create.rect =
        RECT{layout.x, layout.body.top + layout.bandTop, layout.viewWidth, layout.body.top + layout.bandBottom};
    TextCreate made{&create, text.c_str()};
    if (!SendObjectMessage(&templ, ObjMsgCreate, kTextCreateWithText, reinterpret_cast<uintptr_t>(&made)))
        return;
    ObjectDrawStyle style = templ.style;
    style.textColour = FormColourCodeToRgb(record[kTextColourAt]);
    style.lineColour = style.fillColour = style.shadowColour = kFormNoColour;
    if (record[kTextSizeAt])
        style.font.height = int32_t(record[kTextSizeAt]) * kTwipsPerPoint;
    if (const uint16_t face = TableTypeface(layout, record[kTextFontAt]); face != kNoTypeface)
        style.font.typeface = face;
    style.font.fontFlags = uint16_t(FormFlagsLowBits(record[kTextStyleAt]) | FormStyleCodeToFlag(layout.alignment));
    templ.style = style;
    templ.area = area;
    const uint16_t index = AddDesignObject(templ, kPlacementWord, area);
    DesignObject *o = index ? ObjectAt(index) : nullptr;
    if (!o)
        return;
    // The run is as wide as its text in its own font, and a little more.
    // The font is selected into the view's DC; when that DC maps document
    // units its extents are document units already.
    SelectDrawStyle(o->style, kSelectFont);
    SIZE size{};
    HDC dc = AppState().viewDC;
    if (dc)
        GetTextExtentPoint32A(dc, text.c_str(), int(text.size()), &size);
    const int32_t measured = dc && GetMapMode(dc) != MM_TEXT ? size.cx : DeviceSizeToDoc(size.cx, 0).x;
    const int32_t width = measured + kDriverFormTextSlack;
    RECT r{layout.x, layout.body.top + layout.bandTop, layout.x + width, layout.body.top + layout.bandBottom};
    SendObjectMessage(o, ObjMsgSetRect, 0, reinterpret_cast<uintptr_t>(&r));
    layout.x += width;
}

bool PlaceFieldBox(const uint8_t *record, size_t length, uint16_t nextKind, DriverFormLayout &layout) {
    if (!record || length < kFieldRecordSize)
        return false;
    const DocumentData *d = ::Doc();
    AJoin *join = d ? d->join : nullptr;
    const ATableDescriptor *t = join ? JoinGetTable(join, 1) : nullptr;
    const uint32_t number = U32(record + kFieldNumberAt);
    if (!t || number >= t->fieldCount)
        return false;
    const FieldID field = MakeFieldID(1, uint16_t(number + 1));
    const int32_t right = nextKind == 0 || nextKind == kFormRecordBand
                              ? layout.viewWidth
                              : std::max(layout.x + 1, NextTabPosition(layout, layout.x) - 1);
    const RECT rect{layout.x, layout.body.top + layout.bandTop, right, layout.body.top + layout.bandBottom};
    const AreaRef area = BodyArea();
    SetAreaOriginFromRef(area);
    DesignObject templ{};
    bool made = false;
    if (JoinGetFieldType(join, field) == kFieldTypePicture) {
        SetObjectKindProc(ObjPictPlus, &templ);
        PicturePlusCreateSpec spec;
        spec.field = field;
        spec.rect = rect;
        made = templ.proc && SendObjectMessage(&templ, ObjMsgCreate, 0, reinterpret_cast<uintptr_t>(&spec));
    } else {
        SetObjectKindProc(ObjField, &templ);
        FieldBoxCreateSpec spec;
        spec.field = field;
        spec.rect = rect;
        spec.labelBits = 0;
        made = templ.proc && SendObjectMessage(&templ, ObjMsgCreate, 0, reinterpret_cast<uintptr_t>(&spec));
    }
    if (!made)
        return false;
    templ.style.lineColour = templ.style.fillColour = templ.style.shadowColour = kFormNoColour;
    templ.style.textColour = 0;
    templ.area = area;
    if (const uint16_t index = AddDesignObject(templ, kPlacementWord, area))
        if (DesignObject *o = ObjectAt(index)) {
            RECT r = rect;
            SendObjectMessage(o, ObjMsgSetRect, 0, reinterpret_cast<uintptr_t>(&r));
        }
    layout.x = right;
    return true;
}

HGLOBAL ImportDriverForm(const char *name) {
    DocumentData *d = ::Doc();
    if (!d || !d->join || !name || !*name)
        return HGLOBAL();
    if (HGLOBAL existing = FindViewByName(name))
        return existing;
    const HGLOBAL handle = CreateViewData(d->join, kViewKindForm, nullptr);
    if (!handle)
        return handle;
    if (auto *view = static_cast<ViewData *>(GlobalLock(handle))) {
        view->pageCount = 1;
        view->viewFlags |= kImportedViewFlag;
        if (auto *body = static_cast<PanelContainer *>(view->rootContainer)) {
            body->tableNumber = 1;
            body->extraWord = kBodyExtraWord;
            body->style.fillColour = uint32_t(ReadSettingInt(IDK_DEFAULT_FILL_COLOUR, int32_t(kDefaultFormColour)));
        }
        GlobalUnlock(handle);
    }
    SetViewName(handle, name);
    if (HWND window = AppState().activeViewWindow)
        if (const HGLOBAL document = GetWindowDocumentData(window)) {
            SetDocumentView(document, handle, 1);
            ReleaseCurrentDocument();
            ActivateDocumentWindow(window);
        }
    ViewData *view = View();
    if (!view || AppState().currentViewDataHandle != handle)
        return handle;

    DriverFormLayout layout;
    layout.body = view->bodyRect;
    layout.viewWidth = view->bodyRect.right;
    layout.x = layout.body.left;
    layout.bandTop = 0;
    layout.bandBottom = kDriverFormBandHeight;
    POINT origin{layout.body.left, layout.body.top};
    SetAreaOrigin(&origin);
    OpenFormReader(name);
    size_t length = 0;
    for (const uint8_t *record = NextFormRecord(&length); record; record = NextFormRecord(&length)) {
        const uint16_t kind = U16(record);
        if (kind == kFormRecordBand) {
            if (!ReadBandRecord(record, length, layout))
                break;
            layout.bandTop = layout.bandBottom;
            layout.x = layout.body.left;
            layout.bandBottom += kDriverFormBandHeight;
            if (layout.body.top + layout.bandBottom > layout.body.bottom)
                break;
        } else if (kind == kFormRecordTable) {
            if (!ReadFormTable(record, length, layout))
                break;
        } else if (kind == kFormRecordField) {
            PlaceFieldBox(record, length, PeekFormRecordKind(), layout);
        } else if (kind == kFormRecordText) {
            if (!PlaceFormText(record, length, layout, PlaceTextRun))
                break;
        }
    }
    CloseFormReader();
    SetAreaOrigin(nullptr);
    if (HWND window = AppState().activeViewWindow)
        InvalidateRect(window, nullptr, TRUE);
    return handle;
}
