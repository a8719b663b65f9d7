// Continued text: the chain of linked controls of a form's pages, loading
// the text into it, drawing a page's part, editing across pages and the
// chain-wide export.
#include "kestrane/objects/continued_text.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "kestrane/objects/defproc.h"
#include "kestrane/objects/geometry.h"
#include "kestrane/objects/hooks.h"
#include "kestrane/objects/object_kinds.h"
#include "kestrane/objects/shapes.h"
#include "kestrane/objects/text_markers.h"
#include "kestrane/objects/text_object.h"
#include "kestrane/res/kestrane_commands.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/viewsvc/docdata.h"
#include "kestrane/viewsvc/rulers.h"
#include "kestrane/viewsvc/textbinding.h"
#include "kestrane/viewsvc/zoom.h"
#include "kestrane/winmgr/commands.h"
#include "kstrchtx/kstrchtx.h"
#include "outside/tx_rtf/txnative.h"
#include "platform/gdi/gdi.h"
#include "platform/user/input.h"
#include "platform/user/paint.h"
#include "platform/user/sysmetrics.h"
#include "platform/user/window.h"
#include "zvsqry01/join.h"
#include "zvsqry01/services.h"

namespace {

constexpr uint32_t kEditBegin = 0x01, kEditFinish = 0x04, kEditRefused = 0x10, kEditRedraw = 0x80;
constexpr uint32_t kPlaceWithRuler = 0x10;
constexpr uint16_t kMsgPlaceEditor = 18, kMsgFocus = 19, kMsgTextCommand = 24, kMsgOutputSkipped = ObjMsgOutputExcluded;
constexpr uint16_t kMsgInsertText = 86, kMsgInsertMarker = 93;
constexpr uint32_t kSelectAll = 0xFFFF0000u;
constexpr uint32_t kCmdSelectAllText = 4205, kCmdMarkerFormat = 5544;
constexpr uint32_t kChainOptions = 521;
constexpr uint16_t kCollectorId = 11101;
constexpr int kCollectorSize = 100;
constexpr WPARAM kExportChain = 1;
constexpr uint32_t kChainSizeExtra = 6;
constexpr uint32_t kWhite = 0x00FFFFFF;
constexpr WPARAM kRotationVertical = 2700;
constexpr int32_t kZoomPercentBase = 1600;
constexpr WPARAM kScrollTop = 6, kScrollBottom = 7;
// Posted to a control of the chain that took the focus from another page's.
constexpr UINT kMsgFollowCaret = WM_APP + 1;
constexpr uint32_t kNotifyPageSwitchSet = 0x722, kNotifyPageSwitchClear = 0x723;
constexpr char kPropInEdit[] = "InEdit";
constexpr uintptr_t kInEditAsked = 1, kInEditDrawing = 2;

// The caret across the chain while text is pasted: its place in the joined
// text, the selection of the control it was in, the tracking and the
// page-switch flags.
struct ChainCaret {
    uint32_t position = 0;
    uint32_t selectionStart = 0, selectionEnd = 0;
    bool tracking = false;
    bool pageSwitch = false;
};
ChainCaret g_caret;
// The control class's own procedure, which the chain's controls pass to.
WNDPROC g_chainClassProc = nullptr;

int32_t Percent() { return kZoomPercentBase / std::max<int32_t>(1, CurrentZoomDivisor()); }

uint16_t CurrentPage() {
    const DocumentData *d = Doc();
    return d && d->currentFormPage ? std::min<uint16_t>(d->currentFormPage, kContinuedPagesMax) : 1;
}

int32_t CurrentRecordStamp() {
    const DocumentData *d = Doc();
    return d ? d->shownRecordNumber : 0;
}

// The first page's object: o itself when it owns the chain, else the one
// the form view finds on page 1.
DesignObject *FirstPageObject(DesignObject *o) {
    if (ContinuedTextChainOf(o))
        return o;
    const auto &find = ObjectServices().continuedTextObject;
    DesignObject *first = find ? find(1) : nullptr;
    return first && ContinuedTextChainOf(first) ? first : nullptr;
}

HWND PageControl(const ContinuedTextChain *chain, uint16_t page) {
    if (!chain || page == 0 || page > kContinuedControls)
        return HWND();
    HWND c = chain->controls[page - 1];
    return c && IsWindow(c) ? c : HWND();
}

// Whether the controls hold the first page's block as it is now (every
// change of a block makes a new one).
bool LoadedFromBlock(const ContinuedTextChain *chain, const DesignObject *first) {
    return chain->loadedBlock == TextBlockOf(first);
}

int ChainSlotOf(const ContinuedTextChain *chain, HWND control) {
    for (int i = 0; chain && control && i < kContinuedControls; ++i)
        if (chain->controls[i] == control)
            return i;
    return -1;
}

ContinuedTextChain *NewChain() {
    auto *join = static_cast<AJoin *>(AppState().currentJoin);
    void *raw = join ? SubAlloc(kSubZeroFill, uint32_t(sizeof(ContinuedTextChain)), join->subHeap) : nullptr;
    if (!raw)
        return nullptr;
    auto *chain = new (raw) ContinuedTextChain{};
    chain->self = chain;
    return chain;
}

void SetChain(DesignObject *o, ContinuedTextChain *chain) { std::memcpy(o->kindWords, &chain, sizeof chain); }

void DestroyChainControls(ContinuedTextChain *chain) {
    for (HWND &c : chain->controls) {
        if (c && IsWindow(c))
            DestroyWindow(c);
        c = HWND();
    }
    chain->chainFlags &= uint8_t(~kChainControlsPlaced);
    chain->state = 0;
}

LRESULT CallChainClass(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return g_chainClassProc ? CallWindowProcA(g_chainClassProc, window, message, wParam, lParam)
                            : DefWindowProcA(window, message, wParam, lParam);
}

ContinuedTextChain *ChainOfControl(HWND control) {
    const auto &find = ObjectServices().continuedTextObject;
    ContinuedTextChain *chain = ContinuedTextChainOf(find ? find(1) : nullptr);
    return ChainSlotOf(chain, control) < 0 ? nullptr : chain;
}

// The character a control's saved content records as standing between its
// text and the next control's (a blank or a paragraph end the text broke
// at; 0 none).
char SavedSeparator(const std::vector<uint8_t> &native) {
    txnative::Stream stream;
    txnative::Section section;
    if (txnative::DecodeStream(native.data(), native.size(), &stream) != 0 ||
        !txnative::DecodeSection(stream.section.data(), stream.section.size(), stream.version, &section))
        return 0;
    return char(section.separator);
}

// How the pages' parts are joined in the chain's whole content: by a line
// feed (the export, where each page ends a line), or by the character the
// text broke at (the stored text, so that an edit changes nothing at the
// pages' seams).
enum class ChainSeams { LineFeed, AsBroken };

// A temporary control holding the whole chain's content: the controls from
// the last to the first that hold text (and the first) imported at its
// start, the pages joined as seams says. Null when none could be made.
HWND CollectChainContent(const ContinuedTextChain *chain, ChainSeams seams) {
    HWND first = PageControl(chain, 1);
    HWND view = first ? GetParent(first) : HWND();
    if (!view)
        return HWND();
    HWND collector = CreateTextControlWindow(view, kCollectorId, RECT{0, 0, kCollectorSize, kCollectorSize});
    if (!collector)
        return HWND();
    ShowWindow(collector, SW_HIDE);
    bool any = false;
    for (int i = kContinuedControls - 1; i >= 0; --i) {
        HWND c = PageControl(chain, uint16_t(i + 1));
        if (!c || (i > 0 && GetWindowTextLengthA(c) == 0))
            continue;
        const auto size = size_t(CallChainClass(c, TXM_GETSAVESIZE, 0, 0));
        std::vector<uint8_t> native(size);
        if (!size || !CallChainClass(c, TXM_SAVEMEMORY, 0, reinterpret_cast<LPARAM>(native.data())))
            continue;
        const char seam[2] = {seams == ChainSeams::LineFeed ? '\n' : SavedSeparator(native), 0};
        SendMessageA(collector, TXM_SETSEL, 0, 0);
        if (any && seam[0])
            SendMessageA(collector, TXM_REPLACESEL, 0, reinterpret_cast<LPARAM>(seam));
        SendMessageA(collector, TXM_SETSEL, 0, 0);
        SendMessageA(collector, TXM_LOADMEMORY, WPARAM(size), reinterpret_cast<LPARAM>(native.data()));
        any = true;
    }
    return collector;
}

// The caret left the shown page's part for page to: that page is shown,
// the notifying control scrolled (scroll: a vertical scroll code, 0 none),
// and the page's object selected and edited, its control keeping the
// caret the text control gave it. False when the page cannot be shown.
bool TurnToPage(ContinuedTextChain *chain, uint16_t to, HWND control, WPARAM scroll) {
    const ObjectServiceHooks &h = ObjectServices();
    if (to < 1 || to > kContinuedPagesMax || !h.showFormPage)
        return false;
    chain->chainFlags |= kChainCaretPageChange;
    HWND target = PageControl(chain, to);
    const auto selection = uint32_t(target ? SendMessageA(target, TXM_GETSEL, 0, 0) : 0);
    if (!h.showFormPage(to))
        return false;
    if (control && scroll)
        SendMessageA(control, WM_VSCROLL, scroll, 0);
    if (DesignObject *o = h.continuedTextObject ? h.continuedTextObject(to) : nullptr) {
        o->selected = 1;
        if (ViewData *view = View())
            ++view->selectionCount;
        if (h.editPageObject)
            h.editPageObject(o);
    }
    const DocumentData *d = Doc();
    if (target && d && d->editState.activeEditor == target.Value()) {
        if (GetFocus() != target)
            SetFocus(target);
        SendMessageA(target, TXM_SETSEL, 0, LPARAM(selection));
    }
    return true;
}

// Typing that overflows a page's part carries the caret into the next
// page's control (text pulled back carries it into the one before): once
// the control has finished moving the text, that page is shown and edited.
void FollowCaretToControl(HWND window) {
    ContinuedTextChain *chain = ChainOfControl(window);
    const DocumentData *d = Doc();
    const int slot = ChainSlotOf(chain, window);
    if (!chain || !d || chain->state != kChainEditing || GetFocus() != window ||
        d->editState.activeEditor == window.Value() || slot < 0 || slot >= kContinuedPagesMax ||
        uint16_t(slot + 1) == CurrentPage())
        return;
    TurnToPage(chain, uint16_t(slot + 1), HWND(), 0);
}

// Messages 2024 and 2025 with word 1 answer for the whole chain; a paste
// notes where the caret stands in the joined text.
LRESULT CALLBACK ContinuedTextWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == kMsgFollowCaret) {
        FollowCaretToControl(window);
        return 0;
    }
    if (message == WM_SETFOCUS) {
        const LRESULT r = CallChainClass(window, message, wParam, lParam);
        if (const ContinuedTextChain *chain = ChainOfControl(window);
            chain && chain->state == kChainEditing && ChainSlotOf(chain, window) + 1 != CurrentPage())
            PostMessageA(window, kMsgFollowCaret, 0, 0);
        return r;
    }
    if (message == WM_PASTE) {
        if (ContinuedTextChain *chain = ChainOfControl(window)) {
            HWND shown = PageControl(chain, CurrentPage());
            const auto selection = uint32_t(shown ? SendMessageA(shown, TXM_GETSEL, 0, 0) : 0);
            g_caret.selectionStart = std::min(LOWORD(selection), HIWORD(selection));
            g_caret.selectionEnd = std::max(LOWORD(selection), HIWORD(selection));
            uint32_t before = 0;
            for (uint16_t p = 1; p < CurrentPage(); ++p)
                before += uint32_t(GetWindowTextLengthA(PageControl(chain, p)));
            g_caret.position = before + g_caret.selectionStart;
            g_caret.tracking = true;
        }
    } else if ((message == TXM_SAVEMEMORY || message == TXM_GETSAVESIZE) && wParam == kExportChain) {
        ContinuedTextChain *chain = ChainOfControl(window);
        if (!chain)
            return 0;
        if (message == TXM_GETSAVESIZE) {
            uint32_t total = kChainSizeExtra;
            for (uint16_t p = 1; p <= kContinuedControls; ++p)
                if (HWND c = PageControl(chain, p); c && (p == 1 || GetWindowTextLengthA(c) > 0))
                    total += uint32_t(CallChainClass(c, TXM_GETSAVESIZE, 0, 0));
            return LRESULT(total);
        }
        HWND collector = CollectChainContent(chain, ChainSeams::LineFeed);
        if (!collector)
            return 0;
        const LRESULT r = SendMessageA(collector, TXM_SAVEMEMORY, 0, lParam);
        DestroyWindow(collector);
        return r;
    }
    // The control being edited behaves as a text object's editor.
    if (const DocumentData *d = Doc(); d && d->editState.activeEditor == window.Value())
        return TextEditorMessage(window, message, wParam, lParam, g_chainClassProc);
    return CallChainClass(window, message, wParam, lParam);
}

