// The chart assistant (see chart.h).
#include "kestrane/assist/chart.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "kestrane/assist/chartpages.h"
#include "kestrane/assist/crosstab.h"
#include "kestrane/assist/grouping.h"
#include "kestrane/assist/summaryparts.h"
#include "kestrane/dbcore/join_arrays.h"
#include "kestrane/formview/viewnames.h"
#include "kestrane/grid/data/chart_data.h"
#include "kestrane/objects/containers.h"
#include "kestrane/res/kestrane_assist_ids.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/shell/resources.h"
#include "kestrane/shell/settings.h"
#include "kestrane/viewsvc/current.h"
#include "kestrane/viewsvc/docdata.h"
#include "platform/fw/exception.h"
#include "platform/kernel/registry.h"
#include "platform/user/user.h"

namespace {

constexpr size_t kChartKindOffset = 46;
constexpr int32_t kChartRcData = 10;
// The engine's defaults key and the value naming its default chart type.
constexpr char kChartDefaultsKey[] = "Software\\Zorva\\Components\\Chart\\2.2";
constexpr char kChartDefaultTypeValue[] = "Default Type";
constexpr DWORD kDefaultTypeRoom = 128;
// The type list is walked at most this far; the preset tables are read
// for positions up to kPresetLast.
constexpr int32_t kTypeNamesMax = 11;
constexpr int32_t kPresetLast = 18;
constexpr uint16_t kPresetNone = 255;
// The summary kinds' texts; a summary part of the summary page carries
// the text's id, the crosstab page the position.
constexpr int32_t kSummaryTextFirst = IDS_CALC_KIND_FIRST;
constexpr int32_t kChartPartFieldsMax = 30;

ChartGroupingFormats g_formats;
ChartViewDesignHooks g_designHooks;

uint16_t ChartWord(const uint8_t *p) { return uint16_t(p[0] | (p[1] << 8)); }

// The resource (id, RCDATA) of the language module; empty when missing.
std::vector<uint8_t> LoadChartRcData(int32_t id) {
    ARCData data(id, kChartRcData);
    if (!data.Found())
        return {};
    data.Load();
    return data.Data() ? std::vector<uint8_t>(data.Data(), data.Data() + data.Size()) : std::vector<uint8_t>();
}

int32_t ChartSummaryOption(int32_t code) { return code >= kSummaryTextFirst ? code - kSummaryTextFirst : code; }

bool NoChartFieldId(FieldID f) { return f == 0 || f == kChartNoField || f == 0xAAAAAAAAu; }

} // namespace

const ChartGroupingFormats &LastChartGroupingFormats() { return g_formats; }
ChartViewDesignHooks &ChartViewDesignServices() { return g_designHooks; }

uint16_t AChartDescriptionRes::FirstChartKind() const {
    const uint8_t *p = At(kChartKindOffset, 2);
    return p ? ChartWord(p) : 0;
}

uint16_t AChartDescriptionRes::SecondChartKind() const {
    const uint8_t *p = At(kChartKindOffset + 2, 2);
    return p ? ChartWord(p) : 0;
}

// ---- The controller ----

AChartAssistant::AChartAssistant(AJoin *join_) : AAssistant(join_) {
    MakeUniqueViewName(join, kViewKindChart, &name, nullptr);
}

AChartAssistant::AChartAssistant(const AChartAssistant &other)
    : AAssistant(other), option1(other.option1), option4(other.option4), option3(other.option3) {}

std::unique_ptr<AAssistant> AChartAssistant::Clone() const { return std::make_unique<AChartAssistant>(*this); }

