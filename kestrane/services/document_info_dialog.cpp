#include "kestrane/services/document_info_dialog.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "kestrane/chrome/owner_draw.h"
#include "kestrane/datadlg/dataready.h"
#include "kestrane/dbcore/join_document.h"
#include "kestrane/dbcore/privileges.h"
#include "kestrane/dialogs/dialog_procs.h"
#include "kestrane/dialogs/field_lists.h"
#include "kestrane/macro/model/macro_model.h"
#include "kestrane/macro/model/macro_queue.h"
#include "kestrane/res/kestrane_commands.h"
#include "kestrane/services/document_info.h"
#include "kestrane/shell/containers.h"
#include "kestrane/shell/messages.h"
#include "kestrane/viewsvc/current.h"
#include "kestrane/viewsvc/docdata.h"
#include "kestrane/viewsvc/fonts.h"
#include "kestrane/viewsvc/print.h"
#include "kestrane/winmgr/app.h"
#include "kestrane/winmgr/commands.h"
#include "kestrane/winmgr/helpers.h"
#include "kstrexpr/kstrexpr.h"
#include "platform/kernel/locked_block.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/printer.h"
#include "platform/gdi/text.h"
#include "platform/user/cursor_image.h"
#include "platform/user/dialog.h"
#include "platform/user/controls/controls.h"
#include "platform/user/user.h"

namespace {

constexpr size_t kValueBuffer = 343;
constexpr int kTimeStyle = 3;
constexpr DWORD kWantReturn = 0x1000;
constexpr int kMacroTabStop = 80;
constexpr int kFieldTabStop = 50;
constexpr int kVariableFieldRoom = 1024;
constexpr int kTextTypeText = 1;
constexpr uint8_t kValueNull = 0x80;
constexpr int kSheetFontPoints = 10;
constexpr int kPointsPerInch = 72;
// Sheet columns: label, value, second label, second value.
constexpr int kColumns[5] = {70, 150, 420, 500, 700};

// The one dialog shown (it is modal).
DocumentInfoDialog *g_dialog = nullptr;

std::string DateText(uint32_t stamp) {
    char buffer[kValueBuffer] = {};
    int32_t error = 0;
    datetoa(stamp / 1440, int32_t(kValueBuffer), buffer, &error, 0);
    return error ? std::string() : std::string(buffer);
}

std::string TimeText(uint32_t stamp) {
    char buffer[kValueBuffer] = {};
    int32_t error = 0;
    timetoa((stamp % 1440) * 6000, int32_t(kValueBuffer), kTimeStyle, buffer, &error);
    return error ? std::string() : std::string(buffer);
}

std::string ControlText(HWND dialog, int id) {
    HWND control = GetDlgItem(dialog, id);
    const int n = GetWindowTextLengthA(control);
    std::string text(size_t(n > 0 ? n : 0) + 1, '\0');
    GetWindowTextA(control, text.data(), int(text.size()));
    text.resize(std::strlen(text.c_str()));
    return text;
}

void SetNumber(HWND dialog, int id, long value) {
    char text[16];
    std::snprintf(text, sizeof text, "%ld", value);
    SetDlgItemTextA(dialog, id, text);
}

// The variable fields' list entries: the name, and when the value is not
// null the name cut to 50 characters, a tab and the value.
std::vector<std::pair<VariableFieldInfo, std::string>> VariableFieldEntries(AJoin *join) {
    std::vector<VariableFieldInfo> fields(kVariableFieldRoom);
    const int32_t n = ListVariableFields(join, fields.data(), kVariableFieldRoom);
    std::vector<std::pair<VariableFieldInfo, std::string>> out;
    for (int32_t i = 0; i < n && i < kVariableFieldRoom; ++i) {
        const VariableFieldInfo &f = fields[size_t(i)];
        std::string entry = f.name;
        uint8_t value[kValueBuffer] = {};
        if (GetFieldValueAsText(join, f.id, value, sizeof value, kTextTypeText) >= 0 && !(value[0] & kValueNull)) {
            value[kValueBuffer - 1] = 0;
            entry = entry.substr(0, kInfoFieldNameShown) + "\t" + reinterpret_cast<const char *>(value + 1);
        }
        out.emplace_back(f, entry);
    }
    return out;
}

// The view names of the join that the user may see.
std::vector<std::string> VisibleViewNames(AJoin *join) {
    std::vector<std::string> names;
    JoinDocumentPart *part = JoinDocument(join);
    if (!part)
        return names;
    for (AHandleList::Node *n = part->views.Head(); n; n = n->next) {
        kst::Locked<ViewData> v(HGLOBAL::FromValue(uint32_t(n->item)));
        if (v && CheckPrivilege(join, v->name))
            names.emplace_back(v->name);
    }
    return names;
}

std::vector<std::string> ListTexts(HWND list) {
    std::vector<std::string> out;
    const LRESULT n = SendMessageA(list, LB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < n; ++i) {
        const LRESULT length = SendMessageA(list, LB_GETTEXTLEN, WPARAM(i), 0);
        std::string text(size_t(length > 0 ? length : 0) + 1, '\0');
        SendMessageA(list, LB_GETTEXT, WPARAM(i), reinterpret_cast<LPARAM>(text.data()));
        text.resize(std::strlen(text.c_str()));
        out.push_back(text);
    }
    return out;
}

INT_PTR CALLBACK DocumentInfoProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_DRAWITEM:
    case WM_MEASUREITEM:
        if (wParam >= WPARAM(kInfoTables) && wParam <= WPARAM(kInfoMacros) &&
            ForwardOwnerDrawMessage(window, message, lParam))
            return TRUE;
        break;
    case WM_COMMAND:
        if (g_dialog && LOWORD(wParam) == kInfoVariableFields && HIWORD(wParam) == LBN_SELCHANGE) {
            g_dialog->changed = 1;
            return TRUE;
        }
        if (g_dialog && LOWORD(wParam) == kInfoPrint && HIWORD(wParam) == BN_CLICKED) {
            g_dialog->Print();
            return TRUE;
        }
        break;
    case kInfoRenderSheet:
        if (g_dialog)
            g_dialog->RenderSheet(HDC::FromValue(uint32_t(wParam)));
        return TRUE;
    default:
        break;
    }
    return HelpDialogProc(window, message, wParam, lParam);
}

