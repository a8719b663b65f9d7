// Macro-to-script translation (see macro_translate.h).
#include "kestrane/macro/model/macro_translate.h"

#include <cstdio>
#include <string>
#include <vector>

#include "kestrane/find/formula_analysis.h"
#include "kestrane/find/stored_finds.h"
#include "kestrane/macro/model/macro_queue.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/viewsvc/docdata.h"
#include "kstrexpr/key.h"
#include "zvsqry01/join.h"

namespace {

constexpr const char *kAppCommand = "CurrentApplication.ApplicationWindow.DoMenuCommand(";
constexpr int32_t kSortKeyPartsMax = 256;

// Every double quote doubled.
std::string Quoted(const std::string &text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        out += c;
        if (c == '"')
            out += '"';
    }
    return out;
}

std::string MenuCommand(const char *name) { return std::string(kAppCommand) + name + ")\n"; }

AJoin *JoinOf(ScriptTranslation *context) {
    if (!context->join)
        context->join = static_cast<AJoin *>(AppState().currentJoin);
    return context->join;
}

// The next variable of counter i.
std::string NextName(ScriptTranslation *context, int i) {
    static const char *const kBases[] = {"fFind", "fDups", "fDist", "fTopl", "sSort"};
    std::string name = kBases[i];
    if (context->counters[i] > 1)
        name += std::to_string(context->counters[i]);
    ++context->counters[i];
    return name;
}

// A field named for find and sort lines: its table's name and a period
// unless it is of table 1, then its bare name (option: 2 bare, 6 quoted).
std::string FieldForScript(AJoin *join, FieldID field, int32_t option) {
    std::string out;
    if (FieldTable(field) != 1)
        if (const char *table = JoinGetTableName(join, FieldTable(field)))
            out = std::string(table) + ".";
    char name[128] = "";
    JoinFieldDisplayName(join, field, name, sizeof name, option);
    return out + name;
}

std::string FieldName(AJoin *join, FieldID field, int32_t option) {
    char name[128] = "";
    JoinFieldDisplayName(join, field, name, sizeof name, option);
    return name;
}

// The fields of a key's parts, in order.
std::vector<FieldID> KeyFields(const KeyExpression *key) {
    std::vector<FieldID> fields;
    for (int32_t i = 0; key && i < kSortKeyPartsMax; ++i) {
        uint32_t field = 0;
        int32_t direction = 0;
        if (GetSortField(key, &field, &direction, i) != 0)
            break;
        fields.push_back(field);
    }
    return fields;
}

// A run of a macro: its name in the array, or the script procedure's own
// name.
std::string MacroCall(const AMacroArray *array, int32_t m) {
    const char *name = GetMacroName(array, m);
    if (m >= kFirstProcedureNumber)
        return name ? name : "";
    return std::string("RunKestraneMacro(\"") + Quoted(name ? name : "") + "\")";
}

void ViewText(const MMSTEP &s, std::string *out) {
    const std::string name = MakeScriptIdentifier(s.Text(0).c_str());
    const uint32_t op = s.word[1];
    if (op != 650)
        *out += "Dim vView as Variant\nSet vView = CurrentWindow.ActiveView\n";
    *out += "Set CurrentWindow.ActiveView = CurrentDocument." + name + "\n";
    if (op == 650)
        return;
    *out += op == 660 ? "CurrentView.visible = True\n" : "CurrentView.visible = False\n";
    *out += "Set CurrentWindow.ActiveView = vView\n";
}

void MessageText(const MMSTEP &s, std::string *out) {
    const MACMSGEX *b = s.buttons;
    bool stop = false;
    bool other = false;
    if (b)
        for (const auto &[caption, target] : {std::pair{&b->caption1, b->target1}, std::pair{&b->caption2, b->target2}})
            if (!caption->text.empty()) {
                stop = stop || target == kTargetStop;
                other = other || (target != kTargetContinue && target != kTargetStop);
            }
    *out += "MessageBox \"" + Quoted(s.Text(1)) + "\"," + (stop ? "1" : "0") + ",\"" + Quoted(s.Text(0)) + "\"\n";
    if (other)
        *out += "'Not all macro message options are available in ZorvaScript,\n'please see ZorvaScript help for "
                "details.\n";
    else if (b && b->caption1.text.empty() && b->caption2.text.empty())
        *out += "'At least one button has to be present in ZorvaScript; OK assumed.\n";
}

