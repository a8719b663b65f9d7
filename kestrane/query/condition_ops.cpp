// The operator table, its filters and the texts of its rows.
#include "kestrane/query/condition_ops.h"

#include <array>

#include "kestrane/shell/resources.h"

namespace {

// Masks as the table gives them: 18 and 202 also carry 2, 200 and 202 also
// 64, which no field type produces.
constexpr uint32_t kNumberRows = 18, kTextRows = 200, kTextPatternRows = 202, kAllButPicture = 415;

// Field properties of the capabilities.
enum : int32_t {
    kPropYear = 11,
    kPropMonth = 12,
    kPropDay = 13,
    kPropRelative = 14,
    kPropNextMonth = 17,
    kPropLastMonth = 18,
    kPropMemoOperators = 19,
};

struct OperatorTextState {
    int living = 0;
    std::array<OperatorTexts, kConditionOperatorCount> rows;
};

OperatorTextState &TextState() {
    static OperatorTextState state;
    return state;
}

} // namespace

const ConditionOperator ConditionOperatorTable[kConditionOperatorCount + 1] = {
    {40056, 40213, 40057, 40165, kNumberRows, kGridValueList},
    {40058, 40214, 40059, 40166, kNumberRows, kGridSingle},
    {40060, 40215, 40061, 40167, kNumberRows, kGridSingle},
    {40062, 40216, 40063, 40168, kNumberRows, kGridSingle},
    {40064, 40217, 40065, 40169, kNumberRows, kGridSingle},
    {40066, 40218, 40067, 40170, kNumberRows, kGridSingle},
    {40200, 40244, 40201, 40202, kTypeMaskBoolean, kGridChoice},
    {40203, 40245, 40204, 40205, kTypeMaskBoolean, kGridChoice},
    {40068, 40219, 40069, 40171, kTextRows, kGridValueList},
    {40070, 40220, 40071, 40172, kTextRows, kGridSingle},
    {40072, 40221, 40073, 40173, kTextRows, kGridSingle},
    {40074, 40222, 40075, 40174, kTextRows, kGridSingle},
    {40076, 40223, 40077, 40175, kTextRows, kGridSingle},
    {40078, 40224, 40079, 40176, kTextRows, kGridSingle},
    {40080, 40225, 40081, 40177, kTypeMaskDate, kGridValueList},
    {40082, 40226, 40083, 40178, kTypeMaskDate, kGridSingle},
    {40084, 40227, 40085, 40179, kTypeMaskDate, kGridSingle},
    {40086, 40228, 40087, 40180, kTypeMaskDate, kGridSingle},
    {40088, 40229, 40089, 40181, kTypeMaskDate, kGridSingle},
    {40090, 40230, 40091, 40182, kTypeMaskDate, kGridSingle},
    {40092, 40231, 40093, 40183, kTypeMaskTime, kGridValueList},
    {40094, 40232, 40095, 40184, kTypeMaskTime, kGridSingle},
    {40096, 40233, 40097, 40185, kTypeMaskTime, kGridSingle},
    {40098, 40234, 40099, 40186, kTypeMaskTime, kGridSingle},
    {40100, 40235, 40101, 40187, kTypeMaskTime, kGridSingle},
    {40102, 40236, 40103, 40188, kTypeMaskTime, kGridSingle},
    {40104, 40237, 40105, 40189, kNumberRows, kGridRange},
    {40194, 40242, 40195, 40196, kTypeMaskDate, kGridRange},
    {40197, 40243, 40198, 40199, kTypeMaskTime, kGridRange},
    {40106, 40238, 40107, 40190, kTextRows, kGridRange},
    {40108, 40239, 40109, 40191, kTypeMaskDate, kGridChoice},
    {40110, 40240, 40111, 40192, kTypeMaskDate, kGridChoice},
    {40112, 40241, 40113, 40193, kTypeMaskDate, kGridValueList},
    {40050, 40210, 40051, 40162, kTextPatternRows, kGridValueList},
    {40052, 40211, 40053, 40163, kTextPatternRows, kGridValueList},
    {40054, 40212, 40055, 40164, kTextPatternRows, kGridValueList},
    {40246, 40247, 40248, 40249, kAllButPicture, kGridNone},
    {40250, 40251, 40252, 40253, kAllButPicture, kGridNone},
    {0, 0, 0, 0, 0, 0},
};

uint32_t FieldTypeMaskOf(uint16_t fieldType) {
    static constexpr uint32_t kMasks[] = {kTypeMaskNumber, kTypeMaskText,    kTypeMaskDate,   kTypeMaskTime,
                                          kTypeMaskMemo,   kTypeMaskBoolean, kTypeMaskPicture};
    return fieldType < std::size(kMasks) ? kMasks[fieldType] : 0;
}

