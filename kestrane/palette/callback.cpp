// The palette callback.
#include "kestrane/palette/callback.h"

#include <cstring>
#include <string>

#include "kestrane/dialogs/help.h"
#include "kestrane/formview/objtable.h"
#include "kestrane/palette/bridge.h"
#include "kestrane/palette/controls.h"
#include "kestrane/palette/dispatch.h"
#include "kestrane/palette/state.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/shell/resources.h"
#include "kestrane/viewsvc/docdata.h"
#include "kestrane/winmgr/app.h"

namespace {

constexpr int32_t kCallbackTextId = 634;
constexpr uint16_t kColourFirst = 2000, kColourLast = 2010;
constexpr uint16_t kStepFirst = 2100, kStepLast = 2105;
constexpr uint16_t kToggleProperty = 290;
constexpr intptr_t kToggleSet = 288, kToggleClear = 289;
constexpr intptr_t kFixedValue = 255;
constexpr uint32_t kDescribeMarkValue = 32399;

bool &Toggle() {
    static bool toggle = false;
    return toggle;
}

void ReadRequestObject(const zvuir21::RequestObject *o, PropertyRequest *r) {
    r->id = o->ReadCode();
    r->size = o->ReadSize();
    r->value = o->ReadValue();
    r->status = o->IsListRequest() ? kRequestList : kRequestAnswered;
}

void WriteRequestObject(zvuir21::RequestObject *o, const PropertyRequest &r) {
    o->WriteStatus(r.status);
    o->WriteCode(r.id);
    o->WriteSize(r.size);
    o->WriteValue(r.value);
    if (r.status == kRequestNotAvailable)
        o->NotAvailable();
    else if (r.status == kRequestAnswered)
        o->Answered();
    else if (r.status == kRequestMixed)
        o->Mixed();
}

// The request of a get, set or fixed-value code: converted from the
// component's object with the program's user value, else the argument
// itself.
struct Converted {
    zvuir21::RequestObject *object = nullptr;
    PropertyRequest local;
    PropertyRequest *request = nullptr;
};

Converted Convert(intptr_t userValue, intptr_t argument) {
    Converted c;
    if (userValue == kProgramUserValue) {
        c.object = reinterpret_cast<zvuir21::RequestObject *>(argument);
        if (c.object)
            ReadRequestObject(c.object, &c.local);
        c.request = c.object ? &c.local : nullptr;
    } else {
        c.request = reinterpret_cast<PropertyRequest *>(argument);
    }
    return c;
}

void WriteBack(const Converted &c) {
    if (c.object)
        WriteRequestObject(c.object, c.local);
}

void Get(PropertyRequest *r) {
    if (r->id >= kColourFirst && r->id <= kColourLast) {
        r->status = kRequestAnswered;
        r->value = GetPaletteColorByIndex(r->id - kColourFirst);
        return;
    }
    if (r->id >= kStepFirst && r->id <= kStepLast) {
        r->status = kRequestAnswered;
        r->value = GetPaletteStepValue(r->id - kStepFirst);
        return;
    }
    if (r->id == kToggleProperty) {
        r->value = Toggle() ? kToggleSet : kToggleClear;
        r->status = kRequestAnswered;
        return;
    }
    RequestContext context{r, 0};
    if (r->status == kRequestList) {
        DispatchPropertyList(&context);
        if (r->status == kRequestAnswered && r->value != 0) {
            PropertyRequest current;
            current.id = r->id;
            RequestContext inner{&current, 0};
            DispatchPropertyGet(&inner);
            // The list's current value goes into the answer's second word.
            if (current.status == kRequestAnswered && r->size >= 8) {
                const int32_t v = int32_t(current.value);
                std::memcpy(reinterpret_cast<uint8_t *>(r->value) + 4, &v, 4);
            }
        }
        return;
    }
    DispatchPropertyGet(&context);
}

void Set(PropertyRequest *r) {
    if (r->id >= kColourFirst && r->id <= kColourLast) {
        r->status = kRequestAnswered;
        StorePaletteColorValue(r->id - kColourFirst, int32_t(r->value));
        NotifyPaletteColorOwner(r->id - kColourFirst, 0);
        return;
    }
    if (r->id >= kStepFirst && r->id <= kStepLast) {
        r->status = kRequestAnswered;
        SetPaletteStepValue(r->id - kStepFirst, int32_t(r->value));
        NotifyPaletteStepOwner(r->id - kStepFirst, 0);
        return;
    }
    if (r->id == kToggleProperty) {
        Toggle() = r->value == kToggleSet;
        r->status = kRequestAnswered;
        return;
    }
    RequestContext context{r, 0};
    DispatchPropertySet(&context);
    PaletteBridge &b = Bridge();
    if (b.shown > 1 || b.chartInPlaceActive) {
        b.shown = 1;
        SyncPropertiesPalette(1);
    }
}

// Whether every object of the snapshot is still selected, and no other.
bool SelectionMatchesSnapshot(const SelectionSnapshot &snap) {
    ViewData *view = View();
    if (!view || view->selectionCount != snap.count)
        return false;
    for (uint16_t i = 0; i < snap.count; ++i) {
        DesignObject *o = ObjectAt(snap.numbers[i]);
        if (!o || !o->selected)
            return false;
    }
    return true;
}

void Describe(uint32_t *record) {
    PaletteState *s = PaletteStateBlock();
    if (s && s->snapshot && !SelectionMatchesSnapshot(*s->snapshot))
        FreeSelectionSnapshot();
    PropertyRequest r;
    r.id = kPanelSetProperty;
    r.value = kNoPanelSet;
    RequestContext context{&r, 0};
    DispatchPropertyGet(&context);
    record[zvuir21::kDescribeModule] = AppState().languageModule.Value();
    record[zvuir21::kDescribeModule2] = AppState().languageModule.Value();
    record[zvuir21::kDescribeMark] = kDescribeMarkValue;
    record[zvuir21::kDescribePanelSet] = uint32_t(r.value);
    PaletteBridge &b = Bridge();
    if (OpenPaletteOnPageFlag()) {
        MapPanelSetToPage(record);
    } else if (b.pageToOpen) {
        record[zvuir21::kDescribePage] = b.pageToOpen;
        b.pageToOpen = 0;
    }
}

struct PageOfSet {
    uint32_t page;
    uint16_t codes[6];
};
constexpr PageOfSet kPagesOfSets[] = {
    {32358, {11, 39}},
    {32301, {12}},
    {32323, {20, 21, 34}},
    {32302, {22, 35}},
    {32304, {23, 24, 25, 26}},
    {32500, {27, 28, 29, 30}},
    {32303, {32, 33}},
    {32355, {50, 53}},
    {32356, {51}},
    {32306, {52, 100, 102, 103, 107}},
    {32313, {60, 61, 62, 63, 64, 112}},
    {32359, {70}},
    {32305, {72}},
};

} // namespace