void RunText(ScriptTranslation *context, const MMSTEP &s, std::string *out) {
    const AMacroArray *array = JoinMacroArray(JoinOf(context));
    const uint16_t trueAction = s.High(1);
    if (!trueAction || !s.expression) {
        *out += MacroCall(array, int16_t(s.Low(0))) + "\n";
        return;
    }
    std::string condition;
    if (CompiledExpressionDisplayText(s.expression, context->join, 0, 0, &condition) != 0) {
        *out += "'Error processing expression\n";
        return;
    }
    for (char &c : condition)
        if (c == '\'')
            c = '"';
    std::string line = "If " + condition + " Then ";
    if (trueAction == kRunAndLeave || trueAction == kRunAndReturn)
        line += MacroCall(array, int16_t(s.Low(0)));
    else if (trueAction == kRunStop)
        line += "Exit Sub";
    const uint16_t falseAction = s.Low(1);
    if (int16_t(s.High(0)) != -1 && (falseAction == kRunAndLeave || falseAction == kRunAndReturn))
        line += " Else " + MacroCall(array, int16_t(s.High(0)));
    if (falseAction == kRunStop)
        line += " Else Exit Sub";
    *out += line + "\n";
}

void SetFieldText(ScriptTranslation *context, const MMSTEP &s, std::string *out) {
    AJoin *join = JoinOf(context);
    std::string value;
    if (s.expression)
        CompiledExpressionDisplayText(s.expression, join, 1, 0, &value);
    const AFieldEntry *entry = join ? JoinGetField(join, s.word[0]) : nullptr;
    const int32_t type = entry ? int32_t(entry->desc.type) : 0;
    if (type >= 1 && type <= 3 && value.size() >= 2 && value.front() == '\'' && value.back() == '\'')
        value = value.substr(1, value.size() - 2);
    const std::string name = FieldName(join, s.word[0], kDisplayNameBare);
    value = Quoted(value);
    *out += "if CurrentView.Type = $KsrWorkSheet then\nCurrentView.SetText \"" + value + "\",\"" + name +
            "\"\nelse\nCurrentView.Body." + name + ".Text = \"" + value + "\"\nend if\n";
}

