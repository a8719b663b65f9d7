// Check boxes and radio buttons: the kind data, the object procedure, the
// box's geometry and its drawing (checkbox.h). The "FSChk" window that
// edits one is in checkbox_window.cpp.
#include "kestrane/formview/checkbox.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "kestrane/dbcore/join_views.h"
#include "kestrane/dbcore/records/record_edit.h"
#include "kestrane/formview/fieldbox.h"
#include "kestrane/formview/fieldboxedit.h"
#include "kestrane/formview/focusfield.h"
#include "kestrane/formview/viewwalk.h"
#include "kestrane/objects/defproc.h"
#include "kestrane/objects/geometry.h"
#include "kestrane/objects/object_kinds.h"
#include "kestrane/objects/shapes.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/viewsvc/docdata.h"
#include "kestrane/viewsvc/drawstyle.h"
#include "kestrane/viewsvc/relief_text.h"
#include "kestrane/viewsvc/zoom.h"
#include "kstrexpr/kstrexpr.h"
#include "platform/gdi/gdi.h"
#include "platform/kernel/memory.h"
#include "platform/user/icon.h"
#include "platform/user/user.h"
#include "zvsqry01/join.h"
#include "zvsqry01/services.h"

namespace {

constexpr uint32_t CbkBoundsOuter = 1, CbkBoundsInner = 2, CbkBoundsLabel = 4, CbkBoundsDevice = 0x40;
constexpr uint16_t CbkModeBrowseOnly = 0x0002;
constexpr uint16_t CbkTypeBool = 5;
constexpr uint32_t CbkLabelPositionBits = 0x00C0;
constexpr uint32_t CbkLabelStyleCopy = 0x2000;
constexpr uint32_t kEditFocusMark = 0x80, kEditBeginBit = 0x01, kEditEndBit = 0x04, kEditSkip = 0x08 | 0x40,
                   kEditDropBit = 0x1000;
constexpr int32_t kZoomDivisorLinesFrom = 64;
constexpr int32_t kDefaultStyleReference = 0x00010000;
constexpr uint16_t CbkAlignCentreFlag = 0x20, CbkAlignRightFlag = 0x40;
// The focus mark: pure blue, corners of six pixels.
constexpr COLORREF kFocusMarkColour = 0x00FF0000;
constexpr int kFocusMarkCorner = 6;
constexpr uint32_t kFontFlagsLabel = 0x0400;
// The first document format of the current fixed part.
constexpr uint32_t kCheckBoxFormatFrom = 0x80000126u;

AJoin *CheckBoxJoin() { return static_cast<AJoin *>(AppState().currentJoin); }

uint16_t CbGet16(const uint8_t *p) { return uint16_t(p[0] | p[1] << 8); }
void CbPut16(uint8_t *p, uint16_t v) {
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
}

bool CbIsCheckBox(const DesignObject *o) { return (o->flags & kCheckBoxFlag) != 0; }
bool CbLabelShown(const DesignObject *o) { return (o->flags & kFieldLabelShown) && *CheckBoxText(o, kCbLabelOffset); }
uint16_t CbLabelPlace(const DesignObject *o) { return o->flags & kFieldLabelPlace; }

// One line of text in document units: the larger of the screen and printer
// text heights at the current zoom.
int32_t CbLineHeightDoc() {
    int32_t h = ReferenceFontMetrics().tmHeight;
    if (OtherFontMetrics().tmHeight > h)
        h = OtherFontMetrics().tmHeight;
    return h * CurrentZoomDivisor();
}

RECT CbDefaultBounds(DesignObject *o, uint32_t flags) {
    RECT r{};
    DefaultObjectProc(o, ObjMsgGetBounds, flags, reinterpret_cast<uintptr_t>(&r));
    return r;
}

// The box (variant 16) in document units.
RECT CbBoxRect(DesignObject *o) {
    const RECT whole = GetObjectRect(o);
    SIZE box{};
    GetCheckBoxSize(&box, &whole);
    RECT r{whole.left, whole.top, whole.left + box.cx, whole.top + box.cy};
    if (!CbLabelShown(o))
        return r;
    SelectDrawStyle(o->style, kSelectFont);
    const int32_t line = CbLineHeightDoc();
    const int32_t centreX = (whole.left + whole.right - box.cx) / 2;
    // Beside the label the box is centred within one line.
    const int32_t besideTop = whole.top + (line > box.cy ? (line - box.cy) / 2 : 0);
    switch (CbLabelPlace(o)) {
    case kFieldLabelAbove:
        r = RECT{centreX, whole.bottom - box.cy, centreX + box.cx, whole.bottom};
        break;
    case kFieldLabelBelow:
        r = RECT{centreX, whole.top, centreX + box.cx, whole.top + box.cy};
        break;
    case kFieldLabelLeft:
        r = RECT{whole.right - box.cx, besideTop, whole.right, besideTop + box.cy};
        break;
    default:
        r = RECT{whole.left, besideTop, whole.left + box.cx, besideTop + box.cy};
        break;
    }
    return r;
}

RECT CbLabelRect(DesignObject *o) {
    RECT r = GetObjectRect(o);
    if (!CbLabelShown(o))
        return r;
    const RECT box = CbBoxRect(o);
    const int32_t w = o->style.lineWidth / 2;
    switch (CbLabelPlace(o)) {
    case kFieldLabelAbove:
        r.bottom = box.top - w;
        break;
    case kFieldLabelBelow:
        r.top = box.bottom + w;
        break;
    case kFieldLabelLeft:
        r.right = box.left - w;
        break;
    default:
        r.left = box.right + w;
        break;
    }
    return r;
}

// The rectangle a new object needs: a square of one line, grown by a line
// for a stacked label or by the label's width beside it.
RECT CbCreationRect(DesignObject *o, const RECT &at) {
    SelectDrawStyle(o->style, kSelectFont);
    const int32_t line = CbLineHeightDoc();
    RECT r{at.left, at.top, at.left + line, at.top + line};
    if (!CbLabelShown(o))
        return r;
    if (CbLabelPlace(o) < kFieldLabelLeft) {
        r.bottom += line;
        return r;
    }
    const char *label = CheckBoxText(o, kCbLabelOffset);
    SIZE size{};
    if (HDC dc = AppState().measuringDC ? AppState().measuringDC : AppState().viewDC)
        GetTextExtentPoint32A(dc, label, int(std::strlen(label)), &size);
    r.right += size.cx * CurrentZoomDivisor();
    return r;
}

// Message 5: the box (16), inner (2), label (4), creation size (8); with
// 0x40 in device units. Other variants are the bound layer's.
bool CheckBoxBounds(DesignObject *o, uint32_t flags, RECT *out) {
    RECT r{};
    switch (flags & ~CbkBoundsDevice) {
    case kCheckBoundsBox:
        r = CbBoxRect(o);
        break;
    case CbkBoundsInner: {
        r = CbBoxRect(o);
        const int32_t w = o->style.lineWidth / 2;
        InflateRect(&r, -w, -w);
        break;
    }
    case CbkBoundsLabel:
        r = CbLabelRect(o);
        break;
    case kCheckBoundsCreateSize:
        r = CbCreationRect(o, GetObjectRect(o));
        break;
    default:
        return false;
    }
    *out = (flags & CbkBoundsDevice) ? DocRectToDevice(r) : r;
    return true;
}

// A device rectangle of the view's DC in the view window's client pixels.
RECT CbClientRectOf(const RECT &device) {
    RECT r = device;
    if (HDC dc = AppState().viewDC)
        LPtoDP(dc, reinterpret_cast<POINT *>(&r), 2);
    return r;
}

FieldID CbFieldOf(const DesignObject *o) { return FieldDataWord(o, kCbFieldId); }

ObjectResult CbCreate(DesignObject *o, uint32_t flags, const CheckBoxCreateSpec *spec) {
    AJoin *join = CheckBoxJoin();
    if (!spec || !join)
        return 0;
    ExprBoolTexts words{};
    exprGetValue(1, &words);
    const std::string onText(words.trueText ? words.trueText : "", size_t(std::max(words.trueTextLength, 0)));
    const std::string offText(words.falseText ? words.falseText : "", size_t(std::max(words.falseTextLength, 0)));
    uint8_t *block = AllocFieldObjectData(nullptr, spec->text, onText.c_str(), offText.c_str());
    o->kindData = reinterpret_cast<uintptr_t>(block);
    o->style = ObjectDrawStyle{};
    o->flags2 = kObj2FieldBound;
    std::memset(o->macroSlot, 0, sizeof o->macroSlot);
    o->styleRef = -1;
    SendObjectMessage(o, ObjMsgStyleRef, kMsgSet,
                      uintptr_t(spec->styleRef == -1 ? kDefaultStyleReference : spec->styleRef));
    o->style.lineWidth = kCheckBoxLineWidth;
    o->flags = spec->flags;
    if (!block)
        return 1; // no kind data: nothing of the field is drawn
    SendObjectMessage(o, ObjMsgFieldRef, kMsgSet, spec->field);
    SetFieldDataWord(o, kCbBoxWord, kCheckBoxNewBoxWord);
    // The box's style: the one a field box gets for the same named style.
    DesignObject box{};
    box.proc = FieldBoxObjectProc;
    FieldBoxCreateSpec boxSpec;
    boxSpec.field = spec->field;
    boxSpec.text = "";
    boxSpec.rect = spec->rect;
    boxSpec.displayFormat = spec->styleRef == -1 ? kDefaultStyleReference : spec->styleRef;
    if (SendObjectMessage(&box, ObjMsgCreate, 0, reinterpret_cast<uintptr_t>(&boxSpec)))
        EncodeStoredStyle(FieldData(o) + kCbBoxStyle, box.style);
    SendObjectMessage(&box, ObjMsgDestroy, 0, 0);
    RECT r = spec->rect;
    SetObjectRect(o, r);
    if (flags)
        r = CbCreationRect(o, spec->rect);
    SetObjectRect(o, r);
    return 1;
}

// Message 63: the label's text.
ObjectResult CbLabelText(DesignObject *o, uint32_t flags, uintptr_t data) {
    const char *label = CheckBoxText(o, kCbLabelOffset);
    if (flags & kMsgQuery) {
        if (char *out = reinterpret_cast<char *>(data))
            std::strcpy(out, label);
        return 1;
    }
    if (flags & kMsgSet) {
        const uint8_t *old = reinterpret_cast<const uint8_t *>(o->kindData);
        if (!old)
            return 0;
        uint8_t *block = AllocFieldObjectData(old, reinterpret_cast<const char *>(data),
                                              CheckBoxText(o, kCbOnTextOffset), CheckBoxText(o, kCbOffTextOffset));
        if (block)
            o->kindData = reinterpret_cast<uintptr_t>(block); // the old block goes back with the sub-heap
        return 0;
    }
    return ObjectResult(std::strlen(label) + 1);
}

ObjectResult CbLook(DesignObject *o, uint32_t flags, uintptr_t data) {
    if (flags & kMsgQuery) {
        auto *out = reinterpret_cast<int32_t *>(data);
        const uint32_t bits = o->flags2 & (kCheckLookRaised | kCheckLookSunken);
        const int32_t look = bits == (kCheckLookRaised | kCheckLookSunken) ? -1
                             : bits == kCheckLookRaised                    ? 1
                             : bits == kCheckLookSunken                    ? 2
                                                                           : 0;
        if (out)
            *out = look;
        return 1;
    }
    if (flags & kMsgSet) {
        o->flags2 &= ~(kCheckLookRaised | kCheckLookSunken);
        if (data == 1)
            o->flags2 |= kCheckLookRaised;
        else if (data == 2)
            o->flags2 |= kCheckLookSunken;
    }
    return 1;
}

int32_t CbLookOf(DesignObject *o) {
    int32_t look = 0;
    CbLook(o, kMsgQuery, reinterpret_cast<uintptr_t>(&look));
    return look;
}

// Where a label text width wide starts in the label rectangle r, aligned
// like the label's font says.
int32_t CbLabelTextLeft(const DesignObject *o, const RECT &r, int32_t width) {
    if (o->style.font.fontFlags & CbkAlignCentreFlag)
        return (r.left + r.right - width) / 2;
    if (o->style.font.fontFlags & CbkAlignRightFlag)
        return r.right - width;
    return r.left;
}

ObjectResult CbPaint(DesignObject *o, uint32_t flags, uintptr_t data) {
    HDC dc = AppState().viewDC;
    const DocumentData *d = Doc();
    if (!dc || !FieldData(o))
        return 0;
    if ((flags & kPaintOutput) && SendObjectMessage(o, ObjMsgOutputExcluded, kMsgQuery, 0))
        return 0;
    if ((o->flags2 & kObj2BrowseHidden) && d && d->modeWord == CbkModeBrowseOnly)
        return 0;
    const RECT box = CbBoxRect(o);
    const RECT device = DocRectToDevice(box);
    SelectDrawStyle(o->style, kSelectFont);
    DrawObjectShadow(o, CbIsCheckBox(o) ? ShapeDrawer(Rectangle) : ShapeDrawer(Ellipse), device);
    bool checked = false;
    const auto *visit = reinterpret_cast<const RecordInstance *>(data);
    if ((flags & kPaintRecord) && visit && visit->record)
        checked = CheckBoxIsChecked(o, static_cast<AJoinRecord *>(visit->record));
    DrawCheckBoxFace(o, device, checked, false, !CbIsCheckBox(o));
    if (!CbLabelShown(o))
        return 0;
    const char *label = CheckBoxText(o, kCbLabelOffset);
    RECT r = DocRectToDevice(CbLabelRect(o));
    SelectDrawStyle(o->style, kSelectFont);
    const bool opaque = !IsColourNone(o->style.fillColour);
    const int oldMode = SetBkMode(dc, opaque ? OPAQUE : TRANSPARENT);
    const COLORREF oldBack = opaque ? SetBkColor(dc, o->style.fillColour & kColourMask) : 0;
    const int n = int(std::strlen(label));
    SIZE size{};
    GetTextExtentPoint32A(dc, label, n, &size);
    const int32_t x = CbLabelTextLeft(o, r, size.cx);
    ExtTextOutWithRelief(dc, &o->style.font, x, r.top, ETO_CLIPPED | (opaque ? ETO_OPAQUE : 0), &r, label, UINT(n));
    if (opaque)
        SetBkColor(dc, oldBack);
    SetBkMode(dc, oldMode);
    return 0;
}

// The box drawn with lines into the printer or metafile DC.
void DrawOutputFace(DesignObject *o, HDC dc, const RECT &r, bool checked, bool isRadio) {
    ObjectDrawStyle style = o->style;
    const int32_t look = CbLookOf(o);
    style.lineStyle = look > 0 ? look : 0;
    if (isRadio) {
        DrawEllipseWithStyle(dc, r.left, r.top, r.right, r.bottom, style);
        if (checked) {
            const int32_t dx = (r.right - r.left) / 5, dy = (r.bottom - r.top) / 5;
            HGDIOBJ pen = SelectObject(dc, GetStockObject(NULL_PEN));
            HGDIOBJ brush = SelectObject(dc, GetStockObject(BLACK_BRUSH));
            Ellipse(dc, r.left + dx, r.top + dy, r.right - dx, r.bottom - dy);
            SelectObject(dc, brush);
            SelectObject(dc, pen);
        }
        return;
    }
    DrawRectWithStyle(dc, r.left, r.top, r.right, r.bottom, style);
    if (!checked)
        return;
    // The check mark: two strokes across the box.
    HPEN pen = CreatePen(PS_SOLID, std::max<int32_t>((r.right - r.left) / 8, 1), RGB(0, 0, 0));
    HGDIOBJ old = SelectObject(dc, pen);
    const int32_t w = r.right - r.left, h = r.bottom - r.top;
    MoveToEx(dc, r.left + w / 5, r.top + h / 2, nullptr);
    LineTo(dc, r.left + w * 2 / 5, r.bottom - h / 5);
    LineTo(dc, r.right - w / 5, r.top + h / 5);
    SelectObject(dc, old);
    DeleteObject(pen);
}

// A cell of a box image drawn over the destination with its transparent
// colour left out: a mask of the transparent pixels clears the image's
// background, the destination keeps its pixels under the mask.
void DrawImageCell(HDC dc, HBITMAP image, int cellX, int cellY, int cellW, int cellH, const RECT &to) {
    HDC source = CreateCompatibleDC(dc);
    HDC maskDC = CreateCompatibleDC(dc);
    HBITMAP mask = CreateBitmap(cellW, cellH, 1, 1, nullptr);
    if (!source || !maskDC || !mask) {
        if (mask)
            DeleteObject(mask);
        if (maskDC)
            DeleteDC(maskDC);
        if (source)
            DeleteDC(source);
        return;
    }
    HGDIOBJ oldImage = SelectObject(source, image);
    HGDIOBJ oldMask = SelectObject(maskDC, mask);
    SetBkColor(source, kCheckImageTransparent);
    BitBlt(maskDC, 0, 0, cellW, cellH, source, cellX, cellY, SRCCOPY); // white where transparent
    SetBkColor(source, RGB(0, 0, 0));
    SetTextColor(source, RGB(255, 255, 255));
    BitBlt(source, cellX, cellY, cellW, cellH, maskDC, 0, 0, SRCAND); // transparent pixels made black
    const COLORREF oldBack = SetBkColor(dc, RGB(255, 255, 255));
    const COLORREF oldText = SetTextColor(dc, RGB(0, 0, 0));
    const int w = to.right - to.left, h = to.bottom - to.top;
    StretchBlt(dc, to.left, to.top, w, h, maskDC, 0, 0, cellW, cellH, SRCAND);
    StretchBlt(dc, to.left, to.top, w, h, source, cellX, cellY, cellW, cellH, SRCPAINT);
    SetTextColor(dc, oldText);
    SetBkColor(dc, oldBack);
    SelectObject(maskDC, oldMask);
    SelectObject(source, oldImage);
    DeleteObject(mask);
    DeleteDC(maskDC);
    DeleteDC(source);
}

void DestroyEditWindow(DesignObject *o) {
    if (HWND window = FieldBoxEditWindow(o)) {
        SetFieldPrefixWord(o, kPrefixEditWindow, 0);
        RemovePropA(window, kIsFieldObjectProperty);
        DestroyWindow(window);
    }
}

ObjectResult CbEdit(DesignObject *o, uint32_t flags, AJoinRecord *record);
ObjectResult CbFontChange(DesignObject *o, uint32_t flags, uintptr_t data);
ObjectResult CbFit(DesignObject *o, uint32_t flags, RECT *rect);

} // namespace

