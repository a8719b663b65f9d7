// The script requests of LibGenPurpose (1004-1009): object paths parsed
// and written, properties read and set and methods called by member id,
// collections stepped through, and objects described by class and by the
// step from their parent.
#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>

#include "chart/layout/layout_pass.h"
#include "chart/layout/series_records.h"
#include "chart/model/designator.h"
#include "chart/model/object_tree.h"
#include "chart/model/script.h"
#include "chart/model/script_classes.h"
#include "chart/props/prop_dispatch.h"
#include "chart/script/script_requests.h"

namespace {

// Sub-requests of 1004 that are refused; every other code not handled
// below (261, 262, 268, 269, 274 among them) is accepted and does nothing.
constexpr uint32_t kRefusedFirst = 257, kRefusedSecond = 258;

constexpr size_t kMostNameCharacters = 40;

// A get's texts and doubles stay here until the next script request: the
// result record may point into it.
ChtScriptArea g_result_area;

// The class's identifier in the type information (class 0's for unknown
// numbers).
const ChtClassId *IdentifierOf(int32_t n) {
    const ChtClassId *id = chClassIdAt(n);
    return id ? id : chClassIdAt(0);
}

void PutObject(ChtScriptValue *record, uint32_t designator) {
    record->tag = CHT_VALUE_OBJECT;
    record->value = intptr_t(designator);
    record->second = reinterpret_cast<intptr_t>(IdentifierOf(chClassOfDesignator(designator)));
}

bool IsObjectType(uint32_t type) { return (type & CHT_TYPE_OBJECT_BITS) != 0 && type != CHT_TYPE_NONE; }

// ---- Paths -----------------------------------------------------------------------------

void SkipBlanks(const char *&p) {
    while (*p == ' ' || *p == '\t')
        ++p;
}

bool NameCharacter(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

uint32_t ReadNumber(const char *&p) {
    uint64_t n = 0;
    while (*p >= '0' && *p <= '9') {
        n = std::min<uint64_t>(n * 10 + uint64_t(*p - '0'), UINT32_MAX);
        ++p;
    }
    return uint32_t(n);
}

// ---- Collections -------------------------------------------------------------------------

// A collection's element by its Item argument: 255 when the argument is out
// of the collection's range or, for the series, names no series with data.
uint32_t Element(ChtInstance *chart, uint32_t collection, int32_t argument) {
    const int32_t child = chObjectChild(chObjectNodeOf(collection), 0);
    if (child < 0)
        return CHT_DESIGNATOR_NONE;
    const uint32_t d = chChildDesignator(child, collection, argument);
    if (d == CHT_DESIGNATOR_NONE)
        return d;
    const uint32_t type = chDesignatorType(d);
    if ((type == ChtObjSeries || type == ChtObjSeriesLabels) && chDesignatorItem(d) == CHT_ITEM_NONE) {
        // The has-data flags as the next layout will find them.
        chRefreshSeriesHasData(chart);
        if (!chSeriesExists(chart, int32_t(chDesignatorIndex(d))))
            return CHT_DESIGNATOR_NONE;
    }
    return d;
}

int32_t ItemByIndex(ChtInstance *chart, uint32_t d, ChtScriptItemArguments *a) {
    if (!a || !a->result)
        return CHT_SCRIPT_FAILED;
    a->found = 0;
    ChtScriptArea area;
    intptr_t index = 0;
    if (const int32_t rc = chValueFromRecord(chart, a->index, CHT_TYPE_LONG, &area, &index))
        return rc;
    const uint32_t element = Element(chart, d, int32_t(index));
    if (element != CHT_DESIGNATOR_NONE) {
        PutObject(a->result, element);
        a->found = 1;
    }
    return CHT_SCRIPT_OK;
}

int32_t Step(ChtInstance *chart, uint32_t d, ChtScriptStepArguments *a, bool first) {
    if (!a)
        return CHT_SCRIPT_FAILED;
    const int32_t position = first ? 1 : a->position + 1;
    const uint32_t element = position > 0 ? Element(chart, d, position) : CHT_DESIGNATOR_NONE;
    a->found = 0;
    if (element == CHT_DESIGNATOR_NONE)
        return CHT_SCRIPT_OK;
    PutObject(&a->result, element);
    a->found = 1;
    a->position = position;
    return CHT_SCRIPT_OK;
}

// ---- Members ---------------------------------------------------------------------------

ChtScriptValue *Values(void *arguments, uint16_t *count) {
    auto *a = static_cast<ChtScriptArguments *>(arguments);
    *count = a && a->values ? a->count : 0;
    return a ? a->values : nullptr;
}

int32_t GetProperty(ChtInstance *chart, uint32_t d, int32_t cls, uint16_t id, void *arguments) {
    const ChtPropertyInfo *info = chClassProperty(cls, id);
    uint16_t count = 0;
    ChtScriptValue *result = Values(arguments, &count);
    if (!info || !count)
        return CHT_SCRIPT_FAILED;
    if (IsObjectType(info->type)) {
        const int32_t child = chObjectChild(chObjectNodeOf(d), id);
        const uint32_t cd = child < 0 ? CHT_DESIGNATOR_NONE : chChildDesignator(child, d, 0);
        if (cd == CHT_DESIGNATOR_NONE)
            return CHT_SCRIPT_FAILED;
        PutObject(result, cd);
        return CHT_SCRIPT_OK;
    }
    const uint32_t type = info->type & CHT_TYPE_CODE_MASK;
    ChtPropRequest list[2] = {};
    list[0].id = id;
    const bool caller_buffer = result->tag == CHT_VALUE_BUFFER && result->value && result->second > 0;
    if (type == CHT_TYPE_TEXT && caller_buffer) {
        list[0].value = result->value;
        list[0].size = uint16_t(std::min<intptr_t>(result->second, UINT16_MAX));
    } else if (type == CHT_TYPE_TEXT || type == CHT_TYPE_DOUBLE || type == CHT_TYPE_SINGLE) {
        list[0].value = reinterpret_cast<intptr_t>(g_result_area.bytes);
        list[0].size = uint16_t(sizeof g_result_area.bytes);
    }
    chGetProperties(d, list);
    if (list[0].state != CHT_PROP_DONE)
        return list[0].state;
    return chValueToRecord(chart, type, list[0].value, result, &g_result_area);
}

int32_t SetProperty(ChtInstance *chart, uint32_t d, int32_t cls, uint16_t id, void *arguments) {
    const ChtPropertyInfo *info = chClassProperty(cls, id);
    if (!info || (info->flags & CHT_PROP_READ_ONLY) || IsObjectType(info->type))
        return CHT_SCRIPT_FAILED;
    uint16_t count = 0;
    ChtScriptValue *values = Values(arguments, &count);
    if (!count)
        return CHT_SCRIPT_BAD_VALUE;
    const uint32_t type = info->type & CHT_TYPE_CODE_MASK;
    ChtScriptArea area;
    intptr_t value = 0;
    if (const int32_t rc = chValueFromRecord(chart, &values[0], type, &area, &value))
        return rc;
    ChtPropRequest list[2] = {};
    list[0].id = id;
    list[0].value = value;
    if (type == CHT_TYPE_TEXT || type == CHT_TYPE_DOUBLE)
        list[0].size = uint16_t(sizeof area.bytes);
    chSetProperties(d, list, 0);
    // A refused value is reported as the dispatcher's status, not as done.
    return list[0].state == CHT_PROP_DONE ? CHT_SCRIPT_OK : list[0].state;
}

int32_t CallMethod(ChtInstance *chart, uint32_t d, int32_t cls, uint16_t id, void *arguments) {
    const ChtMethodInfo *method = chClassMethod(cls, id);
    if (!method)
        return CHT_SCRIPT_FAILED;
    uint16_t count = 0;
    ChtScriptValue *values = Values(arguments, &count);
    count = std::min<uint16_t>(count, 2);
    const bool returns_object = IsObjectType(method->types[0]);
    const uint16_t first = returns_object ? 1 : 0;
    ChtScriptArea areas[2];
    intptr_t converted[2] = {};
    const int32_t declared = method->argument_count - 1; // without the object
    for (uint16_t i = first; i < count && i - first < declared; ++i) {
        const int32_t at = i - first;
        if (const int32_t rc = chValueFromRecord(chart, &values[i], method->types[2 + at], &areas[at], &converted[at]))
            return rc;
    }
    if (returns_object) {
        if (method->argument_count != 2 || method->types[2] != CHT_TYPE_SHORT || count < 1)
            return CHT_SCRIPT_FAILED;
        // No node of the tree is reached by a method: such a call finds
        // nothing (collections are stepped through with 271-273).
        const int32_t child = chObjectChild(chObjectNodeOf(d), id);
        const uint32_t element = child < 0 ? CHT_DESIGNATOR_NONE : chChildDesignator(child, d, int32_t(converted[0]));
        PutObject(&values[0], element);
        return CHT_SCRIPT_OK;
    }
    return chInvokeObjectMethod(chart, d, id, converted, 0) & 0xFFFF;
}

int32_t ScriptRequest(ChtInstance *chart, ChtScriptRequest *r) {
    if (!r)
        return CHT_SCRIPT_FAILED;
    if (r->code == kRefusedFirst || r->code == kRefusedSecond)
        return CHT_SCRIPT_FAILED;
    if (r->code == CHT_SCRIPT_PARSE_PATH) {
        uint16_t count = 0;
        ChtScriptValue *values = Values(r->arguments, &count);
        const bool text = count && (values[0].tag == CHT_VALUE_TEXT || values[0].tag == CHT_VALUE_BUFFER);
        r->designator = text ? chParseObjectPath(reinterpret_cast<const char *>(values[0].value)) : CHT_DESIGNATOR_NONE;
        return r->designator == CHT_DESIGNATOR_NONE ? CHT_SCRIPT_FAILED : CHT_SCRIPT_OK;
    }
    const int32_t cls = chClassOfDesignator(r->designator);
    if (cls == 0)
        return CHT_SCRIPT_FAILED;
    const uint16_t member = uint16_t(r->member);
    switch (r->code) {
    case CHT_SCRIPT_GET:
        return GetProperty(chart, r->designator, cls, member, r->arguments);
    case CHT_SCRIPT_SET:
        return SetProperty(chart, r->designator, cls, member, r->arguments);
    case CHT_SCRIPT_CALL:
        return CallMethod(chart, r->designator, cls, member, r->arguments);
    case CHT_SCRIPT_ITEM:
        return ItemByIndex(chart, r->designator, static_cast<ChtScriptItemArguments *>(r->arguments));
    case CHT_SCRIPT_FIRST:
    case CHT_SCRIPT_NEXT:
        return Step(chart, r->designator, static_cast<ChtScriptStepArguments *>(r->arguments),
                    r->code == CHT_SCRIPT_FIRST);
    default:
        return CHT_SCRIPT_OK;
    }
}

// ---- Descriptions ----------------------------------------------------------------------

// A name into a caller's buffer; false (and nothing written) when it does
// not fit with its end.
bool PutName(char *buffer, uint16_t size, const char *name) {
    const size_t n = std::strlen(name);
    if (!buffer || n + 1 > size)
        return false;
    std::memcpy(buffer, name, n + 1);
    return true;
}

int32_t ClassName(ChtScriptClassName *r) {
    if (!r)
        return CHT_SCRIPT_FAILED;
    const int32_t cls = chClassOfDesignator(r->designator);
    if (cls == 0)
        return CHT_SCRIPT_FAILED;
    r->id = *IdentifierOf(cls);
    return PutName(r->name, r->size, chClassAt(cls)->name) ? CHT_SCRIPT_OK : CHT_SCRIPT_FAILED;
}

// One step from the parent: the parent's designator and node, the member
// that leads to the object and its Item arguments.
struct ParentStep {
    uint32_t parent;
    int32_t parent_node;
    uint16_t member;
    int32_t arguments[2];
    int32_t count;
};

// False for a designator without a node and for the chart (which has no
// parent step: *is_chart set).
bool StepFromParent(uint32_t designator, ParentStep *s, bool *is_chart) {
    *is_chart = false;
    *s = {};
    const int32_t node = chObjectNodeOf(designator);
    if (node < 0)
        return false;
    if (chObjectNodeAt(node)->parent < 0) {
        *is_chart = true;
        return false;
    }
    s->parent_node = chParentDesignator(designator, &s->parent, s->arguments, &s->count);
    if (s->parent_node < 0)
        return false;
    if (s->count == 0) {
        s->member = chObjectNodeAt(node)->reach_id;
        return true;
    }
    // An element: the property that reaches its collection, from the
    // collection's parent.
    const ChtObjectNode *collection = chObjectNodeAt(s->parent_node);
    s->member = collection->reach_id;
    if (collection->parent < 0 || s->member == 0)
        return false;
    int32_t more[2] = {};
    int32_t more_count = 0;
    uint32_t up = 0;
    s->parent_node = chParentDesignator(s->parent, &up, more, &more_count);
    if (s->parent_node < 0 || more_count != 0)
        return false;
    s->parent = up;
    return true;
}

int32_t Describe(uint32_t designator, ChtScriptDescription *r) {
    if (!r)
        return CHT_SCRIPT_FAILED;
    char *class_name = r->class_name, *member_name = r->member_name;
    const uint16_t class_size = r->class_name_size, member_size = r->member_name_size;
    std::memset(r, 0, sizeof *r);
    r->class_name = class_name;
    r->class_name_size = class_size;
    r->member_name = member_name;
    r->member_name_size = member_size;
    ParentStep s;
    bool is_chart = false;
    if (!StepFromParent(designator, &s, &is_chart))
        return is_chart ? CHT_SCRIPT_OK : CHT_SCRIPT_FAILED;
    const int32_t cls = chObjectNodeAt(s.parent_node)->class_number;
    const ChtPropertyInfo *info = chClassProperty(cls, s.member);
    if (!info)
        return CHT_SCRIPT_FAILED;
    r->parent = s.parent;
    r->parent_class = *IdentifierOf(cls);
    r->flags = s.count == 2 ? CHT_STEP_TWO_ARGUMENTS : (s.count == 1 ? CHT_STEP_ONE_ARGUMENT : 0);
    r->member = s.member;
    r->first = s.count >= 1 ? s.arguments[0] : 0;
    r->second = s.count == 2 ? s.arguments[1] : 0;
    if (!PutName(class_name, class_size, chClassAt(cls)->name))
        return CHT_SCRIPT_FAILED;
    return PutName(member_name, member_size, info->name) ? CHT_SCRIPT_OK : CHT_SCRIPT_FAILED;
}

} // namespace

uint32_t chParseObjectPath(const char *path) {
    if (!path)
        return CHT_DESIGNATOR_NONE;
    uint32_t d = CHT_DESIGNATOR_CHART;
    int32_t node = chObjectNodeOf(d);
    const char *p = path;
    for (;;) {
        SkipBlanks(p);
        const char *name = p;
        while (NameCharacter(*p) && size_t(p - name) < kMostNameCharacters)
            ++p;
        const size_t length = size_t(p - name);
        SkipBlanks(p);
        uint32_t numbers[2] = {};
        int32_t given = 0;
        if (*p == '(') {
            ++p;
            SkipBlanks(p);
            numbers[given++] = ReadNumber(p);
            SkipBlanks(p);
            if (*p == ',') {
                ++p;
                SkipBlanks(p);
                numbers[given++] = ReadNumber(p);
                SkipBlanks(p);
            }
            if (*p == ')')
                ++p;
        }
        const int32_t cls = chObjectNodeAt(node)->class_number;
        uint16_t member = 0;
        if (given == 0) {
            const ChtPropertyInfo *info = length ? chClassPropertyByName(cls, name, length) : nullptr;
            if (!info)
                return CHT_DESIGNATOR_NONE;
            member = uint16_t(info->id);
        } else {
            const uint16_t count = numbers[0] == 0 ? 1 : uint16_t(given + 1);
            const ChtMethodInfo *method = length ? chClassMethodByName(cls, name, length, count) : nullptr;
            if (!method)
                return CHT_DESIGNATOR_NONE;
            member = uint16_t(method->id);
        }
        const int32_t child = chObjectChild(node, member);
        if (child < 0)
            return CHT_DESIGNATOR_NONE;
        d = chChildDesignator(child, d, int32_t(std::min<uint32_t>(numbers[0], INT32_MAX)));
        if (d == CHT_DESIGNATOR_NONE)
            return CHT_DESIGNATOR_NONE;
        node = child;
        SkipBlanks(p);
        if (*p == 0)
            return d;
        if (*p != '.')
            return CHT_DESIGNATOR_NONE;
        ++p;
    }
}

int32_t chObjectPath(uint32_t designator, char *out, size_t size) {
    if (!out || size == 0)
        return CHT_SCRIPT_FAILED;
    out[0] = 0;
    // The steps from the object up, each prepended.
    std::string path;
    uint32_t d = designator;
    for (int32_t depth = 0; depth < 16; ++depth) {
        ParentStep s;
        bool is_chart = false;
        if (!StepFromParent(d, &s, &is_chart)) {
            if (!is_chart)
                return CHT_SCRIPT_FAILED;
            if (path.size() + 1 > size)
                return CHT_SCRIPT_FAILED;
            std::memcpy(out, path.c_str(), path.size() + 1);
            return CHT_SCRIPT_OK;
        }
        const ChtPropertyInfo *info = chClassProperty(chObjectNodeAt(s.parent_node)->class_number, s.member);
        if (!info)
            return CHT_SCRIPT_FAILED;
        std::string step = info->name;
        for (int32_t i = 0; i < s.count; ++i)
            if (s.arguments[i] != 0)
                step += "(" + std::to_string(s.arguments[i]) + ")";
        path = path.empty() ? step : step + "." + path;
        d = s.parent;
    }
    return CHT_SCRIPT_FAILED;
}

int32_t chScriptGenPurpose(ChtInstance *chart, int32_t code, const intptr_t args[5]) {
    switch (code) {
    case CHT_GP_SCRIPT_REQUEST:
        return ScriptRequest(chart, reinterpret_cast<ChtScriptRequest *>(args[0]));
    case CHT_GP_SCRIPT_HAS_GROUP: {
        auto *out = reinterpret_cast<int32_t *>(args[2]);
        if (out)
            *out = chClassHasGroup(chClassOfDesignator(uint32_t(args[0])), uint32_t(args[1])) ? 1 : 0;
        return CHT_SCRIPT_OK;
    }
    case CHT_GP_SCRIPT_CLASS_NAME:
        return ClassName(reinterpret_cast<ChtScriptClassName *>(args[0]));
    case CHT_GP_SCRIPT_DESCRIBE:
        return Describe(uint32_t(args[0]), reinterpret_cast<ChtScriptDescription *>(args[1]));
    case CHT_GP_SCRIPT_NOTHING:
        return CHT_SCRIPT_OK;
    case CHT_GP_SCRIPT_ZERO_OUT:
        if (auto *out = reinterpret_cast<int32_t *>(args[0]))
            *out = 0;
        return CHT_SCRIPT_OK;
    default:
        return CHT_SCRIPT_FAILED;
    }
}
