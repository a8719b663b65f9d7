// The address book's table for the list-of-entries engine: its fields, the
// element list of an entry on a page, its order (surname, then first name,
// by the system's collation) and tab letters, the keys written with an
// entry, and the entry dialog's controls.
//
// Fields: 2 the categories; 6 the form (1: the second form, an entry
// without a company, whose address fields are the first form's + 14);
// 7 first name, 8 surname, 9 title, 11 company; first form 10 job title,
// 12 street, 13 city, 14 state, 15 postcode, 16 country, 17 phone, 18 second
// phone, 19 fax, 20 e-mail, 21 mobile, 22 pager, 23 note (second form 24 and
// 26 to 37); the keys 38 (the postcode), 39 (the name's tab letter), 40
// (the company's), 41 (the postcode's) and 42 (the categories').
#include <cctype>
#include <cstdio>
#include <cstring>
#include <iterator>

#include "book/alm32s/alslist.h"
#include "platform/base/lstr.h"
#include "platform/user/dialog.h"

namespace {

constexpr uint32_t kFieldCategories = 2, kFieldForm = 6, kFieldFirst = 7, kFieldSurname = 8, kFieldTitle = 9,
                   kFieldJob = 10, kFieldCompany = 11, kFieldStreet = 12, kFieldCity = 13, kFieldState = 14,
                   kFieldPostcode = 15, kFieldCountry = 16, kFieldPhone = 17, kFieldPhone2 = 18, kFieldFax = 19,
                   kFieldMail = 20, kFieldMobile = 21, kFieldPager = 22, kFieldNote = 23;
constexpr uint32_t kSecondForm = 14;
constexpr uint32_t kKeyPostcode = 38, kKeyName = 39, kKeyCompany = 40, kKeyPostcodeTab = 41, kKeyCategories = 42;
constexpr uint32_t kLastField = kKeyCategories;
constexpr uint32_t kType = 1024;
constexpr UINT kStrSectionName = 1000, kStrNewCaption = 1001, kStrLabelBase = 2000;
constexpr int32_t kEntriesPerPage = 6;
// The book's stock fonts: bold (the wide tabs' font) and plain.
constexpr int32_t kNameFont = BOOK_STOCK_FONT_WIDETAB, kTextFont = BOOK_STOCK_FONT_TEXT;
constexpr size_t kNameSize = 128;

// The controls of the "ADDRESSENTRY" dialog.
constexpr int kCtlFirst = 101, kCtlSurname = 102, kCtlTitle = 103, kCtlCompany = 104, kCtlJob = 105, kCtlStreet = 106,
              kCtlCity = 107, kCtlState = 108, kCtlPostcode = 109, kCtlCountry = 110, kCtlPhone = 111, kCtlPhone2 = 112,
              kCtlFax = 113, kCtlMail = 114, kCtlMobile = 115;

#define TEXT_FIELD(n, label)                                                                                           \
    { n, label, RS_FIELD_TEXT, 1 }
const FIELDDEF kFields[] = {
    {kFieldCategories, "Categories", RS_FIELD_TEXT | RS_FIELD_LIST, 1},
    {kFieldForm, "Form", RS_FIELD_WORD, 1},
    TEXT_FIELD(kFieldFirst, "First Name"),
    TEXT_FIELD(kFieldSurname, "Surname"),
    TEXT_FIELD(kFieldTitle, "Title"),
    TEXT_FIELD(kFieldJob, "Job Title"),
    TEXT_FIELD(kFieldCompany, "Company"),
    TEXT_FIELD(kFieldStreet, "Street"),
    TEXT_FIELD(kFieldCity, "City"),
    TEXT_FIELD(kFieldState, "State"),
    TEXT_FIELD(kFieldPostcode, "Postcode"),
    TEXT_FIELD(kFieldCountry, "Country"),
    TEXT_FIELD(kFieldPhone, "Phone"),
    TEXT_FIELD(kFieldPhone2, "Phone 2"),
    TEXT_FIELD(kFieldFax, "Fax"),
    TEXT_FIELD(kFieldMail, "E-mail"),
    TEXT_FIELD(kFieldMobile, "Mobile"),
    TEXT_FIELD(kFieldPager, "Pager"),
    TEXT_FIELD(kFieldNote, "Note"),
    TEXT_FIELD(kFieldJob + kSecondForm, "Home Job Title"),
    TEXT_FIELD(kFieldStreet + kSecondForm, "Home Street"),
    TEXT_FIELD(kFieldCity + kSecondForm, "Home City"),
    TEXT_FIELD(kFieldState + kSecondForm, "Home State"),
    TEXT_FIELD(kFieldPostcode + kSecondForm, "Home Postcode"),
    TEXT_FIELD(kFieldCountry + kSecondForm, "Home Country"),
    TEXT_FIELD(kFieldPhone + kSecondForm, "Home Phone"),
    TEXT_FIELD(kFieldPhone2 + kSecondForm, "Home Phone 2"),
    TEXT_FIELD(kFieldFax + kSecondForm, "Home Fax"),
    TEXT_FIELD(kFieldMail + kSecondForm, "Home E-mail"),
    TEXT_FIELD(kFieldMobile + kSecondForm, "Home Mobile"),
    TEXT_FIELD(kFieldPager + kSecondForm, "Home Pager"),
    TEXT_FIELD(kFieldNote + kSecondForm, "Home Note"),
    TEXT_FIELD(kKeyPostcode, "Postcode Group"),
    TEXT_FIELD(kKeyName, "Name Key"),
    TEXT_FIELD(kKeyCompany, "Company Key"),
    TEXT_FIELD(kKeyPostcodeTab, "Postcode Key"),
    {kKeyCategories, "Category Keys", RS_FIELD_TEXT | RS_FIELD_LIST, 1},
};
#undef TEXT_FIELD

// Labels by field number: the user's fields have one (string 2000 + the
// field), the keys none (lists of field names pass them over).
struct Labels {
    UINT ids[kLastField + 1] = {};
    constexpr Labels() {
        for (uint32_t f = kFieldCategories; f < kKeyPostcode; ++f)
            ids[f] = f == kFieldForm || f == kFieldCompany + kSecondForm ? 0 : kStrLabelBase + f;
        ids[1] = 0;
    }
};
constexpr Labels kLabels{};

uint16_t Form(MEMREC *record) {
    const void *value = RsGetField(record, kFieldForm);
    uint16_t form = 0;
    if (value && RsGetFieldSize(record, kFieldForm) == static_cast<int32_t>(sizeof form))
        std::memcpy(&form, value, sizeof form);
    return form;
}

// The phone of the entry's own form only.
int32_t CALLBACK FirstFormOnly(HWND, PCONTAINERCREATE, POBJECTDATA container) {
    auto *record = reinterpret_cast<MEMREC *>(container->record);
    return record && Form(record) == 1 ? 0 : 1;
}
int32_t CALLBACK SecondFormOnly(HWND, PCONTAINERCREATE, POBJECTDATA container) {
    auto *record = reinterpret_cast<MEMREC *>(container->record);
    return record && Form(record) == 1 ? 1 : 0;
}

constexpr CONTAINERCREATE Text(uint32_t field, uint32_t id, int32_t font, uint16_t layout, int32_t x = 0,
                               CONTAINERCALLBACK callback = nullptr) {
    CONTAINERCREATE e{};
    e.field = static_cast<int32_t>(field);
    e.kind = CK_FIELD;
    e.valueType = CV_TEXT;
    e.x = x;
    e.layout = layout;
    e.size = CSZ_WCONTENT | CSZ_HCONTENT;
    e.object.id = id;
    e.font = font;
    e.paint = AlsFieldTextPaint;
    e.callback = callback;
    return e;
}

constexpr CONTAINERCREATE End() {
    CONTAINERCREATE e{};
    e.field = -1;
    return e;
}

// Surname and first name on the first line, the company below, the phone of
// the entry's form below that.
const CONTAINERCREATE kElements[] = {
    Text(kFieldSurname, 1, kNameFont, 0),
    Text(kFieldFirst, 2, kNameFont, 0, CM_SPACEWIDTH),
    Text(kFieldCompany, 3, kTextFont, CL_NEWLINE),
    Text(kFieldPhone, 4, kTextFont, CL_NEWLINE, 0, FirstFormOnly),
    Text(kFieldPhone + kSecondForm, 5, kTextFont, CL_NEWLINE, 0, SecondFormOnly),
    End(),
};

const AlsDialogField kDialogFields[] = {
    {kCtlFirst, kFieldFirst, false},     {kCtlSurname, kFieldSurname, false}, {kCtlTitle, kFieldTitle, false},
    {kCtlCompany, kFieldCompany, false}, {kCtlJob, kFieldJob, true},          {kCtlStreet, kFieldStreet, true},
    {kCtlCity, kFieldCity, true},        {kCtlState, kFieldState, true},      {kCtlPostcode, kFieldPostcode, true},
    {kCtlCountry, kFieldCountry, true},  {kCtlPhone, kFieldPhone, true},      {kCtlPhone2, kFieldPhone2, true},
    {kCtlFax, kFieldFax, true},          {kCtlMail, kFieldMail, true},        {kCtlMobile, kFieldMobile, true},
};

// An entry without a company takes the second form.
uint16_t ChooseForm(HWND dialog) {
    char company[2] = "";
    GetDlgItemTextA(dialog, kCtlCompany, company, sizeof company);
    return company[0] ? 0 : 1;
}

int Compare(MEMREC *a, MEMREC *b) {
    for (uint32_t field : {kFieldSurname, kFieldFirst}) {
        char x[kNameSize], y[kNameSize];
        AlsFieldText(a, field, x, sizeof x);
        AlsFieldText(b, field, y, sizeof y);
        if (int c = lstrcmpiA(x, y))
            return c;
    }
    return RsCompareIds(a, b);
}

// The letter of the first of the fields that has a text (0 when that text
// starts with something else than a letter, or none has one).
char LetterOf(MEMREC *record, const uint32_t *fields, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        char text[kNameSize];
        AlsFieldText(record, fields[i], text, sizeof text);
        if (!text[0])
            continue;
        auto c = static_cast<unsigned char>(text[0]);
        return c < 0x80 && std::isalpha(c) ? static_cast<char>(std::toupper(c)) : 0;
    }
    return 0;
}

