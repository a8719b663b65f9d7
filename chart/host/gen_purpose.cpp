// The general-purpose requests of LibGenPurpose and LibClassGenPurpose:
// data transfer of the chart in its native format (host data, clipboard,
// global memory), the transfer-format descriptor, the script and
// type-information requests handed on, and the requests the engine leaves
// to its host.
#include "chart/host/gen_purpose.h"

#include <cstring>

#include "chart/core/object_types.h"
#include "chart/core/property_ids.h"
#include "chart/draw/colour_use.h"
#include "chart/host/chart_defaults.h"
#include "chart/core/engine.h"
#include "chart/core/font_list.h"
#include "chart/data/chart_links.h"
#include "chart/data/item_links.h"
#include "chart/host/lent_sheet.h"
#include "chart/host/menus.h"
#include "chart/host/paint.h"
#include "chart/host/paste_data.h"
#include "chart/model/undo.h"
#include "chart/model/script.h"
#include "chart/model/script_classes.h"
#include "chart/script/script_requests.h"
#include "chart/store/number_format.h"
#include "chart/stream/chart_stream.h"
#include "platform/user/dialog.h"
#include "platform/user/input.h"
#include "platform/user/window.h"
#include "platform/kernel/memory.h"
#include "platform/ole/hglobal.h"
#include "platform/user/clipboard.h"

namespace {

constexpr uint32_t kMenuNameBytes = 127;

// Request 40: a language text (selector 0, ids 15-18) or the help
// information (selector nonzero, id 13); other ids state 1.
void TextRequest(ChtInstance *chart, const intptr_t args[5]) {
    auto *request = reinterpret_cast<ChtParamPropertyRecord *>(args[0]);
    if (!request)
        return;
    const intptr_t selector = args[1];
    request->state = CHT_STATE_DONE;
    // The host's language is the one it named when the chart was made.
    const char *language = chModule().host_language;
    if (selector && request->id == CHT_PARAM_HELP_INFO)
        chHelpInfo(chart, request, language);
    else if (!selector && request->id >= CHT_PARAM_LANGUAGE_TEXT_FIRST && request->id <= CHT_PARAM_LANGUAGE_TEXT_LAST)
        chParamLanguageText(request, language);
    else
        request->state = CHT_STATE_UNKNOWN;
}

constexpr int32_t kStatusRefused = 1;

void SetResult(intptr_t *result, intptr_t value) {
    if (result)
        *result = value;
}

// Request 2 (and 4 with the native name): the chart written into host data
// of the native format; 1 when the host opens none.
int32_t WriteIntoHostData(ChtInstance *chart) {
    char *name = chModule().native_format_name;
    if (!chCallHost(chart, CHT_HOST_FORMAT_WRITE, reinterpret_cast<intptr_t>(name), 0))
        return kStatusRefused;
    const int32_t status = chSaveToHost(chart);
    chCallHost(chart, CHT_HOST_WRITE_ENDED, 0, 0);
    return status;
}

// Request 15 takes only the native format's content in global memory.
bool IsOwnTransferFormat(const ChtTransferFormat &format) {
    const ChtTransferFormat &own = chModule().transfer_format;
    return own.format != 0 && format.format == own.format && format.aspect == CHT_ASPECT_CONTENT &&
           format.medium == CHT_MEDIUM_GLOBAL;
}

// Request 15: the chart written into a stream on a new global memory block,
// which the medium receives, its data with it also when they come from the
// host; 1 when the block holds the chart, else 0 (the block is freed).
int32_t SaveIntoGlobal(ChtInstance *chart, ChtStorageMedium *medium) {
    IStream *stream = nullptr;
    if (FAILED(CreateStreamOnHGlobal(HGLOBAL(), FALSE, &stream)) || !stream)
        return 0;
    HGLOBAL block{};
    const bool have_block = SUCCEEDED(GetHGlobalFromStream(stream, &block));
    bool saved = false;
    if (have_block) {
        // Data the host keeps travel with the chart.
        ChtLentSheet lent(chart);
        saved = chSaveToStream(chart, stream) == CHT_STREAM_OK;
    }
    stream->Release();
    if (!saved) {
        if (have_block)
            GlobalFree(block);
        return 0;
    }
    medium->kind = CHT_MEDIUM_GLOBAL;
    medium->global = block.Value();
    return 1;
}

constexpr uint32_t kFormattedBytes = 64;

// Request 41's format: a currency with its own decimals and separators, or
// a date sub-format; false for any other or one that does not exist.
bool RequestedFormat(const ChtParamPropertyRecord &r, ChtNumberFormat *format) {
    *format = ChtNumberFormat{};
    if (r.parameter == CHT_FORMAT_CURRENCY) {
        if (r.parameter2 <= 0 || chFormatValid(CHT_NF_NUMBER, r.parameter2) == 0)
            return false;
        format->kind = CHT_NF_NUMBER;
        format->sub = int16_t(r.parameter2);
        format->thousands = 1;
        format->decimals = int16_t(chCurrency(r.parameter2).decimals);
        return true;
    }
    if (r.parameter == CHT_FORMAT_DATE) {
        if (r.parameter2 < 0 || chFormatValid(CHT_NF_DATE, r.parameter2) == 0)
            return false;
        format->kind = CHT_NF_DATE;
        format->sub = int16_t(r.parameter2);
        return true;
    }
    return false;
}

} // namespace

