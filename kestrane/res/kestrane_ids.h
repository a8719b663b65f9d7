// String and data ids of KESTRANE's language resource module that the shell
// uses. Shared by the resource script and the code.
//
// Most ids are the program's fixed ones. The few marked "own" are not fixed
// anywhere else and were chosen here, in a range no other text uses.
#pragma once

// Texts.
#define IDS_ARG_SEPARATOR 101 // the argument separator of formula templates
#define IDS_TYPE_NUMBER 144
#define IDS_TYPE_TEXT 145
#define IDS_TYPE_DATE 146
#define IDS_TYPE_TIME 147
#define IDS_TYPE_BOOLEAN 148
#define IDS_TYPE_MEMO 149
#define IDS_TYPE_FORMULA 150
#define IDS_TYPE_PICTURE 151
#define IDS_TYPE_VARIABLE 152
#define IDS_LIST_LAST_AND 163 // joins the last pair of a word list
#define IDS_LIST_LAST_OR 164
#define IDS_COMPANION_PROGRAM 169 // the companion program's file name
#define IDS_UNIT_INCH 274         // suffix of measures in inches
#define IDS_UNIT_CM 276           // suffix of measures in centimetres
#define IDS_MARKER_DATE 640
#define IDS_MARKER_PAGE 641
#define IDS_MARKER_TIME 642
#define IDS_LIB_SPELL 797
#define IDS_LIB_PALETTE 798
#define IDS_LIB_MAIL 8294
#define IDS_LIB_DIALER 8295
#define IDS_LIB_BUBBLE 8299
#define IDS_DIALOG_FACE 9959        // default face of the dialog font
#define IDS_LIB_LOAD_FAILED 33357   // "%s" = the library's name
#define IDS_REGISTRY_KEY 38108      // registry key of the product, sections below it
#define IDS_REGISTRY_PREFIX 38253   // prefix of language-specific registry values
#define IDS_COMPANION_MISSING 32757 // "%s" = the companion program's path

// Own texts.
#define IDS_EMERGENCY_1 29901     // first low-memory text
#define IDS_EMERGENCY_2 29902     // second low-memory text (HandleEmergencyMessages(3))
#define IDS_INTERNAL_ERROR 29903  // "%d" = the id of the missing text
#define IDS_SYSTEM_ERROR 29904    // "%d" = a system error code 1-298
#define IDS_DB_ERROR 29905        // "%d" = a database error without a text of its own
#define IDS_MESSAGE_CAPTION 29906 // caption of the program's message boxes
#define IDS_CONFIRM_DELETE 29907  // "%s" = the document file to delete

// Sections of the settings (texts are the section names).
#define IDS_SECTION_PROGRAM 323
#define IDS_SECTION_PRINTER 376
#define IDS_SECTION_LANGUAGE 415
#define IDS_SECTION_LABEL 768 // "%d" = the stored label's number
#define IDS_SECTION_DATA_ACCESS 39003

// Setting keys (texts are the key names).
#define IDK_DEFAULT_TYPEFACE 340
#define IDK_DEFAULT_LINE_WIDTH 339
#define IDK_CHARACTER_SET 327
#define IDK_COMPANION_DIRECTORY 190 // the companion program's folder
#define IDK_PRINT_PROGRESS_LEFT 373
#define IDK_PRINT_PROGRESS_TOP 374
#define IDK_RECENT_FILE_FIRST 447 // 447-456: the recent files, newest first
#define IDK_RECENT_FILE_LAST 456
#define IDK_LABEL_NAME 769
#define IDK_LABEL_HEIGHT 770
#define IDK_LABEL_WIDTH 771
#define IDK_LABEL_ACROSS 772
#define IDK_LABEL_DOWN 773
#define IDK_LABEL_TOP_MARGIN 774
#define IDK_LABEL_LEFT_MARGIN 775
#define IDK_LABEL_H_GAP 776
#define IDK_LABEL_V_GAP 777
#define IDK_LABEL_CONTINUOUS 778
#define IDK_LABEL_COUNT 779
#define IDK_LABEL_UNIT 780
#define IDK_ENTER_NEXT_FIELD 817
#define IDK_SHORT_DATE_PATTERN 32341
#define IDK_LONG_DATE_PATTERN 12623
#define IDK_TIME_PATTERN 21137
#define IDK_CACHED_FLAGS 32740
#define IDK_DIALOG_FONT 38049
#define IDK_SECONDARY_DIRECTORY 38102
#define IDK_WORK_DIRECTORY 38103
#define IDK_HOST_VALUE 39000

// Data.
#define IDR_CURRENCY_LOCALES 26986
