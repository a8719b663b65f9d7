// The crosstab assistant.
#include "kestrane/assist/crosstab.h"

#include <algorithm>
#include <vector>

#include "kestrane/assist/formassist.h"
#include "kestrane/assist/grouping.h"
#include "kestrane/formview/viewnames.h"
#include "kestrane/grid/data/grid_data.h"
#include "kestrane/grid/data/table_object.h"
#include "kestrane/objects/containers.h"
#include "kestrane/res/kestrane_assist_ids.h"
#include "kestrane/shell/resources.h"
#include "kestrane/viewsvc/current.h"
#include "kestrane/viewsvc/docdata.h"
#include "zvsqry01/join.h"

namespace {

// The fields the row and column pages offer, and the value pages.
constexpr int32_t kAxisFieldFilter = 0x20050;
constexpr int32_t kValueFieldFilter = 80;
constexpr int kAxisLineStyle = 7;

// A part's fields (at most 30) and their data words.
struct PartFields {
    uint32_t ids[kCrosstabPartFields] = {};
    uint32_t data[kCrosstabPartFields] = {};
    int32_t count = 0;
};

PartFields ReadPart(AAssistant *controller, const APartAssistant *part) {
    PartFields out;
    out.count = std::clamp(part->GetFieldIDs(kCrosstabPartFields, out.ids), 0, kCrosstabPartFields);
    controller->CollectTables(std::vector<FieldID>(out.ids, out.ids + out.count));
    part->GetFieldData(kCrosstabPartFields, out.data);
    return out;
}

} // namespace

ACrosstabAssistant::ACrosstabAssistant(AJoin *join_) : AAssistant(join_) {
    MakeUniqueViewName(join, kViewGridKinds, &name, nullptr);
}

std::unique_ptr<AAssistant> ACrosstabAssistant::Clone() const { return std::make_unique<ACrosstabAssistant>(*this); }

int32_t ACrosstabAssistant::CreateView() {
    // Parts 0, 1 and 2 are the rows, the columns and the values.
    if (parts.GetSize() < 3)
        return 0;
    PartFields rows = ReadPart(this, parts.GetAt(0));
    PartFields columns = ReadPart(this, parts.GetAt(1));
    const PartFields values = ReadPart(this, parts.GetAt(2));
    uint16_t rowFormats[kCrosstabPartFields] = {}, columnFormats[kCrosstabPartFields] = {};
    for (int32_t i = 0; i < rows.count; ++i) {
        FieldID field = rows.ids[i];
        rowFormats[i] = MakeGroupingField(field, int32_t(rows.data[i]));
        rows.ids[i] = field;
    }
    for (int32_t i = 0; i < columns.count; ++i) {
        FieldID field = columns.ids[i];
        columnFormats[i] = MakeGroupingField(field, int32_t(columns.data[i]));
        columns.ids[i] = field;
    }
    int32_t kinds[kCrosstabPartFields] = {};
    for (int32_t i = 0; i < values.count; ++i)
        kinds[i] = int32_t(values.data[i]);
    const CrosstabAxisFields down{rows.ids, rows.count};
    const CrosstabAxisFields across{columns.ids, columns.count, values.ids, values.count};
    std::unique_ptr<AGridData> grid(AGridData::FromAxes(down, across, kinds, true));
    if (!grid)
        return 0;
    for (int32_t i = 0; i < rows.count; ++i)
        grid->SetItemOption(rows.ids[i], rowFormats[i]);
    for (int32_t i = 0; i < columns.count; ++i)
        grid->SetItemOption(columns.ids[i], columnFormats[i]);

    HWND window{};
    bool current = false;
    const HGLOBAL handle = MakeNewViewCurrent(kViewGridKinds, &window, &current);
    if (!handle)
        return 0;
    if (!current)
        return int32_t(handle.Value());
    if (auto *root = static_cast<PanelContainer *>(View()->rootContainer)) {
        root->tableNumber = uint16_t(ChooseMainTable(true));
        root->layout = 0;
    }
    grid->BuildSummaryCells();
    // The grid's view window counts the crosstab when it is first shown.
    MakeWorksheetDesign(kViewGridKinds, grid.release());
    FinishNewView(window);
    return int32_t(handle.Value());
}

