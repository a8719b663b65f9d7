// Compiled formulas without evaluating them (see formula_analysis.h).
#include "kestrane/find/formula_analysis.h"

#include <map>
#include <new>
#include <set>
#include <tuple>
#include <unordered_map>

#include "kestrane/find/default_values.h"
#include "kestrane/find/find_document.h"
#include "kestrane/find/stored_finds.h"
#include "kestrane/shell/messages.h"
#include "kstrexpr/kstrexpr.h"
#include "platform/base/byteio.h"
#include "zvsqry01/find.h"

// What the analysis keeps per document: the order lists of the tables, the
// table word of each formula, and what the calculated fields were when they
// were analysed last.
struct FormulaAnalysis {
    std::map<TableID, std::vector<uint16_t>> orders;
    std::unordered_map<const CompiledExpressionRecord *, TableID> tableWords;
    std::vector<std::tuple<const void *, const void *, uint32_t, uint16_t>> calcSignature;
};

void FreeFormulaAnalysis(FormulaAnalysis *analysis) { delete analysis; }

namespace {

constexpr int kLowMemoryMessage = 3;
constexpr int32_t kTextTooSmall = -2000;
constexpr int32_t kTextStep = 256;
// Formulas reached through other formulas go at most this deep (a cycle
// found before the analysis ran cannot recurse without end).
constexpr int kMaxDepth = 16;
constexpr int32_t kNoTable = -1;

FieldID OperandField(const uint8_t *operands) { return kst::LoadLE32(operands + 1); }

FormulaAnalysis *AnalysisOf(AJoin *join, bool make) {
    FindDocumentData *doc = FindDocumentOf(join, make);
    if (!doc)
        return nullptr;
    if (!doc->formulas && make)
        doc->formulas = new (std::nothrow) FormulaAnalysis;
    return doc->formulas;
}

TableID MainTableOf(AJoin *join) {
    uint16_t find = 0;
    const KeyExpression *key = nullptr;
    TableID main = 0;
    const StoredFindHooks &h = StoredFindServices();
    if (h.foundSet && h.foundSet(join, &find, &key, &main) && main)
        return main;
    return 1;
}

// The formula behind a calculated field or alias reference, or null.
const CompiledExpressionRecord *ReferencedFormula(AJoin *join, FieldID field) {
    const TableID t = FieldTable(field);
    if (t == kTableCalc)
        return JoinGetCalcFieldInfo(join, field);
    if (t == kTableAlias)
        if (const JoinAliasEntry *a = JoinGetAliasEntry(join, field))
            return FieldTable(a->realField) == kTableCalc ? JoinGetCalcFieldInfo(join, a->realField) : nullptr;
    return nullptr;
}

bool IsBlocked(const CompiledExpressionRecord *r) { return r && (r->flags & kFormulaBlocked); }

// ---------------------------------------------------------------------------
// The deepest table a formula reads.

struct TableWalk {
    AJoin *join;
    TableID main;
    int32_t current = kNoTable;
    int depth = 0;
};

TableID FormulaTableAt(AJoin *join, const uint8_t *code, int depth);

void ConsiderTable(TableWalk &w, FieldID field) {
    int32_t t = FieldTable(field);
    if (t == kTableCalc || t == kTableAlias) {
        const CompiledExpressionRecord *r = ReferencedFormula(w.join, field);
        if (t == kTableAlias && !r)
            if (const JoinAliasEntry *a = JoinGetAliasEntry(w.join, field))
                t = FieldTable(a->realField);
        if (r)
            t = IsBlocked(r) || !r->code || w.depth >= kMaxDepth ? w.current
                                                                 : FormulaTableAt(w.join, r->code, w.depth + 1);
    }
    if (t == kNoTable || t > JoinGetTableCount(w.join) || t == 0 || t == w.current)
        return;
    if (w.current != kNoTable && !JoinIsTableOnPath(w.join, w.main, TableID(w.current), TableID(t)))
        return;
    w.current = t;
}

int32_t TableWalker(uint8_t *operands, void *context) {
    ConsiderTable(*static_cast<TableWalk *>(context), OperandField(operands));
    return 0;
}

TableID FormulaTableAt(AJoin *join, const uint8_t *code, int depth) {
    TableWalk w{join, MainTableOf(join), kNoTable, depth};
    if (code)
        exprFindFld(const_cast<uint8_t *>(code), TableWalker, &w);
    return w.current == kNoTable ? w.main : TableID(w.current);
}

// ---------------------------------------------------------------------------
// The single table of a formula.

struct SingleWalk {
    AJoin *join;
    int32_t answer = kNoTable;
    bool deep = false;
    int depth = 0;
};

int32_t SingleTableStep(uint8_t *operands, void *context);

void Contribute(SingleWalk &w, int32_t t) {
    if (w.answer == kNoTable)
        w.answer = t;
    else if (w.answer != t)
        w.answer = 0;
}

int32_t SingleTableStep(uint8_t *operands, void *context) {
    auto &w = *static_cast<SingleWalk *>(context);
    const FieldID field = OperandField(operands);
    const TableID t = FieldTable(field);
    if (t == kTableVars) {
        w.answer = 0;
    } else if (t == kTableCalc || t == kTableAlias) {
        const CompiledExpressionRecord *r = ReferencedFormula(w.join, field);
        if (!r && t == kTableAlias) {
            const JoinAliasEntry *a = JoinGetAliasEntry(w.join, field);
            Contribute(w, a ? FieldTable(a->realField) : 0);
        } else if (w.deep && r && r->code && (r->flags & kFormulaGroup) && !IsBlocked(r) && w.depth < kMaxDepth) {
            ++w.depth;
            exprFindFldSpecial(r->code, SingleTableStep, &w);
            --w.depth;
        } else {
            Contribute(w, FormulaTableWord(w.join, r));
        }
    } else {
        Contribute(w, t);
    }
    return w.answer == 0 ? 1 : 0;
}

TableID SingleTableOf(AJoin *join, const uint8_t *code, bool deep) {
    if (!code)
        return 0;
    SingleWalk w{join, kNoTable, deep, 0};
    if (exprFindFldSpecial(const_cast<uint8_t *>(code), SingleTableStep, &w) != 0)
        return 0;
    return w.answer == kNoTable || w.answer == kTableNone ? 0 : TableID(w.answer);
}

// ---------------------------------------------------------------------------
// Dependencies.

struct DependencyWalk {
    AJoin *join;
    TableID table;
    FormulaAnalysis *analysis;
    std::vector<uint16_t> *order;
    std::set<FieldID> *marked;
    bool blockedSeen = false;
    bool groupSeen = false;
    bool allTableGroups = true;
    bool unplacedSeen = false;
    bool propagatedSeen = false;
};

int32_t VisitReference(uint8_t *operands, void *context);

// The formula of a field of the analysed table: its formula default.
CompiledExpressionRecord *DefaultFormula(AJoin *join, FieldID field) {
    const DefaultValueOption *o = GetFieldDefaultOption(join, field);
    return o && (o->kind == kDefaultFormula || o->kind == kDefaultFormulaAlways) ? o->formula : nullptr;
}

// A summary placed by an owner: the field keeps a summary definition.
bool HasOwner(AJoin *join, FieldID field) { return JoinGetSummaryDefinition(join, field) != nullptr; }

void Append(DependencyWalk &c, FieldID field) { c.order->push_back(FieldNumber(field)); }

void Visit(DependencyWalk &c, FieldID field) {
    const TableID t = FieldTable(field);
    CompiledExpressionRecord *f = nullptr;
    if (t == kTableCalc) {
        f = JoinGetCalcFieldInfo(c.join, field);
    } else if (t == c.table) {
        f = DefaultFormula(c.join, field);
        if (!f && JoinGetField(c.join, field) && c.marked->insert(field).second)
            Append(c, field);
    } else if (c.join->paths && c.table >= 1 && c.table <= kJoinMaxTables && t >= 1 && t <= kJoinMaxTables) {
        // A formula reading another table depends on the link fields of the
        // analysed table toward it.
        const TableID next = JoinNextTableOnPath(c.join, t, c.table);
        JoinLink *link = nullptr;
        JoinLinkEnd *own = nullptr, *other = nullptr;
        if (next && next != c.table && JoinFindLinkEnds(c.join, c.table, next, &link, &own, &other) && own)
            for (uint16_t i = 0; i < own->fieldCount; ++i)
                if (own->fields[i] != kFieldNone && FieldTable(own->fields[i]) == c.table)
                    Visit(c, own->fields[i]);
    }
    if (!f)
        return;
    if (!c.marked->count(field) && !IsBlocked(f) && f->code) {
        const uint16_t before = f->flags;
        if (c.table == kTableCalc)
            f->flags |= kFormulaBlocked;
        c.marked->insert(field);
        DependencyWalk inner{c.join, c.table, c.analysis, c.order, c.marked};
        exprFindFld(f->code, VisitReference, &inner);
        if (t == c.table)
            Append(c, field);
        if (!inner.blockedSeen) {
            f->flags &= uint16_t(~kFormulaBlocked);
            const bool mark = inner.propagatedSeen || (before & kFormulaMarkSource);
            if (inner.groupSeen) {
                f->flags |= kFormulaGroup | (mark ? kFormulaPropagated : 0);
                if (inner.unplacedSeen && !HasOwner(c.join, field))
                    f->flags |= kFormulaUnplaced;
                else if (inner.allTableGroups && !IsSummaryFormula(f))
                    f->flags |= kFormulaTableGroups;
            } else if (IsSummaryFormula(f)) {
                f->flags |= kFormulaGroup | (mark ? kFormulaPropagated : 0);
                if (!HasOwner(c.join, field))
                    f->flags |= kFormulaUnplaced;
            } else {
                c.analysis->tableWords[f] = SingleTableOf(c.join, f->code, false);
            }
        }
    }
    if (IsBlocked(f)) {
        c.blockedSeen = true;
    } else if (f->flags & kFormulaGroup) {
        c.groupSeen = true;
        if (f->flags & kFormulaPropagated)
            c.propagatedSeen = true;
        if (f->flags & kFormulaUnplaced) {
            c.unplacedSeen = true;
            c.allTableGroups = false;
        }
        if (!(f->flags & kFormulaTableGroups))
            c.allTableGroups = false;
    }
}

int32_t VisitReference(uint8_t *operands, void *context) {
    Visit(*static_cast<DependencyWalk *>(context), OperandField(operands));
    return 0;
}

// The calculated fields as they stand: formula, code, length and flags
// that the analysis did not derive.
std::vector<std::tuple<const void *, const void *, uint32_t, uint16_t>> CalcSignature(AJoin *join) {
    std::vector<std::tuple<const void *, const void *, uint32_t, uint16_t>> s;
    const uint16_t count = JoinGetFieldCount(join, kTableCalc);
    for (uint16_t i = 1; i <= count; ++i) {
        const CompiledExpressionRecord *r = JoinGetCalcFieldInfo(join, MakeFieldID(kTableCalc, i));
        s.emplace_back(r, r ? r->code : nullptr, r ? r->codeLength : 0, r ? uint16_t(r->flags & ~0xFFu) : 0);
    }
    return s;
}

// Memo reads through formulas.
struct MemoWalk {
    AJoin *join;
    int depth = 0;
};

int32_t MemoStep(uint8_t *operands, void *context) {
    auto &w = *static_cast<MemoWalk *>(context);
    const FieldID field = OperandField(operands);
    const CompiledExpressionRecord *r = ReferencedFormula(w.join, field);
    if (r) {
        if (IsBlocked(r) || !r->code || w.depth >= kMaxDepth)
            return 0;
        ++w.depth;
        const int32_t rc = exprFindFld(r->code, MemoStep, &w);
        --w.depth;
        return rc;
    }
    FieldID real = field;
    if (FieldTable(field) == kTableAlias)
        if (const JoinAliasEntry *a = JoinGetAliasEntry(w.join, field))
            real = a->realField;
    const uint16_t type = JoinGetFieldType(w.join, real);
    return type == kFieldMemo || type == kFieldMemo2 ? 1 : 0;
}

struct ChangeWalk {
    AJoin *join;
    uint8_t *tables;
    int32_t found = 0;
    int depth = 0;
};

int32_t ChangeStep(uint8_t *operands, void *context) {
    auto &w = *static_cast<ChangeWalk *>(context);
    const FieldID field = OperandField(operands);
    const TableID t = FieldTable(field);
    const AFieldEntry *e = JoinGetField(w.join, field);
    if (!e || !(e->flagByte & kFieldChangeMark))
        return 0;
    w.found = 1;
    if (w.tables) {
        if (t >= 1 && t <= JoinGetTableCount(w.join))
            w.tables[t - 1] = 1;
        else if (t == kTableVars)
            w.tables[JoinGetTableCount(w.join)] = 1;
    }
    return 0;
}

int32_t DisplayFieldName(uint32_t fieldId, int32_t *room, char *at, void *context) {
    const int32_t n = JoinFieldDisplayName(static_cast<AJoin *>(context), fieldId, at, *room, 0);
    if (n < 0)
        return kTextTooSmall;
    *room -= n;
    return 0;
}

} // namespace

