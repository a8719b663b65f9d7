// The welcome dialog and its pages.
#include "kestrane/hqform/welcome.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "kestrane/datadlg/savefile.h"
#include "kestrane/dbcore/docfile/docfile.h"
#include "kestrane/dialogs/dialog_procs.h"
#include "kestrane/hqform/new_database.h"
#include "kestrane/hqform/template_list.h"
#include "kestrane/res/kestrane_commands.h"
#include "kestrane/services/document_info.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/shell/companion.h"
#include "kestrane/shell/resources.h"
#include "kestrane/shell/settings.h"
#include "kestrane/winmgr/app_services.h"
#include "kestrane/winmgr/docopen.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/metafile.h"
#include "platform/kernel/file.h"
#include "platform/ole/storage.h"
#include "platform/user/controls/controls.h"
#include "platform/user/user.h"

namespace {

constexpr UINT kListSelChange = 1, kListDoubleClick = 2;
constexpr UINT kHelpCommand = 2007;
constexpr const char *kNoWelcomeProperty = "NoWilkom";
// The File menu lists the recent documents 1050-1054; the later ones open
// here directly.
constexpr UINT kRecentMenuLast = IDM_RECENT_FIRST + 4;

AWelcomeDialog *g_running = nullptr;

std::string Text(int32_t id) {
    std::string text = LoadTextString(id);
    if (text.size() > kWelcomeTextRoom)
        text.resize(kWelcomeTextRoom);
    return text;
}

LRESULT SelectedData(HWND list) {
    const LRESULT at = list ? SendMessageA(list, LB_GETCURSEL, 0, 0) : LB_ERR;
    return at == LB_ERR ? LRESULT(-1) : SendMessageA(list, LB_GETITEMDATA, WPARAM(at), 0);
}

bool HasSelection(HWND list) { return list && SendMessageA(list, LB_GETCURSEL, 0, 0) != LB_ERR; }

void PostOK() {
    if (g_running)
        PostMessageA(g_running->window, WM_COMMAND, IDOK, 0);
}

INT_PTR CALLBACK OpenPageProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_COMMAND && g_running && HIWORD(wParam) == 0 &&
        (LOWORD(wParam) == kWelcomeOpenOther || LOWORD(wParam) == kWelcomeQuery)) {
        g_running->RunWelcomeCommand(LOWORD(wParam) == kWelcomeOpenOther ? IDM_FILE_OPEN : IDM_QUERY_ASSISTANT);
        return 1;
    }
    AOpenDocumentPage *page = g_running ? g_running->openPage : nullptr;
    if (page && page->window == window) {
        if (message == WM_PAINT) {
            PAINTSTRUCT ps{};
            BeginPaint(window, &ps);
            EndPaint(window, &ps);
            page->PaintOpenPagePreview();
            return 1;
        }
        if (message == WM_CTLCOLORSTATIC && HWND::FromValue(uint32_t(lParam)) == GetDlgItem(window, kWelcomeFrame)) {
            const HDC dc = HDC::FromValue(uint32_t(wParam));
            SetBkMode(dc, TRANSPARENT);
            SetTextColor(dc, RGB(255, 255, 255));
            return INT_PTR(page->FrameBrush().Value());
        }
    }
    if (message == WM_COMMAND && LOWORD(wParam) == kWelcomeList) {
        if (HIWORD(wParam) == kListSelChange && g_running) {
            if (page)
                page->ShowOpenPagePreview();
            g_running->UpdateButtons();
            return 1;
        }
        if (HIWORD(wParam) == kListDoubleClick) {
            PostOK();
            return 1;
        }
    }
    return DefaultDialogProc(window, message, wParam, lParam);
}

INT_PTR CALLBACK NewPageProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_COMMAND && g_running && g_running->newPage) {
        ANewDocumentPage *page = g_running->newPage;
        if (LOWORD(wParam) == kWelcomeList && HIWORD(wParam) == kListSelChange) {
            page->UpdateNewPageDescription();
            return 1;
        }
        if (LOWORD(wParam) == kWelcomeList && HIWORD(wParam) == kListDoubleClick) {
            PostOK();
            return 1;
        }
        if (LOWORD(wParam) == kWelcomeSource && HIWORD(wParam) == kListSelChange) {
            HWND combo = GetDlgItem(window, kWelcomeSource);
            const LRESULT at = SendMessageA(combo, CB_GETCURSEL, 0, 0);
            if (at != CB_ERR)
                page->FillNewPageList(int32_t(SendMessageA(combo, CB_GETITEMDATA, WPARAM(at), 0)));
            return 1;
        }
    }
    return DefaultDialogProc(window, message, wParam, lParam);
}