AChartDataForm *BuildChartData(AChartAssistant &controller) {
    std::vector<FieldID> used;
    FieldID xFields[kChartPartFieldsMax] = {};
    int32_t xCount = 0;
    FieldID values[kChartPartFieldsMax] = {};
    int32_t options[kChartDataMaxFields] = {};
    int32_t valueCount = 0;
    FieldID series = kChartNoField;
    for (int32_t index = 0; index < 3 && index < controller.parts.GetSize(); ++index) {
        APartAssistant *part = controller.parts.GetAt(index);
        if (!part)
            break;
        if (auto *axis = dynamic_cast<AXAxisPartAssistant *>(part)) {
            uint32_t ids[1] = {}, data[1] = {};
            xCount = axis->GetFieldIDs(1, ids);
            axis->GetFieldData(1, data);
            if (xCount > 0) {
                FieldID field = ids[0];
                g_formats.xFormat = uint16_t(MakeGroupingField(field, int32_t(data[0])));
                g_formats.xField = field;
                xFields[0] = field;
                used.push_back(field);
            }
        } else if (auto *multi = dynamic_cast<AMultiSeriesPartAssistant *>(part)) {
            uint32_t ids[kChartPartFieldsMax] = {}, data[kChartPartFieldsMax] = {};
            valueCount = std::clamp(multi->GetFieldIDs(kChartPartFieldsMax, ids), 0, kChartPartFieldsMax);
            multi->GetFieldData(kChartPartFieldsMax, data);
            for (int32_t i = 0; i < valueCount; ++i) {
                values[i] = ids[i];
                options[i] = int32_t(data[i]);
                used.push_back(ids[i]);
            }
        } else if (auto *seriesPart = dynamic_cast<ASeriesPartAssistant *>(part)) {
            uint32_t ids[1] = {}, data[1] = {};
            seriesPart->GetFieldData(1, data);
            if (seriesPart->GetFieldIDs(1, ids) == 1) {
                FieldID field = ids[0];
                g_formats.seriesFormat = uint16_t(MakeGroupingField(field, int32_t(data[0])));
                g_formats.seriesField = field;
                series = field;
                used.push_back(field);
            }
        } else if (auto *summary = dynamic_cast<ASummaryPartAssistant *>(part)) {
            // The fields in the order the part hands them out: the
            // summarised field's list first, then the other.
            xCount = 0;
            for (FieldID f : {summary->summarised, summary->breakField})
                if (!NoChartFieldId(f))
                    xFields[xCount++] = f;
            if (xCount >= 1)
                used.push_back(xFields[0]);
            if (xCount == 2) {
                values[0] = xFields[1];
                valueCount = 1;
                used.push_back(values[0]);
                xCount = 1;
            }
            options[0] = ChartSummaryOption(summary->code);
            break;
        }
    }
    controller.CollectTables(used);
    const int32_t kind = controller.styleWord == 0 ? controller.firstChartKind : controller.secondChartKind;
    const FieldID seriesList[1] = {series};
    return new (std::nothrow) AChartDataForm(xFields, xCount, nullptr, 0, seriesList, series == kChartNoField ? 0 : 1,
                                             values, valueCount, kind, options, nullptr, 0);
}

int32_t AChartAssistant::CreateView() {
    std::unique_ptr<AChartDataForm> chart(BuildChartData(*this));
    if (!chart)
        return 0;
    if (!NoChartFieldId(g_formats.xField))
        chart->SetItemOption(g_formats.xField, g_formats.xFormat);
    if (!NoChartFieldId(g_formats.seriesField))
        chart->SetItemOption(g_formats.seriesField, g_formats.seriesFormat);
    HWND window{};
    bool current = false;
    const HGLOBAL handle = MakeNewViewCurrent(kViewKindChart, &window, &current);
    if (!handle)
        return 0;
    if (!current)
        return int32_t(handle.Value());
    if (ViewData *view = View()) {
        // The view keeps the chart's fields as its own field list.
        auto *fields = new AFieldIDArray();
        chart->ForEachField(fields);
        view->ownedFieldList = fields;
        if (auto *root = static_cast<PanelContainer *>(view->rootContainer))
            root->tableNumber = uint16_t(ChooseMainTable(true));
    }
    if (g_designHooks.generateChartDesign)
        g_designHooks.generateChartDesign(*chart);
    FinishNewView(window);
    return int32_t(handle.Value());
}