// ---------------------------------------------------------------------------
// Text.

int32_t FormulaDisplayText(const uint8_t *code, AJoin *join, int32_t option1, int32_t option2, std::string *text) {
    text->clear();
    if (!code)
        return -1;
    for (int32_t size = kTextStep;; size += kTextStep) {
        try {
            text->assign(size_t(size), '\0');
        } catch (...) {
            text->clear();
            HandleEmergencyMessages(kLowMemoryMessage);
            return -1;
        }
        int32_t length = size;
        const int32_t rc = JoinExpressionToText(code, join, option1, option2, &length, text->data());
        if (rc == kTextTooSmall && size < 0x100000)
            continue;
        if (rc != 0) {
            text->clear();
            return rc;
        }
        text->resize(std::strlen(text->c_str()));
        return 0;
    }
}

int32_t CompiledExpressionDisplayText(const CompiledExpressionRecord *record, AJoin *join, int32_t option1,
                                      int32_t option2, std::string *text) {
    return FormulaDisplayText(record ? record->code : nullptr, join, option1, option2, text);
}

int32_t FormulaTextInto(const CompiledExpressionRecord *record, AJoin *join, int32_t option1, int32_t option2,
                        int32_t *length, char *buffer) {
    if (!record || !record->code || !length || !buffer)
        return -1;
    return JoinExpressionToText(record->code, join, option1, option2, length, buffer);
}

