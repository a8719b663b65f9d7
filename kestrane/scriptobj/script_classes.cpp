// The script classes' descriptors and control procedures (script_classes.h).
#include "kestrane/scriptobj/script_classes.h"

#include <array>
#include <utility>

#include "kestrane/macro/scripthost/object_registry.h"
#include "kestrane/scriptobj/application_classes.h"
#include "kestrane/scriptobj/design_classes.h"
#include "kestrane/scriptobj/document_classes.h"
#include "kestrane/scriptobj/document_scripts.h"
#include "kestrane/scriptobj/script_object.h"
#include "kestrane/scriptobj/script_values.h"
#include "kestrane/scriptobj/request_classes.h"
#include "kestrane/scriptobj/view_classes.h"

namespace {

constexpr uint32_t kObjectDataType = 9;
constexpr uint32_t kValueClassFlags = 0x801;

struct ClassInfo {
    uint16_t number;
    const char *name;
    uint16_t base;
    uint16_t kind;  // 2 ordinary, 1 collections, 0 View and the style values
    uint32_t flags; // 0x801 for collections and style values
    uint32_t help;
};

// By class number.
const ClassInfo kClasses[kScriptClassCount] = {
    {1, "Window", 0, 2, 0, 62043},
    {2, "DocWindow", 1, 2, 0, 62015},
    {3, "ApplicationWindow", 1, 2, 0, 62001},
    {4, "View", 0, 0, 0, 62042},
    {5, "Display", 0, 2, 0, 62013},
    {6, "LineObject", 5, 2, 0, 62024},
    {7, "FieldBox", 5, 2, 0, 62019},
    {8, "OleObject", 5, 2, 0, 62028},
    {9, "TextBox", 5, 2, 0, 62041},
    {10, "Button", 5, 2, 0, 62006},
    {11, "CheckBox", 5, 2, 0, 62008},
    {12, "Picture", 5, 2, 0, 62030},
    {13, "PicturePlus", 5, 2, 0, 62031},
    {14, "Form", 4, 2, 0, 62021},
    {15, "Report", 4, 2, 0, 62036},
    {16, "ChartView", 4, 2, 0, 62007},
    {17, "Worksheet", 4, 2, 0, 62044},
    {18, "Crosstab", 4, 2, 0, 62012},
    {19, "MailingLabels", 4, 2, 0, 62027},
    {20, "FormLetter", 4, 2, 0, 62022},
    {21, "Panel", 0, 2, 0, 62029},
    {22, "HeaderFooterPanel", 21, 2, 0, 62023},
    {23, "RepeatingPanel", 21, 2, 0, 62035},
    {24, "SummaryPanel", 21, 2, 0, 62039},
    {25, "BodyPanel", 21, 2, 0, 62004},
    {26, "Application", 0, 2, 0, 62000},
    {27, "Document", 0, 2, 0, 62014},
    {28, "Collection", 35, 1, kValueClassFlags, 62009},
    {29, "Table", 0, 2, 0, 62040},
    {30, "Color", 0, 0, kValueClassFlags, 62010},
    {31, "Background", 0, 0, kValueClassFlags, 62002},
    {32, "Border", 0, 0, kValueClassFlags, 62005},
    {33, "Font", 0, 0, kValueClassFlags, 62020},
    {34, "LineStyle", 0, 0, kValueClassFlags, 62025},
    {35, "BaseCollection", 0, 1, kValueClassFlags, 62003},
    {36, "Rectangle", 5, 2, 0, 62034},
    {37, "RoundRect", 5, 2, 0, 62038},
    {38, "Ellipse", 5, 2, 0, 62017},
    {39, "ListBox", 5, 2, 0, 62026},
    {40, "DropdownBox", 5, 2, 0, 62016},
    {41, "RadioButton", 5, 2, 0, 62033},
    {42, "Envelope", 4, 2, 0, 62018},
    {43, "Find", 0, 2, 0, 62046},
    {44, "FindDuplicate", 0, 2, 0, 62045},
    {45, "FindDistinct", 0, 2, 0, 62047},
    {46, "Sort", 0, 2, 0, 62048},
    {47, "FindTopLowest", 0, 2, 0, 62049},
};

// The order in which the host registers the classes.
const uint16_t kRegistrationOrder[kScriptClassCount] = {
    27, 26, 29, 5,  6,  36, 37, 38, 9,  10, 12, 8,  7,  39, 40, 11, 41, 13, 1,  2,  3,  4,  14, 15,
    16, 19, 20, 17, 18, 42, 21, 22, 23, 24, 25, 30, 31, 32, 33, 34, 35, 28, 43, 44, 45, 46, 47,
};

// The procedures of these classes skip the acceptance test.
bool SkipsAcceptance(uint16_t number) { return number == 1 || number == 4 || number == 5 || number == 21; }

// The end of every control procedure: 259 binds a name, anything else goes
// to the object in the cell.
int16_t Forward(uint16_t number, void *engine, uint16_t message, ZsValue *cell, void *record) {
    if (message == ZS_MSG_BIND_NAME) {
        auto *bind = static_cast<ZsNameRecord *>(record);
        ScriptObjectNode *found = nullptr;
        if (cell && bind && BindScriptObjectByName(number, &found, bind->name) && found)
            static_cast<AScriptObject *>(found)->StoreReference(cell);
        return 0;
    }
    if (!cell || cell->type != ZS_TYPE_OBJECT || !cell->value.object)
        return 0;
    return static_cast<AScriptObject *>(cell->value.object)->HandleEngineMessage(engine, message, cell, record);
}

template <uint16_t N> int16_t ClassProcedure(void *engine, uint16_t message, ZsValue *cell, void *record) {
    if (!SkipsAcceptance(N) && !AcceptScriptMessage(engine, message, cell))
        return 0;
    // Of the classes built so far, the program's own two answer a New with
    // their one object each, and Collection with a new empty one.
    if (message == ZS_MSG_CREATE) {
        ScriptObjectNode *made = N == kScriptClassApplication         ? CurrentApplicationObject()
                                 : N == kScriptClassApplicationWindow ? CurrentApplicationWindowObject()
                                 : N == kScriptClassCollection        ? CreateCollection()
                                                                      : nullptr;
        if (N == kScriptClassColor)
            made = NewColorFromScript(static_cast<const ZsCallRecord *>(record));
        if (N == kScriptClassDocument)
            made = NewDocumentFromScript(static_cast<const ZsCallRecord *>(record));
        if (N == kScriptClassFind || N == kScriptClassSort)
            made = NewRequestFromScript(N, static_cast<const ZsCallRecord *>(record));
        if (N == kScriptClassFindDuplicate || N == kScriptClassFindDistinct || N == kScriptClassFindTopLowest)
            made = NewFindSelectFromScript(N, static_cast<const ZsCallRecord *>(record));
        if (N == kScriptClassFormView || N == kScriptClassReport || N == kScriptClassChartView ||
            N == kScriptClassWorksheet || N == kScriptClassCrosstab)
            made = NewViewFromScript(N, static_cast<ZsCallRecord *>(record));
        if (N == kScriptClassLineObject || N == kScriptClassRectangle || N == kScriptClassRoundRect ||
            N == kScriptClassEllipse || N == kScriptClassTextBox || N == kScriptClassButton || N == kScriptClassPicture)
            made = CreateNewDesignObject(N, static_cast<ZsCallRecord *>(record));
        if (N == kScriptClassFieldBox || N == kScriptClassCheckBox || N == kScriptClassRadioButton ||
            N == kScriptClassListBox || N == kScriptClassDropdownBox || N == kScriptClassPicturePlus)
            made = NewFieldBoxFromScript(N, static_cast<ZsCallRecord *>(record));
        if (N == kScriptClassRepeatingPanel || N == kScriptClassSummaryPanel)
            made = NewPanelFromScript(N, static_cast<ZsCallRecord *>(record));
        if (made)
            static_cast<AScriptObject *>(made)->StoreReference(cell);
        return 0;
    }
    return Forward(N, engine, message, cell, record);
}

template <size_t... I> constexpr auto MakeProcedures(std::index_sequence<I...>) {
    return std::array<ZsClassProc, sizeof...(I)>{&ClassProcedure<uint16_t(I + 1)>...};
}
constexpr auto kProcedures = MakeProcedures(std::make_index_sequence<kScriptClassCount>());

struct Tables {
    ZsClassDescriptor descriptors[kScriptClassCount] = {};
    ScriptClassRow rows[kScriptClassCount] = {};
    Tables() {
        for (const ClassInfo &c : kClasses) {
            ZsClassDescriptor &d = descriptors[c.number - 1];
            d.name = c.name;
            d.numbers = uint32_t(c.number) | uint32_t(c.base) << 16;
            d.object_type = kObjectDataType;
            d.kind_and_properties = c.kind;
            d.flags = c.flags;
            d.help = c.help;
        }
        for (int i = 0; i < kScriptClassCount; ++i) {
            uint16_t number = kRegistrationOrder[i];
            rows[i] = ScriptClassRow{number, &descriptors[number - 1], kProcedures[number - 1]};
        }
        FillApplicationClassMembers(descriptors);
        FillDocumentClassMembers(descriptors);
        FillViewClassMembers(descriptors);
        FillCollectionClassMembers(descriptors);
        FillStyleClassMembers(descriptors);
        FillDesignClassMembers(descriptors);
        FillRequestClassMembers(descriptors);
    }
};

Tables &T() {
    static Tables tables;
    return tables;
}

} // namespace

