// The assistant controller base, its part list and the part base class.
#include "kestrane/assist/assistant.h"

#include <algorithm>

#include "kestrane/assist/maintable.h"
#include "kestrane/assist/partkit.h"
#include "kestrane/chrome/menu_bar.h"
#include "kestrane/formview/recordview.h"
#include "kestrane/formview/viewdata.h"
#include "kestrane/objects/containers.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/shell/exceptions.h"
#include "kestrane/viewsvc/current.h"
#include "kestrane/viewsvc/docdata.h"
#include "kestrane/viewsvc/hooks.h"
#include "kestrane/viewsvc/scrolling.h"
#include "kestrane/viewsvc/viewmodes.h"
#include "platform/user/user.h"
#include "zvsqry01/join.h"

namespace {
constexpr uint32_t kFirstRealTableField = 0xFFFF;   // FieldIDs of tables 1-255 lie strictly between
constexpr uint32_t kPastRealTableField = 0x1000000; // these two
} // namespace

APartAssistant::APartAssistant(int32_t kind_, AAssistant *owner_, const RECT *rect, int32_t v1, int32_t v2, int32_t v3)
    : owner(owner_), value1(v1), value2(v2), value3(v3), kind(kind_) {
    if (rect)
        gridRect = *rect;
}

std::unique_ptr<APartAssistant> APartAssistant::Clone() const { return std::make_unique<APartAssistant>(*this); }
int32_t APartAssistant::Generate(int32_t, int32_t) { return 0; }
int32_t APartAssistant::GetFieldIDs(int32_t, uint32_t *) const { return 0; }
void APartAssistant::GetFieldData(int32_t, uint32_t *) const {}

APartAssistantArray::APartAssistantArray(const APartAssistantArray &other) { *this = other; }

APartAssistantArray &APartAssistantArray::operator=(const APartAssistantArray &other) {
    if (this == &other)
        return *this;
    DeleteAll();
    parts_.resize(other.parts_.size());
    for (size_t i = other.parts_.size(); i-- > 0;)
        parts_[i] = other.parts_[i] ? other.parts_[i]->Clone() : nullptr;
    return *this;
}

void APartAssistantArray::InsertAt(int32_t i, std::unique_ptr<APartAssistant> part) {
    if (i < 0 || i > GetSize())
        ThrowBoundaryException();
    parts_.insert(parts_.begin() + i, std::move(part));
}

APartAssistant *APartAssistantArray::GetAt(int32_t i) const {
    if (i < 0 || i >= GetSize())
        ThrowBoundaryException();
    return parts_[static_cast<size_t>(i)].get();
}

int32_t APartAssistantArray::FindKind(int32_t kind, int32_t start) const {
    int32_t i = start;
    do {
        APartAssistant *part = GetAt(i);
        if (part && part->kind == kind)
            return i;
        i = i + 1 >= GetSize() ? 0 : i + 1;
    } while (i != start);
    return -1;
}

APartAssistant *APartAssistantArray::GetByKind(int32_t kind, int32_t start) const {
    int32_t i = FindKind(kind, start);
    if (i < 0)
        ThrowBoundaryException();
    return GetAt(i);
}

APartAssistant *APartAssistantArray::FindByKind(int32_t kind, int32_t start) const {
    int32_t i = FindKind(kind, start);
    return i < 0 ? nullptr : GetAt(i);
}

void APartAssistantArray::DeleteAll() {
    while (!parts_.empty())
        parts_.pop_back();
}

AAssistant::AAssistant(AJoin *join_) : join(join_) {
    if (!join)
        join = static_cast<AJoin *>(AppState().currentJoin);
}

AAssistant::AAssistant(const AAssistant &other) { Assign(other); }

AAssistant &AAssistant::Assign(const AAssistant &other) {
    if (this == &other)
        return *this;
    name = other.name;
    menuName = other.menuName;
    gridRect = other.gridRect;
    parts = other.parts;
    viewData = other.viewData;
    join = other.join;
    mainTable = other.mainTable;
    tables = other.tables;
    return *this;
}

std::unique_ptr<AAssistant> AAssistant::Clone() const { return std::make_unique<AAssistant>(*this); }