// The six controls, children of the view window (ids 11111 down to
// 11106), each linked to the one before. False when they cannot be made
// (nothing is left half made).
bool EnsureChainControls(ContinuedTextChain *chain) {
    if (PageControl(chain, 1))
        return true;
    HWND view = AppState().currentViewWindow;
    if (!view)
        return false;
    DestroyChainControls(chain);
    HDC dc = GetDC(view);
    const RECT layout{0, 0, TextLayoutWidth(dc), kTextLayoutHeight};
    ReleaseDC(view, dc);
    for (int i = 0; i < kContinuedControls; ++i) {
        HWND c = CreateTextControlWindow(view, uint16_t(kTextControlId - i), layout);
        if (!c) {
            GetTextControlError();
            DestroyChainControls(chain);
            return false;
        }
        ShowWindow(c, SW_HIDE);
        // The class's procedure of the library loaded now.
        g_chainClassProc = reinterpret_cast<WNDPROC>(GetWindowLongPtrA(c, GWLP_WNDPROC));
        SetWindowLongPtrA(c, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&ContinuedTextWindowProc));
        SetWindowLongA(c, GWL_STYLE, GetWindowLongA(c, GWL_STYLE) | WS_CLIPSIBLINGS);
        SendMessageA(c, TXM_SETOPTIONS, kChainOptions, 0);
        chain->controls[i] = c;
        if (i > 0)
            SendMessageA(chain->controls[i - 1], TXM_LINKNEXT, WPARAM(c.Value()), 0);
    }
    return true;
}

