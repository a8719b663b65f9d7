// The mailing-label assistant (see mailassist.h).
#include "kestrane/assist/mailassist.h"

#include <algorithm>
#include <climits>
#include <vector>

#include "kestrane/assist/labelfields.h"
#include "kestrane/assist/labelpage.h"
#include "kestrane/assist/partkit.h"
#include "kestrane/dialogs/dialog_procs.h"
#include "kestrane/formview/fieldbox.h"
#include "kestrane/formview/fieldeditwnd.h"
#include "kestrane/formview/kinds.h"
#include "kestrane/formview/objtable.h"
#include "kestrane/formview/pagemetrics.h"
#include "kestrane/formview/viewnames.h"
#include "kestrane/objects/containers.h"
#include "kestrane/objects/geometry.h"
#include "kestrane/objects/object_kinds.h"
#include "kestrane/objects/view_areas.h"
#include "kestrane/res/kestrane_assist_ids.h"
#include "kestrane/res/kestrane_ids.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/shell/exceptions.h"
#include "kestrane/shell/messages.h"
#include "kestrane/shell/resources.h"
#include "kestrane/shell/settings.h"
#include "kestrane/shell/textutil.h"
#include "kestrane/styles/style_apply.h"
#include "kestrane/viewsvc/current.h"
#include "kestrane/viewsvc/docdata.h"
#include "kestrane/viewsvc/drawstyle.h"
#include "kestrane/viewsvc/zoom.h"
#include "platform/fw/exception.h"
#include "platform/kernel/memory.h"
#include "platform/user/controls/controls.h"
#include "platform/user/user.h"
#include "zvsqry01/join.h"

namespace {

constexpr int kMailNameLimit = 79;
constexpr UINT kMailCodeSelChange = 1;
constexpr int kMailTypeRoom = 256;
constexpr uint16_t kMailMemoType = 4;
constexpr uint32_t kMailMemoCharacters = 254, kMailProbeMemoCharacters = 20;
// The label cell's frame: left out of print, marked as the label frame
// (the label layout dialog fits it to a new cell).
constexpr uint32_t kMailFrameFlag = 1;
// The style the label's objects take (Standard).
constexpr int32_t kMailLabelStyleIndex = 1;
// The fields start this far into the cell (180 pixels).
constexpr int32_t kMailFieldIndentPixels = 180;
// A separator text is this much wider than its text and this high.
constexpr int32_t kMailSeparatorSpare = 2240, kMailSeparatorHeight = 1280;
// The label kind's index among the kinds' default-name counters.
constexpr int kMailLabelCounterIndex = 2;

AMailAssistantDialog *MailAssistantDialogOf(HWND window) {
    return dynamic_cast<AMailAssistantDialog *>(
        reinterpret_cast<BaseDialog *>(GetWindowLongPtrA(window, GWL_USERDATA)));
}

// A label sheet as the view services take it.
LabelLayout MailLayoutOf(const LabelSetup &s) {
    LabelLayout layout{};
    layout.devMode = s.printerSettings;
    layout.columnsLess1 = s.columnSetting;
    layout.rows = s.down;
    layout.unit = s.unit;
    layout.labelWidth = s.labelWidth;
    layout.labelHeight = s.labelHeight;
    layout.paperCode = s.paperCode;
    layout.leftMargin = s.leftMargin;
    layout.topMargin = s.topMargin;
    layout.gapX = s.gapAcross;
    layout.gapY = s.gapDown;
    return layout;
}

// A field box for field at rect (absolute), made but not added; false when
// not made.
bool MakeLabelFieldBox(const JoinFieldDescription &d, const RECT &rect, uint32_t characters, DesignObject *templ) {
    *templ = DesignObject{};
    if (!SetObjectKindProc(ObjField, templ) || !templ->proc)
        return false;
    templ->styleRef = StyleRefOf(kMailLabelStyleIndex);
    FieldBoxCreateSpec spec;
    spec.field = d.id;
    spec.rect = rect;
    spec.labelBits = 0;
    return SendObjectMessage(templ, ObjMsgCreate, characters, reinterpret_cast<uintptr_t>(&spec)) != 0;
}

// Adds a separator text at rect's left (absolute); the right edge of the
// text added, rect.left when none was.
int32_t AddLabelSeparatorText(const std::string &text, const AreaRef &area, const RECT &at) {
    int32_t width = 0;
    StyleTextExtent(kMailLabelStyleIndex, text, &width);
    const RECT r{at.left, at.top, at.left + width + kMailSeparatorSpare, at.top + kMailSeparatorHeight};
    if (!AddTextObject(area, r, kMailLabelStyleIndex, text, text, 0))
        return at.left;
    return r.right;
}

} // namespace

