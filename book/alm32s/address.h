// The address book's record and its entry dialog: field numbers of an
// entry, the keys written with it, and the controls of "ADDRESSENTRY"
// (res/alm32s.rc includes this file, so it holds directives only).
//
// The form field is 1 for the second form, an entry without a company,
// whose address fields are the first form's + ALS_ADDRESS_SECOND_FORM (24
// and 26 to 37).
#pragma once

// Fields of an entry.
#define ALS_ADDRESS_FIELD_CATEGORIES 2
#define ALS_ADDRESS_FIELD_FORM 6
#define ALS_ADDRESS_FIELD_FIRST 7
#define ALS_ADDRESS_FIELD_SURNAME 8
#define ALS_ADDRESS_FIELD_TITLE 9
#define ALS_ADDRESS_FIELD_JOB 10
#define ALS_ADDRESS_FIELD_COMPANY 11
#define ALS_ADDRESS_FIELD_STREET 12
#define ALS_ADDRESS_FIELD_CITY 13
#define ALS_ADDRESS_FIELD_STATE 14
#define ALS_ADDRESS_FIELD_POSTCODE 15
#define ALS_ADDRESS_FIELD_COUNTRY 16
#define ALS_ADDRESS_FIELD_PHONE 17
#define ALS_ADDRESS_FIELD_PHONE2 18
#define ALS_ADDRESS_FIELD_FAX 19
#define ALS_ADDRESS_FIELD_MAIL 20
#define ALS_ADDRESS_FIELD_MOBILE 21
#define ALS_ADDRESS_FIELD_PAGER 22
#define ALS_ADDRESS_FIELD_NOTE 23
#define ALS_ADDRESS_SECOND_FORM 14

// Keys written with an entry: the postcode, the tab letters of the name,
// the company and the postcode, the categories.
#define ALS_ADDRESS_KEY_POSTCODE 38
#define ALS_ADDRESS_KEY_NAME 39
#define ALS_ADDRESS_KEY_COMPANY 40
#define ALS_ADDRESS_KEY_POSTCODETAB 41
#define ALS_ADDRESS_KEY_CATEGORIES 42

// Controls of the entry dialog.
#define ALS_ADDRESS_CTL_FIRST 101
#define ALS_ADDRESS_CTL_SURNAME 102
#define ALS_ADDRESS_CTL_TITLE 103
#define ALS_ADDRESS_CTL_COMPANY 104
#define ALS_ADDRESS_CTL_JOB 105
#define ALS_ADDRESS_CTL_STREET 106
#define ALS_ADDRESS_CTL_CITY 107
#define ALS_ADDRESS_CTL_STATE 108
#define ALS_ADDRESS_CTL_POSTCODE 109
#define ALS_ADDRESS_CTL_COUNTRY 110
#define ALS_ADDRESS_CTL_PHONE 111
#define ALS_ADDRESS_CTL_PHONE2 112
#define ALS_ADDRESS_CTL_FAX 113
#define ALS_ADDRESS_CTL_MAIL 114
#define ALS_ADDRESS_CTL_MOBILE 115
