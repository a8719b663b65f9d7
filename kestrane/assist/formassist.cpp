// The form assistant's controller and the body part.
#include "kestrane/assist/formassist.h"

#include "kestrane/assist/designgen.h"
#include "kestrane/assist/placement.h"
#include "kestrane/dbcore/join_document.h"
#include "kestrane/formview/viewdata.h"
#include "kestrane/objects/containers.h"
#include "kestrane/objects/view_areas.h"
#include "kestrane/res/kestrane_assist_ids.h"
#include "kestrane/res/kestrane_form_ids.h"
#include "kestrane/shell/settings.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/viewsvc/current.h"
#include "kestrane/viewsvc/docdata.h"
#include "platform/kernel/memory.h"
#include "zvsqry01/join.h"

namespace {

constexpr uint16_t kFormViewKind = 0x10;
constexpr uint32_t kRootTableValue = 256;
// The form layouts' fields: the needs-a-link flag and the flag word.
constexpr size_t kNeedsLinkOffset = 46, kFormFlagOffset = 50;
constexpr int32_t kFormPanelPage = 3;

uint16_t FormFlagWord(const uint8_t *p) { return p ? uint16_t(p[0] | p[1] << 8) : 0; }

} // namespace

AFormAssistant::AFormAssistant(AJoin *join) : AAssistant(join) {}

std::unique_ptr<AAssistant> AFormAssistant::Clone() const { return std::make_unique<AFormAssistant>(*this); }

int32_t AFormAssistant::CreateView() {
    HWND window{};
    bool current = false;
    const HGLOBAL handle = MakeNewViewCurrent(kFormViewKind, &window, &current);
    if (!handle)
        return 0;
    ViewData *view = View();
    if (!current)
        return int32_t(handle.Value());
    if (auto *root = static_cast<PanelContainer *>(view->rootContainer)) {
        root->tableNumber = uint16_t(ChooseMainTable(true));
        root->layout = kRootTableValue;
    }
    view->pageCount = 1;
    view->viewFlags |= kFormViewKind;
    GenerateParts(view);
    FinishNewView(window);
    return int32_t(handle.Value());
}

void AFormAssistant::GenerateParts(ViewData *view) {
    if (!view)
        return;
    int32_t xUnit = 1, yUnit = 1;
    NewViewUnits(view->bodyRect, &xUnit, &yUnit);
    for (int32_t i = 0; i < parts.GetSize(); ++i)
        parts.GetAt(i)->Generate(xUnit, yUnit);
    RecomputeViewLayout(view);
}

ABodyPartAssistant::ABodyPartAssistant(int32_t kind, AAssistant *owner, const RECT *gridRect, int32_t value1,
                                       int32_t value2, const AFieldIDArray *fields)
    : APartAssistant(kind, owner, gridRect, value1, value2, 0) {
    if (fields)
        fieldIds = *fields;
}

std::unique_ptr<APartAssistant> ABodyPartAssistant::Clone() const {
    return std::make_unique<ABodyPartAssistant>(*this);
}

int32_t ABodyPartAssistant::GetFieldIDs(int32_t count, uint32_t *out) const {
    int32_t n = fieldIds.GetSize() < count ? fieldIds.GetSize() : count;
    for (int32_t i = 0; out && i < n; ++i)
        out[i] = fieldIds.GetAt(i);
    return fieldIds.GetSize();
}

void ABodyPartAssistant::GetFieldData(int32_t count, uint32_t *out) const {
    for (int32_t i = 0; out && i < count && i < fieldData.GetSize(); ++i)
        out[i] = fieldData.GetData(i);
}

int32_t ABodyPartAssistant::Generate(int32_t xUnit, int32_t yUnit) {
    auto *view = View();
    if (!view || !owner)
        return 0;
    const RECT scaled = ScalePartRect(gridRect, xUnit, yUnit);
    LayoutBodyFields(view, fieldIds, owner->GetOption1(), owner->GetOption2(), 0, &scaled, value1, value2);
    return 0;
}

int32_t AFormLayoutsRes::GetFlagValue() const { return FormFlagWord(At(kFormFlagOffset, 2)) & 3; }

int32_t AFormLayoutsRes::GetFlagBit2() const { return FormFlagWord(At(kFormFlagOffset, 2)) & 4; }

int32_t AFormLayoutsRes::GetFlagBit3() const { return (FormFlagWord(At(kFormFlagOffset, 2)) & 8) ? 1 : 0; }

bool AFormLayoutsRes::IsOffered() const {
    const uint8_t *p = At(kNeedsLinkOffset, 4);
    if (!p || !(p[0] | p[1] | p[2] | p[3]))
        return true;
    return JoinLinkCount(static_cast<AJoin *>(AppState().currentJoin)) > 0;
}

AFormAssistantDialog::AFormAssistantDialog(AAssistant *controller_, AJoin *join_, HWND owner)
    : AAssistantDialog(controller_, IDD_ASSIST_FORM, AssistantDialogProc, owner, join_,
                       ReadIniInt(kFormLayoutSetting, 1), ReadIniInt(kFormStyleSetting, 0)) {
    OpenResources(std::make_unique<AFormLayoutsRes>(), IDR_FORM_TEMPLATES, RT_FORM_TEMPLATES, IDR_FORM_DEFAULTS,
                  RT_PART_DEFAULTS);
    currentPage = 0;
}

void AFormAssistantDialog::OnOK() {
    AAssistantDialog::OnOK();
    RememberChoices(kFormLayoutSetting, kFormStyleSetting);
}

int32_t AFormAssistantDialog::Exchange(int32_t direction) {
    if (controller) {
        if (!direction) {
            kindValue = int16_t(controller->GetOptionWord());
        } else {
            int32_t table = kindValue;
            if (table == -1 && JoinGetTableCount(join) > 1)
                table = GetPageTable(kFormPanelPage);
            controller->SetOptionWord(table);
        }
    }
    return AAssistantDialog::Exchange(direction);
}