bool chFormatRequest(const intptr_t args[5]) {
    auto *r = reinterpret_cast<ChtParamPropertyRecord *>(args[0]);
    if (!r)
        return false;
    r->state = CHT_STATE_UNKNOWN;
    ChtNumberFormat format;
    const auto *value = reinterpret_cast<const double *>(r->value);
    if (!args[1] || r->id != CHT_TEXT_FORMATTED_VALUE || !value || !RequestedFormat(*r, &format))
        return false;
    char *out = reinterpret_cast<char *>(args[2]);
    if (!out) {
        r->state = CHT_STATE_NO_BUFFER;
        return false;
    }
    char text[kFormattedBytes] = {};
    chFormatNumber(*value, format, text, sizeof text);
    const size_t length = std::strlen(text);
    if (length == 0)
        return false;
    // The caller's room is never overrun: a short one only learns its need.
    if (length + 1 > r->size) {
        r->state = CHT_STATE_TOO_SMALL;
        r->size = uint16_t(length + 1);
        return false;
    }
    std::memcpy(out, text, length + 1);
    r->state = CHT_STATE_DONE;
    r->size = uint16_t(length);
    return true;
}

intptr_t chAnimationRequest(const ChtAnimationRequest *request) {
    if (!request || request->version != CHT_ANIMATION_VERSION)
        return 0;
    if (request->flags == 0) {
        char text[kFormattedBytes * 2], caption[kFormattedBytes];
        chLoadResString(CHT_STR_ANIMATION_VERSION, text, sizeof text);
        chLoadResString(CHT_STR_CAPTION, caption, sizeof caption);
        MessageBoxA(GetActiveWindow(), text, caption, MB_OK);
        return 0;
    }
    ChtAnimationAnswer *answer = request->answer;
    const ChtAnimationTarget *target = request->target;
    if (!answer || !target)
        return 0;
    *answer = ChtAnimationAnswer{};
    if (target->window != 1 && target->window != 2)
        return 0;
    const uint32_t window = chModule().sheet_windows[target->window - 1];
    if (window == 0)
        return 0;
    const HWND child = GetDlgItem(HWND(window), int(target->control));
    RECT r = {};
    if (!child || !GetWindowRect(child, &r))
        return 0;
    POINT corners[2] = {{r.left, r.top}, {r.right, r.bottom}};
    ScreenToClient(child, &corners[0]);
    ScreenToClient(child, &corners[1]);
    *answer = {int16_t(corners[0].x), int16_t(corners[0].y), int16_t(corners[1].x), int16_t(corners[1].y),
               child.Value()};
    return 1;
}

namespace {

// Requests 2002-2005 on the links of the chart's own sheet; A names the
// data item.
int32_t LinkRequest(ChtInstance *chart, int32_t code, intptr_t item, intptr_t *result) {
    ChtLinkList *list = chChartLinks(chart, false);
    switch (code) {
    case CHT_GP_LINK_STATE:
        SetResult(result, chLinkState(list, uint32_t(item)));
        break;
    case CHT_GP_UPDATE_LINKS:
        chUpdateAllLinks(list, 1);
        break;
    case CHT_GP_DEACTIVATE_LINK: {
        // The item's link of the own sheet, or its range of the host's.
        ChtItemLink link{};
        link_init(&link, chart, list, uint16_t(item));
        if (link_exists(&link) && link_set_active(&link, 0)) {
            chCallHost(chart, CHT_HOST_CHANGED, 0, 0);
            chart->change_counter = uint16_t(chart->change_counter + 1);
        }
        link_release(&link);
        break;
    }
    default: {
        ChtLink *link = chLinkFind(list, uint32_t(item));
        SetResult(result, link ? LMOpenServer(link) : 0);
        break;
    }
    }
    return CHT_OK;
}

} // namespace