ACrosstabAssistantDialog::ACrosstabAssistantDialog(AAssistant *controller_, AJoin *join_, HWND owner)
    : AAssistantDialog(controller_, IDD_ASSIST_CROSSTAB, AssistantDialogProc, owner, join_, 0, 0) {
    OpenResources(std::make_unique<ACrosstabDescriptionRes>(), IDR_CROSSTAB_DESCRIPTION, RT_CROSSTAB_DESCRIPTION,
                  IDR_CROSSTAB_STYLES, RT_ASSIST_STYLES);
}

AFieldListPage7::AFieldListPage7(AAssistantDialog *owner_, int32_t kind_)
    : AFieldListPage(owner_, kind_, IDD_PAGE_GROUPS) {
    CreateModeless(IDD_PAGE_GROUPS, AssistantPageProc, BaseDialog::GetHwnd(owner_));
}

BOOL AFieldListPage7::OnInitDialog() {
    const BOOL result = AFieldListPage::OnInitDialog();
    // The heading is the kind's own text, not the template's.
    const std::string heading =
        LoadTextString(kind == kPageRowFields ? IDS_ROW_FIELDS_HEADING : IDS_COLUMN_FIELDS_HEADING);
    if (!heading.empty())
        headingFormat = heading;
    return result;
}

int32_t AFieldListPage7::FieldFilter() const { return kAxisFieldFilter; }

bool AFieldListPage7::CanAdd() { return true; }

std::unique_ptr<APartAssistant> AFieldListPage7::CreatePartAssistant(AAssistant *controller, const RECT &zone) {
    if (!controller)
        return nullptr;
    const AFieldIDArray fields = ChosenFields();
    std::vector<FieldID> list(fields.Data(), fields.Data() + fields.GetSize());
    controller->CollectTables(list);
    auto styleValue = [this](int n) { return owner && owner->style ? owner->style->GetStyleValue(n) : 0; };
    auto part = std::make_unique<ABodyPartAssistant>(kind, controller, &zone, styleValue(kind - 1),
                                                     styleValue(kAxisLineStyle), &fields);
    // Each field's grouping (0: its own values) is its entry's icon,
    // counted from its type's first.
    for (int i = 0; i < chosenFields.GetItemCount(); ++i) {
        const FieldID field = FieldID(chosenFields.GetItemData(i));
        int image = 0;
        chosenFields.GetItem(i, FW_LVIF_IMAGE, nullptr, &image, nullptr, nullptr);
        const int grouping =
            image - chosenFields.GetTypeIconOffset(JoinGetFieldType(owner ? owner->join : nullptr, field));
        part->fieldData.Add(field, uint32_t(grouping > 0 ? grouping : 0));
    }
    part->mainTable = uint16_t(controller->ChooseMainTable(false));
    return part;
}

AMultiSeriesPage17::AMultiSeriesPage17(AAssistantDialog *owner_)
    : AMultiSeriesPage(owner_, kPageMultiSeries17, IDD_PAGE_CHART_VALUES) {}

int32_t AMultiSeriesPage::FieldFilter() const { return kValueFieldFilter; }

std::unique_ptr<APartAssistant> AMultiSeriesPage::CreatePartAssistant(AAssistant *controller, const RECT &) {
    if (!controller)
        return nullptr;
    const AFieldDataArray chosen = ChosenFieldData(*this);
    AFieldDataArray reversed;
    for (int32_t i = chosen.GetSize() - 1; i >= 0; --i)
        reversed.Add(chosen.GetAt(i), chosen.GetData(i));
    return std::make_unique<AMultiSeriesPartAssistant>(kind, reversed, controller, controller->name.c_str());
}

AMultiSeriesPartAssistant::AMultiSeriesPartAssistant(int32_t kind_, const AFieldDataArray &fields, AAssistant *owner_,
                                                     const char *)
    : APartAssistant(kind_, owner_, nullptr, 0, 0, 0), fieldData(fields) {}

int32_t AMultiSeriesPartAssistant::GetFieldIDs(int32_t count, uint32_t *out) const {
    const int32_t n = std::min(count, fieldData.GetSize());
    for (int32_t i = 0; out && i < n; ++i)
        out[i] = fieldData.GetAt(i);
    return n;
}

void AMultiSeriesPartAssistant::GetFieldData(int32_t count, uint32_t *out) const {
    const int32_t n = std::min(count, fieldData.GetSize());
    for (int32_t i = 0; out && i < n; ++i)
        out[i] = fieldData.GetData(i);
}
