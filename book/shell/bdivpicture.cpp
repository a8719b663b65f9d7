// The pictures of covers and dividers: the dialog "DIVIDERPICTURE" chooses
// where a side's picture comes from (a bitmap or metafile file, the
// clipboard, none, or the one stored), how it is sized, aligned and shown,
// and stores it in the section's record; "NOTEPADPAGEALIGNMENT" edits the
// alignment. Reached by the right-mouse Picture item of dividers and covers
// and by the customize dialog's Divider button.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "alm32b/book.h"
#include "alm32b/covers.h"
#include "alm32b/customize.h"
#include "alm32b/general.h"
#include "alm32b/globals.h"
#include "alm32b/pump.h"
#include "alm32b/section.h"
#include "alm32b/tables.h"
#include "alm32b/turn.h"
#include "book/common/common.h"
#include "book/shell/dialogkit.h"
#include "book/shell/shell_private.h"
#include "platform/kernel/memory.h"
#include "platform/user/clipboard.h"
#include "platform/user/controls/controls.h"
#include "platform/user/dialog.h"
#include "platform/user/input.h"
#include "platform/user/messages.h"
#include "platform/user/paint.h"
#include "platform/user/window.h"
#include "vyback32/vyback32.h"
#include "vyiso32/vyiso32.h"
#include "vyiso32/vyiso32_picture.h"

