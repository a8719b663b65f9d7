// The palette's list handlers.
#include "kestrane/palette/list_handlers.h"

#include <string>
#include <vector>

#include "kestrane/chrome/menu_list.h"
#include "kestrane/dbcore/join_document.h"
#include "kestrane/dbcore/join_views.h"
#include "kestrane/datadlg/date_pattern.h"
#include "kestrane/dialogs/field_lists.h"
#include "kestrane/dialogs/hooks.h"
#include "kestrane/dialogs/list_items.h"
#include "kestrane/formview/fieldbox.h"
#include "kestrane/formview/objtable.h"
#include "kestrane/objects/containers.h"
#include "kestrane/palette/bridge.h"
#include "kestrane/palette/format_controls.h"
#include "kestrane/palette/list_answers.h"
#include "kestrane/palette/selection_walk.h"
#include "kestrane/palette/state.h"
#include "kestrane/styles/style_services.h"
#include "kestrane/viewsvc/docdata.h"
#include "kestrane/winmgr/app_services.h"
#include "platform/kernel/memory.h"
#include "platform/user/controls/controls.h"
#include "platform/user/dialog.h"
#include "platform/user/messages.h"
#include "platform/user/user.h"
#include "zvsqry01/join.h"

namespace list_page {

using namespace format_controls;

constexpr uint16_t kKindMask = 0xD970;
constexpr int32_t kViewKindValue = 16;
constexpr uint16_t kPanelBit = 0x100;
constexpr uint16_t kCalculatedTable = 0x7FFF, kAliasTable = 0x7FFD;
constexpr uint32_t kStateNewFormat = 0x2; // the format dialog is being started for a new format
constexpr int32_t kStyleSelector = 0x8001;
constexpr int32_t kStyleNone = -1, kStyleNoneAnswer = -2;
constexpr uint16_t kDocFlagAreaTab = 0x40;

// Tab labels.
enum : int32_t {
    kTabText = 9800,
    kTabShape = 9801,
    kTabRoundRect = 9802,
    kTabEllipse = 9803,
    kTabLine = 9804,
    kTabField = 9806,
    kTabComputedField = 9807,
    kTabCheckBox = 9808,
    kTabCheckGroup = 9809,
    kTabRadio = 9810,
    kTabRadioGroup = 9811,
    kTabPictureField = 9812,
    kTabButton = 9813,
    kTabPicture = 9814,
    kTabOleObject = 9815,
    kTabSeveral = 9816,
    kTabGroup = 9817,
    kTabEditedBrowse = 668,
    kTabEditedDesign = 669,
    kNoFormatText = 522,
};

PaletteState *State() { return PaletteStateBlock(); }

using selection_walk::CheckGroup;
using selection_walk::Context;
using selection_walk::SeveralOrGroup;

AJoin *CurrentJoin() {
    DocumentData *d = Doc();
    return d ? d->join : nullptr;
}

const PanelContainer *Root() {
    const ViewData *v = View();
    return v ? static_cast<const PanelContainer *>(v->rootContainer) : nullptr;
}

FieldID FieldOf(DesignObject *o) {
    return o && o->proc ? FieldID(SendObjectMessage(o, ObjMsgFieldRef, kMsgQuery, 0)) : 0;
}

int EmptyList(RequestContext *c) { return AnswerListFromStrings(c, 0, nullptr); }

// The selection's own tab, then the view's.
int AnswerTabs(RequestContext *c, int32_t label, int32_t value, const char *insert = nullptr) {
    const ViewData *v = View();
    const int32_t ids[2] = {label, GetViewTabLabelId(v)};
    const int32_t values[2] = {value, kViewKindValue};
    const char *inserts[2] = {insert, v ? v->name : ""};
    return AnswerListFromStringIds(c, 2, ids, values, inserts);
}

// The field's display name for a tab, cut to at most max characters.
std::string TabFieldName(FieldID field, int max) {
    char name[128] = {};
    AJoin *join = CurrentJoin();
    if (!join || JoinFieldDisplayName(join, field, name, int32_t(sizeof name), kDisplayNameBare) < 0)
        return {};
    std::string cut = name;
    if (cut.size() > size_t(max))
        cut.resize(size_t(max));
    return cut;
}

HWND FormatDialog() {
    PaletteState *s = State();
    return s && s->formatDialog && IsWindow(s->formatDialog) ? s->formatDialog : HWND();
}

bool Checked(HWND dialog, int id) { return IsDlgButtonChecked(dialog, id) != 0; }

int ListOfControl(RequestContext *c, HWND dialog, int id, int useItemData) {
    return AnswerListFromListControl(c, GetDlgItem(dialog, id), useItemData);
}

// The table list filled with the join's tables.
HWND RefillTableList(int index) {
    PaletteState *s = State();
    HWND list = s ? s->hidden[index] : HWND();
    if (!list)
        return list;
    SendMessageA(list, LB_RESETCONTENT, 0, 0);
    return list;
}

void DeleteEntryByData(HWND list, uint32_t data) {
    const int32_t at = FindListItemByData(list, data);
    if (at >= 0)
        SendMessageA(list, LB_DELETESTRING, WPARAM(at), 0);
}

int AnswerAreaTables(RequestContext *c) {
    PaletteState *s = State();
    HWND list = RefillTableList(2);
    const PanelContainer *root = Root();
    if (!s || !list)
        return EmptyList(c);
    const uint16_t id = c->request->id;
    if (id == 313 && !(root && root->extraWord >= 1 && root->extraWord <= 255))
        return AnswerListFromListControl(c, list, 1);
    FillTableList(CurrentJoin(), list, 0);
    const uint32_t mainTable = root ? uint32_t(root->tableNumber) << 16 : 0;
    const AreaRef &a = s->selectedArea;
    if (a.code & kPanelBit) {
        const PanelEntry *e = s->selectedPanel;
        const auto own = e ? uint16_t(uint32_t(e->breakKey) >> 16) : 0;
        const uint16_t table = e && (e->flags & 0x2) && own >= 1 && own <= 255 ? own
                               : a.container                                   ? a.container->tableNumber
                                                                               : 0;
        SendMessageA(list, LB_SETCURSEL, WPARAM(FindListItemByData(list, uint32_t(table) << 16)), 0);
    } else if (a.container) {
        DeleteEntryByData(list, mainTable);
        SelectListItemByData(list, uint32_t(a.container->tableNumber) << 16);
    } else {
        RemoveContainerTables(list, root);
        SelectListItemByData(list, mainTable);
    }
    return AnswerListFromListControl(c, list, 1);
}

int AnswerSecondTables(RequestContext *c) {
    HWND list = RefillTableList(3);
    const PanelContainer *root = Root();
    if (!list)
        return EmptyList(c);
    if (root && root->extraWord >= 1 && root->extraWord <= 255) {
        FillTableList(CurrentJoin(), list, 0);
        DeleteEntryByData(list, uint32_t(root->tableNumber) << 16);
        SelectListItemByData(list, uint32_t(root->extraWord) << 16);
    }
    return AnswerListFromListControl(c, list, 1);
}

int AnswerMacros(RequestContext *c) {
    PaletteState *s = State();
    HWND list = s ? s->hidden[1] : HWND();
    if (!list)
        return EmptyList(c);
    SendMessageA(list, LB_RESETCONTENT, 0, 0);
    if (DialogHooksTable().fillMacroList)
        DialogHooksTable().fillMacroList(list);
    const auto count = int32_t(SendMessageA(list, LB_GETCOUNT, 0, 0));
    for (int32_t i = 0; i < count; ++i)
        SendMessageA(list, LB_SETITEMDATA, WPARAM(i), SendMessageA(list, LB_GETITEMDATA, WPARAM(i), 0) + 1);
    // A sorted list box keeps an inserted entry where it is put.
    SendMessageA(list, LB_INSERTSTRING, 0, LPARAM(""));
    SendMessageA(list, LB_SETITEMDATA, 0, 0);
    return AnswerListFromListControl(c, list, 1);
}

int AnswerStyles(RequestContext *c) {
    PaletteState *s = State();
    HWND list = s ? s->hidden[4] : HWND();
    if (!list)
        return EmptyList(c);
    SendMessageA(list, LB_RESETCONTENT, 0, 0);
    FillStyleListControl(list, kStyleSelector);
    const int32_t none = FindListItemByData(list, uint32_t(kStyleNone));
    if (none >= 0)
        SendMessageA(list, LB_SETITEMDATA, WPARAM(none), LPARAM(kStyleNoneAnswer));
    return AnswerListFromListControl(c, list, 1);
}

int AnswerViews(RequestContext *c) {
    PaletteState *s = State();
    HWND combo = s ? s->hidden[5] : HWND();
    AJoin *join = CurrentJoin();
    if (!combo)
        return EmptyList(c);
    SendMessageA(combo, CB_RESETCONTENT, 0, 0);
    const int32_t count = join ? JoinGetViewCount(join) : 0;
    for (int32_t n = 1; n <= count; ++n) {
        const HGLOBAL handle = HGLOBAL::FromValue(uint32_t(JoinGetView(join, n)));
        if (const auto *v = static_cast<const ViewData *>(GlobalLock(handle))) {
            SendMessageA(combo, CB_ADDSTRING, 0, LPARAM(v->name));
            GlobalUnlock(handle);
        }
    }
    return AnswerListFromListControl(c, combo, 0);
}

// The answered item showing the sample date through pattern is marked as a
// default of the program. 0 without a pattern or context, 1 otherwise.
int MarkDefaultFormatItem(const char *pattern, RequestContext *c) {
    constexpr uint32_t kDefaultMarker = 32217, kDefaultMarkerKind = 4;
    if (!pattern || !c || !c->request)
        return 0;
    if (!*pattern)
        return 1;
    char sample[kDatePatternRoom] = {};
    if (!FormatSampleWithPattern(pattern, sample, sizeof sample, nullptr))
        return 1;
    uint8_t *block = reinterpret_cast<uint8_t *>(c->request->value);
    MarkAnswerItem(FindAnswerItemByText(block, c->request->size, sample, true), kDefaultMarker, kDefaultMarkerKind, 0);
    return 1;
}

void MarkDefaultFormatItems(RequestContext *c) {
    if (!c || !c->request || c->request->status != kRequestAnswered || !c->request->value)
        return;
    for (const char *pattern : {DefaultDatePattern1(), DefaultDatePattern2()})
        if (pattern)
            MarkDefaultFormatItem(pattern, c);
}

// The choices of the format kind the hidden dialog shows.
int AnswerFormatChoices(RequestContext *c, HWND dialog) {
    if (CountEnabledControls(dialog, kKindFirst, kKindTextFormat) <= 1)
        return ListShapeProperty(c);
    switch (FirstCheckedControl(dialog, kKindFirst, kKindTextFormat)) {
    case kKindNone: {
        const int32_t id = kNoFormatText, value = 0;
        AnswerListFromStringIds(c, 1, &id, &value, nullptr);
        c->status = kRequestNotAvailable;
        return 0;
    }
    case kKindDate:
        ListOfControl(c, dialog, kDatePatternSamples, 1);
        MarkDefaultFormatItems(c);
        return 0;
    case kKindTime:
        return ListOfControl(c, dialog, kTimeSamples, 1);
    case kKindNumber:
        return ListOfControl(c, dialog, kNumberPictureList, 1);
    case kKindCurrency:
        return ListOfControl(c, dialog, kCurrencyList, 1);
    case kKindTextFormat:
        return ListOfControl(c, dialog, kTextFormats, 0);
    default:
        return ListShapeProperty(c);
    }
}

int AnswerFormatDetail(RequestContext *c, HWND dialog) {
    if (Checked(dialog, kKindNone))
        return ListShapeProperty(c);
    if (Checked(dialog, kKindDate))
        return AnswerListFromControls(c, dialog, kOrderDayMonth, kOrderPattern, 1);
    if (Checked(dialog, kKindTime))
        return ListOfControl(c, dialog, kTimeStyles, 0);
    if (Checked(dialog, kKindNumber))
        return ListOfControl(c, dialog, kNumberPictureList, 0);
    if (Checked(dialog, kKindTextFormat))
        return ListOfControl(c, dialog, kTextFormats, 0);
    return ListShapeProperty(c);
}

// The date part boxes in the order the dialog's order radio chooses.
int AnswerDatePart(RequestContext *c, HWND dialog, int part) {
    const int box = DatePartBox(dialog, part);
    return box ? ListOfControl(c, dialog, box, 0) : ListShapeProperty(c);
}

int AnswerAreaTab(RequestContext *c) {
    PaletteState *s = State();
    const AreaRef a = s ? s->selectedArea : AreaRef{};
    int32_t label = kTabShape;
    if (a.code & kPanelBit) {
        label = 9841;
    } else {
        switch (a.code) {
        case 1:
        case 3:
            label = 9830;
            break;
        case 2:
        case 4:
            label = 9831;
            break;
        case kAreaBody:
            label = 9833;
            break;
        case 6:
            label = 9834;
            break;
        case kAreaContainerBody:
            label = a.container && a.container->parent ? 9840 : 9832;
            break;
        case kAreaRowBlock:
            label = 9840;
            break;
        default:
            break;
        }
    }
    return AnswerTabs(c, label, kSelectArea);
}

} // namespace list_page