INT_PTR CALLBACK WelcomeDialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_COMMAND && g_running && g_running->window == window) {
        const int id = LOWORD(wParam);
        const UINT code = HIWORD(wParam);
        if (id == IDOK) {
            g_running->OnWelcomeOK();
            return 1;
        }
        if (id == IDCANCEL) {
            g_running->OnCancel();
            return 1;
        }
        if (id == kWelcomeHelp && code == 0) {
            SendMessageA(AppState().mainFrame, WM_COMMAND, kHelpCommand, 0);
            return 1;
        }
        if (id == kWelcomeCompanion && code == 0) {
            StartCompanionProgram();
            return 1;
        }
        if (id == kSheetPageList && code == 1) {
            g_running->OnPageChange();
            return 1;
        }
    }
    return PageListSheetProc(window, message, wParam, lParam);
}

// A text line of the document information ended by CR LF, at most room
// characters; false when the line has no end.
bool TakeLine(const std::string &text, size_t *at, size_t room, std::string *line) {
    const size_t end = text.find("\r\n", *at);
    if (end == std::string::npos)
        return false;
    *line = text.substr(*at, std::min(end - *at, room));
    *at = end + 2;
    return true;
}

bool ReadMappingLines(const char *path, std::string *title, std::string *description) {
    std::string text, first;
    title->clear();
    description->clear();
    if (!path || !ReadDocumentInfoStream(path, &text))
        return false;
    size_t at = 0;
    if (!TakeLine(text, &at, kWelcomeTextRoom, &first) || !TakeLine(text, &at, kMappingDescriptionRoom, title))
        return false;
    if (!TakeLine(text, &at, kMappingDescriptionRoom, description)) {
        // The last line may end with the text.
        *description = text.substr(at, kMappingDescriptionRoom);
        description->erase(std::find(description->begin(), description->end(), '\0'), description->end());
    }
    return true;
}

} // namespace

bool IsPlainMappingName(const std::string &name) {
    return !name.empty() && name.find_first_of("\\/:") == std::string::npos && name.find("..") == std::string::npos;
}

int32_t ReadMappingTitle(const char *path, std::string *out) {
    std::string description;
    ReadMappingLines(path, out, &description);
    return out->empty() ? 0 : 1;
}

int32_t ReadMappingDescription(const char *path, std::string *out) {
    std::string title;
    ReadMappingLines(path, &title, out);
    if (out->empty())
        *out = title;
    return out->empty() ? 0 : 1;
}

// ---------------------------------------------------------------------------
// The open page

AOpenDocumentPage::AOpenDocumentPage(APageListSheet *sheet)
    : ASheetPage(kOpenPageTemplate, OpenPageProc, sheet, kIdsOpenPageLabel, kIdsOpenPageLabel) {
    if (window)
        SetDlgItemTextA(window, kWelcomeFrame, Text(kIdsNoPreview).c_str());
    FillDocumentList();
}

SIZE PreviewBitmapSize(int32_t frameWidth, int32_t frameHeight, int32_t pictureWidth, int32_t pictureHeight) {
    if (frameWidth <= 0 || frameHeight <= 0 || pictureWidth <= 0 || pictureHeight <= 0)
        return SIZE{0, 0};
    const double picture = double(pictureWidth) / pictureHeight, frame = double(frameWidth) / frameHeight;
    if (picture < frame) {
        const int32_t height = int32_t(0.9 * frameHeight);
        return SIZE{int32_t(height * picture), height};
    }
    const int32_t width = int32_t(0.9 * frameWidth);
    return SIZE{width, int32_t(width / picture)};
}