// The rectangle of an object in the view window's client pixels.
RECT ClientRect(DesignObject *o) {
    RECT r = DocRectToDevice(GetObjectRect(o));
    if (HDC dc = AppState().viewDC)
        LPtoDP(dc, reinterpret_cast<POINT *>(&r), 2);
    return r;
}

// The block with its markers converted (mode) as a plain text or a rich
// content, through the shared control for rich text.
std::vector<uint8_t> ConvertedBlock(const uint8_t *block, int mode, void *record) {
    std::vector<uint8_t> copy(block, block + TextBlockSize(block));
    const TextBlockHeader h = ReadTextBlockHeader(block);
    if (!(h.textFlags & kTextAnyMarkers))
        return copy;
    const MarkerFieldSource source = DocumentMarkerSource(record);
    if (!(h.textFlags & kTextRich)) {
        std::string shown;
        ConvertTextMarkers(TextBlockText(block), mode, source, nullptr, &shown);
        return MakePlainTextBlock(shown, h);
    }
    HWND shared = GetSharedTextControl(true, true);
    if (!shared)
        return copy;
    SendMessageA(shared, TXM_LOADMEMORY, WPARAM(copy.size() - kTextHeaderSize),
                 reinterpret_cast<LPARAM>(copy.data() + kTextHeaderSize));
    ConvertControlMarkers(shared, mode, source, nullptr);
    std::vector<uint8_t> converted;
    if (ReadTextBlockFromControl(shared, &converted)) {
        TextBlockHeader nh = ReadTextBlockHeader(converted.data());
        nh.textFlags = uint16_t(nh.textFlags | (h.textFlags & (kTextRich | kTextVertical)));
        converted[2] = uint8_t(nh.textFlags);
        converted[3] = uint8_t(nh.textFlags >> 8);
        copy = std::move(converted);
    }
    SetWindowTextA(shared, "");
    return copy;
}

