// The owner-draw variants of the data-source dialogs (see owner_draw.h).
#include <string>

#include "kestrane/chrome/chrome_private.h"
#include "kestrane/chrome/owner_draw.h"
#include "kestrane/res/kestrane_ids.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/shell/heap.h"
#include "kestrane/shell/messages.h"
#include "kestrane/shell/propatoms.h"
#include "kestrane/winmgr/helpers.h"
#include "platform/base/lstr.h"
#include "platform/gdi/gdi.h"
#include "platform/user/controls/controls.h"
#include "platform/user/dialog.h"
#include "platform/user/icon.h"

namespace {

constexpr int kLowMemory = 3;
constexpr int kPlainTextInset = 3;
constexpr int kRelationTextInset = 1;
constexpr int kLeadingControl = 101;
constexpr int kLeadingFloor = 16, kLeadingBelow = 17;
constexpr int kFolderSize = 16;
constexpr int kFolderOpenX = 16, kFolderClosedX = 32;
constexpr int kLevelIndent = 6;
constexpr int kFolderInset = 3, kFolderTextInset = 19;
constexpr COLORREF kFolderTransparent = 0xFF0000;
constexpr int kCurrentEntryAtom = 1;

bool Drawn(const DRAWITEMSTRUCT *item) {
    return item && int(item->itemID) != -1 && (item->itemAction & (ODA_DRAWENTIRE | ODA_SELECT));
}

// The list box entry's text in a heap block (the low-memory message and
// null when there is no room for it); the caller frees it.
char *EntryText(const DRAWITEMSTRUCT *item) {
    const LRESULT length = SendMessageA(item->hwndItem, LB_GETTEXTLEN, item->itemID, 0);
    char *text = static_cast<char *>(AllocZeroedHeapBlock(size_t(length < 0 ? 0 : length) + 1));
    if (!text) {
        HandleEmergencyMessages(kLowMemory);
        return nullptr;
    }
    if (length > 0)
        SendMessageA(item->hwndItem, LB_GETTEXT, item->itemID, LPARAM(text));
    return text;
}

// The DC's colours, put back when it goes.
class KeepColours {
  public:
    explicit KeepColours(HDC dc) : dc_(dc), text_(GetTextColor(dc)), back_(GetBkColor(dc)) {}
    ~KeepColours() {
        SetTextColor(dc_, text_);
        SetBkColor(dc_, back_);
    }
    KeepColours(const KeepColours &) = delete;
    KeepColours &operator=(const KeepColours &) = delete;

  private:
    HDC dc_;
    COLORREF text_, back_;
};

// The dialog's font (an italic copy when asked) selected into the DC for
// the drawing, then put back.
class DialogFont {
  public:
    DialogFont(HWND dialog, HDC dc, bool italic) : dc_(dc) {
        if (HFONT font = HFONT::FromValue(uint32_t(SendMessageA(dialog, WM_GETFONT, 0, 0))))
            old_ = SelectObject(dc, font);
        if (!italic)
            return;
        italic_ = ItalicCopy(dc);
        if (italic_)
            beforeItalic_ = SelectObject(dc, italic_);
    }
    ~DialogFont() {
        if (italic_) {
            SelectObject(dc_, beforeItalic_);
            DeleteObject(italic_);
        }
        if (old_)
            SelectObject(dc_, old_);
    }
    DialogFont(const DialogFont &) = delete;
    DialogFont &operator=(const DialogFont &) = delete;