// The sheet's pages: rows placed from the top, a new page when a row would
// pass the page's last row.
class SheetWriter {
  public:
    SheetWriter(HDC dc, HWND dialog) : dc_(dc) {
        dpiX_ = GetDeviceCaps(dc, LOGPIXELSX);
        dpiY_ = GetDeviceCaps(dc, LOGPIXELSY);
        if (dpiX_ <= 0)
            dpiX_ = kInfoSheetUnitsPerInch;
        if (dpiY_ <= 0)
            dpiY_ = kInfoSheetUnitsPerInch;
        scrollX_ = GetScrollPos(dialog, SB_HORZ);
        scrollY_ = GetScrollPos(dialog, SB_VERT);
        const char *face = GetFaceName(GetDefaultFaceIndex());
        font_ = CreateFontA(-(kSheetFontPoints * kInfoSheetUnitsPerInch / kPointsPerInch), 0, 0, 0, FW_NORMAL, 0, 0, 0,
                            ANSI_CHARSET, 0, 0, 0, 0, face && *face ? face : "Arial");
        Begin();
    }
    ~SheetWriter() {
        EndPage(dc_);
        if (font_)
            DeleteObject(font_);
    }
    // The next row, gap units below the last one's top.
    void Next(int gap = kInfoSheetRowHeight) {
        top_ += gap;
        if (top_ + kInfoSheetRowHeight > kInfoSheetPageBottom) {
            EndPage(dc_);
            Begin();
        }
    }
    // Text in column (0-3) of the current row: labels (columns 0 and 2)
    // right-aligned, values left-aligned.
    void Cell(int column, const std::string &text) {
        if (text.empty())
            return;
        RECT r{kColumns[column], top_, kColumns[column + 1], top_ + kInfoSheetRowHeight};
        const UINT align = column % 2 == 0 ? DT_RIGHT : DT_LEFT;
        DrawTextA(dc_, text.c_str(), int(text.size()), &r,
                  align | DT_SINGLELINE | DT_NOPREFIX | DT_EXPANDTABS | DT_VCENTER);
    }