std::string CheckBoxValue(DesignObject *o, AJoinRecord *record) {
    if (!o || !record || !FieldData(o))
        return std::string();
    char buffer[kFieldTextRoom] = "";
    HGLOBAL block = GetFieldObjectText(o, record, buffer, 0);
    std::string value = buffer;
    if (block) {
        const char *p = static_cast<const char *>(GlobalLock(block));
        const SIZE_T room = GlobalSize(block);
        value = p ? std::string(p, strnlen(p, room)) : std::string();
        GlobalUnlock(block);
        ReleaseFieldValueHandle(block, CbFieldOf(o), record);
    }
    return value;
}

bool CheckBoxIsChecked(DesignObject *o, AJoinRecord *record) {
    if (!o || !record || !FieldData(o))
        return false;
    AJoin *join = CheckBoxJoin();
    const uint16_t type = join ? JoinGetFieldType(join, CbFieldOf(o)) : uint16_t(kJoinTypeUnknown);
    return CheckBoxValueIsOn(CheckBoxValue(o, record).c_str(), CheckBoxText(o, kCbOnTextOffset), type);
}

void StoreCheckBoxState(DesignObject *o, AJoinRecord *record, bool checked) {
    if (!o || !record || !FieldData(o))
        return;
    const char *text = CheckBoxText(o, checked ? kCbOnTextOffset : kCbOffTextOffset);
    if (o->flags & kFieldValueBlock) {
        const size_t n = std::strlen(text) + 1;
        HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, n);
        if (void *p = block ? GlobalLock(block) : nullptr) {
            std::memcpy(p, text, n);
            GlobalUnlock(block);
            if (!SetRecordFieldFromHandle(CbFieldOf(o), record, block, uint32_t(n), 0))
                GlobalFree(block);
        }
    } else {
        FieldConversion conversion{};
        SetRecordFieldValue(record, CbFieldOf(o), text, &conversion, 0);
    }
}