int32_t FormulaTree(const CompiledExpressionRecord *record, AJoin *join, ExprTreeNode **tree) {
    *tree = nullptr;
    if (!record || !record->code)
        return -1;
    return exprCreateTree(record->code, DisplayFieldName, join, tree);
}

bool IsSummaryFormula(const CompiledExpressionRecord *record) {
    return record && record->code && exprGetSummaryFunction(record->code) != 0;
}

// ---------------------------------------------------------------------------
// Tables.

TableID FormulaTable(AJoin *join, const uint8_t *code) { return FormulaTableAt(join, code, 0); }

TableID FindRequestTable(AJoin *join, uint8_t *compiledFind) {
    TableWalk w{join, MainTableOf(join), kNoTable, 0};
    if (compiledFind)
        FndFindField(compiledFind, TableWalker, &w);
    return w.current == kNoTable ? w.main : TableID(w.current);
}

TableID FormulaSingleTable(AJoin *join, const uint8_t *code) { return SingleTableOf(join, code, false); }
TableID FormulaSingleTableDeep(AJoin *join, const uint8_t *code) { return SingleTableOf(join, code, true); }

TableID FormulaTableWord(AJoin *join, const CompiledExpressionRecord *record) {
    const FormulaAnalysis *a = AnalysisOf(join, false);
    if (!a || !record)
        return 0;
    const auto it = a->tableWords.find(record);
    return it == a->tableWords.end() ? 0 : it->second;
}