void StepText(ScriptTranslation *context, const MMSTEP &s, std::string *out) {
    const uint32_t d1 = s.word[1];
    const uint16_t low1 = s.Low(1);
    switch (s.kind) {
    case kStepBrowse:
        *out += "CurrentWindow.Browse\n";
        break;
    case kStepClose:
        *out += d1 ? MenuCommand("IDM_CLOSEANDDISC") : "CurrentWindow.Close\n";
        break;
    case kStepDelete:
        switch (d1 & 3) {
        case 0:
            *out += "CurrentWindow.DeleteRecord\n";
            break;
        case 1:
            *out += "CurrentWindow.DeleteFoundSet\n";
            break;
        case 2:
            *out += "CurrentWindow.DeleteFile \"" + Quoted(s.Text(0)) + "\", FALSE\n";
            break;
        default:
            break;
        }
        break;
    case kStepDial:
        *out += "PhoneNumber = CurrentView.body." +
                MakeScriptIdentifier(FieldName(JoinOf(context), s.word[0], kDisplayNameBare).c_str()) +
                ".text\nKestraneDial(PhoneNumber)\n";
        break;
    case kStepReplicate:
        *out += MenuCommand("IDM_REPLICATE");
        break;
    case kStepEdit: {
        static const char *const kEdit[] = {"CurrentWindow.Cut\n", nullptr, "CurrentWindow.Paste\n", nullptr,
                                            "CurrentWindow.SelectAll\n"};
        if (d1 == 1)
            *out += MenuCommand("IDM_COPY");
        else if (d1 == 3)
            *out += MenuCommand("IDM_PASTELINK");
        else if (d1 < 5)
            *out += kEdit[d1];
        break;
    }
    case kStepEnter:
        *out += "SendKeys \"{ENTER}\", True\n";
        break;
    case kStepExit:
        *out += "CurrentApplication.Quit\n";
        break;
    case kStepExport:
        *out += MenuCommand("IDM_EXPORT");
        break;
    case kStepFind:
        switch (low1) {
        case kFindNamed:
            if (s.High(1) == 0) {
                *out += "CurrentDocument.Window.Refresh\n";
            } else {
                TranslateFindToScript(context, s.High(1), out);
                if (const StoredFind *f = JoinStoredFind(JoinOf(context), s.High(1)); f && f->sortKey)
                    TranslateSortToScript(context, f->sortKey, out);
            }
            break;
        case kFindNew:
            *out += MenuCommand("IDM_FIND");
            break;
        case kFindAgain:
            *out += MenuCommand("IDM_FINDAGAIN");
            break;
        case kFindAll:
            *out += "CurrentDocument.Window.FindAll\n";
            break;
        case kFindRefresh:
            *out += "CurrentDocument.Window.Refresh\n";
            break;
        case kFindAssistant:
            *out += MenuCommand("IDM_FINDASSISTANT");
            break;
        default:
            break;
        }
        break;
    case kStepRecords:
        switch (d1) {
        case 510:
            *out += "CurrentWindow.NextRecord\n";
            break;
        case 520:
            *out += "CurrentWindow.PrevRecord\n";
            break;
        case 530:
            *out += "CurrentWindow.CurrentRecord = CurrentWindow.CurrentRecord\n";
            break;
        case 540:
            *out += "CurrentWindow.CurrentRecord = " + std::to_string(int32_t(s.word[0])) + "\n";
            break;
        case 550:
            *out += "CurrentWindow.FirstRecord\n";
            break;
        case 560:
            *out += "CurrentWindow.LastRecord\n";
            break;
        case 570:
            *out += "CurrentWindow.NewRecord\n";
            break;
        case 580:
            *out += "CurrentWindow.HideRecord\n";
            break;
        case 590:
            *out += "CurrentWindow.DuplicateRecord\n";
            break;
        default:
            break;
        }
        break;
    case kStepView:
        ViewText(s, out);
        break;
    case kStepImport:
        *out += MenuCommand("IDM_IMPORT");
        break;
    case kStepMail:
        *out += MenuCommand("IDM_SENDMAIL") + "'Recording of mail options not supported in this release\n";
        break;
    case kStepMenuSwitch:
        *out += "'Menu Switch not available in ZorvaScript\n";
        break;
    case kStepMessage:
        MessageText(s, out);
        break;
    case kStepSpellCheck:
        *out += MenuCommand("IDM_SPELLCHECK");
        break;
    case kStepOpen: {
        const std::string &path = s.Text(0);
        const size_t slash = path.rfind('\\');
        if (slash == std::string::npos)
            *out += MenuCommand("IDM_OPEN");
        else
            *out += "CurrentApplication.OpenDocument \"" + Quoted(path.substr(slash + 1)) + "\", \"" +
                    Quoted(path.substr(0, slash)) + "\"\n";
        break;
    }
    case kStepPreview:
        *out += "CurrentWindow.PrintPreview\n";
        break;
    case kStepPrint:
        *out += "CurrentWindow.Print\n";
        break;
    case kStepRunMacro:
        RunText(context, s, out);
        break;
    case kStepSave:
        *out += d1 ? MenuCommand("IDM_SAVEAS") : "CurrentWindow.SaveChanges\n";
        break;
    case kStepZoom: {
        static const char *const kZoom[] = {nullptr,
                                            "CurrentWindow.Zoom(100)\n",
                                            nullptr,
                                            "CurrentWindow.Zoom(200)\n",
                                            "CurrentWindow.Zoom(85)\n",
                                            "CurrentWindow.Zoom(75)\n",
                                            "CurrentWindow.Zoom(50)\n",
                                            "CurrentWindow.Zoom(25)\n"};
        if (d1 == 0)
            *out += MenuCommand("IDM_ZOOMIN");
        else if (d1 == 2)
            *out += MenuCommand("IDM_ZOOMOUT");
        else if (d1 < 8)
            *out += kZoom[d1];
        break;
    }
    case kStepSetField:
        SetFieldText(context, s, out);
        break;
    case kStepSort:
        TranslateSortToScript(context, (d1 & 1) ? s.key : nullptr, out);
        break;
    case kStepPage: {
        const ViewData *v = View();
        switch (low1) {
        case 500:
            *out += "CurrentView.CurrentPageNum = 1\n";
            break;
        case 510:
            *out += "CurrentView.CurrentPageNum = " + std::to_string(v ? v->pageCount : 1) + "\n";
            break;
        case 520:
            *out += "CurrentView.CurrentPageNum = CurrentView.CurrentPageNum - 1\n";
            break;
        case 530:
            *out += "CurrentView.CurrentPageNum = CurrentView.CurrentPageNum + 1\n";
            break;
        case 540:
            *out += "CurrentView.CurrentPageNum = " + std::to_string(s.Low(0)) + "\n";
            break;
        default:
            break;
        }
        break;
    }
    case kStepTab:
        *out += "CurrentWindow.TabTo " + std::to_string(int32_t(s.word[0])) + "\n";
        break;
    case kStepKeys: {
        std::string keys = s.Text(0);
        if (!keys.empty() && keys.back() == '\r')
            keys.pop_back();
        *out += "SendKeys \"" + Quoted(keys) + "\", True\n\n";
        break;
    }
    case kStepFillField: {
        const std::string field = FieldName(JoinOf(context), s.word[0], kDisplayNameQualified);
        if (s.Low(2))
            *out += "CurrentWindow.FillField \"" + field + "\"," + s.Text(1) + "\n";
        else
            *out += "CurrentWindow.FillField \"" + field + "\",\"" + Quoted(s.Text(1)) + "\"\n";
        break;
    }
    case kStepInternetTools:
        *out += MenuCommand("IDM_SHOW_INTERNET_TOOLS");
        break;
    default:
        break;
    }
}