RECT PreviewPaintRect(int32_t frameWidth, int32_t frameHeight, int32_t pictureWidth, int32_t pictureHeight) {
    if (frameWidth <= 0 || frameHeight <= 0 || pictureWidth <= 0 || pictureHeight <= 0)
        return RECT{};
    const double picture = double(pictureWidth) / pictureHeight, frame = double(frameWidth) / frameHeight;
    if (frame > picture) {
        const int32_t height = int32_t(0.9 * frameHeight), top = int32_t(0.05 * frameHeight);
        const int32_t width = int32_t(picture * height), left = (frameWidth - width) / 2;
        return RECT{left, top, left + width, top + height};
    }
    const int32_t width = int32_t(0.9 * frameWidth), left = int32_t(0.05 * frameWidth);
    const int32_t height = int32_t(width / picture), top = (frameHeight - height) / 2;
    return RECT{left, top, left + width, top + height};
}

int32_t PreviewBorder(int32_t frameHeight) { return int32_t(0.025 * frameHeight); }

namespace {

// Plays each record; one that sets the window origin sets it to (0, 0).
INT PlayPreviewRecord(HDC dc, HANDLETABLE *table, METARECORD *record, INT objects, LPARAM) {
    constexpr WORD kSetWindowOrg = 0x020B;
    if (record && record->rdFunction == kSetWindowOrg && record->rdSize >= 5) {
        SetWindowOrgEx(dc, 0, 0, nullptr);
        return 1;
    }
    PlayMetaFileRecord(dc, table, record, UINT(objects));
    return 1;
}

} // namespace

HBITMAP RenderPreviewPicture(HDC reference, HMETAFILE picture, int32_t pictureWidth, int32_t pictureHeight, SIZE size) {
    if (!picture || pictureWidth <= 0 || pictureHeight <= 0 || size.cx <= 0 || size.cy <= 0)
        return HBITMAP();
    HDC memory = CreateCompatibleDC(reference);
    HBITMAP bitmap = CreateCompatibleBitmap(reference, size.cx, size.cy);
    if (!memory || !bitmap) {
        if (bitmap)
            DeleteObject(bitmap);
        if (memory)
            DeleteDC(memory);
        return HBITMAP();
    }
    HGDIOBJ oldBitmap = SelectObject(memory, bitmap);
    const RECT all{0, 0, size.cx, size.cy};
    FillRect(memory, &all, HBRUSH(GetStockObject(WHITE_BRUSH)));
    HGDIOBJ oldBrush = SelectObject(memory, GetStockObject(WHITE_BRUSH));
    const int saved = SaveDC(memory);
    SetMapMode(memory, MM_ISOTROPIC);
    SetWindowExtEx(memory, pictureWidth, pictureHeight, nullptr);
    SetViewportExtEx(memory, size.cx, size.cy, nullptr);
    EnumMetaFile(memory, picture, PlayPreviewRecord, 0);
    RestoreDC(memory, saved);
    SelectObject(memory, oldBrush);
    SelectObject(memory, oldBitmap);
    DeleteDC(memory);
    return bitmap;
}

HMETAFILE ReadDocumentPreview(const char *path, int32_t *width, int32_t *height) {
    *width = *height = 0;
    if (!path || !*path)
        return HMETAFILE();
    const int n = MultiByteToWideChar(CP_ACP, 0, path, -1, nullptr, 0);
    if (n <= 0)
        return HMETAFILE();
    std::vector<WCHAR> wide(size_t(n), 0);
    MultiByteToWideChar(CP_ACP, 0, path, -1, wide.data(), n);
    IStorage *root = nullptr;
    if (FAILED(StgOpenStorage(reinterpret_cast<const OLECHAR *>(wide.data()), nullptr,
                              STGM_READ | STGM_SHARE_DENY_WRITE, nullptr, 0, &root)))
        return HMETAFILE();
    HMETAFILE picture = ReadStoragePreview(root, width, height);
    root->Release();
    return picture;
}

AOpenDocumentPage::~AOpenDocumentPage() {
    for (WelcomePreviewSlot &slot : slots) {
        if (slot.bitmap)
            DeleteObject(slot.bitmap);
        if (slot.picture)
            DeleteMetaFile(slot.picture);
    }
    if (frameBrush)
        DeleteObject(frameBrush);
}

