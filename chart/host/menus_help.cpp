// Help: the chart help file opened at the topic of the chart's state or at
// its contents, the help information the host asks for, and the language
// texts of requests 15 to 18.
#include <cstdlib>
#include <cstring>

#include "chart/data/data_block.h"
#include "chart/host/commands.h"
#include "chart/core/engine.h"
#include "chart/host/menus.h"
#include "chart/core/unicode.h"
#include "platform/user/help.h"
#include "platform/res/resource.h"
#include "platform/kernel/module.h"

namespace {

constexpr uint32_t kTopicContents = 10;
constexpr int kTextBytes = 256;

// Text request ops and the language texts they read.
constexpr uint16_t kOpHelpFile = 15, kOpNumber = 16, kOpLast = 18;
constexpr uint32_t kTextOfOp[] = {501, 500, 502, 503}; // ops 15-18

// Help information kinds.
constexpr int32_t kKindState = 1, kKindCommand = 2, kKindStyle = 4;
constexpr int32_t kLastCommand = 10999;

struct Pair {
    int32_t key;
    uint32_t value;
};

// Topics of the chart's state by help context.
constexpr Pair kContextTopics[] = {
    {100, 3023},  {102, 2011},  {103, 2061},  {105, 2021},  {106, 2021},  {107, 2021},  {108, 2021},
    {110, 2021},  {111, 2021},  {112, 2021},  {113, 2021},  {114, 2021},  {115, 2021},  {116, 2021},
    {117, 2021},  {121, 2021},  {122, 2021},  {119, 2051},  {1100, 2051}, {127, 2041},  {500, 2111},
    {550, 2101},  {600, 2161},  {630, 2161},  {640, 2161},  {700, 2171},  {710, 3022},  {750, 2071},
    {752, 2081},  {753, 2091},  {951, 2151},  {1000, 2131}, {1200, 2121}, {1327, 2201}, {1328, 2211},
    {1329, 2191}, {1330, 2191}, {1332, 3021}, {1333, 3024}, {1334, 3025}, {1335, 3028}, {1336, 2012},
};

// Topics of the chart styles.
constexpr Pair kStyleTopics[] = {
    {0, 4101},  {5, 4101},  {20, 4101}, {1, 4091},  {2, 4091},  {4, 4091},  {6, 4091},  {7, 4091},
    {9, 4091},  {3, 4021},  {8, 4021},  {10, 4041}, {15, 4041}, {21, 4041}, {11, 4011}, {16, 4011},
    {22, 4011}, {12, 4051}, {17, 4051}, {23, 4051}, {13, 4071}, {14, 4071}, {18, 4071}, {19, 4071},
    {25, 4031}, {26, 4081}, {40, 4081}, {27, 4111}, {28, 4061},
};

// Help ids of the chart commands 10000-10031.
constexpr uint16_t kCommandHelp[32] = {1004, 1005, 1002, 1007, 1008, 1009, 1010, 1011, 1012, 1013, 1014,
                                       1015, 1034, 1016, 1017, 1018, 1019, 1020, 1021, 1022, 1023, 1024,
                                       1025, 1026, 1027, 1028, 1029, 1030, 1031, 1032, 1033, 1035};

template <size_t N> uint32_t Lookup(const Pair (&table)[N], int32_t key, uint32_t otherwise) {
    for (const Pair &p : table)
        if (p.key == key)
            return p.value;
    return otherwise;
}

// A language text read from the module's language library, else from the
// language library of the host language (freed again); its length, -1
// when there is no library or no text.
int32_t ReadLanguageText(uint32_t id, const char *language, char *text, int32_t size) {
    text[0] = 0;
    HMODULE own = chModule().language_library;
    HMODULE library = chLoadSecondLanguageLibrary(own, language);
    if (!library)
        return -1;
    const int32_t n = LoadStringA(library, UINT(id), text, size);
    if (!own)
        FreeLibrary(library);
    return n > 0 ? n : -1;
}

// The help file: the op-15 text behind the engine's own directory; false
// when there is none.
bool HelpFile(const char *language, char *path, uint32_t size) {
    char name[kTextBytes];
    if (ReadLanguageText(kTextOfOp[0], language, name, kTextBytes) <= 0)
        return false;
    chModuleDirectory(chModule().own_module, path, size);
    const size_t used = std::strlen(path);
    if (used + std::strlen(name) + 1 > size)
        return false;
    std::strcat(path, name);
    return true;
}

int32_t OpenHelp(uint32_t window, const char *language, uint32_t command, uint32_t topic) {
    char path[CHT_PATH_BYTES];
    if (!HelpFile(language, path, sizeof path))
        return 0;
    return WinHelpA(HWND::FromValue(window), path, command, topic);
}

bool SecondSheetInUse(const ChtInstance *chart) { return chBlockBit(chart, CHT_WORD_FIRST, CHT_BIT_SECOND_SHEET) != 0; }

// The text request's fields, the same in the property and the parametric
// records.
struct TextRequest {
    uint16_t op;
    uint16_t *size;
    uint16_t *state;
    intptr_t *value;
};

void LanguageText(const TextRequest &r, const char *language) {
    *r.state = CHT_STATE_UNKNOWN;
    if (r.op < kOpHelpFile || r.op > kOpLast)
        return;
    char text[CHT_PATH_BYTES];
    if (ReadLanguageText(kTextOfOp[r.op - kOpHelpFile], language, text, kTextBytes) < 0)
        return;
    if (r.op == kOpNumber) {
        *r.value = std::strtol(text, nullptr, 10);
        return;
    }
    if (r.op == kOpHelpFile) {
        char path[CHT_PATH_BYTES];
        chModuleDirectory(chModule().own_module, path, sizeof path);
        if (std::strlen(path) + std::strlen(text) + 1 > sizeof path)
            return;
        std::strcat(path, text);
        std::strcpy(text, path);
    }
    const size_t length = std::strlen(text);
    const uint16_t given = *r.size;
    *r.size = uint16_t(length + 1);
    if (given && given <= length) {
        *r.state = CHT_STATE_TOO_SMALL;
    } else if (*r.value) {
        std::memcpy(reinterpret_cast<char *>(*r.value), text, length + 1);
        *r.state = CHT_STATE_DONE;
    } else {
        *r.state = CHT_STATE_NO_BUFFER;
    }
}

} // namespace