namespace {

enum : int {
    kHelp = 99,
    kPercent = 101,
    kFrontSide = 102,
    kBackSide = 103,
    kDetailsGroup = 104,
    kDetailsShown = 105,
    kDetailsHidden = 106,
    kBrowse = 107,
    kFromFile = 108,
    kFromClipboard = 109,
    kNoPicture = 110,
    kKeepPicture = 111,
    kFileName = 112,
    kFormats = 113,
    kUpperHalf = 114,
    kWholePage = 115,
    kActualSize = 117,
    kFitSize = 118,
    kZoomSize = 119,
    kProportions = 120,
    kAlignment = 124,
    kPercentLabel = 125,
};
// The alignment dialog's two groups.
enum : int { kAlignFirst = 101, kAlignLast = 103, kAlignSecondFirst = 106, kAlignSecondLast = 108 };
constexpr uint32_t kAlignSecond = 1, kAlignThird = 2, kAlignSecondOf2 = 4, kAlignThirdOf2 = 8;

constexpr UINT kPrivateCommand = 1161;
constexpr UINT kStrTitle = 24, kStrPictureFront = 48, kStrPictureBack = 49, kStrClose = 1702, kStrFilter = 4103;
constexpr UINT kStrBitmap = 3900, kStrMetafile = 3902, kStrDib = 3903;
constexpr uint32_t kHelpFile = 21;
constexpr INT_PTR kHelpTopic = 740;
constexpr uint32_t kErrFormat = 1, kErrClipboard = 5, kErrNoString = 0x29;
constexpr DWORD kComboSorted = 0x100;
constexpr uint32_t kFullPercent = 100;
constexpr uint32_t kDetailsOption = 0x1, kWhole = 0x2, kFit = 0x4, kZoom = 0x8, kBitmap = 0x10, kMetafile = 0x20,
                   kNoProportions = 0x40, kRight = 0x80, kHCentre = 0x100, kBottom = 0x200, kVCentre = 0x400,
                   kKept = 0x800;
constexpr uint32_t kAlignBits = kRight | kHCentre | kBottom | kVCentre;
constexpr size_t kPictureTitleSize = 256, kPicturePathSize = 260;

// The record of an open picture dialog.
struct PictureDialog {
    HWND dialog{};
    HWND book{};
    PSECTIONINST section{};
    PPUMPHANDLER clipboard{};
    bool changed = false;
    uint32_t details = 0; // the shown side's word, with the alignment the alignment dialog set
    int32_t side = 0;
};
DialogRecords<PictureDialog> &Pictures() {
    static DialogRecords<PictureDialog> records;
    return records;
}

struct AlignmentDialog {
    HWND dialog{};
    uint32_t value = 0;
    bool first = true, second = true;
};
DialogRecords<AlignmentDialog> &Alignments() {
    static DialogRecords<AlignmentDialog> records;
    return records;
}
AlignmentDialog *g_startingAlignment = nullptr; // the record WM_INITDIALOG takes

bool Checked(HWND dialog, int id) { return IsDlgButtonChecked(dialog, id) == BST_CHECKED; }
void Enable(HWND dialog, int id, bool on) { EnableWindow(GetDlgItem(dialog, id), on ? TRUE : FALSE); }

bool IsFrontCover(PSECTIONINST s) { return s->dwSectionType == DBID_FRONTCOVER; }
bool IsBackCover(PSECTIONINST s) { return s->dwSectionType == DBID_BACKCOVER; }
bool FrontShown(HWND dialog) { return Checked(dialog, kFrontSide); }

uint32_t DetailsField(bool front) { return front ? COVER_FIELD_RIGHTFLAGS : COVER_FIELD_LEFTFLAGS; }
uint32_t BitmapField(bool front) { return front ? COVER_FIELD_RIGHTBITMAP : COVER_FIELD_LEFTBITMAP; }
uint32_t MetafileField(bool front) { return front ? COVER_FIELD_RIGHTMETAFILE : COVER_FIELD_LEFTMETAFILE; }

// The stored details word of a side; a record without one holds 0.
bool StoredDetails(PSECTIONINST section, bool front, uint32_t *word) {
    *word = 0;
    if (!section->record)
        return PlReportError(RS_ERROR_BAD_ARGUMENT, "section") != 0;
    const void *p = RsGetField(section->record, DetailsField(front));
    if (p && RsGetFieldSize(section->record, DetailsField(front)) >= int32_t(sizeof *word))
        std::memcpy(word, p, sizeof *word);
    return true;
}

void SetEnabledStates(HWND dialog) {
    Enable(dialog, kBrowse, Checked(dialog, kFromFile));
    const bool picture = !Checked(dialog, kNoPicture);
    for (int id :
         {kUpperHalf, kWholePage, kAlignment, kPercentLabel, kActualSize, kFitSize, kZoomSize, kPercent, kProportions})
        Enable(dialog, id, picture);
    if (picture)
        Enable(dialog, kPercent, Checked(dialog, kZoomSize));
}

bool LoadSide(PictureDialog *r, bool front) {
    HWND dialog = r->dialog;
    uint32_t word = 0;
    if (!StoredDetails(r->section, front, &word))
        return false;
    if (front) {
        CheckRadioButton(dialog, kDetailsShown, kDetailsHidden, word & kDetailsOption ? kDetailsHidden : kDetailsShown);
    } else {
        for (int id : {kDetailsGroup, kDetailsShown, kDetailsHidden})
            Enable(dialog, id, false);
        CheckRadioButton(dialog, kDetailsShown, kDetailsHidden, kDetailsHidden);
    }
    r->details = word;
    const bool stored = (word & (kBitmap | kMetafile)) != 0;
    Enable(dialog, kKeepPicture, stored);
    CheckRadioButton(dialog, kFromFile, kKeepPicture, stored ? kKeepPicture : kNoPicture);
    CheckDlgButton(dialog, kProportions, word & kNoProportions ? BST_UNCHECKED : BST_CHECKED);
    CheckRadioButton(dialog, kUpperHalf, kWholePage, word & kWhole ? kWholePage : kUpperHalf);
    SetDlgItemInt(dialog, kPercent, word < 0x10000 ? kFullPercent : word >> 16, FALSE);
    CheckRadioButton(dialog, kActualSize, kZoomSize, word & kFit ? kFitSize : word & kZoom ? kZoomSize : kActualSize);
    return true;
}

// The clipboard's picture formats into the combo box; the clipboard choice
// goes when there are none.
bool FillFormats(HWND dialog) {
    if (!OpenClipboard(dialog))
        return PlReportError(kErrClipboard) != 0;
    HWND combo = GetDlgItem(dialog, kFormats);
    SendMessageA(combo, CB_RESETCONTENT, 0, 0);
    bool ok = true;
    int added = 0;
    for (UINT format = EnumClipboardFormats(0); ok && format; format = EnumClipboardFormats(format)) {
        UINT text = format == CF_BITMAP         ? kStrBitmap
                    : format == CF_METAFILEPICT ? kStrMetafile
                    : format == CF_DIB          ? kStrDib
                                                : 0;
        if (!text)
            continue;
        const std::string name = BookLoadText(text);
        if (name.empty()) {
            ok = PlReportError(kErrNoString, text) != 0;
            break;
        }
        const LRESULT at = SendMessageA(combo, CB_ADDSTRING, 0, LPARAM(name.c_str()));
        SendMessageA(combo, CB_SETITEMDATA, WPARAM(at), LPARAM(format));
        ++added;
    }
    if (added) {
        SendMessageA(combo, CB_SETCURSEL, 0, 0);
        Enable(dialog, kFromClipboard, true);
        EnableWindow(combo, TRUE);
    } else {
        if (Checked(dialog, kFromClipboard))
            CheckRadioButton(dialog, kFromFile, kKeepPicture, kNoPicture);
        Enable(dialog, kFromClipboard, false);
        EnableWindow(combo, FALSE);
    }
    CloseClipboard();
    return ok;
}

void DropClipboardWatch(PictureDialog *r) {
    if (r->clipboard && r->book)
        PumpRemoveEventEvent(r->book, WM_DRAWCLIPBOARD, r->clipboard);
    r->clipboard = nullptr;
}

bool InitPicture(HWND dialog, PictureDialog *r) {
    r->dialog = dialog;
    r->book = BookGetBookWindow(dialog);
    HWND combo = GetDlgItem(dialog, kFormats);
    SetWindowLongA(combo, GWL_STYLE, LONG(GetWindowLongA(combo, GWL_STYLE) | kComboSorted));
    const bool back = r->side == 1 || (r->side == 2 && IsBackCover(r->section));
    CheckRadioButton(dialog, kFrontSide, kBackSide, back ? kBackSide : kFrontSide);
    SetFocus(GetDlgItem(dialog, back ? kBackSide : kFrontSide));
    if (!IsFrontCover(r->section))
        for (int id : {kDetailsGroup, kDetailsShown, kDetailsHidden})
            ShowWindow(GetDlgItem(dialog, id), SW_HIDE);
    if (!LoadSide(r, !(IsBackCover(r->section) || r->side == 1)))
        return false;
    STATICEVENTDATA data{};
    data.word2 = uintptr_t(dialog.Value());
    r->clipboard =
        r->book ? PumpAddEventEvent(r->book, WM_DRAWCLIPBOARD, PUMP_POS_FRONT, &data, Pict_OnDrawClipboard, nullptr)
                : nullptr;
    if (!r->clipboard || !FillFormats(dialog))
        return false;
    SetEnabledStates(dialog);
    std::string name;
    if (IsFrontCover(r->section))
        name = BookLoadText(kStrPictureFront);
    else if (IsBackCover(r->section))
        name = BookLoadText(kStrPictureBack);
    else if (const char *n = static_cast<const char *>(RsGetField(r->section->record, BOOK_SECTION_FIELD_NAME)))
        name = n;
    char title[kPictureTitleSize] = "";
    std::snprintf(title, sizeof title, BookLoadText(kStrTitle).c_str(), name.c_str());
    SetWindowTextA(dialog, title);
    return true;
}

// The picture of the chosen source as a block (bitmap or metafile as
// *metafile says); null with an error pending.
HGLOBAL ClipboardPicture(HWND dialog, bool *metafile) {
    HWND combo = GetDlgItem(dialog, kFormats);
    const LRESULT at = SendMessageA(combo, CB_GETCURSEL, 0, 0);
    if (at < 0) {
        PlReportError(kErrFormat);
        return HGLOBAL{};
    }
    const UINT format = UINT(SendMessageA(combo, CB_GETITEMDATA, WPARAM(at), 0));
    if (format != CF_METAFILEPICT && format != CF_DIB && format != CF_BITMAP) {
        PlReportError(kErrFormat);
        return HGLOBAL{};
    }
    if (!OpenClipboard(dialog)) {
        PlReportError(kErrClipboard);
        return HGLOBAL{};
    }
    HGLOBAL block{};
    *metafile = format == CF_METAFILEPICT;
    HANDLE data = GetClipboardData(format);
    if (!data) {
        PlReportError(kErrFormat);
    } else if (format == CF_METAFILEPICT) {
        HGLOBAL held = HGLOBAL::FromValue(data.Value());
        if (const auto *pict = static_cast<const METAFILEPICT *>(GlobalLock(held))) {
            block = PlMetafileFromPict(pict);
            GlobalUnlock(held);
        } else {
            PlReportError(kErrFormat);
        }
    } else if (format == CF_DIB) {
        HGLOBAL held = HGLOBAL::FromValue(data.Value());
        const void *bytes = GlobalLock(held);
        block = bytes ? PlBitmapFromField(bytes, uint32_t(GlobalSize(held))) : HGLOBAL{};
        if (bytes)
            GlobalUnlock(held);
        else
            PlReportError(kErrFormat);
    } else {
        HANDLE palette = GetClipboardData(CF_PALETTE);
        block = PlDibFromBitmap(HBITMAP::FromValue(data.Value()), HPALETTE::FromValue(palette.Value()));
    }
    CloseClipboard();
    return block;
}

HGLOBAL FilePicture(HWND dialog, bool *metafile) {
    char path[kPicturePathSize] = "";
    GetDlgItemTextA(dialog, kFileName, path, sizeof path);
    if (!path[0])
        std::strcpy(path, " ");
    *metafile = false;
    if (HGLOBAL block = PlLoadBitmapFile(path))
        return block;
    PlClearError();
    *metafile = true;
    return PlLoadPictureFile(path);
}

void FreePicture(HGLOBAL block, bool metafile) {
    if (metafile)
        PlFreeMetafile(block);
    else
        PlFreeBitmap(block);
}

// The picture's portable form into its field of the side, the other kind's
// field emptied.
bool PutPicture(MEMREC *record, bool front, HGLOBAL block, bool metafile) {
    const uint32_t size = PlGetPictureFormSize(block, metafile);
    if (!size)
        return false;
    std::vector<uint8_t> bytes(size);
    static const uint8_t kEmpty = 0;
    return PlCopyPictureForm(block, metafile, bytes.data(), size) &&
           RsSetField(record, metafile ? BitmapField(front) : MetafileField(front), &kEmpty, 1) &&
           RsSetField(record, metafile ? MetafileField(front) : BitmapField(front), bytes.data(), int32_t(size));
}

// Stores the side the side radio shows in one edit of the section's record:
// a failure leaves the record as it was.
bool StoreSide(PictureDialog *r) {
    HWND dialog = r->dialog;
    const bool front = FrontShown(dialog);
    const uint32_t percent = GetDlgItemInt(dialog, kPercent, nullptr, FALSE);
    uint32_t stored = 0;
    if (!StoredDetails(r->section, front, &stored))
        return false;
    uint32_t flags = 0;
    if (Checked(dialog, kDetailsHidden))
        flags |= kDetailsOption;
    if (Checked(dialog, kWholePage))
        flags |= kWhole;
    if (Checked(dialog, kFitSize))
        flags |= kFit;
    else if (Checked(dialog, kZoomSize))
        flags |= kZoom;
    flags |= r->details & kAlignBits;
    if (!Checked(dialog, kProportions))
        flags |= kNoProportions;

    HGLOBAL picture{};
    bool metafile = false;
    if (Checked(dialog, kFromClipboard) || Checked(dialog, kFromFile)) {
        picture =
            Checked(dialog, kFromClipboard) ? ClipboardPicture(dialog, &metafile) : FilePicture(dialog, &metafile);
        if (!picture)
            return false;
        flags |= metafile ? kMetafile : kBitmap;
    } else if (Checked(dialog, kKeepPicture)) {
        flags |= stored & (kMetafile | kBitmap | kKept);
    }

    MEMREC *record = r->section->record;
    const bool wasLocked = RsIsRecordLocked(record) != 0;
    // A record another dialog is editing (the customize dialog's page
    // colour) keeps its edit: a failure puts back only this side's fields.
    struct Kept {
        uint32_t field;
        std::vector<uint8_t> bytes;
        bool had;
    } kept[] = {{BitmapField(front), {}, false}, {MetafileField(front), {}, false}, {DetailsField(front), {}, false}};
    for (Kept &k : kept) {
        const auto *p = static_cast<const uint8_t *>(RsGetField(record, k.field));
        const int32_t n = p ? RsGetFieldSize(record, k.field) : 0;
        k.had = p != nullptr;
        if (p && n > 0)
            k.bytes.assign(p, p + n);
    }
    bool ok = wasLocked || Book_LockRecord2(r->book, record, nullptr);
    if (ok) {
        static const uint8_t kEmpty = 0;
        if (picture)
            ok = PutPicture(record, front, picture, metafile);
        else if (Checked(dialog, kNoPicture))
            ok = RsSetField(record, BitmapField(front), &kEmpty, 1) &&
                 RsSetField(record, MetafileField(front), &kEmpty, 1);
        const uint32_t word = (percent << 16) | (flags & 0xFFFF);
        ok = ok && RsSetField(record, DetailsField(front), &word, 1) && RsWriteRecord(record);
        if (!ok && !wasLocked)
            RsUnlockRecord(record);
        if (!ok && wasLocked)
            for (const Kept &k : kept)
                RsSetField(record, k.field, k.had ? k.bytes.data() : nullptr, int32_t(k.bytes.size()));
    }
    if (picture)
        FreePicture(picture, metafile);
    return ok;
}

void Browse(HWND dialog) {
    char file[kPicturePathSize] = "";
    if (DialogBrowseFile(dialog, kStrFilter, 0, file, sizeof file))
        SetDlgItemTextA(dialog, kFileName, file);
}

void EditAlignment(PictureDialog *r) {
    const uint32_t d = r->details;
    uint32_t value = (d & kRight     ? kAlignThird
                      : d & kHCentre ? kAlignSecond
                                     : 0) |
                     (d & kVCentre  ? kAlignSecondOf2
                      : d & kBottom ? kAlignThirdOf2
                                    : 0);
    uint32_t chosen = value;
    if (Book_ShowAlignmentDialog(r->dialog, value, &chosen, TRUE, TRUE) != 1 || chosen == value)
        return;
    r->details = (chosen & kAlignThird    ? kRight
                  : chosen & kAlignSecond ? kHCentre
                                          : 0) |
                 (chosen & kAlignSecondOf2  ? kVCentre
                  : chosen & kAlignThirdOf2 ? kBottom
                                            : 0);
}

void PictureCommand(PictureDialog *r, int id, int code) {
    HWND dialog = r->dialog;
    switch (id) {
    case kFrontSide:
    case kBackSide:
        if (code != 0)
            break;
        if (FrontShown(dialog))
            for (int c : {kDetailsGroup, kDetailsShown, kDetailsHidden})
                Enable(dialog, c, true);
        SetDlgItemTextA(dialog, IDCANCEL, BookLoadText(kStrClose).c_str());
        LoadSide(r, FrontShown(dialog));
        SetEnabledStates(dialog);
        break;
    case kBrowse:
        Browse(dialog);
        break;
    case kFromFile:
    case kFromClipboard:
    case kNoPicture:
    case kKeepPicture:
    case kUpperHalf:
    case kWholePage:
    case kActualSize:
    case kFitSize:
    case kZoomSize:
        r->changed = true;
        SetEnabledStates(dialog);
        break;
    case kPercent:
        if (code == EN_CHANGE) {
            if (!Checked(dialog, kZoomSize))
                CheckRadioButton(dialog, kActualSize, kZoomSize, kZoomSize);
            r->changed = true;
        }
        break;
    case kAlignment:
        EditAlignment(r);
        break;
    case IDOK:
        if (!StoreSide(r))
            break;
        BookReconstructPages(r->book, r->section, -1);
        DropClipboardWatch(r);
        EndDialog(dialog, IDOK);
        break;
    case IDCANCEL:
        DropClipboardWatch(r);
        EndDialog(dialog, IDCANCEL);
        break;
    default:
        break;
    }
}

PictureDialog *g_startingPicture = nullptr; // the record WM_INITDIALOG takes

} // namespace