  private:
    void Begin() {
        StartPage(dc_);
        SetMapMode(dc_, MM_ANISOTROPIC);
        SetWindowExtEx(dc_, kInfoSheetUnitsPerInch, kInfoSheetUnitsPerInch, nullptr);
        SetViewportExtEx(dc_, dpiX_, dpiY_, nullptr);
        SetWindowOrgEx(dc_, scrollX_, scrollY_, nullptr);
        SetBkMode(dc_, TRANSPARENT);
        if (font_)
            SelectObject(dc_, font_);
        top_ = kInfoSheetFirstRowTop;
    }

    HDC dc_;
    HFONT font_{};
    int dpiX_ = 0, dpiY_ = 0, scrollX_ = 0, scrollY_ = 0;
    int top_ = kInfoSheetFirstRowTop;
};

} // namespace

void ReplaceLineBreaksWithBlanks(std::string *text) {
    std::string out;
    out.reserve(text->size());
    for (size_t i = 0; i < text->size(); ++i) {
        const char c = (*text)[i];
        if (c == '\r' && i + 1 < text->size() && (*text)[i + 1] == '\n') {
            out += ' ';
            ++i;
        } else if (c == '\r' || c == '\n') {
            out += ' ';
        } else {
            out += c;
        }
    }
    *text = std::move(out);
}

DocumentInfoDialog::DocumentInfoDialog(AJoin *j, HWND parentWindow)
    : AModalDialog(kDocumentInfoTemplate, DocumentInfoProc, parentWindow), join(j) {}