constexpr uint32_t kNameOrder[] = {kFieldSurname, kFieldFirst, kFieldCompany};
constexpr uint32_t kCompanyOrder[] = {kFieldCompany, kFieldSurname, kFieldFirst};

char TabLetter(MEMREC *record) { return LetterOf(record, kNameOrder, std::size(kNameOrder)); }

// The key of a letter: the letter, or "#" for the tab of the rest.
bool WriteKey(MEMREC *record, uint32_t field, char letter) {
    char key[2] = {letter ? letter : '#', 0};
    return RsSetField(record, field, key, -1) != 0;
}

bool WriteKeys(MEMREC *record) {
    uint16_t form = Form(record);
    char postcode[kNameSize];
    AlsFieldText(record, kFieldPostcode + (form == 1 ? kSecondForm : 0), postcode, sizeof postcode);
    auto c = static_cast<unsigned char>(postcode[0]);
    char postcodeLetter = c < 0x80 && std::isalnum(c) ? static_cast<char>(std::toupper(c)) : 0;
    return WriteKey(record, kKeyName, TabLetter(record)) &&
           WriteKey(record, kKeyCompany, LetterOf(record, kCompanyOrder, std::size(kCompanyOrder))) &&
           RsSetField(record, kKeyPostcode, postcode, -1) && WriteKey(record, kKeyPostcodeTab, postcodeLetter);
}

// "Surname, First name", or whichever of them there is, or the company.
void Describe(MEMREC *record, char *buffer, uint32_t size) {
    char surname[kNameSize], first[kNameSize], company[kNameSize];
    AlsFieldText(record, kFieldSurname, surname, sizeof surname);
    AlsFieldText(record, kFieldFirst, first, sizeof first);
    AlsFieldText(record, kFieldCompany, company, sizeof company);
    if (!size)
        return;
    if (surname[0] && first[0])
        std::snprintf(buffer, size, "%s, %s", surname, first);
    else
        std::snprintf(buffer, size, "%s", surname[0] ? surname : first[0] ? first : company);
}

} // namespace

extern const AlsListType kAlsAddressType = {
    kType,           kStrSectionName, kStrNewCaption,
    "ADDRESSENTRY",  kFields,         static_cast<uint32_t>(std::size(kFields)),
    kLabels.ids,     kLastField,      kElements,
    kEntriesPerPage, kDialogFields,   static_cast<uint32_t>(std::size(kDialogFields)),
    kFieldForm,      kSecondForm,     ChooseForm,
    Compare,         TabLetter,       WriteKeys,
    Describe,
};
