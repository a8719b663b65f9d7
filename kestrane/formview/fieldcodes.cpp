// The find operators typed into the field being edited (see fieldcodes.h).
#include "kestrane/formview/fieldcodes.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "kestrane/formview/design_services.h"
#include "kestrane/formview/recordview.h"
#include "kestrane/res/kestrane_commands.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/shell/intl.h"
#include "kestrane/viewsvc/docdata.h"
#include "kestrane/viewsvc/neighbour_services.h"
#include "platform/base/lstr.h"
#include "platform/user/controls/controls.h"
#include "platform/user/user.h"

namespace {

constexpr int32_t kCodeTextRoom = 256;
// Texts stand in single quotes, names in double ones.
constexpr char kTextQuote = '\'', kNameQuote = '"';

bool Compiles(AJoin *join, TableID table, const std::string &text) {
    if (!join || text.find_first_not_of(' ') == std::string::npos)
        return false;
    CompiledExpressionRecord *code = nullptr;
    const bool ok = JoinCompileExpression(join, text.c_str(), table, 0, &code) == 0 && code;
    if (code)
        FreeCompiledExpression(code);
    return ok;
}

// The argument around [start, end): back to the "(" or list separator
// before it at its own depth (outside quoted texts and names), on to the ")" or separator
// after it. *open gets the index of that "(" (-1 when the argument is in no
// call).
bool ArgumentAround(const std::string &text, int32_t start, int32_t end, int32_t *from, int32_t *to, int32_t *open) {
    const char separator = IntlListSeparator();
    // The quoted runs' places, so that their characters count for nothing.
    std::vector<bool> quoted(text.size());
    char inside = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const bool quote = text[i] == kTextQuote || text[i] == kNameQuote;
        if (quote && !inside)
            inside = text[i];
        else if (quote && text[i] == inside)
            inside = 0;
        quoted[i] = inside || quote;
    }
    *open = -1;
    int depth = 0;
    int32_t i = start - 1;
    for (; i >= 0; --i) {
        if (quoted[size_t(i)])
            continue;
        if (text[size_t(i)] == ')') {
            ++depth;
        } else if (text[size_t(i)] == '(') {
            if (depth == 0) {
                *open = i;
                break;
            }
            --depth;
        } else if (text[size_t(i)] == separator && depth == 0) {
            break;
        }
    }
    *from = i + 1;
    depth = 0;
    int32_t j = end;
    for (; j < int32_t(text.size()); ++j) {
        if (quoted[size_t(j)])
            continue;
        if (text[size_t(j)] == '(') {
            ++depth;
        } else if (text[size_t(j)] == ')') {
            if (depth == 0)
                break;
            --depth;
        } else if (text[size_t(j)] == separator && depth == 0) {
            break;
        }
    }
    *to = j;
    return *from < *to;
}

// The call whose "(" is at open: from its name (the letters, digits and
// underscores before the "(") to its ")"; false when it is never closed.
bool CallAt(const std::string &text, int32_t open, int32_t *from, int32_t *to) {
    const int32_t close = MatchCallParentheses(text, open);
    if (close < 0)
        return false;
    int32_t name = open;
    while (name > 0 && (IsCharAlphaNumericA(text[size_t(name - 1)]) || text[size_t(name - 1)] == '_'))
        --name;
    *from = name;
    *to = close + 1;
    return true;
}

} // namespace

int32_t MatchCallParentheses(const std::string &text, int32_t open) {
    if (open < 0 || open >= int32_t(text.size()) || text[size_t(open)] != '(')
        return -1;
    int depth = 0;
    for (int32_t i = open; i < int32_t(text.size()); ++i) {
        CountParenthesis(text.c_str() + i, &depth);
        if (depth == 0)
            return i;
    }
    return -1;
}

std::string SelectExpressionAtCaret(AJoin *join, TableID table, const std::string &text, int32_t *start, int32_t *end) {
    const auto length = int32_t(text.size());
    *start = std::clamp<int32_t>(*start, 0, length);
    *end = std::clamp<int32_t>(*end, *start, length);
    if (text.empty())
        return std::string();
    const std::string selected = text.substr(size_t(*start), size_t(*end - *start));
    if (Compiles(join, table, selected))
        return selected;
    int32_t from = 0, to = 0, open = -1;
    if (ArgumentAround(text, *start, *end, &from, &to, &open)) {
        // The argument's own spaces stay outside it.
        while (from < to && text[size_t(from)] == ' ')
            ++from;
        while (to > from && text[size_t(to - 1)] == ' ')
            --to;
        std::string argument = text.substr(size_t(from), size_t(to - from));
        if (Compiles(join, table, argument)) {
            *start = from;
            *end = to;
            return argument;
        }
    }
    if (open >= 0 && CallAt(text, open, &from, &to)) {
        std::string call = text.substr(size_t(from), size_t(to - from));
        if (Compiles(join, table, call)) {
            *start = from;
            *end = to;
            return call;
        }
    }
    return selected;
}

int InsertCodeIntoField(UINT id) {
    const DocumentData *d = Doc();
    HWND edit = d && d->focusObject ? d->focusEditWindow : HWND();
    if (!edit || !IsWindow(edit) || id < IDM_FIND_OP_ANY_CHARACTERS || id > IDM_FIND_OP_FORMULA)
        return 0;
    char buffer[kCodeTextRoom] = "";
    if (id == IDM_FIND_OP_FORMULA) {
        // The expression under the selection, selected whole: the formula
        // dialog starts from it and its formula takes its place.
        const auto length = int32_t(SendMessageA(edit, WM_GETTEXTLENGTH, 0, 0));
        std::string text(size_t(std::max<int32_t>(length, 0)) + 1, '\0');
        SendMessageA(edit, WM_GETTEXT, WPARAM(text.size()), LPARAM(reinterpret_cast<uintptr_t>(text.data())));
        text.resize(std::strlen(text.c_str()));
        DWORD from = 0, to = 0;
        SendMessageA(edit, EM_GETSEL, WPARAM(reinterpret_cast<uintptr_t>(&from)),
                     LPARAM(reinterpret_cast<uintptr_t>(&to)));
        int32_t start = int32_t(from), end = int32_t(to);
        const std::string expression = SelectExpressionAtCaret(static_cast<AJoin *>(AppState().currentJoin),
                                                               TableID(ViewMainTable()), text, &start, &end);
        lstrcpynA(buffer, expression.c_str(), sizeof buffer);
        SendMessageA(edit, EM_SETSEL, WPARAM(start), LPARAM(end));
    }
    if (!CodeDisplayText(int32_t(id), buffer, sizeof buffer) || !buffer[0])
        return 0;
    SendMessageA(edit, EM_REPLACESEL, 1, LPARAM(reinterpret_cast<uintptr_t>(buffer)));
    return 1;
}
