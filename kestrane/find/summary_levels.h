// Finds and sorts over summaries (the summary-aware finds and sorts of the
// document settings): a condition on a summary field is tested only once
// the summaries of the records found so far are known, and a sort by a
// summary field orders the groups of the view's panels by their summaries.
//
// A find with k conditions on summary fields runs in k + 1 levels. Level 0
// is the find with every summary condition holding for every record (its
// operator cleared); level i (1..k) is the find with the i-th summary
// condition alone of them, tested record by record over the records the
// level before found, with the summaries of the group the field is placed
// in computed over those records.
//
// A summary field is placed in a panel of the view by its owner reference
// (the head of its chain, naming a panel code of the view's root
// container), else by its summary part when that is a panel code, else by
// the bands of the root container that show it: those breaking by one
// field or count (a field shown there has its group's value, and a
// condition typed there means that value). A field placed in no panel
// (shown in no such band, or in bands of two groups) is computed over the
// whole found set (in a find; a sort part on it is dropped).
#pragma once

#include <cstdint>
#include <vector>

#include "zvsqry01/join.h"

struct FindPlanContext;
struct FoundSetRecord;
struct KeyExpression;
struct PanelEntry;
struct SummaryPlanSource;

// Whether the document finds and sorts summary-aware (its settings flag
// kJoinSummaryAwareFinds).
bool SummaryAwareFinds(const AJoin *join);

// The parts of a criteria find that test a summary field, in part order.
std::vector<int32_t> SummaryConditionParts(AJoin *join, const uint8_t *find);
// A copy of find in which the summary conditions listed hold for every
// record, except keep (an index into parts; -1: none kept). Null without
// memory.
uint8_t *FindLevelCopy(const uint8_t *find, const std::vector<int32_t> &parts, int32_t keep);
// The field a part of a criteria find tests.
FieldID FindPartField(const uint8_t *find, int32_t part);

// The panel of the view's root container a summary field is placed in;
// null for none.
PanelEntry *SummaryFieldPanel(const SummaryPlanSource &source, FieldID field);

// Keeps the records of out that pass levelFind, its summary fields read in
// the groups of field's panel computed over out's records. 0, -999 when
// cancelled, or a status.
int32_t FilterBySummaryLevel(const FindPlanContext &context, uint8_t *levelFind, FieldID field, FoundSetRecord *out);

// The parts of key on summary fields placed in a panel (into *summaryKey,
// null for none) and the others (*plainKey). false without memory.
bool SplitSummaryKey(const SummaryPlanSource &source, const KeyExpression *key, KeyExpression **plainKey,
                     KeyExpression **summaryKey);
// Orders the groups of out (records in their groups' order already) by the
// summaries of summaryKey's fields, each computed in the groups of its
// panel; the records of a group stay together and in their order, and the
// groups of a panel nested in another's are ordered within their enclosing
// group (the enclosing groups keep their order unless an earlier part
// orders them). 0, -999 or a status.
int32_t SortGroupsBySummaries(const FindPlanContext &context, const KeyExpression *summaryKey, FoundSetRecord *out);

// The values of key for every record of out (in their groups' order
// already), in out's order, each read with the summaries of panel's group
// (a panel of source's root container; null: the whole found set), the
// groups computed over out's records for the view source describes. 0,
// -999 or a status.
int32_t EvalKeyInPanelGroups(const FindPlanContext &context, const SummaryPlanSource &source, const KeyExpression *key,
                             const PanelEntry *panel, const FoundSetRecord &out,
                             std::vector<std::vector<uint8_t>> *values);