// Page n's object is set up: the view body's rectangle at the origin, its
// flags and macros cleared, the create record's style, a white fill for
// none; the first page's object gets a new chain.
void SetUpContinuedTextObject(DesignObject *o, const CreateRecord *record, bool first) {
    RECT body{};
    const auto &content = ObjectServices().viewContentRect;
    if (content && content(&body)) {
        OffsetRect(&body, -body.left, -body.top);
        SetObjectRect(o, body);
    }
    o->flags = 0;
    o->flags2 = 0;
    std::fill(std::begin(o->macroSlot), std::end(o->macroSlot), uint16_t(0));
    if (record && ObjectServices().applyStyle) {
        o->styleRef = kNoStyleRef;
        ObjectServices().applyStyle(o, record->styleRef, nullptr);
    }
    if (IsColourNone(o->style.fillColour))
        o->style.fillColour = kWhite;
    std::memset(o->kindWords, 0, sizeof o->kindWords);
    if (first)
        SetChain(o, NewChain());
}

ObjectResult PlaceContinuedTextBlocks(DesignObject *o, uintptr_t data) {
    const auto *record = reinterpret_cast<const CreateRecord *>(data);
    if (!record || !DefaultObjectProc(o, ObjMsgCreate, 0, data))
        return 0;
    if (!SetTextBlock(o, MakeEmptyTextBlock()))
        return 0;
    SetUpContinuedTextObject(o, record, true);
    const ObjectServiceHooks &h = ObjectServices();
    ViewData *view = View();
    if (h.addPageObject && view) {
        for (uint16_t page = 2; page <= kContinuedPagesMax; ++page) {
            DesignObject templ{};
            templ.proc = ContinuedTextObjectProc;
            templ.rect = o->rect;
            templ.style = o->style;
            templ.styleRef = kNoStyleRef;
            if (DesignObject *later = h.addPageObject(page, templ))
                SetUpContinuedTextObject(later, record, false);
        }
        view->pageCount = kContinuedPagesMax;
        if (h.selectViewPage)
            h.selectViewPage(1);
    }
    return 1;
}

