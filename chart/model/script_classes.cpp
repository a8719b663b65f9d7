// The 47 classes of the chart's script object model, the methods of the
// member groups, and the lookups of members in a class.
#include "chart/model/script_classes.h"

#include <strings.h>

#include <cstring>

#include "chart/model/object_tree.h"

namespace {

constexpr uint32_t kNone = CHT_TYPE_NONE;
constexpr uint32_t kShortType = CHT_TYPE_SHORT;
constexpr uint32_t kHelp = 5011;
// An object of class n.
constexpr uint32_t Obj(uint32_t n) { return (n << 16) | CHT_TYPE_OBJECT; }

// The identifiers' shared parts.
constexpr uint16_t kIdSecond = 0x2EED;
constexpr uint16_t kIdThird = 0x1069;
constexpr uint8_t kIdTail[8] = {0xBF, 0x5D, 0x00, 0xDD, 0x01, 0x11, 0x86, 0xB7};

constexpr uint8_t kG2[] = {0xE4};
constexpr uint8_t kG3[] = {0x04};
constexpr uint8_t kG4[] = {0x03};
constexpr uint8_t kG5[] = {0x05};
constexpr uint8_t kG6[] = {0x4A};
constexpr uint8_t kG7[] = {0x46, 0xCE};
constexpr uint8_t kG8[] = {0x46, 0x49};
constexpr uint8_t kG9[] = {0x46, 0xA0, 0xA5, 0xAF, 0xAC, 0xA4, 0xD7};
constexpr uint8_t kG10[] = {0xB7};
constexpr uint8_t kG11[] = {0x46, 0xCA};
constexpr uint8_t kG12[] = {0x48, 0x46, 0xCF, 0xD2};
constexpr uint8_t kG13[] = {0xD2};
constexpr uint8_t kG14[] = {0xCF};
constexpr uint8_t kG16[] = {0x48, 0x46, 0x4E, 0xA8, 0xCF, 0xCD, 0xD9};
constexpr uint8_t kG17[] = {0x48, 0x46, 0xCE, 0xA2, 0xB4, 0xB5, 0xDB, 0xDC};
constexpr uint8_t kG18[] = {0xB3};
constexpr uint8_t kG19[] = {0x48, 0xCF, 0xC5, 0xDD};
constexpr uint8_t kG20[] = {0xBB};
constexpr uint8_t kG21[] = {0x48, 0x46, 0xCE, 0xBC};
constexpr uint8_t kG22[] = {0x46, 0x48, 0xCE};
constexpr uint8_t kG23[] = {0x48, 0x46, 0x4E, 0xA8, 0xA7, 0xCF, 0xCD, 0xDA};
constexpr uint8_t kG25[] = {0x48, 0x46, 0x4E, 0xAA, 0xC3, 0xC4, 0xCD, 0xDF};
constexpr uint8_t kG26[] = {0x46, 0x04, 0xCD};
constexpr uint8_t kG27[] = {0x48, 0x46, 0xCD, 0xA1, 0xA9, 0xC4, 0xB1, 0xBD, 0xE0};
constexpr uint8_t kG29[] = {0x46, 0xB6, 0xCD, 0x49};
constexpr uint8_t kG31[] = {0x46, 0x48, 0xB2, 0xCE};
constexpr uint8_t kG32[] = {0x48, 0x46, 0xCF};
constexpr uint8_t kG33[] = {0x48, 0x46, 0xC1, 0xE1, 0xD2};
constexpr uint8_t kG34[] = {0x46, 0x4E, 0xA3, 0xA6, 0xC2, 0xBE, 0xBF};
constexpr uint8_t kG35[] = {0x48, 0x46, 0xD2, 0xCF, 0xC0};
constexpr uint8_t kG36[] = {0x48, 0x46, 0xCC, 0xAB};
constexpr uint8_t kG38[] = {0x48, 0x46, 0xCC, 0xAB, 0x49};
constexpr uint8_t kG40[] = {0x46, 0xCD, 0xAD, 0xE2};
constexpr uint8_t kG41[] = {0xC7};
constexpr uint8_t kG42[] = {0x4E, 0xC6, 0xE3};
constexpr uint8_t kG43[] = {0xCF, 0xD1};
constexpr uint8_t kG44[] = {0x48, 0xC8};
constexpr uint8_t kG46[] = {0x48};

#define GROUPS(g) uint16_t(sizeof g), g
#define PLAIN kNone, kNone
#define LIST(n) Obj(n), kShortType

// clang-format off
constexpr ChtClassInfo kClasses[CHT_CLASS_COUNT] = {
    {"Null", 0, 0, 0, 0, 0, nullptr, PLAIN, 0},
    {"BaseObject", 1, 0, 0, 0, 0, nullptr, PLAIN, 0x29133027},
    {"BaseCollection", 2, 0, 0, 0, GROUPS(kG2), PLAIN, 0x29133004},
    {"Background", 3, 0, 0, 0, GROUPS(kG3), PLAIN, 0x29133003},
    {"Border", 4, 0, 0, 0, GROUPS(kG4), PLAIN, 0x29133005},
    {"Font", 5, 0, 0, 0, GROUPS(kG5), PLAIN, 0x29133013},
    {"NumberFormat", 6, 0, 0, 0, GROUPS(kG6), PLAIN, 0x29133080},
    {"ChartGridline", 7, 1, 0, 0, GROUPS(kG7), PLAIN, 0x29131C00},
    {"ChartTextLabel", 8, 1, 0, 0, GROUPS(kG8), PLAIN, 0x29131C02},
    {"ChartBase", 9, 1, 0, 1, GROUPS(kG9), PLAIN, 0x29131C03},
    {"ChartDataSource", 10, 1, 0, 0, GROUPS(kG10), PLAIN, 0x29131C04},
    {"ChartDataLabel", 11, 1, 0, 0, GROUPS(kG11), PLAIN, 0x29131C05},
    {"ChartTextLabels", 12, 2, 1, 0, GROUPS(kG12), LIST(8), 0x29131C06},
    {"ChartTextLabelLinked", 13, 8, 0, 0, GROUPS(kG13), PLAIN, 0x29131C1D},
    {"ChartTextEntry", 14, 13, 0, 0, GROUPS(kG14), PLAIN, 0x29131C07},
    {"ChartTextEntries", 15, 2, 1, 0, 0, nullptr, LIST(14), 0x29131C08},
    {"ChartTitleBox", 16, 1, 0, 0, GROUPS(kG16), PLAIN, 0x29131C0A},
    {"ChartAxis", 17, 1, 0, 0, GROUPS(kG17), PLAIN, 0x29131C0B},
    {"ChartAxisScale", 18, 1, 0, 0, GROUPS(kG18), PLAIN, 0x29131C0C},
    {"ChartZAxis", 19, 1, 0, 0, GROUPS(kG19), PLAIN, 0x29131C0D},
    {"ChartMajorGridline", 20, 7, 0, 0, GROUPS(kG20), PLAIN, 0x29131C0E},
    {"ChartMajorGridlines", 21, 2, 1, 0, GROUPS(kG21), LIST(20), 0x29131C0F},
    {"ChartGridlines", 22, 1, 0, 0, GROUPS(kG22), PLAIN, 0x29131C10},
    {"ChartLegend", 23, 1, 0, 0, GROUPS(kG23), PLAIN, 0x29131C11},
    {"ChartLegendEntries", 24, 2, 1, 0, 0, nullptr, LIST(13), 0x29131C12},
    {"ChartPlot", 25, 1, 0, 0, GROUPS(kG25), PLAIN, 0x29131C13},
    {"ChartPlotWall", 26, 1, 0, 0, GROUPS(kG26), PLAIN, 0x29131C14},
    {"ChartSeries", 27, 1, 0, 0, GROUPS(kG27), PLAIN, 0x29131C15},
    {"ChartSeriesCollection", 28, 2, 1, 0, 0, nullptr, Obj(27), 0, 0x29131C16},
    {"ChartDataPoint", 29, 1, 0, 0, GROUPS(kG29), PLAIN, 0x29131C17},
    {"ChartDataPoints", 30, 2, 1, 0, 0, nullptr, LIST(29), 0x29131C18},
    {"ChartRegression", 31, 1, 0, 0, GROUPS(kG31), PLAIN, 0x29131C19},
    {"ChartDataLabels", 32, 1, 0, 0, GROUPS(kG32), PLAIN, 0x29131C1A},
    {"ChartPie", 33, 1, 0, 0, GROUPS(kG33), PLAIN, 0x29131C1B},
    {"ChartPies", 34, 2, 1, 0, GROUPS(kG34), LIST(33), 0x29131C1C},
    {"ChartPieTitles", 35, 2, 1, 0, GROUPS(kG35), LIST(13), 0x29131C1E},
    {"ChartPieSliceGroup", 36, 1, 0, 0, GROUPS(kG36), PLAIN, 0x29131C1F},
    {"ChartPieSliceGroups", 37, 2, 1, 0, 0, nullptr, LIST(36), 0x29131C20},
    {"ChartPieSlice", 38, 1, 0, 0, GROUPS(kG38), PLAIN, 0x29131C21},
    {"ChartPieSlices", 39, 2, 1, 0, 0, nullptr, LIST(38), 0x29131C22},
    {"ChartTableBase", 40, 1, 0, 0, GROUPS(kG40), PLAIN, 0x29131C25},
    {"ChartTable", 41, 40, 0, 0, GROUPS(kG41), PLAIN, 0x29131C26},
    {"ChartNumberGrid", 42, 40, 0, 0, GROUPS(kG42), PLAIN, 0x29131C27},
    {"ChartTableSeriesCollection", 43, 2, 1, 0, GROUPS(kG43), LIST(12), 0x29131C28},
    {"ChartTableGridline", 44, 7, 0, 0, GROUPS(kG44), PLAIN, 0x29131C29},
    {"ChartTableGridlines", 45, 22, 0, 0, GROUPS(kG44), PLAIN, 0x29131C2A},
    {"ChartAxisTitle", 46, 14, 0, 0, GROUPS(kG46), PLAIN, 0x29131C2E},
};
// clang-format on

#undef GROUPS
#undef PLAIN
#undef LIST

// The methods of the member groups.
constexpr uint32_t kNoArguments[] = {kNone, CHT_TYPE_ANY_OBJECT};
constexpr uint32_t kFileArgument[] = {kNone, CHT_TYPE_ANY_OBJECT, CHT_TYPE_TEXT};
constexpr uint32_t kItemTypes[] = {Obj(1), CHT_TYPE_ANY_OBJECT, kShortType};
constexpr const char *kFileName[] = {"FileName"};
constexpr const char *kIndexName[] = {"Index"};

constexpr ChtMethodInfo kMethods46[] = {{"Select", 0x4600, kNoArguments, nullptr, 1, 0, kHelp}};
constexpr ChtMethodInfo kMethodsA0[] = {{"UpdateLinks", 0xA000, kNoArguments, nullptr, 1, 0, kHelp}};
constexpr ChtMethodInfo kMethodsAA[] = {{"RevertLayout", 0xAA00, kNoArguments, nullptr, 1, 0, kHelp}};
constexpr ChtMethodInfo kMethodsAF[] = {
    {"SaveChartStyle", 0xAF00, kFileArgument, kFileName, 2, 0, kHelp},
    {"ApplyChartStyle", 0xAF01, kFileArgument, kFileName, 2, 0, kHelp},
};
constexpr ChtMethodInfo kMethodsB8[] = {
    {"Open", 0xB800, kNoArguments, nullptr, 1, 0, kHelp},
    {"Close", 0xB801, kNoArguments, nullptr, 1, 0, kHelp},
    {"Cancel", 0xB802, kNoArguments, nullptr, 1, 0, kHelp},
};
constexpr ChtMethodInfo kMethodsC4[] = {
    {"PastePicture", 0xC400, kNoArguments, nullptr, 1, 0, kHelp},
    {"DeletePicture", 0xC401, kNoArguments, nullptr, 1, 0, kHelp},
};
constexpr ChtMethodInfo kMethodsE4[] = {{"Item", 0xE400, kItemTypes, kIndexName, 2, 0, kHelp}};
constexpr ChtMethodInfo kMethods4A[] = {{"SetNumericFormat", 0x4A00, kNoArguments, nullptr, 1, 0, kHelp}};
constexpr ChtMethodInfo kMethods91[] = {
    {"Cut", 0x9100, kNoArguments, nullptr, 1, 0, kHelp},
    {"Copy", 0x9101, kNoArguments, nullptr, 1, 0, kHelp},
};

struct MethodGroup {
    uint32_t key;
    uint16_t count;
    const ChtMethodInfo *methods;
};
#define METHODS(key, m)                                                                                                \
    { key, uint16_t(sizeof m / sizeof m[0]), m }
constexpr MethodGroup kMethodGroups[] = {
    METHODS(0x46, kMethods46), METHODS(0xA0, kMethodsA0), METHODS(0xAA, kMethodsAA),
    METHODS(0xAF, kMethodsAF), METHODS(0xB8, kMethodsB8), METHODS(0xC4, kMethodsC4),
    METHODS(0xE4, kMethodsE4), METHODS(0x4A, kMethods4A), METHODS(0x91, kMethods91),
};
#undef METHODS

const MethodGroup *MethodsOf(uint32_t key) {
    for (const MethodGroup &g : kMethodGroups)
        if (g.key == key)
            return &g;
    return nullptr;
}

const ChtMemberGroup *PropertiesOf(uint32_t key) {
    for (int32_t i = 0; i < CHT_MEMBER_GROUPS; ++i) {
        const ChtMemberGroup *g = chMemberGroupAt(i);
        if (g && g->key == key)
            return g;
    }
    return nullptr;
}

bool SameName(const char *a, const char *name, size_t length) {
    return std::strlen(a) == length && strncasecmp(a, name, length) == 0;
}

// The class of each step up the base chain, the class itself first; a
// visitor that answers true stops the walk.
template <typename Visit> void UpBases(int32_t n, Visit visit) {
    for (int32_t depth = 0; n > 0 && n < CHT_CLASS_COUNT && depth < CHT_CLASS_COUNT; ++depth) {
        if (visit(kClasses[n]))
            return;
        n = kClasses[n].base;
    }
}

// The group of a key in class n or its bases (the own groups first).
bool HasKey(const ChtClassInfo &c, uint32_t key) {
    for (uint16_t i = 0; i < c.group_count; ++i)
        if (c.group_keys[i] == key)
            return true;
    return false;
}

} // namespace