AMailAssistant::AMailAssistant(AJoin *join_) : AAssistant(join_) {
    MakeUniqueViewName(join, kViewKindColumns, &name, nullptr);
}

std::unique_ptr<AAssistant> AMailAssistant::Clone() const { return std::make_unique<AMailAssistant>(*this); }

int32_t AMailAssistant::CreateView() {
    if (!dimensions || !fields)
        return 0;
    LabelSetup &s = dimensions->setup;
    LabelLayout layout = MailLayoutOf(s);
    name = dimensions->viewName;
    HWND window{};
    bool current = false;
    const HGLOBAL handle = MakeNewViewCurrent(kViewKindColumns, &window, &current, &layout);
    if (!handle)
        return 0;
    // The view keeps the sheet's printer settings block from now on.
    s.printerSettings = HGLOBAL();
    ViewData *view = View();
    if (!current || !view)
        return int32_t(handle.Value());
    auto *root = static_cast<PanelContainer *>(view->rootContainer);
    if (root) {
        ApplyStyleToContainer(StyleRefOf(kMailLabelStyleIndex), root, join);
        root->tableNumber = s.mainTable;
    }
    // The view takes the sheet: its columns, flags and label geometry.
    SetViewColumns(view, s.columnSetting);
    view->viewFlags = uint16_t(s.viewFlags | kViewKindColumns);
    if (s.continuous == 1)
        view->viewFlags |= kLabelContinuous;
    view->bodyRect = view->pageRect;
    RECT cell{};
    layout.devMode = view->printerSetup;
    SetPageLayoutFromSetup(view, &layout, &cell);
    GenerateLabelFields(&fields->layouts, cell);
    if (join && join->viewCounters[kMailLabelCounterIndex] < 0xFFFF)
        ++join->viewCounters[kMailLabelCounterIndex];
    if (ViewData *v = View())
        RecomputeViewLayout(v);
    FinishNewView(window);
    return int32_t(handle.Value());
}

