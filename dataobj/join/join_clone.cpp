// Copying a join: every table's definition and fields, the calculated,
// variable and alias fields, the links and the document's words. The copy
// opens no table (it shares no driver table, key or connection use with the
// original), so freeing either never disturbs the other.
#include <cstring>

#include "dataobj/join/join_internal.h"

using namespace joincore;

namespace joincore {

CompiledExpressionRecord *CopyCompiledExpression(const CompiledExpressionRecord *src) {
    if (!src)
        return nullptr;
    auto *rec = static_cast<CompiledExpressionRecord *>(dallocGFixed(sizeof(CompiledExpressionRecord)));
    if (!rec)
        return nullptr;
    *rec = *src;
    rec->code = nullptr;
    if (src->code && src->codeLength) {
        rec->code = static_cast<uint8_t *>(dallocGFixed(src->codeLength));
        if (!rec->code) {
            dfreeGFixed(rec);
            return nullptr;
        }
        std::memcpy(rec->code, src->code, src->codeLength);
    }
    return rec;
}

} // namespace joincore

namespace {

// Copies the fields of src into dst (an unopened descriptor): driver parts,
// formulas and variable definitions; no keys.
bool CopyFields(ATableDescriptor *dst, const ATableDescriptor *src) {
    FreeFields(dst);
    if (!ReserveFields(dst, src->fieldCount))
        return false;
    for (uint16_t i = 0; i < src->fieldCount; ++i) {
        const AFieldEntry &s = src->fields[i];
        AFieldEntry &d = dst->fields[i];
        d = s;
        d.key = nullptr;
        d.calc = nullptr;
        d.variableDefinition = nullptr;
        // Default-value and validation records belong to their owner, which
        // copies them; the picture text is copied here.
        d.defaultValue = d.validation = nullptr;
        d.summaryDefinition = nullptr;
        d.pictureOptions = nullptr;
        // The count first, so that a failure below frees what was copied.
        dst->fieldCount = static_cast<uint16_t>(i + 1);
        if (s.calc && !(d.calc = CopyCompiledExpression(s.calc)))
            return false;
        if (s.pictureOptions && !(d.pictureOptions = DupText(s.pictureOptions)))
            return false;
        // A tagged string: its type byte may be 0, so it is no C text.
        if (s.variableDefinition && CopyVariableDefinition(&d, &s) != 0)
            return false;
    }
    dst->fieldCount = src->fieldCount;
    return true;
}

bool CopyTable(ATableDescriptor *dst, const ATableDescriptor *src) {
    std::memcpy(dst->path, src->path, sizeof dst->path);
    std::memcpy(dst->name, src->name, sizeof dst->name);
    dst->driverIndex = src->driverIndex;
    dst->driverKind = src->driverKind;
    dst->value1 = src->value1;
    dst->value2 = src->value2;
    dst->tableKind = src->tableKind;
    dst->readOnly = src->readOnly;
    dst->flagByte = src->flagByte;
    dst->recordCount = src->recordCount;
    dst->canvasX = src->canvasX;
    dst->canvasY = src->canvasY;
    dst->accessWord = src->accessWord;
    dst->aliasWord = src->aliasWord;
    dst->stateByte = src->stateByte;
    dst->aliasText = DupText(src->aliasText);
    dst->sqlText = DupText(src->sqlText);
    if ((src->aliasText && !dst->aliasText) || (src->sqlText && !dst->sqlText))
        return false;
    return CopyFields(dst, src) && JoinAllocRecordBuffers(dst);
}

} // namespace

JOIN_API AJoin *JoinClone(AJoin *join, int32_t withFields, int32_t) {
    if (!join)
        return nullptr;
    AJoin *copy = JoinCreateDocument(join->name, 0, join->documentHooks);
    if (!copy)
        return nullptr;
    bool ok = true;
    for (TableID t = 1; ok && t <= join->tableCount; ++t) {
        const TableID id = t == 1 ? 1 : GrowJoinTableArray(copy);
        ATableDescriptor *src = JoinGetTable(join, t), *dst = JoinGetTable(copy, id);
        ok = id == t && src && dst;
        if (ok) {
            dst->canvasX = dst->canvasY = -1;
            ok = withFields ? CopyTable(dst, src)
                            : (std::memcpy(dst->path, src->path, sizeof dst->path),
                               std::memcpy(dst->name, src->name, sizeof dst->name), true);
        }
    }
    if (ok && withFields)
        ok = CopyFields(copy->calcTable, join->calcTable) && CopyFields(copy->varTable, join->varTable) &&
             JoinAllocRecordBuffers(copy->varTable);
    for (uint16_t i = 0; ok && i < join->aliasCount; ++i) {
        const JoinAliasEntry &a = join->aliases[i];
        ok = JoinAddAlias(copy, a.realField, a.owner, a.context) == MakeFieldID(kTableAlias, i + 1);
        if (ok)
            copy->aliases[i].mapping = a.mapping;
    }
    for (JoinLink *l = join->links; ok && l; l = l->next) {
        JoinLink *n = JoinNewLink(copy, l->ends[0].table, l->ends[1].table, l->kind);
        ok = n != nullptr;
        for (uint16_t p = 0; ok && p < l->ends[0].fieldCount; ++p)
            ok = AppendLinkPair(copy, n, l->ends[0].fields[p], l->ends[1].fields[p]);
        if (ok) {
            n->flags = l->flags;
            for (int side = 0; side < 2; ++side) {
                n->ends[side].index = l->ends[side].index;
                n->ends[side].options = l->ends[side].options;
                n->ends[side].committedOptions = l->ends[side].committedOptions;
            }
        }
    }
    if (!ok) {
        JoinFree(copy, 1);
        return nullptr;
    }
    // The document's words.
    copy->flags = join->flags;
    copy->flags2 = join->flags2;
    copy->optionWord = join->optionWord;
    copy->optionDword = join->optionDword;
    copy->optionByte = join->optionByte;
    copy->stateByte = join->stateByte;
    copy->viewWord = join->viewWord;
    copy->docFlagByte = join->docFlagByte;
    copy->designChanges = join->designChanges;
    std::memcpy(copy->viewCounters, join->viewCounters, sizeof copy->viewCounters);
    copy->worksheetCounter = join->worksheetCounter;
    copy->pageCount = join->pageCount;
    copy->formatByte = join->formatByte;
    JoinBuildPathTable(copy);
    copy->changed = 0;
    return copy;
}