  private:
    HDC dc_;
    HGDIOBJ old_ = HGDIOBJ(), beforeItalic_ = HGDIOBJ();
    HFONT italic_ = HFONT();
};

void Fill(HDC dc, const RECT &rc, COLORREF colour) {
    HBRUSH brush = CreateSolidBrush(colour);
    FillRect(dc, &rc, brush);
    DeleteObject(brush);
}

// Highlight colours for a selected item, else the entry-field background
// with the window text; set into the DC and the item filled.
void PlainColours(const DRAWITEMSTRUCT *item) {
    const bool selected = item->itemState & ODS_SELECTED;
    const COLORREF background = GetSysColor(selected ? COLOR_HIGHLIGHT : kEntryFieldColor);
    SetTextColor(item->hDC, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
    SetBkColor(item->hDC, background);
    Fill(item->hDC, item->rcItem, background);
}

int Level(LRESULT data) { return int((uint32_t(data) >> 16) & 0xFFFF); }

// For an item to be drawn whose entry text could be read: draw(text) with
// the dialog's font (an italic copy when asked) selected; the DC's colours
// and font are put back afterwards.
template <typename Draw> void DrawEntry(HWND dialog, DRAWITEMSTRUCT *item, bool italic, Draw draw) {
    if (!Drawn(item))
        return;
    char *text = EntryText(item);
    if (!text)
        return;
    KeepColours keep(item->hDC);
    DialogFont font(dialog, item->hDC, italic);
    draw(text);
    FreeHeapBlock(text);
}

} // namespace

void MeasureItemByFontLeading(HWND dialog, MEASUREITEMSTRUCT *item) {
    HWND control = item ? GetDlgItem(dialog, int(item->CtlID)) : HWND();
    if (!control)
        return;
    HDC dc = GetDC(control);
    HGDIOBJ old = HGDIOBJ();
    if (HFONT font = HFONT::FromValue(uint32_t(SendMessageA(dialog, WM_GETFONT, 0, 0))))
        old = SelectObject(dc, font);
    TEXTMETRICA tm{};
    GetTextMetricsA(dc, &tm);
    if (old)
        SelectObject(dc, old);
    ReleaseDC(control, dc);
    int height = tm.tmHeight;
    if (int(item->CtlID) != kLeadingControl) {
        height -= tm.tmInternalLeading;
        if (height < kLeadingBelow)
            height = kLeadingFloor;
    }
    item->itemHeight = UINT(height);
}

void DrawPlainListItem(HWND dialog, DRAWITEMSTRUCT *item) {
    DrawEntry(dialog, item, false, [item](const char *text) {
        PlainColours(item);
        TextOutA(item->hDC, item->rcItem.left + kPlainTextInset, item->rcItem.top, text, lstrlenA(text));
    });
}

void DrawGrayedListItem(HWND dialog, DRAWITEMSTRUCT *item) {
    DrawEntry(dialog, item, false, [item](const char *text) {
        DrawGrayedText(item->hDC, text, lstrlenA(text), &item->rcItem, GetSysColor(COLOR_WINDOW));
    });
}

void DrawDirectoryListItem(HWND dialog, DRAWITEMSTRUCT *item) {
    DrawEntry(dialog, item, false, [item](const char *text) {
        PlainColours(item);
        HWND list = item->hwndItem;
        const int level = Level(LRESULT(item->itemData));
        const int indent = level > 0 ? level * kLevelIndent - kLevelIndent : 0;
        // The open folder for the list's current entry and for an entry with
        // deeper ones below it.
        bool open = false;
        if (ATOM atom = PropertyAtomByValue(kCurrentEntryAtom))
            open = GetPropA(list, MAKEINTATOM(atom)).Value() == item->itemID;
        const LRESULT count = SendMessageA(list, LB_GETCOUNT, 0, 0);
        if (!open && LRESULT(item->itemID) + 1 < count)
            open = Level(SendMessageA(list, LB_GETITEMDATA, item->itemID + 1, 0)) > level;
        if (HBITMAP folders = LoadBitmapA(AppState().languageModule, MAKEINTRESOURCEA(IDB_FOLDERS))) {
            const int top = (item->rcItem.top + item->rcItem.bottom - kFolderSize) / 2;
            DrawTransparentBitmapCell(item->hDC, folders, item->rcItem.left + indent + kFolderInset, top, kFolderSize,
                                      kFolderSize, kFolderTransparent, open ? kFolderOpenX : kFolderClosedX, 0,
                                      kFolderSize, kFolderSize);
            DeleteObject(folders);
        }
        TextOutA(item->hDC, item->rcItem.left + indent + kFolderTextInset, item->rcItem.top, text, lstrlenA(text));
    });
}

void DrawGrayedFieldItem(HWND dialog, DRAWITEMSTRUCT *item, bool italic) {
    DrawEntry(dialog, item, italic, [item](const char *text) {
        const bool selected = item->itemState & ODS_SELECTED;
        DrawGrayedText(item->hDC, text, lstrlenA(text), &item->rcItem,
                       GetSysColor(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
    });
}

void DrawRelationFieldItem(HWND dialog, DRAWITEMSTRUCT *item, RelationItemTest marked) {
    if (!Drawn(item))
        return;
    if ((item->itemState & ODS_SELECTED) || !marked || !marked(dialog, item->CtlID, uint32_t(item->itemData))) {
        DrawOwnerDrawItem(dialog, item);
        return;
    }
    DrawEntry(dialog, item, IsPseudoTableItemData(uint32_t(item->itemData)), [item](const char *text) {
        const COLORREF background = GetSysColor(COLOR_GRAYTEXT);
        const COLORREF window = GetSysColor(COLOR_WINDOWTEXT);
        SetTextColor(item->hDC, window == background ? GetSysColor(COLOR_HIGHLIGHTTEXT) : window);
        SetBkColor(item->hDC, background);
        Fill(item->hDC, item->rcItem, background);
        TextOutA(item->hDC, item->rcItem.left + kRelationTextInset, item->rcItem.top, text, lstrlenA(text));
    });
}

void DrawImportFieldItem(HWND dialog, DRAWITEMSTRUCT *item, const uint8_t *sourceKinds, size_t sourceCount,
                         ImportFieldTest taken) {
    if (!Drawn(item))
        return;
    const LRESULT chosen = SendDlgItemMessageA(dialog, kImportSourceCombo, CB_GETCURSEL, 0, 0);
    const uint8_t kind = sourceKinds && chosen >= 0 && size_t(chosen) < sourceCount ? sourceKinds[chosen] : 0;
    const bool pseudo = IsPseudoTableItemData(uint32_t(item->itemData));
    bool greyed = false;
    if (kind == kImportSourceTable)
        greyed = !taken || !taken(dialog, uint32_t(item->itemData));
    else if (kind == kImportSourceServer)
        greyed = pseudo;
    if (greyed)
        DrawGrayedFieldItem(dialog, item, pseudo);
    else
        DrawOwnerDrawItem(dialog, item);
}