void GenerateLabelFields(AMailAssistantRes *layouts, const RECT &cellIn) {
    PanelContainer *root = PartRoot();
    if (!root || !layouts)
        return;
    AJoin *join = PartJoin();
    const AreaRef area{kAreaContainerBody, root};
    SetAreaOriginFromRef(area);
    RECT cell = cellIn;

    // The frame around the cell.
    DesignObject frame{};
    if (SetObjectKindProc(ObjRoundRect, &frame) && frame.proc) {
        frame.styleRef = StyleRefOf(kMailLabelStyleIndex);
        CreateRecord &create = ProcessCreateRecord();
        create = CreateRecord{};
        create.rect = cell;
        create.styleRef = frame.styleRef;
        SendObjectMessage(&frame, ObjMsgCreate, 0, 0);
        SendObjectMessage(&frame, ObjMsgOutputExcluded, kMsgSet, 1);
        SendObjectMessage(&frame, ObjMsgFlags, kMsgSet, kMailFrameFlag);
        AddDesignObject(frame, 0, area);
    }

    // The lines and the height of one.
    const int32_t placed = layouts->CountAssignedFields();
    int32_t lines = 0, highest = INT32_MIN, lineHeight = 0;
    layouts->ResetFieldCursor();
    for (int32_t k = 0; k < placed; ++k) {
        int32_t entry = 0;
        const FieldID field = layouts->NextAssignedField(&entry);
        const int32_t line = layouts->GetEntryLine(entry);
        if (line > highest) {
            ++lines;
            highest = line;
        }
        JoinFieldDescription d{};
        if (lineHeight == 0 && JoinDescribeField(join, field, &d) && d.type != kFieldTypePicture) {
            DesignObject probe{};
            const uint32_t chars = d.type == kMailMemoType ? kMailProbeMemoCharacters : uint32_t(d.displayWidth + 1);
            if (MakeLabelFieldBox(d, cell, chars, &probe)) {
                lineHeight = probe.rect.bottom - probe.rect.top;
                SendObjectMessage(&probe, ObjMsgDestroy, 0, 0);
            }
        }
    }
    // The block centred in the cell; an odd spare leaves its extra unit
    // below.
    const int32_t spare = (cell.bottom - cell.top) - lineHeight * lines;
    if (spare != 0)
        cell.top += spare / 2;
    cell.left += PixelsToDocUnits(kMailFieldIndentPixels);

    // The fields, a line at a time.
    const int32_t average = std::max<int32_t>(1, ReferenceFontMetrics().tmAveCharWidth) * 16;
    RECT r = cell;
    int32_t previousLine = INT32_MIN, previousBottom = cell.top;
    bool firstLine = true;
    std::vector<std::pair<FieldID, int32_t>> order;
    layouts->ResetFieldCursor();
    for (int32_t k = 0; k < placed; ++k) {
        int32_t entry = 0;
        const FieldID field = layouts->NextAssignedField(&entry);
        order.emplace_back(field, entry);
    }
    for (size_t k = 0; k < order.size(); ++k) {
        const FieldID field = order[k].first;
        const int32_t entry = order[k].second;
        JoinFieldDescription d{};
        if (!JoinDescribeField(join, field, &d) || d.type == kFieldTypePicture)
            continue;
        const int32_t line = layouts->GetEntryLine(entry);
        if (line > previousLine) {
            if (!firstLine)
                r.top = previousBottom;
            firstLine = false;
            r.left = cell.left;
            previousLine = line;
        } else {
            r.left = r.right + average;
        }
        r.right = cell.right;
        if (r.left >= r.right)
            continue;
        // The fields still to come on this line (this one among them)
        // share what is left of it: never fewer than this one.
        int32_t left = 0;
        for (size_t j = k; j < order.size(); ++j)
            if (layouts->GetEntryLine(order[j].second) == line)
                ++left;
        left = std::max<int32_t>(1, left);
        std::string text;
        if (layouts->GetTextBefore(entry, &text) && !text.empty())
            r.left = AddLabelSeparatorText(text, area, r) + 1;
        DesignObject box{};
        SetAreaOriginFromRef(area);
        const uint32_t chars = d.type == kMailMemoType ? kMailMemoCharacters : uint32_t(d.displayWidth + 1);
        RECT at{r.left, r.top, r.left, r.top};
        if (!MakeLabelFieldBox(d, at, chars, &box))
            continue;
        // The box's own rectangle is relative to the area's origin (only
        // its extent is used here); a new one is given absolute.
        const int32_t width = box.rect.right - box.rect.left;
        const int32_t height = box.rect.bottom - box.rect.top;
        const int32_t most = r.left + (cell.right - r.left) / left;
        if (r.left + width > most) {
            RECT shrunk{r.left, r.top, most, r.top + height};
            SendObjectMessage(&box, ObjMsgSetRect, 0, reinterpret_cast<uintptr_t>(&shrunk));
        }
        AddDesignObject(box, 0, area);
        r.right = std::min(most, r.left + width);
        previousBottom = r.top + height;
        if (layouts->GetTextAfter(entry, &text) && !text.empty()) {
            RECT after = r;
            after.left = r.right;
            r.right = AddLabelSeparatorText(text, area, after);
        }
    }
}

AMailAssistantDialog::AMailAssistantDialog(AAssistant *controller_, AJoin *join_, HWND owner)
    : AAssistantDialog(controller_, IDD_ASSIST_LABELS, MailAssistantDialogProc, owner, join_, 0, 0),
      mail(dynamic_cast<AMailAssistant *>(controller_)) {}