int32_t GetViewTabLabelId(const ViewData *view) {
    switch (view ? view->viewFlags & list_page::kKindMask : 0) {
    case 0x0010:
        return 9851;
    case 0x0020:
        return 9852;
    case 0x0040:
        return 9853;
    case 0x0110:
        return 9854;
    case 0x0800:
        return 9855;
    case 0x1800:
        return 9856;
    case 0x4020:
        return 9857;
    default:
        return 9850;
    }
}

void RemoveContainerTables(HWND list, const PanelContainer *container) {
    if (!container)
        return;
    for (uint16_t i = 0; i < container->childCount && i < kContainerChildMax; ++i) {
        const PanelContainer *child = container->children[i];
        if (!child)
            continue;
        list_page::DeleteEntryByData(list, uint32_t(child->tableNumber) << 16);
        RemoveContainerTables(list, child);
    }
}

namespace list_page {

intptr_t ListShapePropertyImpl(RequestContext *context) {
    if (!context || !context->request)
        return 0;
    switch (context->request->id) {
    case 111:
    case 112:
    case 113:
        return AnswerMacros(context);
    case kListStyleFirst:
    case kListStyleFirst + 1:
    case kListStyleLast:
        return AnswerStyles(context);
    case kTabListProperty:
        return AnswerTabs(context, kTabShape, kSelectOne);
    default:
        return EmptyList(context);
    }
}

intptr_t ListShapeTabsImpl(RequestContext *context) {
    if (!context || !context->request)
        return 0;
    if (context->request->id != kTabListProperty)
        return ListShapeProperty(context);
    const DesignObject *o = ObjectAt(Context().object);
    const auto kind =
        uint16_t(o && o->proc ? SendObjectMessage(const_cast<DesignObject *>(o), ObjMsgGetKind, 0, 0) : 0);
    const int32_t label = kind == kKindEllipse ? kTabEllipse : kind == kKindRoundRect ? kTabRoundRect : kTabLine;
    return AnswerTabs(context, label, kSelectOne);
}

intptr_t ListTextObjectPropertyImpl(RequestContext *context) {
    if (!context || !context->request)
        return 0;
    const uint16_t id = context->request->id;
    if (id == kTabListProperty) {
        if (Context().kind == kSelectEdited) {
            const bool browse = Doc() && (Doc()->modeWord & 1);
            if (!browse) {
                const int32_t label = kTabEditedDesign, value = kSelectEdited;
                return AnswerListFromStringIds(context, 1, &label, &value, nullptr);
            }
            return AnswerTabs(context, kTabEditedBrowse, kSelectEdited);
        }
        return AnswerTabs(context, kTabText, kSelectOne);
    }
    if (id == 1280)
        return AnswerFontList(context);
    PaletteState *s = State();
    HWND dialog = FormatDialog();
    const bool formatList = id == kListFormatKinds || id == kListFormatDetail ||
                            (id >= kListWeekday && id <= kListDatePart3) || id == kListDatePatterns ||
                            id == kListFormatChoices;
    if (!formatList)
        return ListShapeProperty(context);
    if (!s || (s->stateFlags & kStateNewFormat) || Context().kind == kSelectGroup || !dialog)
        return ListShapeProperty(context);
    switch (id) {
    case kListFormatKinds:
        return AnswerListFromControls(context, dialog, kKindFirst, kKindTextFormat, 1);
    case kListFormatChoices:
        return AnswerFormatChoices(context, dialog);
    case kListFormatDetail:
        return AnswerFormatDetail(context, dialog);
    case kListWeekday:
        return ListOfControl(context, dialog, kWeekdayPart, 0);
    case kListDatePart1:
    case kListDatePart2:
    case kListDatePart3:
        return AnswerDatePart(context, dialog, id - kListDatePart1);
    default: // kListDatePatterns
        return ListOfControl(context, dialog, kDatePatterns, 0);
    }
}

intptr_t ListFieldBoxPropertyImpl(RequestContext *context) {
    if (!context || !context->request)
        return 0;
    PropertyRequest *r = context->request;
    switch (r->id) {
    case 1: {
        HWND list = RefillTableList(2);
        if (!list)
            return EmptyList(context);
        FillTableList(CurrentJoin(), list, 0);
        const PanelContainer *root = Root();
        const uint32_t mainTable = root ? uint32_t(root->tableNumber) << 16 : 0;
        if (SeveralOrGroup() && !CheckGroup()) {
            SelectListItemByData(list, mainTable);
        } else {
            DesignObject *o = ObjectAt(Context().object);
            if (CheckGroup() && o)
                o = ObjectAt(uint16_t(o->kindData & 0xFFFF));
            const FieldID field = FieldOf(o);
            const auto table = uint16_t(field >> 16);
            if (field == kNoField)
                SelectListItemByData(list, mainTable);
            else if (table != 0 && table != 0xAAAA)
                SelectListItemByData(list, uint32_t(table) << 16);
            else
                SendMessageA(list, LB_SETCURSEL, WPARAM(-1), 0);
        }
        return AnswerListFromListControl(context, list, 1);
    }
    case 40:
        return AnswerFontList(context);
    case kTabListProperty: {
        if (SeveralOrGroup())
            return AnswerTabs(context, kTabField, kSelectOne, "");
        const FieldID field = FieldOf(ObjectAt(Context().object));
        const auto table = uint16_t(field >> 16);
        AJoin *join = CurrentJoin();
        const bool computed = (table == kCalculatedTable || table == kAliasTable) && join &&
                              JoinGetTable(join, table) && JoinGetField(join, field);
        const std::string name = TabFieldName(field, kTabFieldNameMax);
        return AnswerTabs(context, computed ? kTabComputedField : kTabField, kSelectOne, name.c_str());
    }
    default:
        return ListTextObjectProperty(context);
    }
}

intptr_t ListCheckBoxPropertyImpl(RequestContext *context) {
    if (!context || !context->request)
        return 0;
    if (context->request->id != kTabListProperty)
        return ListFieldBoxProperty(context);
    PaletteState *s = State();
    const bool checkBoxes = s && (s->commonFlagWord & 1);
    int32_t label;
    if (CheckGroup())
        label = checkBoxes ? kTabCheckGroup : kTabRadioGroup;
    else
        label = checkBoxes ? kTabCheckBox : kTabRadio;
    return AnswerTabs(context, label, Context().kind);
}

intptr_t ListPictureFieldPropertyImpl(RequestContext *context) {
    if (!context || !context->request)
        return 0;
    if (context->request->id != kTabListProperty)
        return ListFieldBoxProperty(context);
    if (SeveralOrGroup())
        return AnswerTabs(context, kTabPictureField, kSelectOne, "");
    const std::string name = TabFieldName(FieldOf(ObjectAt(Context().object)), kTabFieldNameMax - 1);
    return AnswerTabs(context, kTabPictureField, kSelectOne, name.c_str());
}

intptr_t ListButtonPropertyImpl(RequestContext *context) {
    if (!context || !context->request)
        return 0;
    if (context->request->id != kTabListProperty)
        return ListFieldBoxProperty(context);
    return AnswerTabs(context, kTabButton, kSelectOne);
}

intptr_t ListPicturePropertyImpl(RequestContext *context) {
    if (!context || !context->request)
        return 0;
    if (context->request->id != kTabListProperty)
        return ListShapeProperty(context);
    return AnswerTabs(context, kTabPicture, kSelectOne);
}

} // namespace list_page