const ZsClassDescriptor *ScriptClassDescriptor(uint16_t number) {
    return number >= 1 && number <= kScriptClassCount ? &T().descriptors[number - 1] : nullptr;
}

const ScriptClassRow *ScriptClassRows(int *count) {
    if (count)
        *count = kScriptClassCount;
    return T().rows;
}

void InstallScriptClasses() {
    ScriptHostHooks &h = ScriptHooks();
    h.classes = ScriptClassRows(&h.classCount);
    InstallApplicationClasses();
    InstallDocumentScriptObjects();
}

bool AcceptScriptMessage(void *engine, uint16_t message, const ZsValue *cell) {
    if (!engine || !cell)
        return false;
    if (message == ZS_MSG_CREATE || message == ZS_MSG_BIND_NAME)
        return true;
    if (cell->type != ZS_TYPE_OBJECT || !cell->value.object)
        return false;
    auto *object = static_cast<ScriptObjectNode *>(cell->value.object);
    if (!IsScriptObjectRegistered(object)) {
        // A detached object has left the registry; scripts may still count.
        return (object->flags & kScriptObjectDetached) != 0 &&
               (message == ZS_MSG_ADD_REF || message == ZS_MSG_DROP_REF);
    }
    if (object->flags & kScriptObjectDetached)
        return message == ZS_MSG_ADD_REF || message == ZS_MSG_DROP_REF;
    return true;
}