// ---------------------------------------------------------------------------
// The analysis.

int32_t RebuildFormulaDependencies(AJoin *join, TableID table) {
    FormulaAnalysis *a = AnalysisOf(join, true);
    if (!a)
        return 0;
    a->orders.erase(table);
    const uint16_t count = JoinGetFieldCount(join, table);
    std::vector<uint16_t> order;
    std::set<FieldID> marked;
    try {
        order.reserve(count);
    } catch (...) {
        return 0;
    }
    for (uint16_t i = 1; i <= count; ++i) {
        const FieldID field = MakeFieldID(table, i);
        CompiledExpressionRecord *f =
            table == kTableCalc ? JoinGetCalcFieldInfo(join, field) : DefaultFormula(join, field);
        if (!f)
            continue;
        f->flags &= kFormulaKeptBits;
        if (table == kTableCalc)
            a->tableWords.erase(f);
    }
    try {
        for (uint16_t i = 1; i <= count; ++i) {
            DependencyWalk c{join, table, a, &order, &marked};
            Visit(c, MakeFieldID(table, i));
        }
        a->orders[table] = std::move(order);
        if (table == kTableCalc)
            a->calcSignature = CalcSignature(join);
    } catch (...) {
        return 0;
    }
    return 1;
}

std::vector<uint16_t> FormulaEvaluationOrder(AJoin *join, TableID table) {
    const FormulaAnalysis *a = AnalysisOf(join, false);
    if (!a)
        return {};
    const auto it = a->orders.find(table);
    return it == a->orders.end() ? std::vector<uint16_t>{} : it->second;
}

void EnsureCalcFieldAnalysis(AJoin *join) {
    if (!FindDocumentOf(join, false) && JoinGetFieldCount(join, kTableCalc) == 0)
        return;
    const FormulaAnalysis *a = AnalysisOf(join, false);
    try {
        if (a && a->orders.count(kTableCalc) && a->calcSignature == CalcSignature(join))
            return;
    } catch (...) {
        return;
    }
    RebuildFormulaDependencies(join, kTableCalc);
}

bool FormulaUsesMemo(AJoin *join, const CompiledExpressionRecord *record) {
    if (!record || !record->code)
        return false;
    MemoWalk w{join, 0};
    return exprFindFld(record->code, MemoStep, &w) != 0;
}

int32_t FormulaChangedTables(AJoin *join, FieldID field, uint8_t *tables) {
    const TableID t = FieldTable(field);
    const CompiledExpressionRecord *f =
        t == kTableCalc || t == kTableAlias ? ReferencedFormula(join, field) : DefaultFormula(join, field);
    if (!f || !f->code || IsBlocked(f))
        return 0;
    // Calculated fields report only whether they read a changed field.
    ChangeWalk w{join, t == kTableCalc ? nullptr : tables, 0, 0};
    exprFindFld(f->code, ChangeStep, &w);
    return w.found;
}
