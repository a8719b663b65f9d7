// The Links dialog ("LINKS"): every link of one entry with its far end's
// picture and description, in one of four orders. From it the user follows
// a link, lists a linked entry's links instead, breaks a link, edits a file
// or internet link, moves a link in the stored order and edits the text a
// linked record shows in link lists ("Alternate Link Description").
// Command 2009 opens it for the focused entry, the link menu's More cell
// for the entry of a cut column. Changes are made at once: Cancel has
// nothing to roll back.
#include <algorithm>
#include <cstring>
#include <new>
#include <string>

#include "alm32b/file.h"
#include "alm32b/foundation.h"
#include "alm32b/globals.h"
#include "alm32b/links.h"
#include "book/shell/links_private.h"
#include "book/shell/sectdlg_private.h"
#include "book/shell/shell_private.h"
#include "platform/base/byteio.h"
#include "platform/base/lstr.h"
#include "platform/gdi/text.h"
#include "platform/res/resource.h"
#include "platform/user/controls/controls.h"
#include "platform/user/dialog.h"
#include "platform/user/input.h"
#include "platform/user/paint.h"
#include "platform/user/menu.h"
#include "platform/user/messages.h"
#include "platform/user/sysmetrics.h"
#include "platform/user/window.h"
#include "vyiso32/vyiso32.h"