BOOL DocumentInfoDialog::OnInitDialog() {
    AModalDialog::OnInitDialog();
    JoinDocumentPart *part = JoinDocument(join);
    if (!part)
        return TRUE;
    if (!part->documentInfo) {
        part->documentInfo = CreateDocumentInfo();
        if (!part->documentInfo)
            return TRUE;
    }
    const DocumentInfo *info = JoinDocumentInfo(join);
    if (MessageHooks().messageParentWindow)
        CenterWindow(window, MessageHooks().messageParentWindow());
    SetDlgItemTextA(window, kInfoName, join->name);

    const bool editable = CheckDataReady(View(), 0) != 0;
    EnableWindow(GetDlgItem(window, IDOK), editable);
    const std::pair<int, const std::string *> texts[] = {{kInfoAuthor, &info->Author},
                                                         {kInfoSecondText, &info->SecondText},
                                                         {kInfoSubject, &info->Subject},
                                                         {kInfoCategories, &info->Categories}};
    for (const auto &[id, text] : texts) {
        SetDlgItemTextA(window, id, text->c_str());
        if (!editable)
            SendDlgItemMessageA(window, id, EM_SETREADONLY, TRUE, 0);
    }
    HWND subject = GetDlgItem(window, kInfoSubject);
    SetWindowLongA(subject, GWL_STYLE, LONG(GetWindowLongA(subject, GWL_STYLE) | kWantReturn));
    SendMessageA(subject, EM_LIMITTEXT, kInfoSubjectLimit, 0);

    SetDlgItemTextA(window, kInfoCreatedDate, DateText(info->Created).c_str());
    SetDlgItemTextA(window, kInfoCreatedTime, TimeText(info->Created).c_str());
    SetDlgItemTextA(window, kInfoRevisionDate, DateText(info->LastRevision).c_str());
    SetDlgItemTextA(window, kInfoRevisionTime, TimeText(info->LastRevision).c_str());
    SetNumber(window, kInfoEditCount, info->EditCount);

    HWND tables = GetDlgItem(window, kInfoTables);
    HWND views = GetDlgItem(window, kInfoViews);
    HWND macros = GetDlgItem(window, kInfoMacros);
    FillTableList(join, tables, 0);
    int stop = kMacroTabStop;
    SendMessageA(macros, LB_SETTABSTOPS, 1, reinterpret_cast<LPARAM>(&stop));
    if (const AMacroArray *array = JoinMacroArray(join))
        FillMacroCombo(array, macros, 0);
    for (const std::string &name : VisibleViewNames(join))
        SendMessageA(views, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
    SetNumber(window, kInfoTableCount, long(SendMessageA(tables, LB_GETCOUNT, 0, 0)));
    SetNumber(window, kInfoViewCount, long(SendMessageA(views, LB_GETCOUNT, 0, 0)));
    SetNumber(window, kInfoMacroCount, long(SendMessageA(macros, LB_GETCOUNT, 0, 0)));

    HWND fields = GetDlgItem(window, kInfoVariableFields);
    stop = kFieldTabStop;
    SendMessageA(fields, LB_SETTABSTOPS, 1, reinterpret_cast<LPARAM>(&stop));
    for (const auto &[field, entry] : VariableFieldEntries(join)) {
        const LRESULT at = SendMessageA(fields, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(entry.c_str()));
        if (at < 0)
            continue;
        SendMessageA(fields, LB_SETITEMDATA, WPARAM(at), LPARAM(field.id));
        if (field.exchangeMark)
            SendMessageA(fields, LB_SETSEL, TRUE, at);
    }

    HWND recipients = GetDlgItem(window, kInfoRecipients);
    SendMessageA(recipients, LB_RESETCONTENT, 0, 0);
    const RoutingRecord &routing = info->Routing;
    if (routing.oneAfterAnother && routing.recipients.present && routing.recipients.count &&
        !routing.recipients.entries.empty())
        for (size_t i = 0; i < routing.recipients.count && i < routing.recipients.entries.size(); ++i)
            if (const RoutingText &address = routing.recipients.entries[i].address)
                SendMessageA(recipients, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(address->c_str()));
    EnableWindow(recipients, routing.oneAfterAnother != 0);
    EnableWindow(GetDlgItem(window, kInfoRoutingLabel), routing.oneAfterAnother != 0);
    if (info->RoutingPosition != 0) {
        const int32_t position = info->RoutingPosition < 0 ? -info->RoutingPosition : info->RoutingPosition;
        SendMessageA(recipients, LB_SETCURSEL, WPARAM(position - 1), 0);
    }
    return TRUE;
}

void DocumentInfoDialog::OnOK() {
    DocumentInfo *info = JoinDocumentInfo(join);
    if (!info) {
        EndDialog(1);
        return;
    }
    if (changed) {
        HWND fields = GetDlgItem(window, kInfoVariableFields);
        for (LRESULT i = SendMessageA(fields, LB_GETCOUNT, 0, 0) - 1; i >= 0; --i) {
            const auto field = FieldID(SendMessageA(fields, LB_GETITEMDATA, WPARAM(i), 0));
            const bool selected = SendMessageA(fields, LB_GETSEL, WPARAM(i), 0) > 0;
            SetVariableFieldExchangeMark(join, field, selected ? 1 : 0);
        }
    }
    // From the first text the user changed on (or all of them once the
    // field marks changed), every text is taken over.
    uint32_t flag = changed;
    const std::pair<int, std::string *> texts[] = {{kInfoAuthor, &info->Author},
                                                   {kInfoSecondText, &info->SecondText},
                                                   {kInfoSubject, &info->Subject},
                                                   {kInfoCategories, &info->Categories}};
    for (const auto &[id, text] : texts) {
        if (SendDlgItemMessageA(window, id, EM_GETMODIFY, 0, 0))
            flag = 1;
        if (flag) {
            *text = ControlText(window, id);
            ReplaceLineBreaksWithBlanks(text);
        }
    }
    if (flag) {
        if (info->Categories.size() > kInfoStoredTextMax)
            info->Categories.resize(kInfoStoredTextMax);
        if (info->Subject.size() > kInfoStoredTextMax)
            info->Subject.resize(kInfoStoredTextMax);
        if (AApplication *app = GetApplication())
            app->RequestCommandStateUpdate();
        join->changed = 1;
    }
    EndDialog(1);
}

void DocumentInfoDialog::Print() {
    const uint8_t kept = join->changed;
    DocumentData *doc = Doc();
    const HWND viewWindow = doc ? doc->window : HWND();
    PrintDocument(window, kInfoPrintOptions, nullptr);
    join->changed = kept;
    ReleaseCurrentDocument();
    if (viewWindow && IsWindow(viewWindow))
        ActivateDocumentWindow(viewWindow);
}

void DocumentInfoDialog::RenderSheet(HDC dc) {
    if (!dc)
        return;
    HCURSOR cursor = SetCursor(LoadCursorA(HINSTANCE(), IDC_WAIT));
    const DocumentInfo *info = JoinDocumentInfo(join);
    {
        SheetWriter sheet(dc, window);
        auto text = [this](int id) { return ControlText(window, id); };
        const std::string created = info ? DateText(info->Created) : std::string();
        const std::string revised = info ? DateText(info->LastRevision) : std::string();
        char count[16] = {};
        std::snprintf(count, sizeof count, "%d", info ? info->EditCount : 0);
        const std::string rows[6][4] = {
            {text(21), text(kInfoName), text(24), created},
            {text(12), text(kInfoAuthor), text(kInfoCreatedTime), ""},
            {text(45), text(kInfoSecondText), text(26), revised},
            {text(13), text(kInfoSubject), text(kInfoRevisionTime), ""},
            {text(14), text(kInfoCategories), "", ""},
            {"", "", text(28), count},
        };
        for (size_t r = 0; r < 6; ++r) {
            if (r)
                sheet.Next();
            for (int c = 0; c < 4; ++c)
                sheet.Cell(c, rows[r][c]);
        }
        const std::pair<int, int> blocks[] = {{6, kInfoTables}, {7, kInfoViews}, {8, kInfoMacros}};
        const int counts[] = {kInfoTableCount, kInfoViewCount, kInfoMacroCount};
        for (size_t b = 0; b < 3; ++b) {
            sheet.Next(kInfoSheetBlockGap);
            sheet.Cell(0, text(blocks[b].first));
            sheet.Cell(1, text(counts[b]));
            for (const std::string &name : ListTexts(GetDlgItem(window, blocks[b].second))) {
                sheet.Next();
                sheet.Cell(1, name);
            }
        }
        sheet.Next(kInfoSheetBlockGap);
        sheet.Cell(0, text(9));
        for (const auto &entry : VariableFieldEntries(join)) {
            sheet.Next();
            sheet.Cell(1, entry.second);
        }
        sheet.Next(kInfoSheetBlockGap);
        sheet.Cell(0, text(kInfoRoutingLabel));
    }
    SetCursor(cursor);
}

INT_PTR RunDocumentInfoDialog(AJoin *join) {
    if (!join || g_dialog)
        return 0;
    DocumentInfoDialog dialog(join, HWND());
    g_dialog = &dialog;
    const INT_PTR result = dialog.DoModal();
    g_dialog = nullptr;
    return result;
}

void RegisterDocumentInfoCommand() {
    RegisterCommand(IDM_DOCUMENT_INFO,
                    CommandEntry{[](UINT, LPARAM) {
                                     if (DocumentData *d = Doc())
                                         RunDocumentInfoDialog(d->join);
                                 },
                                 [](UINT) { return Doc() && Doc()->join && JoinDocument(Doc()->join); }, nullptr});
}