intptr_t ListOleObjectProperty(RequestContext *context) {
    // OLE objects and controls answer as their view does until the program
    // holds OLE items.
    return ListViewProperty(context);
}

intptr_t ListTableObjectProperty(RequestContext *context) {
    // Table objects on forms answer as their view does until static table
    // objects exist.
    return ListViewProperty(context);
}

namespace list_page {

intptr_t ListSelectionPropertyImpl(RequestContext *context) {
    if (!context || !context->request)
        return 0;
    PaletteState *s = State();
    if (context->request->id == kTabListProperty) {
        if (CheckGroup())
            return ListCheckBoxProperty(context);
        // Field objects among the selection label it by their kind (a field
        // box's tab without a field name); other selections by their count.
        if (s && s->handlers.list && (s->byteFlags & kSelFieldBoxes))
            return s->handlers.list(context);
        return AnswerTabs(context, Context().kind == kSelectSeveral ? kTabSeveral : kTabGroup, Context().kind);
    }
    if (s && s->handlers.list)
        return s->handlers.list(context);
    return EmptyList(context);
}

intptr_t ListAreaPropertyImpl(RequestContext *context) {
    if (!context || !context->request)
        return 0;
    switch (context->request->id) {
    case 1:
    case 313:
        return AnswerAreaTables(context);
    case 287:
        return AnswerSecondTables(context);
    case kTabListProperty:
        return AnswerAreaTab(context);
    case 111:
    case 112:
    case 113:
    case kListStyleFirst:
    case kListStyleFirst + 1:
        return ListFieldBoxProperty(context);
    default:
        return EmptyList(context);
    }
}

intptr_t ListViewPropertyImpl(RequestContext *context) {
    if (!context || !context->request)
        return 0;
    switch (context->request->id) {
    case kListMenus: {
        PaletteState *s = State();
        HWND combo = s ? s->hidden[0] : HWND();
        if (!combo)
            return EmptyList(context);
        // The program's menu lists, then the document's own.
        SendMessageA(combo, CB_RESETCONTENT, 0, 0);
        EnsureMenuListMap();
        auto addNames = [combo](const AMenuListMap *map) {
            if (map)
                for (const auto &entry : *map)
                    SendMessageA(combo, CB_ADDSTRING, 0, LPARAM(entry.first.c_str()));
        };
        addNames(GetMenuListMap());
        if (const JoinDocumentPart *document = JoinDocument(Doc() ? Doc()->join : nullptr))
            addNames(static_cast<const AMenuListMap *>(document->menuListMap));
        return AnswerListFromListControl(context, combo, 0);
    }
    case kListViews:
        return AnswerViews(context);
    case 1:
    case 111:
    case 112:
    case 113:
    case kListStyleFirst:
    case kListStyleFirst + 1:
    case 287:
    case 313:
        return ListAreaProperty(context);
    case kTabListProperty: {
        PaletteState *s = State();
        const ViewData *v = View();
        const uint16_t kind = s ? s->rememberedKind : 0;
        const bool areaTab = kind != kSelectArea || (Doc() && (Doc()->stateFlags & kDocFlagAreaTab));
        if (s && kind && s->rememberedObject && kind != kSelectSeveral && kind != kSelectGroup &&
            kind != kSelectEdited && areaTab) {
            const int32_t ids[2] = {0, GetViewTabLabelId(v)};
            const int32_t values[2] = {kind, kViewKindValue};
            const std::string remembered = s->firstItemCache;
            const char *inserts[2] = {remembered.c_str(), v ? v->name : ""};
            return AnswerListFromStringIds(context, 2, ids, values, inserts);
        }
        if (s)
            s->rememberedKind = s->rememberedObject = 0;
        const int32_t id = GetViewTabLabelId(v), value = kViewKindValue;
        const char *insert = v ? v->name : "";
        return AnswerListFromStringIds(context, 1, &id, &value, &insert);
    }
    default:
        return EmptyList(context);
    }
}

} // namespace list_page