uint8_t *AllocFieldObjectData(const uint8_t *templ, const char *label, const char *onText, const char *offText) {
    AJoin *join = CheckBoxJoin();
    if (!join)
        return nullptr;
    const char *texts[3] = {label ? label : "", onText ? onText : "", offText ? offText : ""};
    size_t size = kFieldDataPrefix + kCbFixedPart;
    for (const char *t : texts)
        size += std::strlen(t) + 1;
    if (size > 0xFFFF)
        return nullptr; // the offsets are 16-bit
    auto *block = static_cast<uint8_t *>(SubAlloc(kSubZeroFill, uint32_t(size), join->subHeap));
    if (!block)
        return nullptr;
    if (templ)
        std::memcpy(block, templ, kFieldDataPrefix + kCbFixedPart);
    uint8_t *part = block + kFieldDataPrefix;
    uint32_t at = kCbFixedPart;
    const uint32_t words[3] = {kCbLabelOffset, kCbOnTextOffset, kCbOffTextOffset};
    for (int i = 0; i < 3; ++i) {
        CbPut16(part + words[i], uint16_t(at));
        const size_t n = std::strlen(texts[i]) + 1;
        std::memcpy(part + at, texts[i], n);
        at += uint32_t(n);
    }
    return block;
}

bool CheckBoxDataFits(const uint8_t *part, uint32_t length) {
    if (!part || length < kCbFixedPart)
        return false;
    for (uint32_t word : {kCbLabelOffset, kCbOnTextOffset, kCbOffTextOffset}) {
        const uint32_t at = CbGet16(part + word);
        if (at < kCbFixedPart || at >= length || !std::memchr(part + at, 0, length - at + 1))
            return false;
    }
    return true;
}