INT_PTR CALLBACK PictDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    HWND parent = GetParent(dialog);
    if (DialogAnswerHelp(dialog, message, lParam, kHelpFile, kHelpTopic))
        return TRUE;
    PictureDialog *r = Pictures().Of(dialog);
    INT_PTR result = 0;
    switch (message) {
    case WM_INITDIALOG:
        if (g_startingPicture && !InitPicture(dialog, g_startingPicture)) {
            DropClipboardWatch(g_startingPicture);
            EndDialog(dialog, -1);
        }
        result = FALSE;
        break;
    case WM_COMMAND:
    case kPrivateCommand: {
        const int id = LOWORD(DWORD(wParam)), code = HIWORD(DWORD(wParam));
        if (code == 0 && lParam && id != IDOK && id != IDCANCEL)
            SetFocus(GetDlgItem(dialog, id));
        if (id == kHelp && code == 0) {
            PlShowDialogHelp(dialog);
            return 0;
        }
        if (r)
            PictureCommand(r, id, code);
        if ((id == IDOK || id == IDCANCEL) && parent && IsWindow(parent) && !IsWindow(dialog))
            UpdateWindow(parent);
        break;
    }
    default:
        break;
    }
    DialogAfterMessage(dialog, parent, message, wParam);
    return IsWindow(dialog) ? result : 0;
}