// ---- The dialogs ----

AChartAssistantDialog::AChartAssistantDialog(AAssistant *controller_, AJoin *join_, HWND owner)
    : AAssistantDialog(controller_, IDD_ASSIST_CHART, ChartAssistantDialogProc, owner, join_,
                       PresetChartSetting1(ReadIniInt(IDK_CHART_LAYOUT, 0)),
                       PresetChartSetting2(ReadIniInt(IDK_CHART_STYLE, 0))) {
    OpenResources(std::make_unique<AChartDescriptionRes>(), IDR_CHART_DESCRIPTION, RT_CHART_DESCRIPTION,
                  IDR_CHART_STYLES, RT_ASSIST_STYLES);
}

void AChartAssistantDialog::OnOK() {
    if (Exchange(1))
        EndDialog(IDOK);
    RememberChoices(IDK_CHART_LAYOUT, IDK_CHART_STYLE);
}

int32_t AChartAssistantDialog::Exchange(int32_t direction) {
    const int32_t result = AAssistantDialog::Exchange(direction);
    auto *chart = dynamic_cast<AChartAssistant *>(controller);
    auto *desc = dynamic_cast<AChartDescriptionRes *>(description.get());
    if (direction && chart && desc) {
        desc->Rewind();
        desc->Advance(GetSetting1());
        chart->firstChartKind = desc->FirstChartKind();
        chart->secondChartKind = desc->SecondChartKind();
    }
    return result;
}

INT_PTR CALLBACK ChartAssistantDialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_COMMAND && LOWORD(wParam) == IDC_ASSIST_LAYOUTS && HIWORD(wParam) == 1)
        if (auto *dialog = dynamic_cast<AChartAssistantDialog *>(AssistantDialogOf(window))) {
            dialog->RebuildPages();
            dialog->OnControlNotify(IDC_ASSIST_LAYOUTS, 1);
            return 1;
        }
    return AssistantDialogProc(window, message, wParam, lParam);
}

AChartDataDialog::AChartDataDialog(AAssistant *controller_, AJoin *join_, HWND owner, const AChartDataForm *chart)
    : AAssistantDialog(controller_, IDD_ASSIST_CHART, AssistantDialogProc, owner, join_, 0, 0), chart_(chart) {
    OpenResources(std::make_unique<AChartDescriptionRes>(), IDR_CHART_DATA_DESCRIPTION, RT_CHART_DESCRIPTION,
                  IDR_CHART_STYLES, RT_ASSIST_STYLES);
}

BOOL AChartDataDialog::OnInitDialog() {
    AAssistantDialog::OnInitDialog();
    const std::string caption = LoadTextString(IDS_CHART_DATA_CAPTION);
    if (!caption.empty())
        SetWindowTextA(window, caption.c_str());
    UpdateButtons();
    return 1;
}

int32_t AChartDataDialog::Exchange(int32_t direction) {
    const int32_t result = AAssistantDialog::Exchange(direction);
    if (!direction && window)
        UpdateButtons();
    return result;
}

// ---- Embedded charts ----

int32_t ChartTypeLayout(int32_t chartType) {
    switch (chartType) {
    case 10:
    case 15:
    case 21:
        return 1;
    case 11:
    case 16:
    case 22:
        return 2;
    case 13:
    case 18:
        return 3;
    default:
        return 0;
    }
}