const char *CheckBoxText(const DesignObject *object, uint32_t offsetWord) {
    const uint8_t *part = FieldData(object);
    if (!part)
        return "";
    const uint16_t at = CbGet16(part + offsetWord);
    return at >= kCbFixedPart ? reinterpret_cast<const char *>(part + at) : "";
}

uint32_t CheckBoxStoredLength(const DesignObject *object) {
    if (!FieldData(object))
        return 0;
    uint32_t end = kCbFixedPart;
    for (uint32_t word : {kCbLabelOffset, kCbOnTextOffset, kCbOffTextOffset}) {
        const char *text = CheckBoxText(object, word);
        const auto at = uint32_t(reinterpret_cast<const uint8_t *>(text) - FieldData(object));
        end = std::max(end, at + uint32_t(std::strlen(text)) + 1);
    }
    return end;
}

bool CheckBoxValueIsOn(const char *value, const char *onText, uint16_t fieldType) {
    if (!value || !onText)
        return false;
    if (std::strcmp(value, onText) == 0)
        return true;
    if (!*value || fieldType != CbkTypeBool)
        return false;
    std::string v = value, t = onText;
    return (atobool(v.data()) != 0) == (atobool(t.data()) != 0);
}

SIZE CheckBoxPixelsToDoc(int32_t width, int32_t height) {
    POINT p[2] = {{0, 0}, {width, height}};
    HDC dc = AppState().viewDC;
    if (!dc)
        return SIZE{PixelsToDocUnits(width), PixelsToDocUnits(height)};
    DPtoLP(dc, p, 2);
    const int32_t zoom = CurrentZoomDivisor();
    return SIZE{std::abs(p[1].x - p[0].x) * zoom, std::abs(p[1].y - p[0].y) * zoom};
}

