// The report assistant (see report.h).
#include "kestrane/assist/report.h"

#include <algorithm>

#include "kestrane/assist/formassist.h"
#include "kestrane/assist/panelparts.h"
#include "kestrane/assist/partkit.h"
#include "kestrane/formview/viewdata.h"
#include "kestrane/formview/viewnames.h"
#include "kestrane/objects/containers.h"
#include "kestrane/objects/view_areas.h"
#include "kestrane/res/kestrane_assist_ids.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/shell/settings.h"
#include "kestrane/viewsvc/current.h"
#include "kestrane/viewsvc/docdata.h"
#include "kestrane/viewsvc/hooks.h"
#include "kestrane/viewsvc/scrolling.h"
#include "kestrane/viewsvc/viewmodes.h"
#include "platform/user/user.h"
#include "zvsqry01/join.h"

namespace {

constexpr size_t kSecondFlagOffset = 48;
constexpr uint32_t kCellValueBit = 0x0001, kNeedsLinksBit = 0x0002;
// The root container's value bits a report may get.
constexpr uint32_t kRootNoRowLoading = 0x0400, kRootCells = 0x4000;
constexpr uint16_t kReportPageFlag = 0x0020;
constexpr uint16_t kNoTable = 0xFFFF;
constexpr uint16_t kStripTopArea = 1, kStripTop2Area = 3;
// The join's counter of report views (the second of its per-kind view
// counters), from which new reports' default names are numbered.
constexpr size_t kReportViewCounter = 1;
constexpr uint16_t kViewCounterMax = 0xFFFF;

bool RealTable(int32_t t) { return t >= 1 && t <= 255; }

} // namespace

int32_t AReportDescriptionRes::GetOption() const {
    const uint8_t *p = At(kSecondFlagOffset, 4);
    return p && (p[0] & kCellValueBit) ? 1 : 0;
}

bool AReportDescriptionRes::IsOffered() const {
    const uint8_t *p = At(kSecondFlagOffset, 4);
    if (!p || !(p[0] & kNeedsLinksBit))
        return true;
    return JoinLinkCount(static_cast<AJoin *>(AppState().currentJoin)) > 0;
}

AReportAssistant::AReportAssistant(AJoin *join_) : AAssistant(join_) {
    if (join)
        MakeUniqueViewName(join, kViewKindReport, &name, nullptr);
}

AReportAssistant::AReportAssistant(const AReportAssistant &other)
    : AAssistant(other), option1(other.option1), option4(other.option4), fallbackTable(other.fallbackTable),
      columns(other.columns) {}

AAssistant &AReportAssistant::Assign(const AAssistant &other) {
    AAssistant::Assign(other);
    if (const auto *r = dynamic_cast<const AReportAssistant *>(&other)) {
        option1 = r->option1;
        fallbackTable = r->fallbackTable;
        option4 = r->option4;
        columns = r->columns;
    }
    return *this;
}

std::unique_ptr<AAssistant> AReportAssistant::Clone() const { return std::make_unique<AReportAssistant>(*this); }

int32_t AReportAssistant::GetOptionWord() const {
    if (JoinGetTableCount(join) == 1)
        return 1;
    if (repeatTables.GetSize() > 0) {
        const int32_t last = repeatTables.GetAt(repeatTables.GetSize() - 1);
        return RealTable(last) ? last : fallbackTable;
    }
    return RealTable(panelTable) ? panelTable : fallbackTable;
}

int32_t AReportAssistant::CollectRepeatTables(const std::vector<FieldID> &fields) {
    for (FieldID id : fields) {
        const int32_t table = int32_t(id >> 16);
        if (!RealTable(table))
            continue;
        bool known = false;
        for (int32_t i = 0; i < repeatTables.GetSize(); ++i)
            known = known || repeatTables.GetAt(i) == table;
        if (!known)
            repeatTables.Add(TableID(table));
    }
    return 1;
}

