// The address book's part in dialing: it fills the dialing dialog from an
// entry (event 5514: its telephone fields in list A with the country field
// as entry 256, the name into 107 and the company into 109), names the
// field related to a telephone field (6339: the company, for the first
// form), and offers its entries' names and companies (6334, through
// AlsCallEventHandler once the telephony set-up chose the section). Calls
// are not recorded (5482).
#include <cstring>
#include <string>

#include "alm32b/dial.h"
#include "alm32b/events.h"
#include "book/alm32s/address.h"
#include "book/alm32s/alm32s.h"
#include "book/alm32s/alslist.h"
#include "platform/user/controls/controls.h"
#include "platform/user/messages.h"
#include "platform/user/window.h"
#include "vyback32/vyback32.h"

namespace alsdial {

// The type word handed back with event 6339: the address type's mark and
// the entry's form.
constexpr uintptr_t kTypeMark = 0xA0D0;
constexpr uint32_t kPhoneFields[] = {ALS_ADDRESS_FIELD_PHONE, ALS_ADDRESS_FIELD_PHONE2, ALS_ADDRESS_FIELD_FAX,
                                     ALS_ADDRESS_FIELD_MOBILE, ALS_ADDRESS_FIELD_PAGER};
constexpr int kControlName = 1, kControlCompany = 2;

uint16_t FormOf(MEMREC *record) {
    const auto *form = static_cast<const uint16_t *>(RsGetField(record, ALS_ADDRESS_FIELD_FORM));
    return form ? *form : 0;
}

const char *Text(MEMREC *record, uint32_t field) {
    const char *text = static_cast<const char *>(RsGetField(record, field));
    return text ? text : "";
}

std::string NameOf(MEMREC *record) {
    std::string first = Text(record, ALS_ADDRESS_FIELD_FIRST), surname = Text(record, ALS_ADDRESS_FIELD_SURNAME);
    return first.empty() ? surname : surname.empty() ? first : first + " " + surname;
}

bool IsAddressSection(PSECTIONINST section) {
    return section && !section->fDivider && section->dwSectionType == DBID_ADDRESSBOOK;
}

int32_t CALLBACK OnFillDialInfo(PEVENTPARMBLOCK block, PSTATICEVENTDATA) {
    auto *info = reinterpret_cast<PDIALFILLINFO>(block->lParam);
    if (!info || !IsAddressSection(info->section) || !info->numbers.record)
        return PUMP_CONTINUE;
    MEMREC *record = info->numbers.record;
    uint16_t form = FormOf(record);
    uint32_t shift = form == 1 ? ALS_ADDRESS_SECOND_FORM : 0;
    DIALNUMBERS &n = info->numbers;
    n.countA = 0;
    for (uint32_t field : kPhoneFields)
        n.listA[n.countA++] = static_cast<uint16_t>(field + shift);
    n.listA[DIAL_COUNTRY_SLOT] = static_cast<uint16_t>(ALS_ADDRESS_FIELD_COUNTRY + shift);
    n.typeWord = kTypeMark | form;
    SetWindowTextA(info->controls[kControlName], NameOf(record).c_str());
    if (form != 1)
        SetWindowTextA(info->controls[kControlCompany], Text(record, ALS_ADDRESS_FIELD_COMPANY));
    return PUMP_CONTINUE;
}

int32_t CALLBACK OnDialNumber(PEVENTPARMBLOCK block, PSTATICEVENTDATA) {
    uintptr_t word = static_cast<uintptr_t>(block->lParam);
    if ((word & ~uintptr_t{1}) != kTypeMark)
        return PUMP_CONTINUE;
    bool firstForm = (word & 1) == 0;
    for (uint32_t field : kPhoneFields)
        if (firstForm && block->wParam == field) {
            block->result = ALS_ADDRESS_FIELD_COMPANY;
            return PUMP_HANDLED;
        }
    return PUMP_CONTINUE;
}

} // namespace alsdial

bool AlsDialStart(HWND window, PSTATICEVENTDATA context) {
    using namespace alsdial;
    return PumpAddTransientEventEvent(window, BE_FILLDIALINFO, PUMP_POS_END, context, OnFillDialInfo, nullptr,
                                      BE_PURGEDLL) &&
           PumpAddTransientEventEvent(window, BE_DIALNUMBER, PUMP_POS_END, context, OnDialNumber, nullptr, BE_PURGEDLL);
}

int32_t CALLBACK AlsCallEventHandler(PEVENTPARMBLOCK block, PSTATICEVENTDATA data) {
    using namespace alsdial;
    auto *query = reinterpret_cast<PDIALQUERY>(block->lParam);
    auto section = data ? reinterpret_cast<PSECTIONINST>(data->word1) : nullptr;
    if (!query || !IsAddressSection(section))
        return PUMP_CONTINUE;
    const std::vector<MEMREC *> *entries = AlsSectionEntries(section);
    if (!entries)
        return PUMP_CONTINUE;
    for (MEMREC *record : *entries) {
        std::string name = NameOf(record);
        if (query->names && !name.empty())
            SendMessageA(query->names->combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
        const char *company = Text(record, ALS_ADDRESS_FIELD_COMPANY);
        if (query->companies && *company &&
            SendMessageA(query->companies->combo, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                         reinterpret_cast<LPARAM>(company)) == CB_ERR)
            SendMessageA(query->companies->combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(company));
    }
    return PUMP_CONTINUE;
}
