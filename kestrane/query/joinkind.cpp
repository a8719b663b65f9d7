// The join kind dialog (see joinkind.h).
#include "kestrane/query/joinkind.h"

#include <algorithm>

#include "kestrane/chrome/owner_draw.h"
#include "kestrane/datadlg/joincanvas.h"
#include "kestrane/dialogs/dialog_classes.h"
#include "kestrane/dialogs/dialog_procs.h"
#include "kestrane/dialogs/field_lists.h"
#include "platform/gdi/gdi.h"
#include "platform/user/controls/controls.h"
#include "platform/user/paint.h"
#include "platform/user/user.h"
#include "platform/user/window.h"

class AJoinKindDialog : public AModalDialog {
  public:
    AJoinKindDialog(HWND parent, AJoin *join, int32_t link, FieldID first, FieldID second);
    BOOL OnInitDialog() override;
    // The lines of the link's pairs whose two fields both stand in view.
    void Paint();
    // The kind of the radio that is on (0 for none).
    uint16_t ChosenKind() const;

    int32_t visibleRows = 1;
    AJoin *join;
    int32_t link;
    FieldID first, second; // the field of each side
};

namespace {

constexpr int kKinds = 3;
constexpr uint32_t kKindListFields = 112; // memo, boolean and picture fields left out

AJoinKindDialog *DialogObject(HWND dialog) {
    return reinterpret_cast<AJoinKindDialog *>(GetWindowLongPtrA(dialog, GWL_USERDATA));
}

// Fills one list with a side's table and puts its field in the middle.
void FillSide(AJoinKindDialog *d, int listId, int labelId, TableID table, FieldID field) {
    HWND list = GetDlgItem(d->window, listId);
    SubclassJoinFieldList(list);
    const char *name = JoinGetTableName(d->join, table);
    SetWindowTextA(list, name ? name : "");
    SetDlgItemTextA(d->window, labelId, name ? name : "");
    FillJoinFieldList(d->join, table, d->window, listId, kKindListFields);
    const int item = JoinListItemOf(list, d->join, field);
    if (item >= 0) {
        SendMessageA(list, LB_SETCURSEL, WPARAM(item), 0);
        SendMessageA(list, LB_SETTOPINDEX, WPARAM(std::max(0, item - d->visibleRows / 2)), 0);
    }
    ShowWindow(list, SW_SHOWNOACTIVATE);
    EnableWindow(list, FALSE);
}

// Whether item stands in the list's visible rows.
bool InView(HWND list, int item, int rows) {
    const auto top = int(SendMessageA(list, LB_GETTOPINDEX, 0, 0));
    return item >= 0 && item >= top && item < top + rows;
}

} // namespace

AJoinKindDialog::AJoinKindDialog(HWND parent, AJoin *joinIn, int32_t linkIn, FieldID firstIn, FieldID secondIn)
    : AModalDialog(kJoinKindTemplate, JoinKindDialogProc, parent), join(joinIn), link(linkIn), first(firstIn),
      second(secondIn) {}

BOOL AJoinKindDialog::OnInitDialog() {
    HWND list = GetDlgItem(window, kJoinKindFirstList);
    RECT r{};
    GetClientRect(list, &r);
    const auto itemHeight = int(SendMessageA(list, LB_GETITEMHEIGHT, 0, 0));
    visibleRows = itemHeight > 0 ? std::max(1, int(r.bottom) / itemHeight) : 1;
    TableID a = 0, b = 0;
    JoinLinkGetInfo(join, link, &a, &b, nullptr);
    for (int k = 0; k < kKinds; ++k) {
        FillSide(this, kJoinKindFirstList + 2 * k, kJoinKindFirstLabel + 2 * k, a, first);
        FillSide(this, kJoinKindFirstList + 2 * k + 1, kJoinKindFirstLabel + 2 * k + 1, b, second);
    }
    const uint16_t kind = JoinLinkGetKind(join, link);
    for (int k = 0; k < kKinds; ++k)
        CheckDlgButton(window, kJoinKindFirstRadio + k, kind == k + 1 ? BST_CHECKED : BST_UNCHECKED);
    return TRUE;
}

uint16_t AJoinKindDialog::ChosenKind() const {
    for (int k = 0; k < kKinds; ++k)
        if (IsDlgButtonChecked(window, kJoinKindFirstRadio + k) == BST_CHECKED)
            return static_cast<uint16_t>(k + 1);
    return 0;
}

void AJoinKindDialog::Paint() {
    PAINTSTRUCT ps{};
    HDC dc = BeginPaint(window, &ps);
    TableID a = 0;
    JoinLinkGetInfo(join, link, &a, nullptr, nullptr);
    for (int32_t p = 0; p < JoinLinkPairCount(join, link); ++p) {
        FieldID fa = kFieldNone, fb = kFieldNone;
        if (JoinLinkGetFieldPair(join, link, p, &fa, &fb) != 0)
            continue;
        if (FieldTable(fa) != a && FieldTable(fb) == a)
            std::swap(fa, fb);
        for (int k = 0; k < kKinds; ++k) {
            HWND la = GetDlgItem(window, kJoinKindFirstList + 2 * k);
            HWND lb = GetDlgItem(window, kJoinKindFirstList + 2 * k + 1);
            const int ia = JoinListItemOf(la, join, fa), ib = JoinListItemOf(lb, join, fb);
            RECT seg{};
            if (!InView(la, ia, visibleRows) || !InView(lb, ib, visibleRows) ||
                !LinkLineGeometry(window, la, ia, lb, ib, &seg))
                continue;
            MoveToEx(dc, seg.left, seg.top, nullptr);
            LineTo(dc, seg.right, seg.bottom);
        }
    }
    EndPaint(window, &ps);
}

INT_PTR CALLBACK JoinKindDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    AJoinKindDialog *d = message == WM_INITDIALOG ? nullptr : DialogObject(dialog);
    switch (message) {
    case WM_PAINT:
        if (d) {
            d->Paint();
            return TRUE;
        }
        break;
    case WM_DRAWITEM: {
        // The lists are disabled but drawn as enabled ones.
        auto *item = reinterpret_cast<DRAWITEMSTRUCT *>(lParam);
        item->itemState &= ~UINT(ODS_DISABLED | ODS_GRAYED);
        DrawOwnerDrawItem(dialog, item);
        return TRUE;
    }
    case WM_MEASUREITEM:
        MeasureOwnerDrawItem(dialog, reinterpret_cast<MEASUREITEMSTRUCT *>(lParam));
        return TRUE;
    case WM_COMMAND:
        if (d && LOWORD(wParam) == IDOK) {
            d->EndDialog(d->ChosenKind());
            return TRUE;
        }
        if (d && LOWORD(wParam) == IDCANCEL) {
            d->EndDialog(JoinLinkGetKind(d->join, d->link));
            return TRUE;
        }
        break;
    default:
        break;
    }
    return DefaultDialogProc(dialog, message, wParam, lParam);
}

int32_t RunJoinKindDialog(HWND parent, AJoin *join, int32_t link, FieldID first, FieldID second) {
    if (!JoinGetLink(join, link))
        return 0;
    AJoinKindDialog dialog(parent, join, link, first, second);
    const INT_PTR kind = dialog.DoModal();
    // A link has a kind 1 to 3: no choice keeps the one it had (a document
    // cannot store a link without a kind).
    if (kind >= 1 && kind <= kKinds)
        JoinLinkSetKind(join, link, static_cast<uint16_t>(kind));
    return 0;
}