HBRUSH AOpenDocumentPage::FrameBrush() {
    if (frameBrush)
        DeleteObject(frameBrush);
    frameBrush = CreateSolidBrush(RGB(0, 0, 128));
    return frameBrush;
}

int AOpenDocumentPage::SelectedSlot() const {
    HWND list = List();
    const LRESULT at = list ? SendMessageA(list, LB_GETCURSEL, 0, 0) : LB_ERR;
    return at == LB_ERR || at < 0 || at >= kRecentDocuments ? -1 : int(at);
}

void AOpenDocumentPage::ShowOpenPagePreview() {
    const int at = SelectedSlot();
    HWND list = List();
    if (at < 0 || !list || !window)
        return;
    WelcomePreviewSlot &slot = slots[at];
    if (!slot.read && !slot.bitmap) {
        char path[MAX_PATH + 1] = "";
        if (SendMessageA(list, LB_GETTEXTLEN, WPARAM(at), 0) <= LRESULT(MAX_PATH))
            SendMessageA(list, LB_GETTEXT, WPARAM(at), LPARAM(path));
        slot.read = true;
        slot.picture = ReadDocumentPreview(path, &slot.width, &slot.height);
        slot.undrawable = slot.picture && (slot.width <= 0 || slot.height <= 0);
    }
    if (slot.picture && slot.undrawable) {
        SetDlgItemTextA(window, kWelcomeFrame, Text(kIdsPreviewUndrawable).c_str());
    } else if (slot.picture) {
        SetDlgItemTextA(window, kWelcomeFrame, Text(kIdsPreview).c_str());
        DrawOpenPagePreview(at);
    } else if (slot.bitmap) {
        SetDlgItemTextA(window, kWelcomeFrame, "");
    } else {
        SetDlgItemTextA(window, kWelcomeFrame, Text(kIdsNoPreview).c_str());
    }
    if (HWND frame = GetDlgItem(window, kWelcomeFrame))
        InvalidateRect(frame, nullptr, TRUE);
    InvalidateRect(window, nullptr, TRUE);
}

void AOpenDocumentPage::DrawOpenPagePreview(int at) {
    HWND frame = window ? GetDlgItem(window, kWelcomeFrame) : HWND();
    if (at < 0 || at >= kRecentDocuments || !frame || slots[at].bitmap || !slots[at].picture)
        return;
    WelcomePreviewSlot &slot = slots[at];
    RECT client{};
    GetClientRect(frame, &client);
    const SIZE size = PreviewBitmapSize(client.right, client.bottom, slot.width, slot.height);
    HDC dc = GetDC(frame);
    slot.bitmap = RenderPreviewPicture(dc, slot.picture, slot.width, slot.height, size);
    ReleaseDC(frame, dc);
    slot.bitmapWidth = size.cx;
    slot.bitmapHeight = size.cy;
}

void AOpenDocumentPage::PaintOpenPagePreview() {
    if (!g_running || g_running->CurrentPageIndex() != 0)
        return;
    const int at = SelectedSlot();
    HWND frame = window ? GetDlgItem(window, kWelcomeFrame) : HWND();
    if (at < 0 || !frame || !slots[at].bitmap)
        return;
    const WelcomePreviewSlot &slot = slots[at];
    RECT client{};
    GetClientRect(frame, &client);
    const RECT r = PreviewPaintRect(client.right, client.bottom, slot.width, slot.height);
    const int32_t m = PreviewBorder(client.bottom);
    HDC dc = GetDC(frame);
    Rectangle(dc, r.left - m, r.top - m, r.right + m, r.bottom + m);
    HDC memory = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(memory, slot.bitmap);
    StretchBlt(dc, r.left, r.top, r.right - r.left, r.bottom - r.top, memory, 0, 0, slot.bitmapWidth, slot.bitmapHeight,
               SRCCOPY);
    SelectObject(memory, old);
    DeleteDC(memory);
    ReleaseDC(frame, dc);
    ValidateRect(frame, nullptr);
}

HWND AOpenDocumentPage::List() const { return window ? GetDlgItem(window, kWelcomeList) : HWND(); }