void PlaceContinuedEditor(DesignObject *o, HWND control) {
    const RECT r = ClientRect(o);
    SendMessageA(control, TXM_SETZOOM, WPARAM(Percent()), 0);
    SetWindowPos(control, HWND(), r.left, r.top, r.right - r.left, r.bottom - r.top,
                 SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
}

ObjectResult BeginContinuedEdit(DesignObject *o, DocumentEditState *state) {
    DesignObject *first = FirstPageObject(o);
    ContinuedTextChain *chain = ContinuedTextChainOf(first);
    if (!chain || !state || TextEditorOf(state))
        return 0;
    if ((chain->state != kChainDisplayMarkers || !LoadedFromBlock(chain, first)) &&
        !LoadContinuedText(first, kConvertToDisplay, nullptr))
        return 0;
    HWND control = PageControl(chain, CurrentPage());
    if (!control)
        return 0;
    const uint8_t *block = TextBlockOf(first);
    TextEditOccurrences() = BuildMarkerOccurrenceTable(block ? TextBlockText(block) : std::string());
    chain->state = kChainEditing;
    const TextBlockHeader h = ReadTextBlockHeader(block);
    SendMessageA(control, TXM_SETROTATION, (h.textFlags & kTextVertical) ? kRotationVertical : 0, 0);
    if (!IsColourNone(first->style.textColour))
        SendMessageA(control, TXM_SETCOLOR, 0, LPARAM(first->style.textColour & kColourMask));
    PlaceContinuedEditor(o, control);
    InvalidateRect(control, nullptr, TRUE);
    SetTextEditProperties(control, state->editObjectIndex);
    state->activeEditor = control.Value();
    SendMessageA(control, TXM_SETSEL, 0, 0);
    return 1;
}

ObjectResult EndContinuedEdit(DesignObject *o, DocumentEditState *state) {
    DesignObject *first = FirstPageObject(o);
    ContinuedTextChain *chain = ContinuedTextChainOf(first);
    HWND editor = TextEditorOf(state);
    if (!chain || !editor || ChainSlotOf(chain, editor) < 0)
        return 0;
    ShowWindow(editor, SW_HIDE);
    if (HWND view = AppState().currentViewWindow)
        SetFocus(view);
    std::vector<uint8_t> block;
    if (HWND collector = CollectChainContent(chain, ChainSeams::AsBroken)) {
        ReadEditedTextBlock(collector, &TextEditOccurrences(), &block);
        DestroyWindow(collector);
    }
    TextEditOccurrences() = MarkerOccurrenceTable{};
    // An export that fails keeps the text as it was.
    if (!block.empty())
        SetTextBlock(first, block);
    // The controls hold the text of the new block already.
    chain->loadedBlock = TextBlockOf(first);
    chain->state = kChainDisplayMarkers;
    state->activeEditor = 0;
    RemoveTextEditProperties(editor);
    return 1;
}

ObjectResult ContinuedEdit(DesignObject *o, uint32_t flags, DocumentEditState *state) {
    const DocumentData *d = Doc();
    if (!d || !(d->modeWord & kModeDesign) || (flags & kEditRefused))
        return 0;
    if (flags & kEditBegin)
        return BeginContinuedEdit(o, state);
    if (flags & kEditFinish)
        return EndContinuedEdit(o, state);
    if (flags & kEditRedraw) {
        if (HWND editor = TextEditorOf(state)) {
            InvalidateRect(editor, nullptr, TRUE);
            UpdateWindow(editor);
        }
    }
    return 0;
}

// The page's part of the text: the chain reloaded when the mode, the record
// or the redraw command changed since it was loaded, then the page's
// control shown over the object, painted and hidden again.
ObjectResult DrawContinuedText(DesignObject *o, uint32_t flags, uintptr_t data) {
    DocumentData *d = Doc();
    HDC dc = AppState().viewDC;
    DesignObject *first = FirstPageObject(o);
    ContinuedTextChain *chain = ContinuedTextChainOf(first);
    EnsureTextControlLibrary();
    if (!d || !dc || !chain || !IsTextControlLibraryBound())
        return PaintTextObjectRecord(o, flags, data);
    const bool design = d->modeWord & kModeDesign;
    const bool browse = d->modeWord & kModeRecordsShown;
    void *record = (flags & kPaintRecord) && data ? *reinterpret_cast<void *const *>(data) : d->editState.record;
    const bool checked = IsCommandChecked(IDM_VIEW_REDRAW) != 0;
    const bool current = LoadedFromBlock(chain, first);
    if (browse && !design) {
        if (chain->state != kChainMerged || chain->recordStamp != CurrentRecordStamp() || !current)
            LoadContinuedText(first, kConvertMerge, record);
    } else if (design) {
        if (chain->state != kChainEditing && !(chain->state == kChainDisplayMarkers && current &&
                                               checked == bool(chain->chainFlags & kChainRedrawChecked)))
            LoadContinuedText(first, (flags & kPaintOutput) || browse ? kConvertMerge : kConvertToDisplay, record);
    } else if (CurrentPage() == 1 && browse && (flags & kPaintOutput)) {
        LoadContinuedText(first, kConvertMerge, record);
    }
    chain->chainFlags =
        uint8_t(checked ? chain->chainFlags | kChainRedrawChecked : chain->chainFlags & ~kChainRedrawChecked);
    const RECT device = DocRectToDevice(GetObjectRect(o));
    DrawTextObjectBody(o, flags, data, kBodyFrameOnly, device, nullptr);
    if (HWND control = PageControl(chain, CurrentPage()))
        DrawRichTextObject(o, device, kConvertMerge, record, control, nullptr);
    return 1;
}

ObjectResult PaintContinuedText(DesignObject *o, uint32_t flags, uintptr_t data) {
    const DocumentData *d = Doc();
    if ((flags & kPaintOutput) && SendObjectMessage(o, kMsgOutputSkipped, kMsgQuery, 0))
        return 0;
    if (d && (d->modeWord & kModeDesign) && TextEditorOf(&d->editState))
        return 0;
    HWND view = AppState().currentViewWindow;
    // A component host drawing the view in place asks the main frame for
    // browse mode while the text is drawn, and for design mode after.
    const bool inEdit = view && d && (d->modeWord & kModeDesign) && GetPropA(view, kPropInEdit).Value() == kInEditAsked;
    if (inEdit) {
        SendMessageA(AppState().mainFrame, WM_COMMAND, IDM_BROWSE_MODE, 0);
        SetPropA(view, kPropInEdit, HANDLE::FromValue(kInEditDrawing));
    }
    DrawContinuedText(o, flags, data);
    if (view && GetPropA(view, kPropInEdit).Value() == kInEditDrawing) {
        SendMessageA(AppState().mainFrame, WM_COMMAND, IDM_DESIGN_MODE, 0);
        RemovePropA(view, kPropInEdit);
    }
    return 1;
}

// Message 14 reaches the object of every page, from the last to the first.
ObjectResult SetContinuedRects(DesignObject *o, uint32_t flags, uintptr_t data) {
    const ObjectServiceHooks &h = ObjectServices();
    if (!h.continuedTextObject || !h.selectViewPage)
        return TextObjectProc(o, ObjMsgSetRect, flags, data);
    const uint16_t shown = CurrentPage();
    ObjectResult first = 0;
    for (uint16_t page = kContinuedPagesMax; page >= 1; --page) {
        h.selectViewPage(page);
        if (DesignObject *p = h.continuedTextObject(page)) {
            const ObjectResult r = TextObjectProc(p, ObjMsgSetRect, flags, data);
            if (page == 1)
                first = r;
        }
    }
    h.selectViewPage(shown);
    return first;
}

} // namespace