INT_PTR CALLBACK AlignmentDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    HWND parent = GetParent(dialog);
    if (DialogAnswerHelp(dialog, message, lParam, kHelpFile, kHelpTopic))
        return TRUE;
    if (message == WM_INITDIALOG && g_startingAlignment) {
        AlignmentDialog *a = g_startingAlignment;
        a->dialog = dialog;
        for (int id = kAlignSecondFirst; id <= kAlignSecondLast; ++id)
            Enable(dialog, id, a->second);
        for (int id = kAlignFirst; id <= kAlignLast; ++id)
            Enable(dialog, id, a->first);
        CheckRadioButton(dialog, kAlignFirst, kAlignLast,
                         a->value & kAlignThird    ? kAlignLast
                         : a->value & kAlignSecond ? kAlignFirst + 1
                                                   : kAlignFirst);
        CheckRadioButton(dialog, kAlignSecondFirst, kAlignSecondLast,
                         a->value & kAlignThirdOf2    ? kAlignSecondLast
                         : a->value & kAlignSecondOf2 ? kAlignSecondFirst + 1
                                                      : kAlignSecondFirst);
        return FALSE;
    }
    AlignmentDialog *a = Alignments().Of(dialog);
    if ((message == WM_COMMAND || message == kPrivateCommand) && a) {
        const int id = LOWORD(DWORD(wParam));
        if (id == kHelp && HIWORD(DWORD(wParam)) == 0) {
            PlShowDialogHelp(dialog);
            return 0;
        }
        if (id == IDOK) {
            uint32_t value = 0;
            if (Checked(dialog, kAlignLast))
                value |= kAlignThird;
            else if (Checked(dialog, kAlignFirst + 1))
                value |= kAlignSecond;
            if (Checked(dialog, kAlignSecondLast))
                value |= kAlignThirdOf2;
            else if (Checked(dialog, kAlignSecondFirst + 1))
                value |= kAlignSecondOf2;
            a->value = value;
            EndDialog(dialog, 1);
        } else if (id == IDCANCEL) {
            EndDialog(dialog, 2);
        }
    }
    DialogAfterMessage(dialog, parent, message, wParam);
    return 0;
}