void InstallListHandlers() {
    PaletteHandlerTable &h = PaletteHandlers();
    h.family[kFamilyShape].list = ListShapeProperty;
    h.shapeTabList = ListShapeTabs;
    h.family[kFamilyPicture].list = ListPictureProperty;
    h.family[kFamilyOleObject].list = ListOleObjectProperty;
    h.family[kFamilyTableObject].list = ListTableObjectProperty;
    h.family[kFamilySelection].list = ListSelectionProperty;
    h.family[kFamilyArea].list = ListAreaProperty;
    h.view.list = ListViewProperty;
}

intptr_t ListShapeProperty(RequestContext *context) { return list_page::ListShapePropertyImpl(context); }
intptr_t ListShapeTabs(RequestContext *context) { return list_page::ListShapeTabsImpl(context); }
intptr_t ListTextObjectProperty(RequestContext *context) { return list_page::ListTextObjectPropertyImpl(context); }
intptr_t ListFieldBoxProperty(RequestContext *context) { return list_page::ListFieldBoxPropertyImpl(context); }
intptr_t ListCheckBoxProperty(RequestContext *context) { return list_page::ListCheckBoxPropertyImpl(context); }
intptr_t ListPictureFieldProperty(RequestContext *context) { return list_page::ListPictureFieldPropertyImpl(context); }
intptr_t ListButtonProperty(RequestContext *context) { return list_page::ListButtonPropertyImpl(context); }
intptr_t ListPictureProperty(RequestContext *context) { return list_page::ListPicturePropertyImpl(context); }
intptr_t ListSelectionProperty(RequestContext *context) { return list_page::ListSelectionPropertyImpl(context); }
intptr_t ListAreaProperty(RequestContext *context) { return list_page::ListAreaPropertyImpl(context); }
intptr_t ListViewProperty(RequestContext *context) { return list_page::ListViewPropertyImpl(context); }