int GetCheckBoxSize(SIZE *sizeOut, const RECT *objectRect) {
    const int32_t zoom = CurrentZoomDivisor();
    int32_t cellW = 0, cellH = 0;
    if (HBITMAP images = LoadBitmapA(AppState().languageModule, MAKEINTRESOURCEA(kCheckImagesSunken))) {
        BITMAP info{};
        GetObjectA(images, sizeof info, &info);
        const SIZE cell = CheckBoxPixelsToDoc(info.bmWidth / 4, info.bmHeight / 3);
        cellW = cell.cx;
        cellH = cell.cy;
        DeleteObject(images);
    }
    int32_t limit = ReferenceFontMetrics().tmHeight * zoom;
    int32_t objectW = limit, objectH = limit;
    if (objectRect) {
        objectW = objectRect->right - objectRect->left;
        objectH = objectRect->bottom - objectRect->top;
        limit = std::min({limit, objectW, objectH});
    }
    if (limit < 0)
        limit = 0;
    if (cellH * 4 / 3 < limit || (std::min(objectW, objectH) < limit && limit < std::min(cellW, cellH)) || cellW <= 0 ||
        cellH <= 0) {
        if (sizeOut)
            *sizeOut = SIZE{limit, limit};
        return 1;
    }
    if (sizeOut)
        *sizeOut = SIZE{cellW, cellH};
    const DocumentData *d = Doc();
    if (d && (d->displayFlags & kDisplayTemporaryTables) && !(d->modeWord & kModeFind))
        return 1;
    return zoom >= kZoomDivisorLinesFrom ? 1 : 0;
}