ContinuedTextChain *ContinuedTextChainOf(const DesignObject *object) {
    if (!object)
        return nullptr;
    ContinuedTextChain *chain = nullptr;
    std::memcpy(&chain, object->kindWords, sizeof chain);
    return chain && chain->self == chain ? chain : nullptr;
}

uint32_t ContinuedPageTextLength(const DesignObject *first, uint16_t page) {
    HWND c = PageControl(ContinuedTextChainOf(first), page);
    return c ? uint32_t(GetWindowTextLengthA(c)) : 0;
}

bool ContinuedTextBeingEdited(const DesignObject *first) {
    const ContinuedTextChain *chain = ContinuedTextChainOf(first);
    return chain && chain->state == kChainEditing;
}

bool LoadContinuedText(DesignObject *first, int mode, void *record) {
    ContinuedTextChain *chain = ContinuedTextChainOf(first);
    const uint8_t *block = TextBlockOf(first);
    if (!chain || !EnsureChainControls(chain))
        return false;
    if (!(chain->chainFlags & kChainControlsPlaced)) {
        const RECT r = ClientRect(first);
        for (HWND c : chain->controls) {
            SendMessageA(c, TXM_SETZOOM, WPARAM(Percent()), 0);
            SetWindowPos(c, HWND(), r.left, r.top, r.right - r.left, r.bottom - r.top,
                         SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW);
        }
        chain->chainFlags |= kChainControlsPlaced;
    }
    for (int i = kContinuedControls - 1; i >= 0; --i) {
        SendMessageA(chain->controls[i], TXM_SETSEL, 0, LPARAM(kSelectAll));
        SendMessageA(chain->controls[i], WM_CLEAR, 0, 0);
    }
    if (block) {
        const std::vector<uint8_t> shown = ConvertedBlock(block, mode, record);
        SendMessageA(chain->controls[0], TXM_SETSEL, 0, 0);
        PutTextBlockIntoControl(shown.data(), first, chain->controls[0]);
        if (!(ReadTextBlockHeader(shown.data()).textFlags & kTextRich))
            for (HWND c : chain->controls)
                SetDefaultTabStops(c);
    }
    chain->recordStamp = CurrentRecordStamp();
    chain->loadedBlock = block;
    chain->state = uint8_t(mode == kConvertMerge ? kChainMerged : kChainDisplayMarkers);
    return true;
}