namespace {

constexpr int kIdRecord = 101, kIdList = 102, kIdUp = 103, kIdDown = 104, kIdDescription = 105;
constexpr int kIdStored = 121, kIdOldest = 122, kIdByName = 123, kIdNewest = 124;
constexpr int kIdFollow = 130, kIdGoTo = 131, kIdBreak = 132, kIdFileLink = 134, kIdNetLink = 135;
constexpr int kIdReverse = 200, kIdLinksHelp = 99;
constexpr UINT kPrivateCommand = 1161;
constexpr UINT kStrClose = 1702, kHelpTopic = 1010;
constexpr uint32_t kErrNoDC = 5, kErrDrawing = 6;
constexpr char kAltDescription[] = "Alternate Link Description";

// One row of the list: a link and its far end.
struct Row {
    MEMREC *record = nullptr; // the far record (held); null for kinds 7 and 9
    MEMLINK *link = nullptr;  // held until the list is emptied
    uint8_t id[RS_LINK_ID_SIZE] = {};
    uint32_t kind = 0;
};

// One open Links dialog.
struct LinksDialog {
    HWND dialog{};
    HWND book{};
    MEMREC *record = nullptr; // the entry whose links are listed (held)
    bool modified = false;    // the description field was changed
    bool cancelText = false;  // Cancel reads "Close"
    int32_t editIndex = -1;   // the row whose description is edited
};
using Dialogs = SectionDialogContexts<LinksDialog>;

HWND List(HWND dialog) { return GetDlgItem(dialog, kIdList); }

Row *RowAt(HWND dialog, int32_t index) {
    if (index < 0)
        return nullptr;
    LRESULT data = SendMessageA(List(dialog), LB_GETITEMDATA, static_cast<WPARAM>(index), 0);
    return data == LB_ERR || !data ? nullptr : reinterpret_cast<Row *>(data);
}

int32_t Selected(HWND dialog) { return static_cast<int32_t>(SendMessageA(List(dialog), LB_GETCURSEL, 0, 0)); }

void FreeRow(Row *row) {
    if (row->record)
        RsReleaseRecord(row->record, 0);
    if (row->link)
        RsReleaseLink(row->link);
    delete row;
}

void EmptyList(HWND dialog) {
    HWND list = List(dialog);
    auto n = static_cast<int32_t>(SendMessageA(list, LB_GETCOUNT, 0, 0));
    for (int32_t i = 0; i < n; ++i)
        if (Row *row = RowAt(dialog, i))
            FreeRow(row);
    SendMessageA(list, LB_RESETCONTENT, 0, 0);
}

void SelectionChanged(HWND dialog) {
    SendMessageA(dialog, kPrivateCommand, MAKEWPARAM(kIdList, LBN_SELCHANGE),
                 static_cast<LPARAM>(List(dialog).Value()));
}

// Lists the record's links; false on a failure (a row not yet listed is
// freed with its record and link).
bool FillList(HWND dialog, MEMREC *record, bool reverse) {
    MEMLINK *link = RsFirstLink(record, reverse ? -1 : 1);
    if (link == RS_FAILED_LINK)
        return false;
    if (!link) {
        if (RsHasLinks(record, RS_LINK_ENTRY))
            PlReportError(kLinkErrNoLinks);
        return false;
    }
    while (link) {
        MEMREC *far = nullptr;
        uint32_t kind = Link_ClassifyLink(link, &far);
        if (kind == LINK_KIND_UNOPENABLE) {
            RsReleaseLink(link); // only far ends that can be opened, or later, are listed
        } else {
            auto *row = new (std::nothrow) Row;
            if (!row) {
                if (far)
                    RsReleaseRecord(far, 0);
                RsReleaseLink(link);
                return PlReportError(kLinkErrNoMemory);
            }
            row->record = far;
            row->link = link;
            row->kind = kind;
            LRESULT at = RsGetLinkId(link, row->id)
                             ? SendMessageA(List(dialog), LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(row))
                             : LB_ERR;
            if (at == LB_ERR || at == LB_ERRSPACE) {
                FreeRow(row);
                return false;
            }
        }
        link = RsNextLink(record);
        if (link == RS_FAILED_LINK)
            return false;
    }
    SendMessageA(List(dialog), LB_SETCURSEL, 0, 0);
    SelectionChanged(dialog);
    return true;
}

bool Refill(HWND dialog, LinksDialog *node) {
    EmptyList(dialog);
    return FillList(dialog, node->record, IsDlgButtonChecked(dialog, kIdReverse) == BST_CHECKED);
}

// The record's link description into a control (cleared without a record).
bool ShowDescription(HWND dialog, int control, MEMREC *record, uint32_t kind) {
    if (!record) {
        SetDlgItemTextA(dialog, control, "");
        return true;
    }
    std::string text = LinkFarEndText(dialog, kind, record, nullptr);
    return SetDlgItemTextA(dialog, control, text.c_str()) != 0;
}

bool MarkChange(HWND dialog, LinksDialog *node) {
    if (node->cancelText)
        return true;
    char text[kLinkTextSize] = "";
    if (LoadStringA(g.hResources, kStrClose, text, sizeof text) <= 0)
        return false;
    SetDlgItemTextA(dialog, IDCANCEL, text);
    node->cancelText = true;
    return true;
}

// Stores the edited description in the far record's "Alternate Link
// Description"; a table without that field keeps nothing and says nothing.
bool SaveDescription(HWND dialog, LinksDialog *node) {
    if (!node->modified)
        return true;
    Row *row = RowAt(dialog, node->editIndex);
    if (!row || !row->record)
        return true;
    uint32_t field = RsFindField(RsGetRecordTable(row->record), kAltDescription);
    if (!field) {
        PlClearError();
        node->modified = false;
        return true;
    }
    char text[kLinkTextSize] = "";
    GetDlgItemTextA(dialog, kIdDescription, text, sizeof text);
    if (RsLockRecord(row->record) != 1)
        return false;
    if (!RsSetField(row->record, field, text, -1) || !RsWriteRecord(row->record)) {
        RsUnlockRecord(row->record);
        return false;
    }
    node->modified = false;
    return MarkChange(dialog, node);
}

// The far record of the selected row, opened now for an entry of another
// book; null when there is none.
MEMREC *FarRecord(Row *row) {
    if (!row->record && row->kind == LINK_KIND_LATER) {
        MEMREC *far = RsOpenLinkTarget(row->link, 0);
        if (far && far != RS_FAILED_RECORD)
            row->record = far;
    }
    return row->record;
}

void EnableControls(HWND dialog, Row *row, int32_t index) {
    auto enable = [dialog](int id, bool on) { EnableWindow(GetDlgItem(dialog, id), on ? TRUE : FALSE); };
    enable(kIdDescription, row->record != nullptr);
    enable(kIdNetLink, row->kind == LINK_KIND_INTERNET);
    enable(kIdFileLink, row->kind == LINK_KIND_FILE);
    // An attached file is followed (opened) only; the link menu saves it.
    enable(kIdBreak, row->kind != LINK_KIND_ATTACHMENT);
    enable(kIdGoTo, row->kind != LINK_KIND_ATTACHMENT);
    auto n = static_cast<int32_t>(SendMessageA(List(dialog), LB_GETCOUNT, 0, 0));
    bool stored = IsDlgButtonChecked(dialog, kIdStored) == BST_CHECKED;
    enable(kIdUp, stored && index > 0);
    enable(kIdDown, stored && index + 1 < n);
}

bool OnSelectionChange(HWND dialog, LinksDialog *node) {
    if (!SaveDescription(dialog, node))
        return false;
    InvalidateRect(List(dialog), nullptr, TRUE);
    int32_t index = Selected(dialog);
    Row *row = RowAt(dialog, index);
    if (!row)
        return true;
    if (!ShowDescription(dialog, kIdDescription, row->record, row->kind))
        return false;
    node->modified = false;
    EnableControls(dialog, row, index);
    return true;
}

bool Break(HWND dialog, LinksDialog *node) {
    Row *row = RowAt(dialog, Selected(dialog));
    if (!row)
        return true;
    MEMREC *far = FarRecord(row);
    if (!far && row->kind != LINK_KIND_ATTACHMENT)
        return false;
    return LinkBreakFarEnd(node->book, node->record, row->kind, far, row->link) && MarkChange(dialog, node) &&
           Refill(dialog, node);
}

bool Move(HWND dialog, LinksDialog *node, int direction) {
    if (!SaveDescription(dialog, node))
        return false;
    int32_t index = Selected(dialog), other = index + direction;
    Row *row = RowAt(dialog, index), *next = RowAt(dialog, other);
    if (!row || !next)
        return true;
    if (!RsSwapLinks(row->link, next->link) || !MarkChange(dialog, node) || !Refill(dialog, node))
        return false;
    SendMessageA(List(dialog), LB_SETCURSEL, static_cast<WPARAM>(other), 0);
    SelectionChanged(dialog);
    return true;
}

bool GoTo(HWND dialog, LinksDialog *node) {
    if (!SaveDescription(dialog, node))
        return false;
    Row *row = RowAt(dialog, Selected(dialog));
    MEMREC *far = row ? FarRecord(row) : nullptr;
    if (!far || !RsAddRecordRef(far))
        return true;
    RsReleaseRecord(node->record, 0);
    node->record = far;
    return ShowDescription(dialog, kIdRecord, far, LINK_KIND_ENTRY) && Refill(dialog, node);
}

// Runs the file or internet link dialog on the selected row.
bool EditLink(HWND dialog, LinksDialog *node, bool internet) {
    Row *row = RowAt(dialog, Selected(dialog));
    if (!row)
        return true;
    STATICEVENTDATA context{};
    bool kindMatches = row->record && (internet ? RsIsInternetLink(row->record) : RsIsFileLink(row->record));
    context.word3 = kindMatches ? reinterpret_cast<uintptr_t>(row->record) : 0;
    context.word4 = 1;
    context.word5 = reinterpret_cast<uintptr_t>(node->record);
    EVENTPARMBLOCK block{};
    block.hwnd = dialog;
    int32_t r;
    if (row->kind == LINK_KIND_ATTACHMENT)
        r = ShowAttachedFileLinkDialogBox(dialog, nullptr, row->link, 0) ? PUMP_CONTINUE : PUMP_HANDLED;
    else
        r = internet ? ShowInternetLinkDialogBox(&block, &context) : ShowFileLinkDialogBox(&block, &context);
    if (r == PUMP_FAILED || r == PUMP_HANDLED)
        return r != PUMP_FAILED;
    return MarkChange(dialog, node) && Refill(dialog, node);
}

bool Follow(HWND dialog, LinksDialog *node) {
    if (!SaveDescription(dialog, node))
        return false;
    Row *row = RowAt(dialog, Selected(dialog));
    if (!row)
        return true;
    if (Link_Activate(dialog, row->record, row->link, row->kind) != 2)
        return false;
    if (row->kind == LINK_KIND_LATER) // another book opens: this one's records go
        EndDialog(dialog, IDCANCEL);
    return true;
}

bool OnCommand(HWND dialog, LinksDialog *node, int id, int code) {
    switch (id) {
    case IDCANCEL:
        node->modified = false;
        [[fallthrough]];
    case IDOK:
        if (!SaveDescription(dialog, node))
            return false;
        EmptyList(dialog);
        EndDialog(dialog, id);
        return true;
    case kIdFollow:
        return Follow(dialog, node);
    case kIdGoTo:
        return GoTo(dialog, node);
    case kIdBreak:
        return Break(dialog, node);
    case kIdFileLink:
    case kIdNetLink:
        return EditLink(dialog, node, id == kIdNetLink);
    case kIdStored:
    case kIdOldest:
    case kIdByName:
    case kIdNewest:
    case kIdReverse:
        return code != BN_CLICKED || (SaveDescription(dialog, node) && Refill(dialog, node));
    case kIdUp:
    case kIdDown:
        return Move(dialog, node, id == kIdUp ? -1 : 1);
    case kIdList:
        return code != LBN_SELCHANGE || OnSelectionChange(dialog, node);
    case kIdDescription:
        if (code == EN_CHANGE) {
            node->editIndex = Selected(dialog);
            node->modified = node->editIndex >= 0;
        }
        return true;
    default:
        return true;
    }
}

// ---- The owner-drawn list ------------------------------------------------------------------

std::string RowText(HWND dialog, const Row &row) { return LinkFarEndText(dialog, row.kind, row.record, row.link); }

int CompareRows(HWND dialog, const Row &a, const Row &b) {
    if (IsDlgButtonChecked(dialog, kIdStored) == BST_CHECKED)
        return -1; // as the walk gives them
    uint64_t x = kst::LoadLE64(a.id), y = kst::LoadLE64(b.id);
    int byId = x < y ? -1 : x > y ? 1 : 0;
    if (IsDlgButtonChecked(dialog, kIdOldest) == BST_CHECKED)
        return byId;
    if (IsDlgButtonChecked(dialog, kIdNewest) == BST_CHECKED)
        return -byId;
    if (IsDlgButtonChecked(dialog, kIdByName) == BST_CHECKED)
        return lstrcmpA(RowText(dialog, a).c_str(), RowText(dialog, b).c_str());
    PlReportError(kLinkErrUnexpected, "Unexpected case");
    return 0;
}

bool MeasureRow(HWND dialog, MEASUREITEMSTRUCT *m) {
    HDC dc = GetDC(dialog);
    if (!dc)
        return PlReportError(kErrNoDC, "GetDC");
    HGDIOBJ font = HGDIOBJ(HFONT::FromValue(static_cast<uint32_t>(SendMessageA(dialog, WM_GETFONT, 0, 0))));
    HGDIOBJ old = SelectObject(dc, font ? font : GetStockObject(SYSTEM_FONT));
    TEXTMETRICA tm{};
    bool ok = GetTextMetricsA(dc, &tm) != 0;
    SelectObject(dc, old);
    ReleaseDC(dialog, dc);
    SIZE bitmap = LinkBitmapSize(g.hResources, kLinkRowBitmap);
    if (!ok || !bitmap.cy)
        return PlReportError(kErrDrawing, "measure");
    RECT client{};
    GetClientRect(dialog, &client);
    m->itemHeight = static_cast<UINT>(std::max<LONG>(tm.tmHeight + tm.tmExternalLeading, bitmap.cy + 2));
    m->itemWidth = static_cast<UINT>(client.right);
    return true;
}

bool DrawRow(HWND dialog, const DRAWITEMSTRUCT *d) {
    if (d->itemAction & ODA_FOCUS) {
        DrawFocusRect(d->hDC, &d->rcItem);
        return true;
    }
    auto *row = reinterpret_cast<const Row *>(d->itemData);
    if (!row || d->itemID == static_cast<UINT>(-1))
        return true;
    bool selected = (d->itemState & ODS_SELECTED) != 0;
    HBRUSH back = selected ? GetSysColorBrush(COLOR_HIGHLIGHT)
                           : HBRUSH::FromValue(static_cast<uint32_t>(
                                 SendMessageA(dialog, WM_CTLCOLORLISTBOX, static_cast<WPARAM>(d->hDC.Value()),
                                              static_cast<LPARAM>(d->hwndItem.Value()))));
    if (!back)
        back = GetSysColorBrush(COLOR_WINDOW);
    if (!back)
        return PlReportError(kErrDrawing, "brush");
    FillRect(d->hDC, &d->rcItem, back);
    COLORREF oldBack = SetBkColor(d->hDC, GetSysColor(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
    COLORREF oldText = SetTextColor(d->hDC, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
    int32_t left = LinkDrawFarEndPicture(dialog, d->hDC, d->rcItem, row->kind, row->record);
    RECT text = d->rcItem;
    text.left = left >= 0 ? left : d->rcItem.left + 2;
    std::string s = RowText(dialog, *row);
    DrawTextA(d->hDC, s.c_str(), -1, &text, kLinkTextFlags);
    SetBkColor(d->hDC, oldBack);
    SetTextColor(d->hDC, oldText);
    return left >= 0;
}

INT_PTR CALLBACK LinksDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    LinksDialog *node = Dialogs::Find(dialog);
    if (message == WM_INITDIALOG) {
        node = reinterpret_cast<LinksDialog *>(lParam);
        node->dialog = dialog;
        CheckRadioButton(dialog, kIdStored, kIdNewest, kIdNewest);
        HWND list = List(dialog);
        SetWindowLongA(list, GWL_STYLE, GetWindowLongA(list, GWL_STYLE) | LBS_SORT);
        if (!FillList(dialog, node->record, false) ||
            !ShowDescription(dialog, kIdRecord, node->record, LINK_KIND_ENTRY)) {
            PlShowPendingError(GetParent(dialog));
            PlClearError();
            EmptyList(dialog);
            EndDialog(dialog, -1);
        }
        return TRUE;
    }
    if (!node)
        return FALSE;
    if (SectionDialogHelp(message, lParam, kHelpTopic))
        return TRUE;
    INT_PTR result = FALSE;
    switch (message) {
    case WM_COMMAND:
    case kPrivateCommand: {
        int id = LOWORD(wParam), code = HIWORD(wParam);
        if (code == 0 && message == WM_COMMAND)
            if (HWND control = GetDlgItem(dialog, id))
                SetFocus(control);
        if (id == kIdLinksHelp && code == 0) {
            PlShowDialogHelp(dialog);
            return TRUE;
        }
        OnCommand(dialog, node, id, code);
        result = TRUE;
        if (id == IDOK || id == IDCANCEL)
            if (HWND parent = GetParent(dialog))
                UpdateWindow(parent);
        break;
    }
    case WM_ENTERIDLE:
        if (HWND parent = GetParent(dialog))
            SendMessageA(parent, message, wParam, lParam);
        break;
    case WM_DRAWITEM:
        DrawRow(dialog, reinterpret_cast<const DRAWITEMSTRUCT *>(lParam));
        result = TRUE;
        break;
    case WM_MEASUREITEM:
    case kLinkMeasureItem:
        MeasureRow(dialog, reinterpret_cast<MEASUREITEMSTRUCT *>(lParam));
        break;
    case WM_COMPAREITEM: {
        auto *c = reinterpret_cast<const COMPAREITEMSTRUCT *>(lParam);
        auto *a = reinterpret_cast<const Row *>(c->itemData1), *b = reinterpret_cast<const Row *>(c->itemData2);
        return a && b ? CompareRows(dialog, *a, *b) : 0;
    }
    case WM_SYSCOMMAND:
        if ((wParam & 0xFFF0) == SC_CLOSE) {
            OnCommand(dialog, node, IDCANCEL, 0);
            return TRUE;
        }
        break;
    default:
        break;
    }
    if (PlIsErrorPending()) {
        bool open = IsWindow(dialog);
        PlShowDialogError(open ? dialog : GetParent(dialog), open ? TRUE : FALSE);
        PlClearError();
    }
    return IsWindow(dialog) ? result : FALSE;
}

// Runs the dialog for record (which gains a reference while it runs): 0
// when it could not run, 2 cancelled, else 1.
int32_t Run(HWND owner, MEMREC *record) {
    HWND book = BookGetBookWindow(owner);
    if (!record || !book || !RsAddRecordRef(record))
        return 0;
    LinksDialog node;
    node.book = book;
    node.record = record;
    int32_t r = Dialogs::Run(owner, "LINKS", LinksDlgProc, &node);
    RsReleaseRecord(node.record, 0);
    return r;
}

} // namespace

int32_t CALLBACK ShowLinksDialogBox(PEVENTPARMBLOCK block, PSTATICEVENTDATA) {
    HWND window = block->hwnd;
    PPUMPFOCUS focus = PumpGetFocusObject(window);
    if (!focus || !focus->record)
        return PUMP_FAILED;
    return Run(window, focus->record) ? PUMP_HANDLED : PUMP_FAILED;
}

int32_t ShowMoreLinksDialogBox(HWND owner, MEMREC *record) { return Run(owner, record); }
