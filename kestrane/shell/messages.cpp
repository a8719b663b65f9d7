#include "kestrane/shell/messages.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "kestrane/res/kestrane_ids.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/shell/resources.h"

namespace {

constexpr size_t kTextSize = 1024;
constexpr size_t kMessageSize = 2048;
constexpr size_t kNameSize = 260;

// Loaded at start-up so the emergency message needs no memory.
char g_emergency[2][256] = {"Out of memory.", "There is not enough memory to complete this operation."};
char g_caption[64] = "Kestrane";

// Appends to a bounded buffer.
struct Out {
    char *buf;
    size_t size;
    size_t len = 0;
    void Put(const char *s, size_t n) {
        if (size == 0)
            return;
        size_t room = size - 1 - len;
        if (n > room)
            n = room;
        std::memcpy(buf + len, s, n);
        len += n;
        buf[len] = 0;
    }
};

bool IsFlag(char c) { return c == '-' || c == '+' || c == ' ' || c == '#' || c == '0'; }

int DefaultMessageBox(HWND, const char *text, const char *caption, UINT style) {
    std::fputs(caption ? caption : "", stderr);
    std::fputs(": ", stderr);
    std::fputs(text ? text : "", stderr);
    std::fputc('\n', stderr);
    int def = static_cast<int>((style >> 8) & 3);
    switch (style & 0xF) {
    case MB_OKCANCEL:
        return def == 1 ? IDCANCEL : IDOK;
    case MB_ABORTRETRYIGNORE:
        return def == 1 ? IDRETRY : def == 2 ? IDIGNORE : IDABORT;
    case MB_YESNOCANCEL:
        return def == 1 ? IDNO : def == 2 ? IDCANCEL : IDYES;
    case MB_YESNO:
        return def == 1 ? IDNO : IDYES;
    case MB_RETRYCANCEL:
        return def == 1 ? IDCANCEL : IDRETRY;
    default:
        return IDOK;
    }
}

ShellMessageHooks g_hooks = {};
// The help id of the box being shown: the text's id (its low 16 bits).
uint32_t g_helpId = 0;

int CallMessageBox(const char *text, UINT style) {
    HWND owner = g_hooks.messageParentWindow ? g_hooks.messageParentWindow() : HWND();
    if (g_hooks.messageBoxWithHelp)
        return g_hooks.messageBoxWithHelp(owner, text, g_caption, style, g_helpId);
    auto box = g_hooks.messageBox ? g_hooks.messageBox : DefaultMessageBox;
    return box(owner, text, g_caption, style);
}

// Shows a formatted message with the wait cursor suspended.
int ShowText(const char *text, UINT style) {
    if (g_hooks.setWaitCursorDepth) {
        int32_t depth = g_hooks.setWaitCursorDepth(0);
        int answer = CallMessageBox(text, style);
        g_hooks.setWaitCursorDepth(depth);
        return answer;
    }
    AppStateBlock &st = AppState();
    int32_t depth = st.waitCursorDepth;
    st.waitCursorDepth = 0;
    int answer = CallMessageBox(text, style);
    st.waitCursorDepth = depth;
    return answer;
}

int ShowFormatted(int32_t id, const char *fallback, UINT style, const MsgArg *args, size_t count) {
    char text[kTextSize];
    if (LoadTextQuiet(id, text, sizeof text) == 0) {
        if (!fallback)
            return -1;
        std::snprintf(text, sizeof text, "%s", fallback);
    }
    char message[kMessageSize];
    FormatMessageText(text, args, count, message, sizeof message);
    uint32_t outerHelpId = g_helpId;
    g_helpId = uint32_t(id) & 0xFFFF;
    int answer = ShowText(message, style);
    g_helpId = outerHelpId;
    return answer;
}

} // namespace

size_t FormatMessageText(const char *text, const MsgArg *args, size_t count, char *out, size_t size, bool *mismatch) {
    if (mismatch)
        *mismatch = false;
    if (!out || size == 0)
        return 0;
    out[0] = 0;
    if (!text)
        return 0;
    Out o{out, size};
    size_t next = 0;
    const char *p = text;
    while (*p) {
        const char *pct = std::strchr(p, '%');
        if (!pct) {
            o.Put(p, std::strlen(p));
            break;
        }
        o.Put(p, static_cast<size_t>(pct - p));
        if (pct[1] == '%') {
            o.Put("%", 1);
            p = pct + 2;
            continue;
        }
        // Parse one conversion: flags, width, precision, length, letter.
        const char *q = pct + 1;
        while (IsFlag(*q))
            ++q;
        int digits = 0;
        while (*q >= '0' && *q <= '9' && digits < 3)
            ++q, ++digits;
        if (*q == '.') {
            ++q;
            digits = 0;
            while (*q >= '0' && *q <= '9' && digits < 3)
                ++q, ++digits;
        }
        while (*q == 'h' || *q == 'l')
            ++q;
        char conv = *q;
        MsgArg::Kind want;
        if (conv && std::strchr("diuxXoc", conv))
            want = MsgArg::kInt;
        else if (conv == 's')
            want = MsgArg::kText;
        else if (conv && std::strchr("eEfgG", conv))
            want = MsgArg::kReal;
        else {
            // Not a conversion we know (or the text ends): write it as it stands.
            if (mismatch)
                *mismatch = true;
            size_t n = conv ? static_cast<size_t>(q - pct) + 1 : static_cast<size_t>(q - pct);
            o.Put(pct, n);
            p = pct + n;
            continue;
        }
        size_t specLen = static_cast<size_t>(q - pct) + 1;
        p = q + 1;
        if (next >= count || !args || args[next].kind != want) {
            if (mismatch)
                *mismatch = true;
            if (next < count)
                ++next; // the argument for this place was of another kind
            o.Put(pct, specLen);
            continue;
        }
        const MsgArg &a = args[next++];
        // Rebuild the conversion without length letters and with our own.
        std::string spec(pct, specLen);
        std::string clean;
        for (char c : spec) {
            if (c != 'h' && c != 'l')
                clean += c;
        }
        char piece[512];
        if (want == MsgArg::kInt) {
            if (conv == 'c') {
                std::snprintf(piece, sizeof piece, clean.c_str(), static_cast<int>(static_cast<unsigned char>(a.i)));
            } else {
                std::string ll = clean.substr(0, clean.size() - 1) + "ll" + conv;
                if (conv == 'd' || conv == 'i')
                    std::snprintf(piece, sizeof piece, ll.c_str(), static_cast<long long>(a.i));
                else
                    std::snprintf(piece, sizeof piece, ll.c_str(), static_cast<unsigned long long>(a.i));
            }
        } else if (want == MsgArg::kText) {
            std::snprintf(piece, sizeof piece, clean.c_str(), a.s ? a.s : "");
        } else {
            std::snprintf(piece, sizeof piece, clean.c_str(), a.d);
        }
        o.Put(piece, std::strlen(piece));
    }
    return o.len;
}