int32_t EditEmbeddedChartData(int32_t chartType, AChartDataForm **data) {
    if (!data)
        return 0;
    auto *join = static_cast<AJoin *>(AppState().currentJoin);
    std::unique_ptr<AChartAssistant> controller;
    std::unique_ptr<AChartDataDialog> dialog;
    try {
        controller = std::make_unique<AChartAssistant>(join);
        dialog = std::make_unique<AChartDataDialog>(controller.get(), join, HWND(), *data);
    } catch (const FwResourceException &) {
        return 0;
    }
    controller->SetMainTable(1);
    dialog->SetSetting1(ChartTypeLayout(chartType));
    if (dialog->RunModal() != IDOK)
        return 0;
    controller->SetOption2(chartType);
    // The embedded chart keeps its own type.
    controller->firstChartKind = controller->secondChartKind = chartType;
    AChartDataForm *made = BuildChartData(*controller);
    if (made) {
        if (!NoChartFieldId(g_formats.xField))
            made->SetItemOption(g_formats.xField, g_formats.xFormat);
        if (!NoChartFieldId(g_formats.seriesField))
            made->SetItemOption(g_formats.seriesField, g_formats.seriesFormat);
        *data = made;
    }
    return 1;
}

bool RunChartAssistantForEmbedding(AChartDataForm **out) {
    if (!out)
        return false;
    auto *join = static_cast<AJoin *>(AppState().currentJoin);
    std::unique_ptr<AChartAssistant> controller;
    std::unique_ptr<AChartAssistantDialog> dialog;
    try {
        controller = std::make_unique<AChartAssistant>(join);
        dialog = std::make_unique<AChartAssistantDialog>(controller.get(), join, HWND());
    } catch (const FwResourceException &) {
        return false;
    }
    controller->SetMainTable(0xFFFF);
    if (dialog->RunModal() != IDOK)
        return false;
    AChartDataForm *made = BuildChartData(*controller);
    if (!made)
        return false;
    if (!NoChartFieldId(g_formats.xField))
        made->SetItemOption(g_formats.xField, g_formats.xFormat);
    if (!NoChartFieldId(g_formats.seriesField))
        made->SetItemOption(g_formats.seriesField, g_formats.seriesFormat);
    *out = made;
    return true;
}

// ---- The default chart type ----

int32_t ReadChartDefaultType() {
    char name[kDefaultTypeRoom] = "";
    bool named = false;
    HKEY key{};
    if (RegOpenKeyExA(HKEY_CURRENT_USER, kChartDefaultsKey, 0, KEY_ALL_ACCESS, &key) == ERROR_SUCCESS) {
        DWORD type = 0, size = kDefaultTypeRoom - 1;
        if (RegQueryValueExA(key, kChartDefaultTypeValue, nullptr, &type, reinterpret_cast<LPBYTE>(name), &size) ==
                ERROR_SUCCESS &&
            size <= kDefaultTypeRoom - 1)
            // Only a name ended inside its room is compared.
            named = memchr(name, 0, kDefaultTypeRoom) != nullptr;
        RegCloseKey(key);
    }
    if (!named)
        name[0] = 0;
    const std::vector<uint8_t> list = LoadChartRcData(IDR_CHART_TYPE_NAMES);
    if (list.empty())
        return -1;
    size_t at = 0;
    for (int32_t entry = 0; entry < kTypeNamesMax && at < list.size(); ++entry) {
        const auto *start = reinterpret_cast<const char *>(list.data() + at);
        const size_t room = list.size() - at;
        const size_t length = strnlen(start, room);
        // An entry is its name, its terminator and two bytes.
        if (length + 3 > room)
            break;
        if (std::strcmp(start, name) == 0)
            return list[at + length + 1];
        at += length + 3;
    }
    return -1;
}

namespace {

int32_t ChartPresetFrom(int32_t table, int32_t setting) {
    const int32_t n = ReadChartDefaultType();
    if (n < 0 || n > kPresetLast)
        return setting;
    const std::vector<uint8_t> words = LoadChartRcData(table);
    if (size_t(n) * 2 + 2 > words.size())
        return setting;
    const uint16_t word = ChartWord(words.data() + size_t(n) * 2);
    return word == kPresetNone ? setting : int32_t(word);
}

} // namespace

int32_t PresetChartSetting1(int32_t setting) { return ChartPresetFrom(IDR_CHART_LAYOUT_PRESETS, setting); }
int32_t PresetChartSetting2(int32_t setting) { return ChartPresetFrom(IDR_CHART_STYLE_PRESETS, setting); }
