// Speed search: characters typed while the book window has the keyboard
// collect into a short text; one second after the last key the text goes
// to the section on the pages (event 5487), which decides what it means (a
// date, a number, a text to look for).
#include <cstring>

#include "alm32b/book.h"
#include "alm32b/events.h"
#include "alm32b/shell.h"
#include "alm32b/turn.h"
#include "book/shell/shell_private.h"
#include "platform/kernel/memory.h"
#include "platform/user/input.h"
#include "platform/user/messages.h"
#include "vyiso32/vyiso32.h"

namespace speedsearch {

constexpr UINT kPause = 1000;
constexpr uint32_t kTextSize = 256;
constexpr uint32_t kKindTextList = 1, kKindNumber = 2, kKindDate = 3, kKindTextValue = 6;
constexpr WPARAM kBackspace = 8, kTab = 9, kEnter = 13, kEscape = 27, kSpace = 32;
constexpr WPARAM kLastSingleByte = 0xFF;

void StopTimer(HWND window, PBOOKINST inst) {
    if (inst->fSpeedSearchTimer)
        KillTimer(window, BOOK_TIMER_SPEEDSEARCH);
    inst->fSpeedSearchTimer = 0;
}

// Hands the text to the section on the right page (on the left one when
// the right one shows a divider or nothing): 1, or 0 when an event failed.
int32_t HandOver(HWND window, PBOOKINST inst) {
    const char *text = inst->pszSpeedSearch;
    if (!text)
        return 1;
    PSECTIONINST section = inst->pRightSection;
    if (!section || section->fDivider)
        section = inst->pLeftSection;
    if (!section)
        return 1;
    EVENTPARMBLOCK block{};
    if (PumpRaiseObjectEvent(window, BE_ISSECTIONDATED, 0, reinterpret_cast<LPARAM>(section), nullptr, &block) ==
        PUMP_FAILED)
        return 0;
    auto answer = static_cast<uint32_t>(block.result);
    GOTOREQUEST request{};
    DATETIME date{};
    switch (answer) {
    case kKindDate:
        if (!PlParseDate(text, &date, PL_PARSE_DATE_ONLY)) {
            PlClearError();
            return 1; // no date: nothing happens
        }
        std::memcpy(request.date, &date, sizeof request.date);
        break;
    case kKindTextList:
    case kKindTextValue:
        request.text = text;
        request.value = static_cast<uintptr_t>(-1);
        break;
    case kKindNumber:
        PlTextToLong(text, &request.number);
        if (block.wParam == kKindDate) {
            if (!PlGetNow(&date))
                return 0;
            date.year = static_cast<decltype(date.year)>(request.number);
            date.hour = date.minute = date.second = date.hundredths = 0;
            if (!PlIsDateValid(&date))
                return 1;
            std::memcpy(request.date, &date, sizeof request.date);
        }
        break;
    default:
        return 1;
    }
    request.section = reinterpret_cast<uintptr_t>(section);
    request.kind = answer;
    return PumpRaiseObjectEvent(window, BE_TURNTOSECTIONPLACE, 0, reinterpret_cast<LPARAM>(&request), nullptr,
                                nullptr) == PUMP_FAILED
               ? 0
               : 1;
}

} // namespace speedsearch

using namespace speedsearch;

int32_t CALLBACK Book_OnSpeedSearchChar(PEVENTPARMBLOCK block, PSTATICEVENTDATA) {
    HWND window = block->hwnd;
    PBOOKINST inst = BookGetInstance(window);
    WPARAM c = block->wParam;
    // Not collected: the keys that act on the book, and a character of no
    // single-byte code (its low byte would be another character).
    if (!inst || c == kTab || c == kEnter || c == kEscape || c == kSpace || c > kLastSingleByte)
        return PUMP_CONTINUE;
    StopTimer(window, inst);
    if (!PlStartTimer(window, BOOK_TIMER_SPEEDSEARCH, kPause))
        return PUMP_FAILED;
    inst->fSpeedSearchTimer = 1;
    if (!inst->pszSpeedSearch) {
        inst->pszSpeedSearch = static_cast<char *>(LocalLock(LocalAlloc(LMEM_FIXED | LMEM_ZEROINIT, kTextSize)));
        if (!inst->pszSpeedSearch)
            return PlReportError(PL_ERROR_NO_MEMORY, kTextSize);
    }
    char *text = inst->pszSpeedSearch;
    size_t length = std::strlen(text);
    if (c == kBackspace) {
        if (length)
            text[length - 1] = '\0';
    } else if (length < kTextSize - 1) {
        text[length] = static_cast<char>(c & 0xFF);
        text[length + 1] = '\0';
    }
    return PUMP_CONTINUE;
}

int32_t CALLBACK Book_OnSpeedSearchTimer(PEVENTPARMBLOCK block, PSTATICEVENTDATA) {
    if (block->wParam != BOOK_TIMER_SPEEDSEARCH)
        return PUMP_CONTINUE;
    HWND window = block->hwnd;
    PBOOKINST inst = BookGetInstance(window);
    if (!inst)
        return PUMP_CONTINUE;
    StopTimer(window, inst);
    int32_t handed = HandOver(window, inst);
    if (inst->pszSpeedSearch) {
        LocalFree(LocalHandle(inst->pszSpeedSearch));
        inst->pszSpeedSearch = nullptr;
    }
    return handed ? PUMP_CONTINUE : PUMP_FAILED;
}

int32_t CALLBACK Book_OnKillSpeedSearchTimer(PEVENTPARMBLOCK block, PSTATICEVENTDATA) {
    if (PBOOKINST inst = BookGetInstance(block->hwnd))
        StopTimer(block->hwnd, inst);
    return PUMP_CONTINUE;
}