// The table a request-grid column holds.
TableID GridColumnTable(uint16_t columns, uint16_t c) {
    const uint16_t tables = uint16_t(columns - 2);
    return c < tables ? TableID(c + 1) : c == tables ? TableID(kTableCalc) : TableID(kTableAlias);
}

} // namespace

void QuoteFieldNamesInFunctionCalls(AJoin *join, std::string *text) {
    std::vector<std::string> names;
    for (TableID t = 1; join && t <= JoinGetTableCount(join); ++t)
        for (uint16_t f = 1;; ++f) {
            const AFieldEntry *entry = JoinGetField(join, MakeFieldID(t, f));
            if (!entry)
                break;
            names.push_back(FieldName(join, MakeFieldID(t, f), kDisplayNameBare));
        }
    std::string out;
    size_t at = 0;
    for (;;) {
        const size_t call = text->find('@', at);
        if (call == std::string::npos)
            break;
        size_t quotes = 0;
        for (size_t i = call; i < text->size(); ++i)
            quotes += (*text)[i] == '\'';
        const size_t close = text->find(')', call);
        if (quotes % 2 == 1 || close == std::string::npos) {
            out += text->substr(at, call + 1 - at);
            at = call + 1;
            continue;
        }
        out += text->substr(at, call - at);
        std::string body = text->substr(call, close + 1 - call);
        for (const std::string &name : names) {
            if (name.empty())
                continue;
            std::string rewritten;
            size_t from = 0;
            for (size_t hit; (hit = body.find(name, from)) != std::string::npos; from = hit + name.size()) {
                // A name already written inside quotes is skipped past them.
                const bool inQuotes = hit >= 2 && body[hit - 1] == '"' && body[hit - 2] == '"';
                rewritten += body.substr(from, hit - from);
                if (inQuotes) {
                    rewritten += name;
                    continue;
                }
                // One quote each side already there: one more each side.
                const bool quoted = hit >= 1 && body[hit - 1] == '"';
                rewritten += quoted ? "\"" + name + "\"" : "\"\"" + name + "\"\"";
            }
            body = rewritten + body.substr(from);
        }
        out += body;
        at = close + 1;
    }
    out += text->substr(at);
    *text = out;
}