void ApplyStyleToContinuedText(int32_t styleRef) {
    const ObjectServiceHooks &h = ObjectServices();
    if (!h.continuedTextObject || !h.selectViewPage)
        return;
    const uint16_t shown = CurrentPage();
    DesignObject *last = nullptr;
    for (uint16_t page = kContinuedPagesMax; page >= 1; --page) {
        h.selectViewPage(page);
        if (DesignObject *o = h.continuedTextObject(page)) {
            SendObjectMessage(o, ObjMsgApplyStyle, uint32_t(styleRef), 0);
            last = o;
        }
    }
    // The text is loaded afresh with the new style when next drawn.
    if (ContinuedTextChain *chain = ContinuedTextChainOf(FirstPageObject(last)))
        chain->state = 0;
    if (last) {
        DocumentData *d = Doc();
        SendObjectMessage(last, ObjMsgPaint, 0, d ? reinterpret_cast<uintptr_t>(&d->editState) : 0);
    }
    h.selectViewPage(shown);
}

ObjectResult ContinuedTextNotify(HWND control, uint32_t code) {
    ContinuedTextChain *chain = ChainOfControl(control);
    if (!chain)
        return 0;
    const ObjectServiceHooks &h = ObjectServices();
    const uint16_t page = CurrentPage();
    switch (code) {
    case TXN_CARETLEFT:
    case TXN_CARETABOVE:
    case TXN_CARETRIGHT:
    case TXN_CARETBELOW:
        ScrollTextControl(control, code);
        break;
    case TXN_ERROR:
        GetTextControlError();
        break;
    case TXN_SELCHANGE:
        UpdateHorizontalRuler(control);
        break;
    case TXN_WIDTHGROWN:
    case TXN_HEIGHTGROWN: {
        const auto index = uint16_t(GetPropA(control, "IsFSObject").Value());
        DesignObject *o = index && h.objectAt ? h.objectAt(index) : nullptr;
        if (o && o->proc)
            SyncObjectRectFromWindow(o, control);
        break;
    }
    case TXN_FOCUSNEXT:
    case TXN_FOCUSPREV: {
        // The caret ran past the end of the page's part or before its start:
        // the next or previous page is shown and edited.
        const bool next = code == TXN_FOCUSNEXT;
        TurnToPage(chain, next ? uint16_t(page + 1) : uint16_t(page - 1), control, next ? kScrollTop : kScrollBottom);
        break;
    }
    case TXN_PASTE: {
        // After a paste the page whose part holds the caret is shown.
        if (!g_caret.tracking)
            break;
        g_caret.tracking = false;
        uint32_t before = 0;
        uint16_t at = 1;
        for (uint16_t p = 1; p <= kContinuedPagesMax; ++p) {
            const auto length = uint32_t(GetWindowTextLengthA(PageControl(chain, p)));
            at = p;
            if (g_caret.position <= before + length)
                break;
            before += length;
        }
        if (at != page && h.showFormPage && h.showFormPage(at)) {
            if (DesignObject *o = h.continuedTextObject ? h.continuedTextObject(at) : nullptr)
                if (h.editPageObject)
                    h.editPageObject(o);
            if (HWND c = PageControl(chain, at))
                SendMessageA(c, TXM_SETSEL, 0,
                             MAKELONG(uint16_t(g_caret.position - before), uint16_t(g_caret.position - before)));
        }
        break;
    }
    case TXN_BEFOREPASTE:
        if (g_caret.tracking)
            if (const ViewData *view = View(); view && (view->viewFlags & kViewMultiPageBit))
                g_caret.position += uint32_t(SendMessageA(control, TXM_GETPASTESIZE, 0, 0));
        break;
    case kNotifyPageSwitchSet:
        g_caret.pageSwitch = true;
        break;
    case kNotifyPageSwitchClear:
        g_caret.pageSwitch = false;
        break;
    default:
        break;
    }
    return 1;
}

