// ALM32S's start entries: the address book, the notepad, the calendar, the
// anniversaries, the to-do list and the phone calls start the
// list-of-entries engine for their types (the phone calls hidden); the
// others name their type and hide it until the type's pages exist.
#include "book/alm32s/alm32s.h"

#include "book/alm32s/alslist.h"
#include "platform/kernel/module.h"

namespace {

constexpr int32_t kHidden = 1;

int32_t SetUp(_tagSECTIONTYPE *type, uint32_t number) {
    if (!type)
        return 0;
    type->dwSectionType = number;
    type->hidden = kHidden;
    return 1;
}

} // namespace

extern "C" {
KST_EXPORT int32_t CALLBACK AlsLinkedTextStart(HWND window, _tagSECTIONTYPE *type) {
    return AlsListStart(window, type, &kAlsNotepadType);
}
KST_EXPORT int32_t CALLBACK AlsDiaryStart(HWND window, _tagSECTIONTYPE *type) {
    return AlsListStart(window, type, &kAlsCalendarType, &kAlsCalendarDated);
}
KST_EXPORT int32_t CALLBACK AlsAddressBookStart(HWND window, _tagSECTIONTYPE *type) {
    return AlsListStart(window, type, &kAlsAddressType);
}
KST_EXPORT int32_t CALLBACK AlsSharedDiaryStart(HWND, _tagSECTIONTYPE *type) { return SetUp(type, DBID_SHAREDDIARY); }
KST_EXPORT int32_t CALLBACK AlsSharedAddressBookStart(HWND, _tagSECTIONTYPE *type) {
    return SetUp(type, DBID_SHAREDADDRESSBOOK);
}
// The phone calls run on the engine but stay out of the type lists.
KST_EXPORT int32_t CALLBACK AlsPhoneCallsStart(HWND window, _tagSECTIONTYPE *type) {
    if (!AlsListStart(window, type, &kAlsPhoneCallType))
        return 0;
    type->hidden = kHidden;
    return 1;
}
KST_EXPORT int32_t CALLBACK AlsAnniversariesStart(HWND window, _tagSECTIONTYPE *type) {
    return AlsListStart(window, type, &kAlsAnniversaryType);
}
KST_EXPORT int32_t CALLBACK AlsToDoStart(HWND window, _tagSECTIONTYPE *type) {
    return AlsListStart(window, type, &kAlsTodoType);
}
KST_EXPORT int32_t CALLBACK AlsPlannerStart(HWND, _tagSECTIONTYPE *type) { return SetUp(type, DBID_PLANNER); }
}

KST_MODULE_ORDINALS({1, "AlsLinkedTextStart", (void *)&AlsLinkedTextStart},
                    {2, "AlsDiaryStart", (void *)&AlsDiaryStart},
                    {3, "AlsAddressBookStart", (void *)&AlsAddressBookStart},
                    {4, "AlsSharedDiaryStart", (void *)&AlsSharedDiaryStart},
                    {5, "AlsSharedAddressBookStart", (void *)&AlsSharedAddressBookStart},
                    {6, "AlsPhoneCallsStart", (void *)&AlsPhoneCallsStart},
                    {7, "AlsAnniversariesStart", (void *)&AlsAnniversariesStart},
                    {8, "AlsToDoStart", (void *)&AlsToDoStart}, {9, "AlsPlannerStart", (void *)&AlsPlannerStart});
