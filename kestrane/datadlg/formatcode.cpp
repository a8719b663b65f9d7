// Format formulas and format code (see formatcode.h).
#include "kestrane/datadlg/formatcode.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "kestrane/dialogs/format_eval.h"
#include "kestrane/find/hooks.h"
#include "kestrane/find/stored_finds.h"
#include "kstrexpr/key.h"
#include "zvsqry01/find.h"
#include "kestrane/shell/messages.h"
#include "kestrane/shell/resources.h"
#include "kestrane/shell/textutil.h"
#include "kstrexpr/kstrexpr.h"
#include "platform/base/byteio.h"

namespace {

constexpr int kTemplateRoom = 512;
constexpr uint16_t kFirstSummaryFunction = 61, kLastSummaryFunction = 68;

// Every name is the value being formatted: field 0, no type, no size.
int32_t ResolveNoName(const char *, const char *, uint32_t *fieldId, int32_t *type, int32_t *size, int32_t *caseFlag,
                      void *) {
    *fieldId = 0;
    *type = 0;
    *size = 0;
    *caseFlag = 0;
    return 0;
}

// The code's length, 0 when text does not parse.
int32_t Compile(const char *text, uint8_t *code) {
    int32_t length = int32_t(kFormatCodeRoom), parsed = 0;
    std::memset(code, 0, kFormatCodeRoom);
    if (exprParse(text, &length, code, ResolveNoName, nullptr, &parsed, nullptr) != 0)
        return 0;
    return length;
}

// Length of the item at code[pos] within size bytes; 0 when it does not fit.
size_t ItemLength(const uint8_t *code, size_t size, size_t pos) {
    size_t n = 1;
    switch (code[pos]) {
    case kItemCall: {
        if (pos + 3 > size)
            return 0;
        const uint16_t fn = kst::LoadLE16(code + pos + 1);
        n = fn >= kFirstSummaryFunction && fn <= kLastSummaryFunction ? 7 : 5;
        break;
    }
    case kItemNumber:
        n = 9;
        break;
    case kItemText:
    case kItemNumberPicture:
    case kItemDatePattern:
        if (pos + 2 > size)
            return 0;
        n = size_t(code[pos + 1]) + 3;
        break;
    case kItemPlaceholder:
        n = 8;
        break;
    case 22:
        n = 3;
        break;
    case 27:
    case 28:
        n = 5;
        break;
    default:
        n = 1;
    }
    return pos + n <= size ? n : 0;
}

// The text with each apostrophe doubled (the templates quote with them).
std::string Doubled(const char *text) {
    std::string s = text ? text : "";
    std::vector<char> buffer(s.size() * 2 + 1, 0);
    std::memcpy(buffer.data(), s.c_str(), s.size() + 1);
    DoubleCharInString(buffer.data(), buffer.size(), '\'');
    return buffer.data();
}

std::string Template(int32_t id) {
    char text[kTemplateRoom] = {};
    return LoadStringWithListSeparator(id, text, sizeof text) > 0 ? std::string(text) : std::string();
}

uint16_t Formatted(const std::string &pattern, const MsgArg *args, size_t count, uint8_t *record) {
    char text[kFormatCodeRoom] = {};
    FormatMessageText(pattern.c_str(), args, count, text, sizeof text);
    return CompileFormulaText(text, record);
}

} // namespace

uint16_t CompileFormulaText(const char *text, uint8_t *record) {
    uint8_t *code = record + kFormatRecordHead;
    int32_t length = Compile(text ? text : "", code);
    if (length == 0) {
        char fallback[kTemplateRoom] = {};
        LoadResString(kFormulaFallback, fallback, sizeof fallback);
        length = Compile(fallback, code);
    }
    SetValuePlaceholderOffset(record);
    const uint16_t total = uint16_t(length + int32_t(kFormatRecordHead));
    kst::StoreLE16(record, total);
    return total;
}