const ChtClassInfo *chClassAt(int32_t n) { return n >= 0 && n < CHT_CLASS_COUNT ? &kClasses[n] : nullptr; }

ChtClassId chClassIdentifier(int32_t n) {
    ChtClassId id = {};
    if (n <= 0 || n >= CHT_CLASS_COUNT)
        return id;
    id.data1 = kClasses[n].id_first;
    id.data2 = kIdSecond;
    id.data3 = kIdThird;
    for (int i = 0; i < 8; ++i)
        id.data4[i] = kIdTail[i];
    return id;
}

int32_t chClassOfDesignator(uint32_t designator) {
    const ChtObjectNode *node = chObjectNodeAt(chObjectNodeOf(designator));
    return node ? node->class_number : 0;
}

bool chClassHasGroup(int32_t n, uint32_t key) {
    bool found = false;
    UpBases(n, [&](const ChtClassInfo &c) { return found = HasKey(c, key); });
    return found;
}

const ChtPropertyInfo *chClassProperty(int32_t n, uint16_t id) {
    if (!chClassHasGroup(n, uint32_t(id) >> 8))
        return nullptr;
    const ChtMemberGroup *g = PropertiesOf(uint32_t(id) >> 8);
    for (uint16_t i = 0; g && i < g->property_count; ++i)
        if (g->properties[i].id == id)
            return &g->properties[i];
    return nullptr;
}