int32_t AReportAssistant::CreateView() {
    HWND window{};
    bool current = false;
    const HGLOBAL handle = MakeNewViewCurrent(kViewKindReport, &window, &current);
    if (!handle)
        return 0;
    ViewData *view = View();
    if (!current)
        return int32_t(handle.Value());
    if (auto *root = static_cast<PanelContainer *>(view->rootContainer)) {
        root->tableNumber = uint16_t(ChooseMainTable(true));
        root->extraWord = uint16_t(GetOptionWord());
        root->layout = 0;
        if (GetOption4() == 0)
            root->layout |= kRootNoRowLoading;
        if (GetOption2() != 0)
            root->layout |= kRootCells;
        root->rect.bottom = root->rect.top;
    }
    view->pageCount = 1;
    view->viewFlags |= kReportPageFlag;
    SetViewColumns(view, uint16_t(columns > 0 ? columns - 1 : 0));
    int32_t xUnit = 1, yUnit = 1;
    // Fitted to the screen, the layout grid spans the screen's room.
    ComputeGridUnits(GetFitToScreen() ? ScreenDocRect() : view->bodyRect, gridRect, &xUnit, &yUnit);
    // A field chosen for the body and as a group field is laid out by the
    // group part only.
    APartAssistant *body = FindBodyPart(this);
    APartAssistant *groups = parts.GetSize() > 0 ? parts.FindByKind(kPartGroup, 0) : nullptr;
    if (body && groups) {
        const int32_t count = groups->GetFieldIDs(0, nullptr);
        std::vector<uint32_t> grouped(size_t(count > 0 ? count : 0));
        groups->GetFieldIDs(count, grouped.data());
        if (auto *b = dynamic_cast<ABodyPartAssistant *>(body)) {
            for (uint32_t g : grouped)
                for (int32_t i = b->fieldIds.GetSize() - 1; i >= 0; --i)
                    if (b->fieldIds.GetAt(i) == g)
                        b->fieldIds.RemoveAt(i);
        }
    }
    for (int32_t i = 0; i < parts.GetSize(); ++i)
        parts.GetAt(i)->Generate(xUnit, yUnit);
    // The records start below the top strips the parts grew (the page
    // header of every page).
    if (ViewData *current = View()) {
        if (auto *root = static_cast<PanelContainer *>(current->rootContainer)) {
            const int32_t top = std::max(GetAreaRect(AreaRef{kStripTopArea, nullptr}).bottom,
                                         GetAreaRect(AreaRef{kStripTop2Area, nullptr}).bottom);
            if (root->rect.top < top) {
                const int32_t down = top - root->rect.top;
                root->rect.top += down;
                root->rect.bottom += down;
            }
        }
        RecomputeViewLayout(current);
    }
    if (join && join->viewCounters[kReportViewCounter] < kViewCounterMax)
        ++join->viewCounters[kReportViewCounter];
    FinishNewView(window);
    return int32_t(handle.Value());
}

AReportAssistantDialog::AReportAssistantDialog(AAssistant *controller_, AJoin *join_, HWND owner)
    : AAssistantDialog(controller_, IDD_ASSIST_REPORT, AssistantDialogProc, owner, join_,
                       ReadIniInt(kReportLayoutSetting, 1), ReadIniInt(kReportStyleSetting, 0)) {
    OpenResources(std::make_unique<AReportDescriptionRes>(), IDR_REPORT_DESCRIPTION, RT_REPORT_DESCRIPTION,
                  IDR_REPORT_STYLES, RT_ASSIST_STYLES);
    currentPage = 0;
    if (controller) {
        columnsCopy = controller->GetOption3();
        option4Copy = controller->GetOption4();
    }
}

void AReportAssistantDialog::OnOK() {
    AAssistantDialog::OnOK();
    RememberChoices(kReportLayoutSetting, kReportStyleSetting);
}

int32_t AReportAssistantDialog::Exchange(int32_t direction) {
    if (controller) {
        if (!direction) {
            mainTableChoice = kNoTable;
            columnsCopy = controller->GetOption3();
            option4Copy = controller->GetOption4();
        } else {
            uint16_t table = mainTableChoice;
            if (table == kNoTable) {
                if (pages.FindPageOfKind(29, 0))
                    table = uint16_t(GetPageTable(29));
                else if (pages.FindPageOfKind(1, 0))
                    table = uint16_t(GetPageTable(1));
                else
                    table = uint16_t(controller->ChooseMainTable(false));
            }
            controller->SetMainTable(table);
            controller->SetOption3(columnsCopy);
            controller->SetOption4(option4Copy);
        }
    }
    return AAssistantDialog::Exchange(direction);
}