ObjectResult ContinuedTextObjectProc(DesignObject *o, uint16_t message, uint32_t flags, uintptr_t data) {
    ContinuedTextChain *own = ContinuedTextChainOf(o);
    switch (message) {
    case ObjMsgCreate:
        return PlaceContinuedTextBlocks(o, data);
    case ObjMsgDestroy:
        if (own) {
            DestroyChainControls(own);
            own->self = nullptr;
        }
        std::memset(o->kindWords, 0, sizeof o->kindWords);
        return TextObjectProc(o, message, flags, data);
    case ObjMsgGetKind:
        return ObjContinuedText;
    case ObjMsgLoad: {
        const ObjectResult r = LoadTextObjectRecord(o, flags, data, true);
        std::memset(o->kindWords, 0, sizeof o->kindWords);
        if (r && TextBlockOf(o))
            SetChain(o, NewChain());
        return r;
    }
    case ObjMsgSave:
        return SaveTextObjectRecord(o, flags, data, true);
    case ObjMsgStoredSize: {
        const uint8_t *block = TextBlockOf(o);
        return ObjectResult(SubBlockStoredSize(block ? TextBlockSize(block) : 0)) +
               DefaultObjectProc(o, message, flags, data);
    }
    case ObjMsgRead: {
        const ObjectResult r = TextObjectProc(o, message, flags, data);
        std::memset(o->kindWords, 0, sizeof o->kindWords);
        if (r && TextBlockOf(o))
            SetChain(o, NewChain());
        return r;
    }
    case ObjMsgDrawHandles:
        return 1;
    case ObjMsgPaint:
        return PaintContinuedText(o, flags, data);
    case ObjMsgSetRect:
        return SetContinuedRects(o, flags, data);
    case ObjMsgEdit:
        return ContinuedEdit(o, flags, reinterpret_cast<DocumentEditState *>(data));
    case kMsgPlaceEditor: {
        const DocumentData *d = Doc();
        HWND control = PageControl(ContinuedTextChainOf(FirstPageObject(o)), CurrentPage());
        // With flag 0x10 only in design mode with the data shown.
        const bool designWithData = d && (d->modeWord & kModeDesign) && !(d->displayFlags & kDisplayDesignWithoutData);
        if (control && (!(flags & kPlaceWithRuler) || designWithData)) {
            PlaceContinuedEditor(o, control);
            UpdateHorizontalRuler(control);
        }
        return 0;
    }
    case kMsgFocus:
        // 1: the page's control took the focus (the view window keeps
        // away from it).
        if (HWND control = PageControl(ContinuedTextChainOf(FirstPageObject(o)), CurrentPage())) {
            SetFocus(control);
            return 1;
        }
        return 0;
    case kMsgTextCommand:
        if (flags == kCmdSelectAllText || flags == kCmdMarkerFormat) {
            HWND control = PageControl(ContinuedTextChainOf(FirstPageObject(o)), CurrentPage());
            if (control && flags == kCmdSelectAllText)
                SendMessageA(control, TXM_SETSEL, 0, LPARAM(0xFFFF0000u));
            else if (control && flags == kCmdMarkerFormat)
                return MarkerFormatCommand(control);
            return 0;
        }
        return DefaultObjectProc(o, message, flags, data);
    case kMsgInsertText:
        if (HWND control = PageControl(ContinuedTextChainOf(FirstPageObject(o)), CurrentPage()); control && data)
            SendMessageA(control, TXM_REPLACESEL, 0, LPARAM(data));
        return 0;
    case kMsgInsertMarker: {
        HWND control = PageControl(ContinuedTextChainOf(FirstPageObject(o)), CurrentPage());
        if (!control)
            return 0;
        const MarkerFieldSource source = DocumentMarkerSource(nullptr);
        const uint16_t occurrence = TextEditOccurrences().AddMarkerOccurrence(flags, 0, 0);
        const std::string marker = DisplayMarkerText(flags, occurrence, source);
        if (marker.empty()) {
            TextEditOccurrences().ReleaseMarkerOccurrence(flags, occurrence);
            return 0;
        }
        SendMessageA(control, TXM_REPLACESEL, 0, reinterpret_cast<LPARAM>(marker.c_str()));
        return 0;
    }
    case ObjMsgIsTransparent:
        return 0;
    case kTextSetCharFormat:
    case kTextGetCharFormat: {
        // On the page's control while the chain is edited.
        DesignObject *first = FirstPageObject(o);
        auto *format = reinterpret_cast<TextCharFormat *>(data);
        HWND control =
            ContinuedTextBeingEdited(first) ? PageControl(ContinuedTextChainOf(first), CurrentPage()) : HWND();
        if (!first || !format)
            return 0;
        if (message == kTextSetCharFormat) {
            SetTextCharFormat(first, control, *format, nullptr);
            return 0;
        }
        return GetTextCharFormat(first, control, format, nullptr) ? 1 : 0;
    }
    default:
        return TextObjectProc(o, message, flags, data);
    }
}