void AAssistant::CollectTables(const std::vector<FieldID> &fields) {
    for (FieldID id : fields) {
        if (id <= kFirstRealTableField || id >= kPastRealTableField)
            continue;
        uint16_t table = static_cast<uint16_t>(id >> 16);
        bool known = false;
        for (uint16_t t : tables)
            known = known || t == table;
        if (!known)
            tables.push_back(table);
    }
}

int32_t AAssistant::ChooseMainTable(bool askUser) {
    if (JoinGetTableCount(join) == 1)
        return 1;
    if (tables.size() == 1 && tables[0] >= 1 && tables[0] <= 255)
        return tables[0];
    // The user picks among the tables offered; the view takes the table
    // the dialog ends with.
    auto ask = [this](uint16_t preselected, std::vector<uint16_t> offered) {
        TableChoiceDialog dialog(preselected, std::move(offered), join);
        dialog.RunModal();
        SetMainTable(dialog.Table());
        return int32_t(dialog.Table());
    };
    if (askUser && !tables.empty())
        return ask(tables[0], tables);
    if (mainTable >= 1 && mainTable <= 255)
        return mainTable;
    const auto *view = static_cast<const ViewData *>(AppState().currentViewData);
    const auto *root = view ? static_cast<const PanelContainer *>(view->rootContainer) : nullptr;
    const int32_t current = root && root->tableNumber ? root->tableNumber : 1;
    if (askUser) {
        std::vector<uint16_t> all;
        for (int32_t t = 1; t <= JoinGetTableCount(join); ++t)
            all.push_back(uint16_t(t));
        return ask(uint16_t(current), std::move(all));
    }
    return current;
}

void ComputeGridUnits(const RECT &body, const RECT &grid, int32_t *xUnit, int32_t *yUnit) {
    int32_t gridWidth = grid.right - grid.left;
    int32_t gridHeight = grid.bottom - grid.top;
    int32_t x = gridWidth > 0 ? (body.right - body.left) / gridWidth : 0;
    int32_t y = gridHeight > 0 ? (body.bottom - body.top) / gridHeight : 0;
    *xUnit = x > 0 ? x : 1;
    *yUnit = y > 0 ? y : 1;
}

HGLOBAL AAssistant::MakeNewViewCurrent(uint16_t kind, HWND *window, bool *current, const LabelLayout *setup) {
    *window = HWND();
    *current = false;
    const HGLOBAL handle = CreateViewData(join, kind, setup);
    if (!handle)
        return handle;
    viewData = handle;
    SetViewName(handle, name.c_str());
    *window = AppState().activeViewWindow;
    if (const HGLOBAL document = *window ? GetWindowDocumentData(*window) : HGLOBAL()) {
        SetDocumentView(document, handle, 1);
        ReleaseCurrentDocument();
        ActivateDocumentWindow(*window);
    }
    *current = View() && AppState().currentViewDataHandle == handle;
    return handle;
}

void AAssistant::FinishNewView(HWND window) {
    if (window)
        InvalidateRect(window, nullptr, TRUE);
    if (join && join->designChanges < 0xFFFF)
        ++join->designChanges;
    // The properties palette shows the new view's settings.
    if (ViewServices().requestPaletteRefresh)
        ViewServices().requestPaletteRefresh();
    if (window)
        ActivateViewWindow(window, 0, 1);
    POINT origin{0, 0};
    SetViewScrollOffset(&origin, 1);
    if (HWND active = AppState().activeViewWindow)
        InvalidateRect(active, nullptr, TRUE);
    // A document showing records shows them in the new view.
    if (const DocumentData *d = Doc(); d && (d->modeWord & kModeRecordsShown))
        RefreshViewDisplay();
}

bool AAssistant::NewViewUnits(const RECT &body, int32_t *xUnit, int32_t *yUnit) {
    RECT room = body;
    if (GetFitToScreen()) {
        // Fitted to the screen, the layout grid spans the smaller of the
        // body and the screen's room.
        const RECT screen = ScreenDocRect();
        room.right = room.left + std::min(room.right - room.left, screen.right - screen.left);
        room.bottom = room.top + std::min(room.bottom - room.top, screen.bottom - screen.top);
    }
    ComputeGridUnits(room, gridRect, xUnit, yUnit);
    return true;
}