void AOpenDocumentPage::FillDocumentList() {
    HWND list = List();
    if (!list)
        return;
    SendMessageA(list, LB_RESETCONTENT, 0, 0);
    for (int n = 0; n < kRecentDocuments; ++n) {
        char path[MAX_PATH + 1] = "";
        if (ReadRecentFileEntry(n, path, sizeof path) <= 0)
            continue;
        const LRESULT at = SendMessageA(list, LB_ADDSTRING, 0, LPARAM(path));
        if (at >= 0)
            SendMessageA(list, LB_SETITEMDATA, WPARAM(at), LPARAM(IDM_RECENT_FIRST + n));
    }
    SendMessageA(list, LB_SETCURSEL, 0, 0);
}

// ---------------------------------------------------------------------------
// The new page

ANewDocumentPage::ANewDocumentPage(APageListSheet *sheet)
    : ASheetPage(kNewPageTemplate, NewPageProc, sheet, kIdsNewPageLabel, kIdsNewPageLabel) {
    char folder[MAX_PATH + 1] = "";
    GetWorkDirectory(folder, sizeof folder);
    workFolder = folder;
    if (!workFolder.empty() && workFolder.back() != '\\' && workFolder.back() != '/')
        workFolder += '\\';
    HWND combo = window ? GetDlgItem(window, kWelcomeSource) : HWND();
    if (!combo)
        return;
    for (int32_t id : {int32_t(kIdsSourceMappings), int32_t(kIdsSourceTemplates)}) {
        const LRESULT at = SendMessageA(combo, CB_ADDSTRING, 0, LPARAM(Text(id).c_str()));
        if (at >= 0)
            SendMessageA(combo, CB_SETITEMDATA, WPARAM(at), LPARAM(id));
    }
    SendMessageA(combo, CB_SETCURSEL, 0, 0);
    FillNewPageList(int32_t(SendMessageA(combo, CB_GETITEMDATA, 0, 0)));
}

HWND ANewDocumentPage::List() const { return window ? GetDlgItem(window, kWelcomeList) : HWND(); }