void DrawCheckBoxFace(DesignObject *object, const RECT &deviceRect, bool checked, bool pressed, bool isRadio) {
    HDC dc = AppState().viewDC;
    if (!dc || !object)
        return;
    if (dc == AppState().printDC) {
        DrawOutputFace(object, dc, deviceRect, checked, isRadio);
        return;
    }
    const int32_t look = CbLookOf(object);
    const int id = look == 1 ? kCheckImagesRaised : look == 2 ? kCheckImagesSunken : kCheckImagesPlain;
    HBITMAP images = LoadBitmapA(AppState().languageModule, MAKEINTRESOURCEA(id));
    if (!images) {
        DrawOutputFace(object, dc, deviceRect, checked, isRadio);
        return;
    }
    BITMAP info{};
    GetObjectA(images, sizeof info, &info);
    const int cellW = info.bmWidth / 4, cellH = info.bmHeight / 3;
    const int column = (checked ? 1 : 0) + (pressed ? 2 : 0), row = isRadio ? 1 : 0;
    // The cell centred in the box at its own size, or at half of it when
    // the box is smaller.
    RECT box = CbClientRectOf(deviceRect);
    const int boxW = box.right - box.left, boxH = box.bottom - box.top;
    int w = cellW, h = cellH;
    if (boxW < cellW || boxH < cellH) {
        w = std::max(cellW / 2, std::min(boxW, cellW) / std::max(1, cellW / 2) * (cellW / 2));
        h = std::max(cellH / 2, std::min(boxH, cellH) / std::max(1, cellH / 2) * (cellH / 2));
    }
    RECT to{box.left + (boxW - w) / 2, box.top + (boxH - h) / 2, 0, 0};
    to.right = to.left + w;
    to.bottom = to.top + h;
    DPtoLP(dc, reinterpret_cast<POINT *>(&to), 2);
    DrawImageCell(dc, images, column * cellW, row * cellH, cellW, cellH, to);
    DeleteObject(images);
}

int32_t GetViewListCount(AJoin *join) { return join ? JoinGetViewCount(join) : 0; }