AMailAssistantDialog::AMailAssistantDialog(AAssistant *controller_, AJoin *join_, HWND owner, uint16_t templateId,
                                           DLGPROC procedure)
    : AAssistantDialog(controller_, templateId, procedure, owner, join_, 0, 0),
      mail(dynamic_cast<AMailAssistant *>(controller_)) {}

AMailAssistantDialog::~AMailAssistantDialog() {
    if (fields) {
        fields->DestroyWindow();
        delete fields;
    }
    if (dimensions) {
        dimensions->DestroyWindow();
        delete dimensions;
    }
}

void AMailAssistantDialog::FillPageList(std::initializer_list<int> titles) {
    HWND list = GetDlgItem(window, IDC_ASSIST_PAGE_LIST);
    for (int id : titles) {
        const std::string text = LoadTextString(id);
        const LRESULT at = SendMessageA(list, LB_ADDSTRING, 0, LPARAM(text.c_str()));
        if (at >= 0)
            SendMessageA(list, LB_SETITEMDATA, WPARAM(at), LPARAM(id));
    }
}

void AMailAssistantDialog::PlacePages(std::initializer_list<BaseDialog *> pages) {
    RECT place{};
    GetWindowRect(GetDlgItem(window, IDC_ASSIST_PAGE_PLACE), &place);
    MapWindowPoints(HWND(), window, reinterpret_cast<POINT *>(&place), 2);
    OffsetRect(&place, 1, 2);
    for (BaseDialog *page : pages) {
        if (!page || !page->window)
            continue;
        RECT r{};
        GetWindowRect(page->window, &r);
        const int32_t w = std::min<int32_t>(r.right - r.left, place.right - place.left - 2);
        const int32_t h = std::min<int32_t>(r.bottom - r.top, place.bottom - place.top - 2);
        SetWindowPos(page->window, HWND(), place.left, place.top, w, h, SWP_NOZORDER | SWP_HIDEWINDOW);
    }
}

void AMailAssistantDialog::StartWithName(int32_t limit, uint16_t kind) {
    HWND name = GetDlgItem(window, IDC_ASSIST_NAME);
    SendMessageA(name, EM_LIMITTEXT, WPARAM(limit), 0);
    std::string defaultName = controller ? controller->name : std::string();
    if (defaultName.empty())
        MakeUniqueViewName(join, kind, &defaultName, nullptr);
    SetWindowTextA(name, defaultName.c_str());
    SendMessageA(GetDlgItem(window, IDC_ASSIST_PAGE_LIST), LB_SETCURSEL, 0, 0);
    ShowPage();
}

BOOL AMailAssistantDialog::OnInitDialog() {
    FillPageList({IDS_PAGE_LABEL_FIELDS, IDS_PAGE_LABEL_SHEET});
    try {
        dimensions = new ALabelDimensionsPage(this, IDD_LABEL_PAGE);
        fields = new ALabelFieldsPage(this, IDD_PAGE_LABEL_FIELDS);
    } catch (const FwResourceException &) {
        ShowMessageById(IDS_RESOURCE_DAMAGED, MB_ICONSTOP);
        EndDialog(IDCANCEL);
        return TRUE;
    }
    PlacePages({dimensions, fields});
    StartWithName(kMailNameLimit, kViewKindColumns);
    EnableWindow(GetDlgItem(window, IDOK), TRUE);
    UpdateButtons();
    return TRUE;
}

void AMailAssistantDialog::ShowPage() {
    HWND list = GetDlgItem(window, IDC_ASSIST_PAGE_LIST);
    const LRESULT sel = SendMessageA(list, LB_GETCURSEL, 0, 0);
    if (sel == LB_ERR || !dimensions || !fields)
        return;
    const int32_t which = int32_t(SendMessageA(list, LB_GETITEMDATA, WPARAM(sel), 0));
    if (which == IDS_PAGE_LABEL_FIELDS) {
        SendMessageA(GetDlgItem(dimensions->window, IDC_LABEL_STORED), CB_SHOWDROPDOWN, FALSE, 0);
        ShowWindow(dimensions->window, SW_HIDE);
        fields->RefreshLabelTypes();
        ShowWindow(fields->window, SW_SHOW);
    } else if (which == IDS_PAGE_LABEL_SHEET) {
        SendMessageA(GetDlgItem(fields->window, IDC_LABEL_TYPES), CB_SHOWDROPDOWN, FALSE, 0);
        ShowWindow(fields->window, SW_HIDE);
        ShowWindow(dimensions->window, SW_SHOW);
    }
}