void ANewDocumentPage::FillNewPageList(int32_t source) {
    HWND list = List();
    if (!list)
        return;
    SendMessageA(list, WM_SETREDRAW, FALSE, 0);
    SendMessageA(list, LB_RESETCONTENT, 0, 0);
    mappingNames.clear();
    HGLOBAL block{};
    ATemplateEntry *head = nullptr;
    const bool templates = ReadTemplateList(&block, &head) == 1;
    if (source == kIdsSourceTemplates) {
        int32_t position = 1;
        for (ATemplateEntry *e = head; e; e = e->next, ++position) {
            const LRESULT at = SendMessageA(list, LB_ADDSTRING, 0, LPARAM(e->name));
            if (at >= 0)
                SendMessageA(list, LB_SETITEMDATA, WPARAM(at), LPARAM(position));
        }
    } else if (source == kIdsSourceMappings) {
        if (templates && head) {
            SendMessageA(list, LB_ADDSTRING, 0, LPARAM(head->name));
            SendMessageA(list, LB_SETITEMDATA, 0, 1);
            mappingNames.emplace_back();
        }
        if (workFolder.size() > 1) {
            WIN32_FIND_DATAA found{};
            HANDLE search = FindFirstFileA((workFolder + "*.mpr").c_str(), &found);
            for (bool more = search != INVALID_HANDLE_VALUE; more; more = FindNextFileA(search, &found)) {
                const std::string name = found.cFileName;
                if (!IsPlainMappingName(name))
                    continue;
                std::string title;
                const bool titled = ReadMappingTitle((workFolder + name).c_str(), &title) == 1;
                const LRESULT at = SendMessageA(list, LB_ADDSTRING, 0, LPARAM((titled ? title : name).c_str()));
                if (at < 0)
                    continue;
                const uint32_t data = titled ? (uint32_t(at) << 16) | kMappingEntry : kUntitledMappingEntry;
                SendMessageA(list, LB_SETITEMDATA, WPARAM(at), LPARAM(data));
                mappingNames.resize(size_t(at) + 1);
                mappingNames[size_t(at)] = titled ? name : std::string();
            }
            if (search != INVALID_HANDLE_VALUE)
                FindClose(search);
        }
    }
    if (templates)
        FreeTemplateList(&block, &head);
    SendMessageA(list, LB_SETCURSEL, 0, 0);
    UpdateNewPageDescription();
    SendMessageA(list, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(list, nullptr, TRUE);
}

std::string ANewDocumentPage::SelectedMappingPath() const {
    HWND list = List();
    const LRESULT at = list ? SendMessageA(list, LB_GETCURSEL, 0, 0) : LB_ERR;
    if (at == LB_ERR)
        return {};
    const uint32_t data = uint32_t(SendMessageA(list, LB_GETITEMDATA, WPARAM(at), 0));
    if ((data & 0xFFFF) != kMappingEntry || (data >> 16) == 0xFFFF || size_t(at) >= mappingNames.size())
        return {};
    const std::string &name = mappingNames[size_t(at)];
    return workFolder.size() > 1 && IsPlainMappingName(name) ? workFolder + name : std::string();
}

void ANewDocumentPage::UpdateNewPageDescription() {
    if (g_running)
        g_running->UpdateButtons();
    HWND list = List();
    const LRESULT at = list ? SendMessageA(list, LB_GETCURSEL, 0, 0) : LB_ERR;
    std::string description;
    if (at != LB_ERR) {
        const uint32_t data = uint32_t(SendMessageA(list, LB_GETITEMDATA, WPARAM(at), 0));
        if (data != 0 && (data & 0xFFFF) != kMappingEntry) {
            char name[kTemplateNameMax + 1] = "";
            if (SendMessageA(list, LB_GETTEXTLEN, WPARAM(at), 0) <= LRESULT(kTemplateNameMax))
                SendMessageA(list, LB_GETTEXT, WPARAM(at), LPARAM(name));
            HGLOBAL block{};
            ATemplateEntry *head = nullptr;
            if (ReadTemplateList(&block, &head) == 1) {
                for (ATemplateEntry *e = head; e; e = e->next)
                    if (std::strcmp(e->name, name) == 0) {
                        description = e->description;
                        break;
                    }
                FreeTemplateList(&block, &head);
            }
        } else if ((data & 0xFFFF) == kMappingEntry) {
            const std::string path = SelectedMappingPath();
            if (!path.empty())
                ReadMappingDescription(path.c_str(), &description);
        }
    }
    if (window)
        SetDlgItemTextA(window, kWelcomeFrame, description.c_str());
}

// ---------------------------------------------------------------------------
// The dialog

AWelcomeDialog::AWelcomeDialog(HWND mainWindow, bool newDocument_)
    : APageListSheet(kWelcomeTemplate, WelcomeDialogProc, mainWindow), newDocument(newDocument_) {}

AWelcomeDialog::~AWelcomeDialog() {
    while (PageCount() > 0)
        RemovePage(PageCount() - 1);
    for (ASheetPage *page : {static_cast<ASheetPage *>(openPage), static_cast<ASheetPage *>(newPage)})
        if (page) {
            page->DestroyWindow();
            delete page;
        }
}

BOOL AWelcomeDialog::OnInitDialog() {
    APageListSheet::OnInitDialog();
    newPage = new ANewDocumentPage(this);
    openPage = new AOpenDocumentPage(this);
    AddPage(openPage);
    AddPage(newPage);
    const bool documents = SendMessageA(openPage->List(), LB_GETCOUNT, 0, 0) > 0;
    SelectPage(documents && !newDocument ? 0 : 1);
    SetNoteText();
    OnPageChange();
    if (documents && !newDocument) {
        SendMessageA(window, WM_NEXTDLGCTL, WPARAM(openPage->List().Value()), 1);
        return 0;
    }
    return 1;
}

void AWelcomeDialog::SetNoteText() {
    const bool second = CurrentPageIndex() == 1;
    const std::string text = Text(second ? kIdsWelcomeNewTitle : kIdsWelcomeOpenTitle) + "\\" +
                             Text(second ? kIdsWelcomeNewBody : kIdsWelcomeOpenBody);
    SetDlgItemTextA(window, kWelcomeNote, text.c_str());
}

void AWelcomeDialog::OnPageChange() {
    ShowCurrentPage();
    SetNoteText();
    if (HWND note = GetDlgItem(window, kWelcomeNote))
        InvalidateRect(note, nullptr, TRUE);
    if (CurrentPageIndex() == 1 && newPage)
        newPage->UpdateNewPageDescription();
    else if (CurrentPageIndex() == 0 && openPage)
        openPage->ShowOpenPagePreview();
    UpdateButtons();
}

void AWelcomeDialog::UpdateButtons() {
    for (int id : {int(kWelcomeCompanion), int(kWelcomeHelp), int(IDCANCEL)})
        if (HWND button = GetDlgItem(window, id))
            EnableWindow(button, TRUE);
    ASheetPage *page = GetPage(CurrentPageIndex());
    HWND list = page == openPage && openPage ? openPage->List() : newPage ? newPage->List() : HWND();
    if (HWND ok = GetDlgItem(window, IDOK))
        EnableWindow(ok, HasSelection(list));
}

void AWelcomeDialog::OnWelcomeOK() {
    RECT kept{};
    GetWindowRect(window, &kept);
    // Out of sight while the document opens, back with its rectangle when
    // nothing opened.
    const int cx = (kept.left + kept.right) / 2, cy = (kept.top + kept.bottom) / 2;
    MoveWindow(window, cx, cy, 0, 0, TRUE);
    HWND main = AppState().mainFrame;
    if (CurrentPageIndex() == 1 && newPage) {
        const uint32_t data = uint32_t(SelectedData(newPage->List()));
        if ((data & 0xFFFF) == kMappingEntry) {
            const std::string path = newPage->SelectedMappingPath();
            if (!path.empty())
                RunSavedImport(path.c_str(), nullptr);
        } else if (data != 0 && data != uint32_t(-1)) {
            NewDatabaseCommand(int32_t(data));
        }
    } else if (openPage) {
        const LRESULT command = SelectedData(openPage->List());
        if (command >= IDM_RECENT_FIRST && command <= LRESULT(kRecentMenuLast)) {
            SendMessageA(main, WM_COMMAND, WPARAM(command), 0);
        } else if (command > LRESULT(kRecentMenuLast) && command < IDM_RECENT_FIRST + kRecentDocuments) {
            char path[MAX_PATH + 1] = "";
            if (ReadRecentFileEntry(int(command - IDM_RECENT_FIRST), path, sizeof path) > 0)
                OpenDocumentFile(path);
        }
        openPage->FillDocumentList();
    }
    if (AppState().activeViewWindow) {
        EndDialog(1);
        return;
    }
    MoveWindow(window, kept.left, kept.top, kept.right - kept.left, kept.bottom - kept.top, TRUE);
    UpdateButtons();
}

void AWelcomeDialog::RunWelcomeCommand(UINT command) {
    RECT kept{};
    GetWindowRect(window, &kept);
    const int cx = (kept.left + kept.right) / 2, cy = (kept.top + kept.bottom) / 2;
    MoveWindow(window, cx, cy, 0, 0, TRUE);
    SendMessageA(AppState().mainFrame, WM_COMMAND, command, 0);
    if (AppState().activeViewWindow) {
        EndDialog(1);
        return;
    }
    MoveWindow(window, kept.left, kept.top, kept.right - kept.left, kept.bottom - kept.top, TRUE);
    if (openPage)
        openPage->FillDocumentList();
    UpdateButtons();
}

AWelcomeDialog *RunningWelcomeDialog() { return g_running; }

void ShowNewDocumentDialog(HWND mainWindow) {
    if (g_running)
        return;
    auto dialog = std::make_unique<AWelcomeDialog>(mainWindow, true);
    g_running = dialog.get();
    dialog->DoModal();
    g_running = nullptr;
}

void ShowWelcomeDialog(HWND mainWindow) {
    if (mainWindow && GetPropA(mainWindow, kNoWelcomeProperty)) {
        RemovePropA(mainWindow, kNoWelcomeProperty);
        return;
    }
    if (TakeSkipWelcomeOnce())
        return;
    if (ReadIniInt(kIdkSkipWelcome, 0) != 0)
        return;
    if (g_running || AppState().activeViewWindow)
        return;
    auto dialog = std::make_unique<AWelcomeDialog>(mainWindow);
    g_running = dialog.get();
    dialog->DoModal();
    g_running = nullptr;
}