namespace {

// The focus mark: the label's text (without a label, the box) outlined one
// pixel outside by a blue rounded rectangle drawn inverting, so that a
// second drawing takes it away.
void DrawCbFocusMark(DesignObject *o) {
    HDC dc = AppState().viewDC;
    if (!dc)
        return;
    RECT r = DocRectToDevice(CbLabelShown(o) ? CbLabelRect(o) : CbBoxRect(o));
    if (CbLabelShown(o)) {
        const char *label = CheckBoxText(o, kCbLabelOffset);
        SelectDrawStyle(o->style, kSelectFont);
        SIZE size{};
        GetTextExtentPoint32A(dc, label, int(std::strlen(label)), &size);
        const int32_t width = std::min<int32_t>(size.cx, r.right - r.left);
        r.left = CbLabelTextLeft(o, r, width);
        r.right = r.left + width;
        r.bottom = std::min<int32_t>(r.bottom, r.top + size.cy);
    }
    HPEN pen = CreatePen(PS_SOLID, 1, kFocusMarkColour);
    HGDIOBJ oldPen = SelectObject(dc, pen);
    HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
    const int oldMix = SetROP2(dc, R2_NOTXORPEN);
    RoundRect(dc, r.left - 1, r.top - 1, r.right + 1, r.bottom + 1, kFocusMarkCorner, kFocusMarkCorner);
    SetROP2(dc, oldMix);
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldPen);
    DeleteObject(pen);
}

ObjectResult CbEdit(DesignObject *o, uint32_t flags, AJoinRecord *record) {
    if (o->rect.bottom <= o->rect.top || (flags & kEditSkip))
        return 0;
    HWND window = FieldBoxEditWindow(o);
    if (flags & kEditFocusMark) {
        DrawCbFocusMark(o);
        if (window)
            InvalidateRect(window, nullptr, FALSE);
    }
    if (flags & kEditBeginBit) {
        HWND view = AppState().currentViewWindow;
        if (window || !view)
            return window ? 1 : 0;
        const RECT device = DocRectToDevice(CbBoxRect(o));
        const RECT client = CbClientRectOf(device);
        CheckBoxWindowParams params{};
        params.boxRect = RECT{0, 0, client.right - client.left, client.bottom - client.top};
        params.lineWidth = std::max<int32_t>(DocUnitsToPixels(o->style.lineWidth), 1);
        params.checked = CheckBoxIsChecked(o, record) ? 1 : 0;
        params.isCheckBox = CbIsCheckBox(o) ? 1 : 0;
        params.textColour = o->style.textColour & kColourMask;
        params.object = o;
        window = CreateWindowExA(WS_EX_TRANSPARENT, kCheckBoxWindowClass, "", WS_CHILD, client.left, client.top,
                                 params.boxRect.right, params.boxRect.bottom, view,
                                 HMENU::FromValue(uint32_t(kCheckBoxWindowId)), AppState().programInstance, &params);
        if (!window)
            return 0;
        SetPropA(window, kIsFieldObjectProperty, HANDLE::FromValue(CbFieldOf(o)));
        ValidateRect(window, nullptr);
        ShowWindow(window, SW_SHOW);
        SetFieldPrefixWord(o, kPrefixEditWindow, window.Value());
        return 1;
    }
    if (!(flags & kEditEndBit) || !window)
        return 0;
    CheckBoxWindowParams state{};
    ReadCheckBoxWindow(window, &state);
    const bool changed = state.reserved != 0;
    // A check box stores the text of its state; a radio button only when chosen.
    if (changed && !(flags & kEditDropBit) && record && (CbIsCheckBox(o) || state.checked)) {
        StoreCheckBoxState(o, record, state.checked != 0);
    }
    DestroyEditWindow(o);
    return 0;
}

ObjectResult CbFontChange(DesignObject *o, uint32_t flags, uintptr_t data) {
    const int32_t zoom = CurrentZoomDivisor();
    SelectDrawStyle(o->style, kSelectFont);
    const int32_t oldLine = std::max<int32_t>(CbLineHeightDoc() / zoom, 1);
    const RECT label = CbLabelRect(o);
    const int32_t labelHeight = CbLabelShown(o) ? label.bottom - label.top : 0;
    const int32_t lines = (labelHeight + oldLine * zoom / 2) / (oldLine * zoom);
    const ObjectResult result = BoundFieldObjectProc(o, ObjMsgFont, flags & ~kFontFlagsLabel, data);
    SelectDrawStyle(o->style, kSelectFont);
    RECT r = GetObjectRect(o);
    r.bottom = r.bottom - labelHeight + lines * CbLineHeightDoc();
    SendObjectMessage(o, ObjMsgSetRect, 0, reinterpret_cast<uintptr_t>(&r));
    return result;
}

ObjectResult CbFit(DesignObject *o, uint32_t flags, RECT *rect) {
    if (!rect)
        return 1;
    DocumentData *d = Doc();
    const int32_t saved = d ? d->zoomDivisor : kZoomHundredPercent;
    if (d)
        d->zoomDivisor = kZoomHundredPercent;
    SelectDrawStyle(o->style, kSelectFont);
    const int32_t line = CbLineHeightDoc();
    const int32_t characters = int32_t(flags) + 1;
    rect->right = rect->left + line + characters * ReferenceFontMetrics().tmMaxCharWidth * kZoomHundredPercent;
    rect->bottom = rect->top + line * (CbLabelShown(o) && CbLabelPlace(o) < kFieldLabelLeft ? 2 : 1);
    if (d)
        d->zoomDivisor = saved;
    return 1;
}

} // namespace