uint32_t chHelpTopic(ChtInstance *chart, int32_t kind, int32_t id) {
    switch (kind) {
    case kKindCommand:
        return kTopicContents;
    case kKindStyle:
        return Lookup(kStyleTopics, chart ? int32_t(chart->variant) : -1, 4001);
    case kKindState: {
        if (!chart)
            return kTopicContents;
        // A dialog of the engine that is open names its own topic; the
        // style file chooser (the file dialog flag) has one of its own,
        // also inside a busy style dialog.
        const ChtDialogState &d = chart->dialogs;
        if (chBlockBit(chart, CHT_WORD_FIRST, CHT_BIT_LOADING) || SecondSheetInUse(chart))
            return 3031;
        if (d.type_open)
            return 3001;
        if (d.set_default_open)
            return 3011;
        if (chart->style_settings.dialog_subtype & CHT_STYLE_DIALOG_BUSY)
            return d.file_dialog_open ? 3026 : 3027;
        if (d.file_dialog_open)
            return 3026;
        return Lookup(kContextTopics, chart->help_context, kTopicContents);
    }
    default:
        (void)id;
        return kTopicContents;
    }
}

int32_t chHelpForChart(ChtInstance *chart, uint32_t window, const char *language) {
    ChtModuleState &m = chModule();
    if (m.contents_shown) {
        m.contents_shown = 0;
        return 0;
    }
    const uint32_t topic = !chart || SecondSheetInUse(chart) ? kTopicContents : chHelpTopic(chart, kKindState, 0);
    const int32_t answer = OpenHelp(window, language, HELP_CONTEXT, topic);
    if (answer)
        m.help_open = 1;
    return answer;
}

int32_t chHelpContents(ChtInstance *, uint32_t window, const char *language) {
    ChtModuleState &m = chModule();
    const int32_t answer = OpenHelp(window, language, HELP_CONTEXT, kTopicContents);
    if (answer)
        m.help_open = 1;
    m.contents_shown = 1;
    return answer;
}

void chCloseHelp(ChtInstance *, uint32_t window, const char *language) {
    ChtModuleState &m = chModule();
    if (!m.help_open)
        return;
    OpenHelp(window, language, HELP_QUIT, 0);
    m.help_open = 0;
}

int32_t chLanguageText(ChtPropertyRecord *request, const char *language) {
    if (request)
        LanguageText({request->id, &request->size, &request->state, &request->value}, language);
    return 0;
}

int32_t chParamLanguageText(ChtParamPropertyRecord *request, const char *language) {
    if (request)
        LanguageText({request->id, &request->size, &request->state, &request->value}, language);
    return 0;
}

int32_t chHelpInfo(ChtInstance *chart, ChtParamPropertyRecord *request, const char *language) {
    auto *reply = reinterpret_cast<ChtHelpReply *>(request->value);
    request->state = CHT_STATE_DONE;
    if (!reply)
        return 0;
    ChtModuleState &m = chModule();
    if (!m.language_library)
        m.language_library = chLoadSecondLanguageLibrary(HMODULE(), language);
    reply->library = m.language_library;
    const int32_t kind = request->parameter, id = request->parameter2;
    reply->topic = chHelpTopic(chart, kind, id);
    reply->command_help = 0;
    reply->command_kind = 0;
    if (kind == kKindCommand && id >= int32_t(CHT_CMD_FIRST) && id <= kLastCommand) {
        const int32_t n = id - int32_t(CHT_CMD_FIRST);
        reply->command_help = n < 32 ? kCommandHelp[n] : 1004;
        const bool opens_list =
            id == int32_t(CHT_CMD_STYLE) || (id >= int32_t(CHT_CMD_FORMAT) && id <= int32_t(CHT_CMD_CHOOSE_STYLE_FILE));
        reply->command_kind = uint16_t((opens_list ? 2 : 1) + 2000);
    }
    return 0;
}
