// The address book's table for the list-of-entries engine: its fields, the
// element list of an entry on a page, its order (surname, then first name,
// by the system's collation) and tab letters, the keys written with an
// entry, and the entry dialog's controls.
//
// The record's fields and the dialog's controls are in address.h.
#include <cctype>
#include <cstdio>
#include <cstring>
#include <iterator>

#include "book/alm32s/address.h"
#include "book/alm32s/alslist.h"
#include "platform/base/lstr.h"
#include "platform/user/dialog.h"

namespace {

constexpr uint32_t kLastField = ALS_ADDRESS_KEY_CATEGORIES;
constexpr UINT kStrSectionName = 1000, kStrNewCaption = 1001, kStrEditItem = 1003, kStrLabelBase = 2000;
constexpr uint32_t kCursorMoveOne = 200, kCursorMoveSeveral = 201, kCursorCopyOne = 202, kCursorCopySeveral = 203;
constexpr uint32_t kNewEntryBitmap = 300;
constexpr uint32_t kSectionCategories = 0x1u; // the section's entries carry categories (field 2)
constexpr uint32_t kClipOneBitmap = 301, kClipSeveralBitmap = 302;
constexpr uint32_t kStrClipOne = 1005, kStrClipSeveral = 1006;
constexpr int32_t kEntriesPerPage = 6;
// The book's stock fonts: bold (the wide tabs' font) and plain.
constexpr int32_t kNameFont = BOOK_STOCK_FONT_WIDETAB, kTextFont = BOOK_STOCK_FONT_TEXT;
constexpr int32_t kLinkPicture = 178;               // the book's stock link picture
constexpr uint32_t kLinkIndicatorId = 0x80000180u;  // what the book's link handlers answer
constexpr uint32_t kConflictMarkerId = 0x80000181u; // what the book's conflict handlers answer
constexpr size_t kNameSize = 128;

#define TEXT_FIELD(n, label)                                                                                           \
    { n, label, RS_FIELD_TEXT, 1 }
const FIELDDEF kFields[] = {
    {ALS_ADDRESS_FIELD_CATEGORIES, "Categories", RS_FIELD_TEXT | RS_FIELD_LIST, 1},
    {ALS_ADDRESS_FIELD_FORM, "Form", RS_FIELD_WORD, 1},
    TEXT_FIELD(ALS_ADDRESS_FIELD_FIRST, "First Name"),
    TEXT_FIELD(ALS_ADDRESS_FIELD_SURNAME, "Surname"),
    TEXT_FIELD(ALS_ADDRESS_FIELD_TITLE, "Title"),
    TEXT_FIELD(ALS_ADDRESS_FIELD_JOB, "Job Title"),
    TEXT_FIELD(ALS_ADDRESS_FIELD_COMPANY, "Company"),
    TEXT_FIELD(ALS_ADDRESS_FIELD_STREET, "Street"),
    TEXT_FIELD(ALS_ADDRESS_FIELD_CITY, "City"),
    TEXT_FIELD(ALS_ADDRESS_FIELD_STATE, "State"),
    TEXT_FIELD(ALS_ADDRESS_FIELD_POSTCODE, "Postcode"),
    TEXT_FIELD(ALS_ADDRESS_FIELD_COUNTRY, "Country"),
    TEXT_FIELD(ALS_ADDRESS_FIELD_PHONE, "Phone"),
    TEXT_FIELD(ALS_ADDRESS_FIELD_PHONE2, "Phone 2"),
    TEXT_FIELD(ALS_ADDRESS_FIELD_FAX, "Fax"),
    TEXT_FIELD(ALS_ADDRESS_FIELD_MAIL, "E-mail"),
    TEXT_FIELD(ALS_ADDRESS_FIELD_MOBILE, "Mobile"),
    TEXT_FIELD(ALS_ADDRESS_FIELD_PAGER, "Pager"),
    TEXT_FIELD(ALS_ADDRESS_FIELD_NOTE, "Note"),
    TEXT_FIELD(ALS_ADDRESS_FIELD_JOB + ALS_ADDRESS_SECOND_FORM, "Home Job Title"),
    TEXT_FIELD(ALS_ADDRESS_FIELD_STREET + ALS_ADDRESS_SECOND_FORM, "Home Street"),
    TEXT_FIELD(ALS_ADDRESS_FIELD_CITY + ALS_ADDRESS_SECOND_FORM, "Home City"),
    TEXT_FIELD(ALS_ADDRESS_FIELD_STATE + ALS_ADDRESS_SECOND_FORM, "Home State"),
    TEXT_FIELD(ALS_ADDRESS_FIELD_POSTCODE + ALS_ADDRESS_SECOND_FORM, "Home Postcode"),
    TEXT_FIELD(ALS_ADDRESS_FIELD_COUNTRY + ALS_ADDRESS_SECOND_FORM, "Home Country"),
    TEXT_FIELD(ALS_ADDRESS_FIELD_PHONE + ALS_ADDRESS_SECOND_FORM, "Home Phone"),
    TEXT_FIELD(ALS_ADDRESS_FIELD_PHONE2 + ALS_ADDRESS_SECOND_FORM, "Home Phone 2"),
    TEXT_FIELD(ALS_ADDRESS_FIELD_FAX + ALS_ADDRESS_SECOND_FORM, "Home Fax"),
    TEXT_FIELD(ALS_ADDRESS_FIELD_MAIL + ALS_ADDRESS_SECOND_FORM, "Home E-mail"),
    TEXT_FIELD(ALS_ADDRESS_FIELD_MOBILE + ALS_ADDRESS_SECOND_FORM, "Home Mobile"),
    TEXT_FIELD(ALS_ADDRESS_FIELD_PAGER + ALS_ADDRESS_SECOND_FORM, "Home Pager"),
    TEXT_FIELD(ALS_ADDRESS_FIELD_NOTE + ALS_ADDRESS_SECOND_FORM, "Home Note"),
    TEXT_FIELD(ALS_ADDRESS_KEY_POSTCODE, "Postcode Group"),
    TEXT_FIELD(ALS_ADDRESS_KEY_NAME, "Name Key"),
    TEXT_FIELD(ALS_ADDRESS_KEY_COMPANY, "Company Key"),
    TEXT_FIELD(ALS_ADDRESS_KEY_POSTCODETAB, "Postcode Key"),
    {ALS_ADDRESS_KEY_CATEGORIES, "Category Keys", RS_FIELD_TEXT | RS_FIELD_LIST, 1},
};
#undef TEXT_FIELD

// Labels by field number: the user's fields have one (string 2000 + the
// field), the keys none (lists of field names pass them over).
struct Labels {
    UINT ids[kLastField + 1] = {};
    constexpr Labels() {
        for (uint32_t f = ALS_ADDRESS_FIELD_CATEGORIES; f < ALS_ADDRESS_KEY_POSTCODE; ++f)
            ids[f] = f == ALS_ADDRESS_FIELD_FORM || f == ALS_ADDRESS_FIELD_COMPANY + ALS_ADDRESS_SECOND_FORM
                         ? 0
                         : kStrLabelBase + f;
        ids[1] = 0;
    }
};
constexpr Labels kLabels{};

uint16_t Form(MEMREC *record) {
    const void *value = RsGetField(record, ALS_ADDRESS_FIELD_FORM);
    uint16_t form = 0;
    if (value && RsGetFieldSize(record, ALS_ADDRESS_FIELD_FORM) == static_cast<int32_t>(sizeof form))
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
    return AlsFieldElement(field, id, font, layout, x, AlsFieldTextPaint, callback);
}

// The link indicator after the name: drawn while the entry has links; a
// click on it drops down the entry's links.
constexpr CONTAINERCREATE LinkIndicator() {
    CONTAINERCREATE e{};
    e.field = 0;
    e.kind = CK_LINK;
    e.x = CM_SPACEWIDTH;
    e.size = CSZ_WCONTENT | CSZ_HCONTENT;
    e.object.dwClass = BOOK_CLASS_LINK;
    e.object.id = kLinkIndicatorId;
    e.font = kLinkPicture;
    return e;
}

// The conflict marker after the link indicator: only on an entry with
// conflict copies; a click on it drops down the copies.
int32_t CALLBACK InConflict(HWND, PCONTAINERCREATE, POBJECTDATA container) {
    auto *record = reinterpret_cast<MEMREC *>(container->record);
    return record && RsHasLinks(record, RS_LINK_CONFLICT) ? 1 : 0;
}
constexpr CONTAINERCREATE ConflictMarker() {
    CONTAINERCREATE e = LinkIndicator();
    e.kind = CK_CONFLICT;
    e.object.id = kConflictMarkerId;
    e.callback = InConflict;
    return e;
}

// Surname and first name on the first line, the company below, the phone of
// the entry's form below that.
const CONTAINERCREATE kElements[] = {
    Text(ALS_ADDRESS_FIELD_SURNAME, 1, kNameFont, 0),
    Text(ALS_ADDRESS_FIELD_FIRST, 2, kNameFont, 0, CM_SPACEWIDTH),
    LinkIndicator(),
    ConflictMarker(),
    Text(ALS_ADDRESS_FIELD_COMPANY, 3, kTextFont, CL_NEWLINE),
    Text(ALS_ADDRESS_FIELD_PHONE, 4, kTextFont, CL_NEWLINE, 0, FirstFormOnly),
    Text(ALS_ADDRESS_FIELD_PHONE + ALS_ADDRESS_SECOND_FORM, 5, kTextFont, CL_NEWLINE, 0, SecondFormOnly),
    AlsEndElement(),
};

const AlsDialogField kDialogFields[] = {
    {ALS_ADDRESS_CTL_FIRST, ALS_ADDRESS_FIELD_FIRST, false, false},
    {ALS_ADDRESS_CTL_SURNAME, ALS_ADDRESS_FIELD_SURNAME, false, false},
    {ALS_ADDRESS_CTL_TITLE, ALS_ADDRESS_FIELD_TITLE, false, false},
    {ALS_ADDRESS_CTL_COMPANY, ALS_ADDRESS_FIELD_COMPANY, false, false},
    {ALS_ADDRESS_CTL_JOB, ALS_ADDRESS_FIELD_JOB, true, false},
    {ALS_ADDRESS_CTL_STREET, ALS_ADDRESS_FIELD_STREET, true, false},
    {ALS_ADDRESS_CTL_CITY, ALS_ADDRESS_FIELD_CITY, true, false},
    {ALS_ADDRESS_CTL_STATE, ALS_ADDRESS_FIELD_STATE, true, false},
    {ALS_ADDRESS_CTL_POSTCODE, ALS_ADDRESS_FIELD_POSTCODE, true, false},
    {ALS_ADDRESS_CTL_COUNTRY, ALS_ADDRESS_FIELD_COUNTRY, true, false},
    {ALS_ADDRESS_CTL_PHONE, ALS_ADDRESS_FIELD_PHONE, true, false},
    {ALS_ADDRESS_CTL_PHONE2, ALS_ADDRESS_FIELD_PHONE2, true, false},
    {ALS_ADDRESS_CTL_FAX, ALS_ADDRESS_FIELD_FAX, true, false},
    {ALS_ADDRESS_CTL_MAIL, ALS_ADDRESS_FIELD_MAIL, true, false},
    {ALS_ADDRESS_CTL_MOBILE, ALS_ADDRESS_FIELD_MOBILE, true, false},
};

// An entry without a company takes the second form.
uint16_t ChooseForm(HWND dialog) {
    char company[2] = "";
    GetDlgItemTextA(dialog, ALS_ADDRESS_CTL_COMPANY, company, sizeof company);
    return company[0] ? 0 : 1;
}

int Compare(MEMREC *a, MEMREC *b) {
    for (uint32_t field : {ALS_ADDRESS_FIELD_SURNAME, ALS_ADDRESS_FIELD_FIRST}) {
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

constexpr uint32_t kNameOrder[] = {ALS_ADDRESS_FIELD_SURNAME, ALS_ADDRESS_FIELD_FIRST, ALS_ADDRESS_FIELD_COMPANY};
constexpr uint32_t kCompanyOrder[] = {ALS_ADDRESS_FIELD_COMPANY, ALS_ADDRESS_FIELD_SURNAME, ALS_ADDRESS_FIELD_FIRST};

char TabLetter(MEMREC *record) { return LetterOf(record, kNameOrder, std::size(kNameOrder)); }

// The key of a letter: the letter, or "#" for the tab of the rest.
bool WriteKey(MEMREC *record, uint32_t field, char letter) {
    char key[2] = {letter ? letter : '#', 0};
    return RsSetField(record, field, key, -1) != 0;
}

bool WriteKeys(MEMREC *record) {
    uint16_t form = Form(record);
    char postcode[kNameSize];
    AlsFieldText(record, ALS_ADDRESS_FIELD_POSTCODE + (form == 1 ? ALS_ADDRESS_SECOND_FORM : 0), postcode,
                 sizeof postcode);
    auto c = static_cast<unsigned char>(postcode[0]);
    char postcodeLetter = c < 0x80 && std::isalnum(c) ? static_cast<char>(std::toupper(c)) : 0;
    return WriteKey(record, ALS_ADDRESS_KEY_NAME, TabLetter(record)) &&
           WriteKey(record, ALS_ADDRESS_KEY_COMPANY, LetterOf(record, kCompanyOrder, std::size(kCompanyOrder))) &&
           RsSetField(record, ALS_ADDRESS_KEY_POSTCODE, postcode, -1) &&
           WriteKey(record, ALS_ADDRESS_KEY_POSTCODETAB, postcodeLetter);
}

// "Surname, First name", or whichever of them there is, or the company.
void Describe(MEMREC *record, char *buffer, uint32_t size) {
    char surname[kNameSize], first[kNameSize], company[kNameSize];
    AlsFieldText(record, ALS_ADDRESS_FIELD_SURNAME, surname, sizeof surname);
    AlsFieldText(record, ALS_ADDRESS_FIELD_FIRST, first, sizeof first);
    AlsFieldText(record, ALS_ADDRESS_FIELD_COMPANY, company, sizeof company);
    if (!size)
        return;
    if (surname[0] && first[0])
        std::snprintf(buffer, size, "%s, %s", surname, first);
    else
        std::snprintf(buffer, size, "%s", surname[0] ? surname : first[0] ? first : company);
}

// A value in a vCard line: its separators escaped, line breaks made blanks.
std::string CardValue(MEMREC *record, uint32_t field) {
    char text[kNameSize * 4];
    AlsFieldText(record, field, text, sizeof text);
    std::string out;
    for (const char *p = text; *p; ++p) {
        if (*p == ';' || *p == '\\')
            out += '\\';
        out += (*p == '\r' || *p == '\n') ? ' ' : *p;
    }
    return out;
}

// The entry as a vCard 2.1: N (surname; first name; ; title), FN, ORG,
// TITLE (job), the telephones (work, home, fax, cell), EMAIL and ADR (work).
std::string VCard(MEMREC *record) {
    auto v = [record](uint32_t field) { return CardValue(record, field); };
    std::string first = v(ALS_ADDRESS_FIELD_FIRST), surname = v(ALS_ADDRESS_FIELD_SURNAME);
    std::string card = "BEGIN:VCARD\r\nVERSION:2.1\r\n";
    card += "N:" + surname + ";" + first + ";;" + v(ALS_ADDRESS_FIELD_TITLE) + "\r\n";
    card += "FN:" + first + (first.empty() || surname.empty() ? "" : " ") + surname + "\r\n";
    const struct {
        const char *name;
        uint32_t field;
    } lines[] = {
        {"ORG", ALS_ADDRESS_FIELD_COMPANY},          {"TITLE", ALS_ADDRESS_FIELD_JOB},
        {"TEL;WORK;VOICE", ALS_ADDRESS_FIELD_PHONE}, {"TEL;HOME;VOICE", ALS_ADDRESS_FIELD_PHONE2},
        {"TEL;WORK;FAX", ALS_ADDRESS_FIELD_FAX},     {"TEL;CELL", ALS_ADDRESS_FIELD_MOBILE},
        {"EMAIL;INTERNET", ALS_ADDRESS_FIELD_MAIL},
    };
    for (const auto &line : lines) {
        std::string value = v(line.field);
        if (!value.empty())
            card += std::string(line.name) + ":" + value + "\r\n";
    }
    std::string street = v(ALS_ADDRESS_FIELD_STREET), city = v(ALS_ADDRESS_FIELD_CITY),
                state = v(ALS_ADDRESS_FIELD_STATE), postcode = v(ALS_ADDRESS_FIELD_POSTCODE),
                country = v(ALS_ADDRESS_FIELD_COUNTRY);
    if (!(street + city + state + postcode + country).empty())
        card += "ADR;WORK:;;" + street + ";" + city + ";" + state + ";" + postcode + ";" + country + "\r\n";
    return card + "END:VCARD\r\n";
}

} // namespace

extern const AlsListType kAlsAddressType = {
    DBID_ADDRESSBOOK,
    kStrSectionName,
    kStrNewCaption,
    "ADDRESSENTRY",
    kFields,
    static_cast<uint32_t>(std::size(kFields)),
    kLabels.ids,
    kLastField,
    kElements,
    kEntriesPerPage,
    kDialogFields,
    static_cast<uint32_t>(std::size(kDialogFields)),
    ALS_ADDRESS_FIELD_FORM,
    ALS_ADDRESS_SECOND_FORM,
    ChooseForm,
    Compare,
    TabLetter,
    WriteKeys,
    Describe,
    kStrEditItem,
    {kCursorMoveOne, kCursorMoveSeveral, kCursorCopyOne, kCursorCopySeveral},
    kNewEntryBitmap,
    {kClipOneBitmap, kClipSeveralBitmap},
    {kStrClipOne, kStrClipSeveral},
    VCard,
    kSectionCategories,
    nullptr,
    nullptr,
};

void AlsAddressLines(MEMREC *record, std::vector<std::string> *lines) {
    // The address part (street to pager) is the one the second form moves.
    uint32_t offset = Form(record) == 1 ? ALS_ADDRESS_SECOND_FORM : 0;
    auto text = [&](uint32_t field) {
        char value[kNameSize];
        AlsFieldText(record, field, value, sizeof value);
        return std::string(value);
    };
    auto add = [&](const std::string &label, const std::string &value) {
        if (!value.empty())
            lines->push_back(label + value);
    };
    add("", text(ALS_ADDRESS_FIELD_COMPANY));
    add("", text(ALS_ADDRESS_FIELD_STREET + offset));
    std::string postcode = text(ALS_ADDRESS_FIELD_POSTCODE + offset), city = text(ALS_ADDRESS_FIELD_CITY + offset);
    add("", postcode.empty() || city.empty() ? postcode + city : postcode + " " + city);
    add("", text(ALS_ADDRESS_FIELD_STATE + offset));
    add("", text(ALS_ADDRESS_FIELD_COUNTRY + offset));
    add("Tel. ", text(ALS_ADDRESS_FIELD_PHONE + offset));
    add("Tel. ", text(ALS_ADDRESS_FIELD_PHONE2 + offset));
    add("Mobile ", text(ALS_ADDRESS_FIELD_MOBILE + offset));
    add("E-mail ", text(ALS_ADDRESS_FIELD_MAIL + offset));
}
