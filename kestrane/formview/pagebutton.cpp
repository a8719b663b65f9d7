// The page button (pagebutton.h).
#include "kestrane/formview/pagebutton.h"

#include <cstring>

#include "kestrane/formview/fieldbox.h"
#include "kestrane/formview/formpages.h"
#include "kestrane/objects/defproc.h"
#include "kestrane/objects/geometry.h"
#include "kestrane/objects/hooks.h"
#include "kestrane/objects/object_kinds.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/viewsvc/docdata.h"
#include "kestrane/viewsvc/drawstyle.h"
#include "kestrane/viewsvc/zoom.h"
#include "platform/gdi/gdi.h"
#include "platform/user/icon.h"
#include "platform/user/user.h"
#include "zvsqry01/join.h"
#include "zvsqry01/services.h"

namespace {

constexpr char kPageButtonName[] = "PageButton";
constexpr uint32_t kPageButtonNameBlock = 12;
// A new button's place, top right of a letter-wide page.
constexpr RECT kPageButtonPlace{10680, 120, 11280, 615};
constexpr uint32_t kPageButtonTracksCreate = 0x04;
// The kind words' first 32 bits: set to 1 by a new button.
constexpr uint32_t kPageButtonMark = 1;
// Messages of the kind without a name in object.h.
constexpr uint16_t kPageButtonMsgRemapField = 70, kPageButtonMsgRemapFormat = 73, kPageButtonMsgMergeFields = 85;
constexpr UINT kPageButtonBeep = MB_ICONEXCLAMATION;

// Message 1: the button at its fixed place, named, never printed.
ObjectResult CreatePageButton(DesignObject *o) {
    SelectDrawStyle(o->style, 0);
    SendObjectMessage(o, ObjMsgOutputExcluded, kMsgSet, 1);
    SetObjectRect(o, DeviceRectToDoc(kPageButtonPlace));
    std::memcpy(o->kindWords, &kPageButtonMark, sizeof kPageButtonMark);
    auto *join = static_cast<AJoin *>(AppState().currentJoin);
    if (void *block = join ? SubAlloc(kSubZeroFill, kPageButtonNameBlock, join->subHeap) : nullptr) {
        std::memcpy(block, kPageButtonName, sizeof kPageButtonName);
        o->kindData = reinterpret_cast<uintptr_t>(block);
    }
    o->flags2 |= kObj2PreviewShown;
    return 1;
}

// Message 8: a rubber band, then a button (at its own place).
ObjectResult CreatePageButtonByDrag(DesignObject *o, uint32_t flags, uintptr_t data) {
    if (!(flags & kPageButtonTracksCreate))
        return DefaultObjectProc(o, ObjMsgTrackCreate, flags, data);
    const auto &track = ObjectServices().trackRubberBand;
    const ObjectResult tracked = track ? track(o, flags, data) : 0;
    SendObjectMessage(o, ObjMsgCreate, 0, uintptr_t(tracked));
    return 1;
}

// The page shown and the form's page count (1 and 1 without a form).
void ShownPageOf(uint16_t *page, uint16_t *count) {
    const DocumentData *d = Doc();
    const ViewData *view = View();
    *count = view && view->pageCount ? view->pageCount : 1;
    *page = d && d->currentFormPage ? d->currentFormPage : 1;
}

// Messages 3 and 37: the face of the page shown stretched over the button's
// rectangle, snapped to whole pixels of the view.
ObjectResult PaintPageButton(DesignObject *o, bool pressed) {
    HDC dc = AppState().viewDC;
    if (!dc)
        return 0;
    RECT r = DocRectToDevice(GetObjectRect(o));
    LPtoDP(dc, reinterpret_cast<POINT *>(&r), 2);
    DPtoLP(dc, reinterpret_cast<POINT *>(&r), 2);
    uint16_t page = 1, count = 1;
    ShownPageOf(&page, &count);
    HBITMAP face = LoadBitmapA(AppState().languageModule, MAKEINTRESOURCEA(PageButtonFace(page, count, pressed)));
    if (!face)
        return 0;
    BITMAP info{};
    GetObjectA(face, sizeof info, &info);
    HDC source = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(source, face);
    StretchBlt(dc, r.left, r.top, r.right - r.left, r.bottom - r.top, source, 0, 0, info.bmWidth, info.bmHeight,
               SRCCOPY);
    SelectObject(source, old);
    DeleteDC(source);
    DeleteObject(face);
    return 0;
}

// Message 36: the page before for a click on the left half, else the page
// after; a beep when there is none.
ObjectResult ClickPageButton(DesignObject *o) {
    const RECT r = DocRectToDevice(GetObjectRect(o));
    const DWORD at = GetMessagePos();
    POINT p{int16_t(LOWORD(at)), int16_t(HIWORD(at))};
    if (HWND view = AppState().currentViewWindow)
        ScreenToClient(view, &p);
    if (HDC dc = AppState().viewDC)
        DPtoLP(dc, &p, 1);
    const int turned = p.x < r.left + (r.right - r.left) / 2 ? GoToPreviousFormPage() : GoToNextFormPage();
    if (!turned)
        MessageBeep(kPageButtonBeep);
    return 0;
}

} // namespace

int PageButtonFace(uint16_t page, uint16_t count, bool pressed) {
    const int released = page <= 1       ? kPageButtonFirstPageFace
                         : page >= count ? kPageButtonLastPageFace
                                         : kPageButtonMiddlePageFace;
    return pressed ? released + 1 : released;
}

ObjectResult PageButtonObjectProc(DesignObject *o, uint16_t message, uint32_t flags, uintptr_t data) {
    switch (message) {
    case ObjMsgCreate:
        return CreatePageButton(o);
    case ObjMsgPaint:
        return PaintPageButton(o, false);
    case ObjMsgDrawFocus:
        return PaintPageButton(o, flags != 0);
    case ObjMsgTrackCreate:
        return CreatePageButtonByDrag(o, flags, data);
    case ObjMsgGetKind:
        return ObjPageButton;
    case ObjMsgRunMacro:
        return ClickPageButton(o);
    case ObjMsgEdit:
    case ObjMsgFieldRef:
    case ObjMsgEditMouse:
    case ObjMsgVisit:
    case ObjMsgActivate:
    case ObjMsgMinimumSize:
    case kPageButtonMsgRemapField:
    case kPageButtonMsgRemapFormat:
    case kPageButtonMsgMergeFields:
        return 0;
    case ObjMsgTabStop:
    case ObjMsgTabOrder:
        return BoundFieldObjectProc(o, message, flags, data);
    default:
        return DefaultObjectProc(o, message, flags, data);
    }
}