uint16_t BuildFormulaFromTemplate(uint8_t *record, int32_t style, int32_t flag, const char *textA, const char *textB,
                                  const char *textC) {
    const std::string pattern = Template(kFormulaTime);
    if (pattern.empty())
        return 0;
    const std::string a = Doubled(textA), b = Doubled(textB), c = Doubled(textC);
    const MsgArg args[] = {MsgArg(style), MsgArg(flag), MsgArg(flag ? b.c_str() : a.c_str()),
                           MsgArg(flag ? a.c_str() : b.c_str()), MsgArg(c.c_str())};
    return Formatted(pattern, args, 5, record);
}

uint16_t CompileFormulaWithDoubledArgument(int32_t templateId, uint8_t *record, const char *argument) {
    const std::string pattern = Template(templateId);
    if (pattern.empty())
        return 0;
    const MsgArg args[] = {MsgArg(argument ? argument : "")};
    return Formatted(pattern, args, 1, record);
}

uint16_t CompileFormulaWithArgument(int32_t templateId, uint8_t *record, const char *argument) {
    return CompileFormulaWithDoubledArgument(templateId, record, Doubled(argument).c_str());
}

uint8_t *FindFormatCodeItem(uint8_t *code, size_t size, uint8_t tag) {
    for (size_t pos = 0; code && pos < size;) {
        if (code[pos] == tag)
            return code + pos + 1;
        if (code[pos] == kItemEnd)
            return nullptr;
        const size_t n = ItemLength(code, size, pos);
        if (n == 0)
            return nullptr;
        pos += n;
    }
    return nullptr;
}

void SetValuePlaceholderOffset(uint8_t *record) {
    uint8_t *code = record + kFormatRecordHead;
    const uint8_t *item = FindFormatCodeItem(code, kFormatCodeRoom, kItemPlaceholder);
    kst::StoreLE16(record + 2, item ? uint16_t(item - code) : kNoPlaceholder);
}

int32_t &ReferencedTable() {
    static int32_t table = 0;
    return table;
}

int32_t NoteReferencedTable(uint8_t *item, void *) {
    int32_t &seen = ReferencedTable();
    const int32_t table = int32_t(kst::LoadLE32(item + 1) >> 16);
    if (seen == 0)
        seen = table;
    else if (seen != table)
        seen = -1;
    return 0;
}

bool FoundSetReferencedTables(AJoin *join, int32_t *inFind, int32_t *inSort) {
    const StoredFindHooks &h = StoredFindServices();
    uint16_t findNumber = 0;
    const KeyExpression *key = nullptr;
    TableID main = 0;
    if (!h.foundSet || !h.foundSet(join, &findNumber, &key, &main))
        return false;
    const StoredFind *find = findNumber ? JoinStoredFind(join, findNumber) : nullptr;
    ReferencedTable() = 0;
    if (find && find->compiledFind)
        FndFindField(find->compiledFind, NoteReferencedTable, nullptr);
    *inFind = ReferencedTable();
    ReferencedTable() = 0;
    if (key)
        exprFindFldS(const_cast<KeyExpression *>(key), NoteReferencedTable, nullptr);
    *inSort = ReferencedTable();
    return true;
}

uint32_t CompileFormulaInto(const char *text, uint8_t *out, size_t room) {
    if (!out || room < kFormatRecordHead + 1)
        return 0;
    uint8_t record[kFormatRecordSize] = {};
    const uint16_t length = CompileFormulaText(text, record);
    if (length <= kFormatRecordHead || length > room)
        return 0;
    std::memcpy(out, record, length);
    return length;
}

void InstallFormatCompiler() { FindServices().compileFormula = CompileFormulaInto; }

void InstallDisplayFormatEvaluation() {
    FindServices().evaluateToText = [](const uint8_t *format, const uint8_t *valueBlock, const AFieldEntry *field,
                                       char *destination, int32_t size) {
        if (!field || !destination || size <= 0)
            return;
        FormatValueType type;
        type.type = field->desc.type;
        type.size = field->calc && field->calc->resultSize > 0 ? uint32_t(field->calc->resultSize) : field->valueSize;
        int32_t length = size;
        // A format that cannot run leaves the text empty: the value shows
        // unformatted.
        EvaluateExpressionToText(type, format, valueBlock, &length, destination);
    };
}