const ChtPropertyInfo *chClassPropertyByName(int32_t n, const char *name, size_t length) {
    const ChtPropertyInfo *found = nullptr;
    UpBases(n, [&](const ChtClassInfo &c) {
        for (uint16_t k = 0; k < c.group_count && !found; ++k) {
            const ChtMemberGroup *g = PropertiesOf(c.group_keys[k]);
            for (uint16_t i = 0; g && i < g->property_count && !found; ++i)
                if (SameName(g->properties[i].name, name, length))
                    found = &g->properties[i];
        }
        return found != nullptr;
    });
    return found;
}

const ChtMethodInfo *chClassMethod(int32_t n, uint16_t id) {
    if (!chClassHasGroup(n, uint32_t(id) >> 8))
        return nullptr;
    const MethodGroup *g = MethodsOf(uint32_t(id) >> 8);
    for (uint16_t i = 0; g && i < g->count; ++i)
        if (g->methods[i].id == id)
            return &g->methods[i];
    return nullptr;
}

const ChtMethodInfo *chClassMethodByName(int32_t n, const char *name, size_t length, uint16_t argument_count) {
    const ChtMethodInfo *found = nullptr;
    UpBases(n, [&](const ChtClassInfo &c) {
        for (uint16_t k = 0; k < c.group_count && !found; ++k) {
            const MethodGroup *g = MethodsOf(c.group_keys[k]);
            for (uint16_t i = 0; g && i < g->count && !found; ++i)
                if (g->methods[i].argument_count == argument_count && SameName(g->methods[i].name, name, length))
                    found = &g->methods[i];
        }
        return found != nullptr;
    });
    return found;
}