ObjectResult CheckBoxObjectProc(DesignObject *o, uint16_t message, uint32_t flags, uintptr_t data) {
    switch (message) {
    case ObjMsgCreate:
        return CbCreate(o, flags, reinterpret_cast<const CheckBoxCreateSpec *>(data));
    case ObjMsgPaint:
        return CbPaint(o, flags, data);
    case ObjMsgGetBounds: {
        RECT r{};
        if (data && CheckBoxBounds(o, flags, &r)) {
            *reinterpret_cast<RECT *>(data) = r;
            return 0;
        }
        break;
    }
    case ObjMsgInvalidate: {
        HWND view = AppState().currentViewWindow;
        RECT r = CbDefaultBounds(o, (flags & CbkBoundsDevice) ? CbkBoundsInner : CbkBoundsOuter);
        const RECT box = CbBoxRect(o);
        UnionRect(&r, &r, &box);
        r = DocRectToDevice(r);
        if (!(flags & CbkBoundsDevice))
            AddObjectShadowToRect(o, &r);
        const RECT client = CbClientRectOf(r);
        if (view)
            InvalidateRect(view, &client, TRUE);
        return 0;
    }
    case ObjMsgSetRect: {
        const auto *r = reinterpret_cast<const RECT *>(data);
        if (!r || r->right <= r->left || r->bottom <= r->top)
            return 0;
        break;
    }
    case ObjMsgEdit:
        return CbEdit(o, flags, reinterpret_cast<AJoinRecord *>(data));
    case ObjMsgEditSetup:
        if (HWND window = FieldBoxEditWindow(o)) {
            SetFocus(window);
            return 1;
        }
        return 0;
    case ObjMsgEditMouse:
        return PassMouseToControl(o, reinterpret_cast<const EditMouseMessage *>(data));
    case ObjMsgPlaceEdit:
        if (HWND window = FieldBoxEditWindow(o)) {
            const RECT r = CbClientRectOf(DocRectToDevice(CbBoxRect(o)));
            MoveWindow(window, r.left, r.top, r.right - r.left, r.bottom - r.top, TRUE);
            ShowWindow(window, flags == kPlaceHide ? SW_HIDE : SW_SHOW);
        }
        return 0;
    case ObjMsgHideControl:
        // The end of a record's edit without a store: the window goes.
        if (flags & kFieldEditEnd)
            DestroyEditWindow(o);
        return 0;
    case ObjMsgGetKind:
        return ObjCheckBox;
    case ObjMsgLoad: {
        // Older documents kept a shorter fixed part, not converted here: the
        // object fails, so the document opens with what was read and is not
        // saved over.
        const auto *ctx = reinterpret_cast<const ObjectLoadContext *>(data);
        if (!ctx || ctx->version < kCheckBoxFormatFrom)
            return 0;
        break;
    }
    case ObjMsgEditCommand:
    case ObjMsgBorderSides:
    case ObjMsgDrawFocus:
    case ObjMsgLine:
    case ObjMsgFrameHasLabel:
        return 0;
    case ObjMsgCommandState:
        switch (flags) {
        case 855:
        case 5528:
        case 6000:
            return 0;
        case 4415:
        case 5538:
        case 5543:
            return 1;
        default:
            break;
        }
        break;
    case ObjMsgFont:
        if (flags & kMsgSet)
            return CbFontChange(o, flags, data);
        return BoundFieldObjectProc(o, message, flags & ~kFontFlagsLabel, data);
    case ObjMsgMinimumSize:
        return CbFit(o, flags, reinterpret_cast<RECT *>(data));
    case ObjMsgLabelText:
        return CbLabelText(o, flags, data);
    case ObjMsgStyleRef:
        if (flags & kMsgSet) {
            const uint16_t place = o->flags & CbkLabelPositionBits;
            const ObjectResult r = BoundFieldObjectProc(o, message, flags, data);
            o->flags = uint16_t((o->flags & ~CbkLabelPositionBits) | place);
            return r;
        }
        break;
    case ObjMsgLabelStyle:
        if (flags & CbkLabelStyleCopy) {
            if (const auto *source = reinterpret_cast<const ObjectDrawStyle *>(data))
                CopyStyleAttributes(&o->style, *source, uint16_t(flags >> 16));
        } else if (auto *out = reinterpret_cast<ObjectDrawStyle *>(data)) {
            *out = o->style;
        }
        return 1;
    case ObjMsgLook:
        return CbLook(o, flags, data);
    default:
        break;
    }
    return BoundFieldObjectProc(o, message, flags, data);
}