ConditionCapabilities ReadCapabilities(ConditionDriver *driver) {
    ConditionCapabilities caps;
    if (!driver || !driver->HasProperty1())
        return caps;
    const auto read = [driver](int32_t property, int32_t *into) {
        int32_t value = 0;
        if (driver->FieldNumber(property, &value))
            *into = value;
    };
    read(kPropYear, &caps.yearOperator);
    read(kPropMonth, &caps.monthOperator);
    read(kPropDay, &caps.dayOperator);
    read(kPropRelative, &caps.relative);
    read(kPropNextMonth, &caps.nextMonth);
    read(kPropLastMonth, &caps.lastMonth);
    int32_t memo = 0;
    if (driver->FieldNumber(kPropMemoOperators, &memo))
        caps.memoOperators = uint32_t(memo);
    return caps;
}

int MemoOperatorBit(int32_t label) {
    static constexpr int32_t kBits[] = {kOpTextOneOf, kOpTextNot,     kOpTextBefore,  kOpTextAtMost,
                                        kOpTextAfter, kOpTextAtLeast, kOpTextBetween, kOpBeginsWith,
                                        kOpContains,  kOpEndsWith,    kOpIsEmpty,     kOpIsNotEmpty};
    for (int i = 0; i < int(std::size(kBits)); ++i)
        if (kBits[i] == label)
            return i;
    return -1;
}

std::vector<int> OfferedOperators(uint32_t mask, const ConditionCapabilities &caps, bool queryPage, bool hasProperty1) {
    std::vector<int> rows;
    for (int r = 0; ConditionOperatorTable[r].label != 0; ++r) {
        const ConditionOperator &op = ConditionOperatorTable[r];
        if ((op.typeMask & mask) == 0)
            continue;
        if (mask == kTypeMaskMemo) {
            const int bit = MemoOperatorBit(op.label);
            if (bit >= 0 && (caps.memoOperators & (1u << bit)) == 0)
                continue;
        }
        if ((op.label == kOpInMonth && !caps.monthOperator) || (op.label == kOpOnDay && !caps.dayOperator) ||
            (op.label == kOpInYear && !caps.yearOperator))
            continue;
        if ((op.label == kOpIsEmpty || op.label == kOpIsNotEmpty) && queryPage && !hasProperty1)
            continue;
        rows.push_back(r);
    }
    return rows;
}

std::vector<int32_t> MonthChoices(bool queryPage, const ConditionCapabilities &caps) {
    std::vector<int32_t> ids;
    for (int32_t id = kChoiceThisMonth; id <= kChoiceJanuary + 11; ++id) {
        if (queryPage && ((id == kChoiceThisMonth && !caps.relative) || (id == kChoiceNextMonth && !caps.nextMonth) ||
                          (id == kChoiceLastMonth && !caps.lastMonth)))
            continue;
        ids.push_back(id);
    }
    return ids;
}

std::vector<int32_t> DayChoices(bool queryPage, const ConditionCapabilities &caps) {
    std::vector<int32_t> ids;
    for (int32_t id = kChoiceToday; id <= kChoiceLastWeekDay; ++id) {
        if (queryPage && !caps.relative && id <= kChoiceYesterday)
            continue;
        ids.push_back(id);
    }
    return ids;
}

std::vector<int32_t> YesNoChoices() { return {kChoiceYes, kChoiceNo}; }

void AcquireOperatorTexts() {
    OperatorTextState &s = TextState();
    if (s.living++ > 0)
        return;
    for (int r = 0; r < kConditionOperatorCount; ++r) {
        const ConditionOperator &op = ConditionOperatorTable[r];
        s.rows[size_t(r)] = {LoadTextString(op.label), LoadTextString(op.phrase), LoadTextString(op.sqlTemplate),
                             LoadTextString(op.findTemplate)};
    }
}

void ReleaseOperatorTexts() {
    OperatorTextState &s = TextState();
    if (s.living == 0 || --s.living > 0)
        return;
    for (OperatorTexts &t : s.rows)
        t = {};
}

const OperatorTexts &OperatorTextsOf(int row) {
    static const OperatorTexts kNone;
    if (row < 0 || row >= kConditionOperatorCount)
        return kNone;
    return TextState().rows[size_t(row)];
}

int OperatorRowOfLabel(int32_t label) {
    for (int r = 0; ConditionOperatorTable[r].label != 0; ++r)
        if (ConditionOperatorTable[r].label == label)
            return r;
    return -1;
}