ShellMessageHooks &MessageHooks() { return g_hooks; }

int ShowMessageByIdV(int32_t id, UINT style, const MsgArg *args, size_t count) {
    int answer = ShowFormatted(id, nullptr, style, args, count);
    if (answer < 0) {
        ShowInternalError(id);
        return 0;
    }
    return answer;
}

void ShowInternalError(int32_t missingId) {
    MsgArg arg(static_cast<int64_t>(static_cast<uint32_t>(missingId) & 0xFFFF));
    ShowFormatted(IDS_INTERNAL_ERROR, "Internal error: text %d is missing.", MB_OK | MB_ICONSTOP, &arg, 1);
}

void LoadEmergencyTexts() {
    char text[256];
    if (LoadTextQuiet(IDS_EMERGENCY_1, text, sizeof text) > 0)
        std::memcpy(g_emergency[0], text, sizeof text);
    if (LoadTextQuiet(IDS_EMERGENCY_2, text, sizeof text) > 0)
        std::memcpy(g_emergency[1], text, sizeof text);
    char caption[sizeof g_caption];
    if (LoadTextQuiet(IDS_MESSAGE_CAPTION, caption, sizeof caption) > 0)
        std::memcpy(g_caption, caption, sizeof caption);
}

void HandleEmergencyMessages(int code) {
    if (code != 3)
        return;
    CallMessageBox(g_emergency[1], MB_OK | MB_ICONSTOP | MB_SYSTEMMODAL);
}

int ReportDbError(DbErrorRecord *record) {
    if (!record || record->code == 0 || record->code == kErrorAlreadyReported)
        return 0;
    const int32_t code = record->code;

    char field[kNameSize], table[kNameSize];
    std::snprintf(field, sizeof field, "%s", record->fieldName ? record->fieldName : "");
    std::snprintf(table, sizeof table, "%s", record->tableName ? record->tableName : "");
    if (record->join && g_hooks.errorNames)
        g_hooks.errorNames(*record, field, sizeof field, table, sizeof table);
    const char *t0 = record->texts[0] ? record->texts[0] : "";

    int32_t textId;
    MsgArg named[2] = {MsgArg(field), MsgArg(table)};
    const MsgArg *args = named;
    size_t count = 2;
    MsgArg special[4] = {MsgArg(0), MsgArg(0), MsgArg(0), MsgArg(0)};

    switch (code) {
    case -9995:
    case -9822:
        textId = code;
        special[0] = MsgArg(t0);
        special[1] = MsgArg(code);
        args = special;
        count = 2;
        break;
    case -9998:
        textId = code;
        special[0] = MsgArg(t0);
        args = special;
        count = 1;
        break;
    case -5505:
        textId = 32939;
        break;
    case -5503:
        textId = 32929;
        break;
    case -5502:
        textId = 32937;
        break;
    case -5501:
        textId = 32936;
        break;
    case 33154: // a number above the maximum: the maximum is the argument
    case 33619:
    case 33620:
    case 33621:
        textId = code;
        special[0] = MsgArg(record->count);
        args = special;
        count = 1;
        break;
    default:
        if (code == -900 && record->messageId == 33104) {
            textId = 33104;
            special[0] = MsgArg(record->count);
            for (int i = 0; i < 3; ++i)
                special[i + 1] = MsgArg(record->texts[i] ? record->texts[i] : "");
            args = special;
            count = 4;
        } else if (code >= 1 && code <= 298) {
            textId = IDS_SYSTEM_ERROR;
            special[0] = MsgArg(code);
            args = special;
            count = 1;
        } else {
            textId = code; // message ids, and negative codes by their low 16 bits
        }
        break;
    }

    UINT style = record->style ? record->style : MB_OK | MB_ICONEXCLAMATION;
    int answer = ShowFormatted(textId, nullptr, style, args, count);
    if (answer < 0) {
        MsgArg codeArg(code);
        answer = ShowFormatted(IDS_DB_ERROR, "Database error %d.", style, &codeArg, 1);
    }
    record->code = kErrorAlreadyReported;
    return answer;
}