void AMailAssistantDialog::UpdateButtons() {
    const bool fieldsPlaced = fields && fields->layouts.CountAssignedFields() > 0;
    HWND done = GetDlgItem(window, IDOK);
    const bool on = fieldsPlaced && !TypedName().empty();
    if (!on && GetFocus() == done)
        SendMessageA(window, WM_NEXTDLGCTL, 0, 0);
    EnableWindow(done, on);
}

void AMailAssistantDialog::OnControlNotify(int id, int code) {
    (void)id;
    (void)code;
    UpdateButtons();
}

int32_t AMailAssistantDialog::Exchange(int32_t direction) {
    if (direction && dimensions) {
        HWND entry = GetDlgItem(window, IDC_ASSIST_NAME);
        char text[kMailNameLimit + 1] = {};
        GetWindowTextA(entry, text, sizeof text);
        dimensions->viewName = text;
    }
    return 1;
}

void AMailAssistantDialog::OnOK() {
    if (!dimensions || !fields || !controller)
        return;
    fields->Exchange(1);
    dimensions->Exchange(1);
    Exchange(1);
    HWND entry = GetDlgItem(window, IDC_ASSIST_NAME);
    std::vector<char> trimmed(dimensions->viewName.begin(), dimensions->viewName.end());
    trimmed.push_back('\0');
    const std::string name = TrimBlanks(trimmed.data());
    if (FindViewByName(name.c_str())) {
        ShowRepeatedMessageById(window, IDS_VIEW_NAME_TAKEN, MB_ICONINFORMATION, name.c_str(), 0);
        SendMessageA(entry, EM_SETSEL, 0, -1);
        SetFocus(window);
        return;
    }
    AMailAssistantRes &layouts = fields->layouts;
    const int32_t placed = layouts.CountAssignedFields();
    dimensions->placedFields = uint16_t(placed);
    dimensions->viewName = name;
    if (!ValidateLabelLayout(dimensions, 0))
        return;
    LabelSetup &s = dimensions->setup;
    s.across = uint16_t(s.across - 1);
    s.columnSetting = s.across;
    if (mail) {
        mail->dimensions = dimensions;
        mail->fields = fields;
    }
    controller->name = name;
    std::vector<FieldID> chosen;
    layouts.ResetFieldCursor();
    for (int32_t k = 0; k < placed; ++k) {
        int32_t i = 0;
        chosen.push_back(layouts.NextAssignedField(&i));
    }
    controller->CollectTables(chosen);
    s.mainTable = uint16_t(controller->ChooseMainTable(true));
    HWND types = GetDlgItem(fields->window, IDC_LABEL_TYPES);
    const LRESULT sel = SendMessageA(types, CB_GETCURSEL, 0, 0);
    if (sel != CB_ERR && SendMessageA(types, CB_GETLBTEXTLEN, WPARAM(sel), 0) < kMailTypeRoom) {
        char text[kMailTypeRoom] = {};
        SendMessageA(types, CB_GETLBTEXT, WPARAM(sel), LPARAM(text));
        WriteIniString(IDK_LABEL_TYPE, text);
    }
    EndDialog(IDOK);
}

INT_PTR CALLBACK MailAssistantDialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_COMMAND && LOWORD(wParam) == IDC_ASSIST_PAGE_LIST && HIWORD(wParam) == kMailCodeSelChange) {
        if (AMailAssistantDialog *dialog = MailAssistantDialogOf(window)) {
            dialog->ShowPage();
            dialog->OnControlNotify(LOWORD(wParam), HIWORD(wParam));
            return 1;
        }
    }
    return AssistantDialogProc(window, message, wParam, lParam);
}