void TranslateFindToScript(ScriptTranslation *context, uint16_t n, std::string *out) {
    AJoin *join = JoinOf(context);
    StoredFind *find = join ? JoinStoredFind(join, n) : nullptr;
    if (!find)
        return;
    if (!find->requestGrid && find->compiledFind)
        FindRequestsFromQuery(join, find, find->compiledFind);
    std::string last;
    if (const FindRequestGrid *grid = find->requestGrid) {
        bool declared = false;
        for (size_t r = 0; r < grid->rows.size(); ++r) {
            bool firstOfRequest = true;
            for (uint16_t c = 0; c < grid->columnCount && c < grid->rows[r].size(); ++c)
                for (size_t k = 0; k < grid->rows[r][c].texts.size(); ++k) {
                    std::string condition = grid->rows[r][c].texts[k];
                    if (condition.empty())
                        continue;
                    if (!declared) {
                        last = NextName(context, 0);
                        *out += "Dim " + last + " as new Find\n";
                        declared = true;
                    }
                    QuoteFieldNamesInFunctionCalls(join, &condition);
                    // Lone double quotes outside the calls doubled as well.
                    std::string escaped;
                    for (size_t i = 0; i < condition.size(); ++i) {
                        size_t run = 0;
                        while (i + run < condition.size() && condition[i + run] == '"')
                            ++run;
                        if (run == 0) {
                            escaped += condition[i];
                            continue;
                        }
                        escaped.append(run == 1 ? 2 : run, '"');
                        i += run - 1;
                    }
                    const bool orRequest = firstOfRequest && r > 0;
                    firstOfRequest = false;
                    *out += last + "." + (orRequest ? "Or" : "And") + " \"" +
                            FieldForScript(join, MakeFieldID(GridColumnTable(grid->columnCount, c), uint16_t(k + 1)),
                                           kDisplayNameBare) +
                            "\", \"" + escaped + "\"\n";
                }
        }
    }
    if (find->duplicatesKey && find->duplicatesKind != kDuplicatesNone) {
        const bool distinct = find->duplicatesKind == kDuplicatesFirstOnly;
        last = NextName(context, distinct ? 2 : 1);
        *out += "Dim " + last + (distinct ? " as new Finddistinct\n" : " as new Findduplicate\n");
        bool first = true;
        for (FieldID field : KeyFields(find->duplicatesKey)) {
            if (!distinct && first && find->duplicatesKind == kDuplicatesAllButFirst)
                *out += last + ".Excludefirst =True\n";
            first = false;
            *out += last + ".Add \"" + FieldForScript(join, field, kDisplayNameBare) + "\"\n";
        }
    } else if (find->topNKey) {
        last = NextName(context, 3);
        const std::vector<FieldID> fields = KeyFields(find->topNKey);
        static const char *const kTypes[] = {"KsrFindTop", "KsrFindTop", "KsrFindTopPercent", "KsrFindLowest",
                                             "KsrFindLowestPercent"};
        *out +=
            "Dim " + last + " as new FindTopLowest(" +
            (fields.empty() ? std::string() : FieldForScript(join, fields[0], kDisplayNameBare | kDisplayNameQuoted)) +
            "," + std::to_string(find->topNValue) + "," + kTypes[find->topNKind <= 4 ? find->topNKind : 0] + ")\n";
    }
    *out += "CurrentWindow.FindSort " + last + "\n\n";
}

void TranslateSortToScript(ScriptTranslation *context, const KeyExpression *key, std::string *out) {
    if (!key) {
        *out += MenuCommand("IDM_SORT");
        return;
    }
    AJoin *join = JoinOf(context);
    const std::string name = NextName(context, 4);
    *out += "Dim " + name + " as new Sort\n";
    for (int32_t i = 0; i < kSortKeyPartsMax; ++i) {
        uint32_t field = 0;
        int32_t direction = 0;
        if (GetSortField(key, &field, &direction, i) != 0)
            break;
        *out += name + ".Add \"" + FieldForScript(join, field, kDisplayNameBare) + "\", " +
                (direction ? "ZvsSortAscending" : "ZvsSortDescending") + "\n";
    }
    *out += "CurrentWindow.FindSort " + name + "\n\n";
}

std::unique_ptr<AMacroString> TranslateMacroToScript(ScriptTranslation *context, const Macro30 &macro) {
    auto text = std::make_unique<AMacroString>();
    JoinOf(context);
    for (const MMSTEP &s : macro.steps)
        StepText(context, s, &text->text);
    return text;
}