int32_t Book_ShowAlignmentDialog(HWND owner, uint32_t value, uint32_t *out, BOOL first, BOOL second) {
    AlignmentDialog record;
    record.value = value;
    record.first = first != 0;
    record.second = second != 0;
    if (out)
        *out = value;
    Alignments().Add(&record);
    AlignmentDialog *outer = g_startingAlignment;
    g_startingAlignment = &record;
    const INT_PTR r = DialogBoxParamA(g.hResources, "NOTEPADPAGEALIGNMENT", owner, AlignmentDlgProc, 0);
    g_startingAlignment = outer;
    Alignments().Remove(&record);
    if (r == -1)
        return 0;
    if (r != 2 && out)
        *out = record.value;
    return 1;
}

int32_t Book_CustomizeDivider(HWND owner, PSECTIONINST section, int32_t side) {
    if (!section || !section->record)
        return PlReportError(RS_ERROR_BAD_ARGUMENT, "Book_CustomizeDivider");
    PictureDialog record;
    record.section = section;
    record.side = side;
    Pictures().Add(&record);
    PictureDialog *outer = g_startingPicture;
    g_startingPicture = &record;
    const INT_PTR r = DialogBoxParamA(g.hResources, "DIVIDERPICTURE", owner, PictDlgProc, 0);
    g_startingPicture = outer;
    DropClipboardWatch(&record);
    Pictures().Remove(&record);
    if (r == -1)
        return 0;
    return r == 2 ? 2 : 1;
}

int32_t CALLBACK Pict_OnDrawClipboard(PEVENTPARMBLOCK, PSTATICEVENTDATA data) {
    HWND dialog = HWND::FromValue(uint32_t(data->word2));
    if (!Pictures().Of(dialog) || !IsWindow(dialog))
        return PUMP_CONTINUE;
    return FillFormats(dialog) ? PUMP_CONTINUE : PUMP_FAILED;
}