int32_t chGenPurpose(ChtInstance *chart, void *records[3], int32_t code, const intptr_t args[5], intptr_t *result) {
    ChtModuleState &m = chModule();
    switch (code) {
    case CHT_GP_SELECTION_IS_CHART:
    case CHT_GP_SELECTION_IS_CHART_TOO:
        SetResult(result, chart->selected_kind == ChtObjChart ? 1 : 0);
        return CHT_OK;
    case CHT_GP_WRITE_NATIVE:
        SetResult(result, CHT_CHART_FORMAT_NUMBER);
        return WriteIntoHostData(chart);
    case CHT_GP_ANNOUNCE_NATIVE:
        SetResult(result, CHT_CHART_FORMAT_NUMBER);
        // The data come when someone asks for them: the clipboard's owner
        // renders them through request 4.
        SetClipboardData(m.native_clipboard_format, HANDLE());
        return CHT_OK;
    case CHT_GP_RENDER_FORMAT: {
        const char *name = reinterpret_cast<const char *>(args[0]);
        if (name && std::strcmp(name, m.native_format_name) == 0) {
            SetResult(result, 1);
            return WriteIntoHostData(chart);
        }
        if (name && std::strcmp(name, m.picture_format_name) == 0) {
            const auto *device = records ? static_cast<const ChtDeviceInfo *>(records[0]) : nullptr;
            SetResult(result, chRenderMetafile(chart, device));
            return CHT_OK;
        }
        SetResult(result, 0);
        return CHT_OK;
    }
    case CHT_GP_NO_ANSWER:
        SetResult(result, 0);
        return CHT_OK;
    case CHT_GP_REFUSED:
        return kStatusRefused;
    case CHT_GP_TRANSFER_FORMAT: {
        auto *word = reinterpret_cast<const ChtTransferFormat **>(args[0]);
        if (word)
            *word = &m.transfer_format;
        SetResult(result, 1);
        return CHT_OK;
    }
    case CHT_GP_TRANSFER_TO_GLOBAL: {
        const auto *format = reinterpret_cast<const ChtTransferFormat *>(args[0]);
        auto *medium = reinterpret_cast<ChtStorageMedium *>(args[1]);
        if (!format || !medium || !result)
            return kStatusRefused;
        *result = 0;
        if (IsOwnTransferFormat(*format))
            *result = SaveIntoGlobal(chart, medium);
        return CHT_OK;
    }
    case CHT_GP_CAN_PASTE:
        return chCanPaste(reinterpret_cast<void *>(args[0]), int32_t(args[1]), result);
    case CHT_GP_PASTE:
        SetResult(result, 0);
        return chPaste(reinterpret_cast<void *>(args[0]), int32_t(args[1]));
    case CHT_GP_OWN_TRANSFER_FORMAT:
        return reinterpret_cast<const ChtTransferFormat *>(args[0]) == &m.transfer_format ? CHT_OK : kStatusRefused;
    case CHT_GP_CHART_FONT:
        SetResult(result, 1);
        return chSetChartFont(chart, reinterpret_cast<const char *>(args[0]));
    case CHT_GP_COMMANDS_MENU:
        SetResult(result, intptr_t(chCommandsPopup(chart).Value()));
        return CHT_OK;
    case CHT_GP_DESTROY_MENU:
        chDestroyMenu(HMENU::FromValue(uint32_t(args[0])));
        return CHT_OK;
    case CHT_GP_MENU_NAME:
        SetResult(result, intptr_t(chObjectMenuName(chart, kMenuNameBytes, reinterpret_cast<char *>(args[0]))));
        return CHT_OK;
    case CHT_GP_MENU_NAME_ID:
        SetResult(result, intptr_t(chObjectMenuName(chart, 0, nullptr)));
        return CHT_OK;
    case CHT_GP_TEXT_REQUEST:
        TextRequest(chart, args);
        return CHT_OK;
    case CHT_GP_USED_COLOURS:
        SetResult(result, 1);
        return chGatherColours(chart, reinterpret_cast<uint8_t *>(args[0]));
    case CHT_GP_STYLE_OPTIONS:
        // The host-colours choice, after a property (or the palette) changed it.
        if (chart->style_settings.host_colours)
            chApplyHostColours(chart);
        SetResult(result, 1);
        return CHT_OK;
    case CHT_GP_FORMAT_REQUEST:
        SetResult(result, chFormatRequest(args) ? 1 : 0);
        return CHT_OK;
    case CHT_GP_ANIMATION:
        SetResult(result, chAnimationRequest(reinterpret_cast<const ChtAnimationRequest *>(args[0])));
        return CHT_OK;
    case CHT_GP_LINK_STATE:
    case CHT_GP_UPDATE_LINKS:
    case CHT_GP_DEACTIVATE_LINK:
    case CHT_GP_OPEN_LINK_SERVER:
        return LinkRequest(chart, code, args[0], result);
    default:
        if (code >= CHT_GP_SCRIPT_REQUEST && code <= CHT_GP_SCRIPT_ZERO_OUT)
            return chScriptGenPurpose(chart, code, args);
        break;
    }
    ChtGenPurposeBlock block = {code, {args[0], args[1], args[2], args[3], args[4]}, result};
    return int32_t(chCallHost(chart, CHT_HOST_GEN_PURPOSE, reinterpret_cast<intptr_t>(&block), 0));
}

int32_t chClassGenPurpose(int32_t code, const intptr_t args[5]) {
    switch (code) {
    case CHT_CLASS_GP_TEXT_REQUEST:
        TextRequest(chCurrentChart(), args);
        return CHT_OK;
    case CHT_CLASS_GP_FORMAT_REQUEST:
        chFormatRequest(args);
        return CHT_OK;
    case CHT_CLASS_GP_FREE_UNDO:
        return chFreeUndoRecord(chCurrentChart(), reinterpret_cast<void *>(args[0]));
    default: {
        const int32_t status = chTypeInfoRequest(code, args);
        return status < 0 ? CHT_LIB_UNKNOWN_REQUEST : status;
    }
    }
}