bool &OpenPaletteOnPageFlag() {
    static bool flag = false;
    return flag;
}

void MapPanelSetToPage(uint32_t *record) {
    OpenPaletteOnPageFlag() = false;
    const uint32_t code = record[zvuir21::kDescribePanelSet];
    for (const PageOfSet &p : kPagesOfSets)
        for (uint16_t c : p.codes)
            if (c != 0 && c == code) {
                record[zvuir21::kDescribePage] = p.page;
                return;
            }
}

intptr_t PaletteCallback(intptr_t userValue, int32_t code, intptr_t argument) {
    PaletteBridge &b = Bridge();
    if (b.chartCallback && b.chartInPlaceActive && ContextIsChart()) {
        if (code == zvuir21::kCbSet && userValue == kProgramUserValue && argument) {
            const uint16_t id = reinterpret_cast<zvuir21::RequestObject *>(argument)->ReadCode();
            if (id == kTabListProperty || id == kChartRefreshProperty)
                PaletteCommand(zvuir21::kRefresh, 0);
        }
        if (code == zvuir21::kCbKeyboard && argument)
            GetApplication()->SetPaletteKeyFlag(*reinterpret_cast<const int32_t *>(argument) != 0);
        return b.chartCallback(b.chartUserValue, code, argument);
    }
    switch (code) {
    case zvuir21::kCbHide:
        HidePropertiesPalette();
        break;
    case zvuir21::kCbKeyboard:
        if (argument)
            GetApplication()->SetPaletteKeyFlag(*reinterpret_cast<const int32_t *>(argument) != 0);
        break;
    case zvuir21::kCbText:
        if (argument) {
            const std::string text = LoadTextString(kCallbackTextId);
            char *out = reinterpret_cast<char *>(argument);
            const size_t n =
                text.size() < size_t(zvuir21::kTextBufferSize) - 1 ? text.size() : size_t(zvuir21::kTextBufferSize) - 1;
            std::memcpy(out, text.data(), n);
            out[n] = 0;
        }
        break;
    case zvuir21::kCbHelp:
        // A context's topic; 0 asks for the contents.
        if (argument)
            ShowHelpTopic(kHelpContextCommand, uint32_t(argument));
        else
            ShowHelpTopic(kHelpContentsCommand, 0);
        break;
    case zvuir21::kCbGet:
    case zvuir21::kCbSet:
    case zvuir21::kCbFixed: {
        Converted c = Convert(userValue, argument);
        if (!c.request)
            break;
        if (code == zvuir21::kCbGet)
            Get(c.request);
        else if (code == zvuir21::kCbSet)
            Set(c.request);
        else
            c.request->value = kFixedValue;
        WriteBack(c);
        break;
    }
    case zvuir21::kCbDescribe:
        if (argument)
            Describe(reinterpret_cast<uint32_t *>(argument));
        break;
    case zvuir21::kCbActiveClient:
        b.clientActive = argument == b.clientId ? 1 : 0;
        break;
    default:
        break;
    }
    return 1;
}
