// Resource ids of the assistants: the worksheet assistant's dialog and its
// step pages, its description and style resources, the step names and the
// messages of the pages.
#pragma once

#define IDD_ASSIST_WORKSHEET 32591   // the worksheet assistant's dialog
#define IDD_PAGE_FIELDS 32663        // field-list pages of kinds 1, 28 and 22
#define IDD_PAGE_FIELDS_SECOND 32585 // the field-list page of kind 30
#define IDD_PAGE_LAYOUT 32653        // the style and layout page (kind 36)
#define IDD_MAIN_TABLE 26507         // the main-table dialog
#define IDD_ASSIST_REPORT 32668      // the report assistant's dialog
#define IDD_ASSIST_FORM 32673        // the form assistant's dialog
#define IDD_PAGE_GROUPS 32660        // the group page (kind 9)
#define IDD_PAGE_PANEL 32652         // the panel field page (kind 3)
#define IDD_PAGE_CALCULATIONS 32659  // the calculation pages (kinds 10, 11 and 31)
#define IDD_ASSIST_CROSSTAB 32665    // the crosstab assistant's dialog
#define IDD_ASSIST_CHART 32666       // the chart assistant's dialog
#define IDD_PAGE_SERIES 32593        // the series field page (kind 19)
#define IDD_PAGE_XAXIS 32589         // the horizontal-axis field page (kind 16)
#define IDD_PAGE_SUMMARY 32587       // the summary fields page (kind 29)
#define IDD_PAGE_CROSSTAB 32594      // the crosstab fields page (kind 18)
#define IDD_PAGE_CHART_VALUES 32595  // the chart's values page (kind 17)

#define IDR_WORKSHEET_DESCRIPTION 26496 // type 870: the worksheet's layouts
#define RT_WORKSHEET_DESCRIPTION 870
#define IDR_WORKSHEET_STYLES 26396 // type 861: the worksheet's styles
#define RT_ASSIST_STYLES 861
#define IDR_REPORT_DESCRIPTION 26499 // type 864: the report's layouts
#define RT_REPORT_DESCRIPTION 864
#define IDR_REPORT_STYLES 26399        // type 861: the report's styles
#define IDR_HOSTFORM_LAYOUTS 26491     // type 864: the host form import's report layouts
#define IDR_CROSSTAB_DESCRIPTION 26495 // type 866: the crosstab's layouts
#define RT_CROSSTAB_DESCRIPTION 866
#define IDR_CROSSTAB_STYLES 26395        // type 861: the crosstab's styles
#define IDR_CHART_DESCRIPTION 26492      // type 868: the chart assistant's layouts
#define IDR_CHART_DATA_DESCRIPTION 26491 // type 868: the layouts offered for an embedded chart's data
#define RT_CHART_DESCRIPTION 868
#define IDR_CHART_STYLES 26394         // type 861: the chart's styles
#define IDR_CHART_STYLE_PRESETS 27001  // RCDATA: the style preset by each default chart type (255 none)
#define IDR_CHART_LAYOUT_PRESETS 27002 // RCDATA: the layout preset by each default chart type (255 none)
#define IDR_CHART_TYPE_NAMES 27003     // RCDATA: the engine's default type names, each with its index
#define IDS_CHART_DATA_CAPTION 38011   // the caption of the dialog over an embedded chart's data
#define IDK_CHART_STYLE 10206          // setting: the chart style chosen last
#define IDK_CHART_LAYOUT 10207         // setting: the chart layout chosen last
#define IDS_ROW_FIELDS_HEADING 4       // the heading of the rows page (kind 7)
#define IDS_COLUMN_FIELDS_HEADING 5    // the heading of the columns page (kind 8)

#define IDS_ASSIST_STEP_FACE 643  // the face of the step list's font
#define IDS_VIEW_NAME_TAKEN 32795 // %s: a view of that name exists
#define IDS_TOO_MANY_FIELDS 32796 // %d: the most fields a page takes
#define IDS_VIEW_NAME_EMPTY 32799
#define IDS_STEP_NAME_BASE 35999 // + page kind: the name of a step
#define IDK_ASSIST_LISTING 838   // setting: list the steps as they are reached
#define IDS_CALC_KIND_FIRST 8701 // 8701-8707: the calculation kinds (summary functions 1-7)
#define IDS_CALC_KIND_LAST 8707
#define IDS_CALC_KIND_DEFAULT 8703 // the kind a page offers first
#define IDS_GROUPING_NONE 9450     // the first grouping choice of every field type
// 9451-9455: date periods, 9456-9460: leading characters of a text,
// 9461-9462: time periods, 9463-9473: number ranges (grouping options 1 up).
#define IDS_GROUPING_DATE 9451
#define IDS_GROUPING_TEXT 9456
#define IDS_GROUPING_TIME 9461
#define IDS_GROUPING_NUMBER 9463

// Control ids of the assistant dialog and its pages.
#define IDC_ASSIST_NAME 114
#define IDC_ASSIST_FRAME 117
#define IDC_ASSIST_NEXT 118
#define IDC_ASSIST_BACK 119
#define IDC_ASSIST_LAYOUTS 121
#define IDC_ASSIST_STEPS 122
#define IDC_ASSIST_PICTURE 200
#define IDC_ASSIST_STYLES 109
#define IDC_PAGE_HEADING 199
#define IDC_PAGE_FIELDS 102
#define IDC_PAGE_TABLES 103
#define IDC_PAGE_ADD 105
#define IDC_PAGE_REMOVE 106
#define IDC_PAGE_GROUPING 127      // the grouping choice of the current available field
#define IDC_PAGE_CALC_KIND 204     // the calculation kind of fields added
#define IDC_PAGE_SECOND_FIELDS 125 // a second field list
#define IDC_PAGE_SECOND_TABLES 126 // its table chooser
#define IDC_PAGE_USE_FIRST 251     // whether a field of 102 is used
#define IDC_PAGE_USE_SECOND 252    // whether a field of 125 is used
#define IDC_PAGE_TEXT 208          // a text entry; Enter starts a new line in an "MLE"
#define IDC_PAGE_CHOSEN 1012
#define IDC_PAGE_CALC_CHOICE 1013 // the calculation of the chosen fields (icon combo)
#define IDC_MAIN_TABLES 101       // the main-table dialog's list of tables

// Styles of the lists (published values).
#define ASSIST_LIST_STYLE 0x0101L   // LBS_NOTIFY | LBS_NOINTEGRALHEIGHT
#define ASSIST_FIELDS_STYLE 0x0901L // + LBS_EXTENDEDSEL
#define ASSIST_CHOSEN_STYLE 0x4009L // LVS_REPORT | LVS_SHOWSELALWAYS | LVS_NOCOLUMNHEADER
#define ASSIST_FRAME_STYLE 0x0007L  // SS_BLACKFRAME
// + LBS_OWNERDRAWFIXED | LBS_HASSTRINGS: a picture beside each name.
#define ASSIST_PICTURE_LIST_STYLE 0x0151L

// The table fields dialog: which fields of a table are written, and one
// new field.
#define IDD_TABLE_FIELDS 32731
#define IDS_TABLE_FIELDS_INTRO 32951 // %s: the table's name, upper-cased
#define IDS_NEW_FIELD_NAME 241       // the new field's name (a number follows while it is taken)

// The label sheet page of the mailing-label views and the label layout
// dialog that shows it for an existing view (its page sits over 305).
#define IDD_LABEL_PAGE 32661
#define IDD_LABEL_LAYOUT 32598
#define IDC_LABEL_PAGE_PLACE 305
#define IDC_LABEL_TABLES 101
#define IDC_LABEL_ACROSS_FIRST 332 // labels filled across the rows first (view flag 0x04)
#define IDC_LABEL_DOWN_FIRST 333
#define IDC_LABEL_ORDER_PICTURE 335
#define IDC_LABEL_ACROSS 340
#define IDC_LABEL_DOWN 341
#define IDC_LABEL_HEIGHT 365
#define IDC_LABEL_WIDTH 366
#define IDC_LABEL_CONTINUOUS 379
#define IDC_LABEL_TOP_MARGIN 386
#define IDC_LABEL_LEFT_MARGIN 388
#define IDC_LABEL_GAP_ACROSS 390
#define IDC_LABEL_GAP_DOWN 392
#define IDC_LABEL_SHEET_PICTURE 336 // where the sheet picture is painted
#define IDC_LABEL_PREVIEW 337       // the sheet preview is painted over it
#define IDC_LABEL_PRINTER 396
#define IDC_LABEL_STORED 666 // the stored labels' names (editable)
#define IDC_LABEL_STORE_ADD 667
#define IDC_LABEL_STORE_REPLACE 668
#define IDC_LABEL_STORE_DELETE 669
#define IDB_LABEL_SHEET 27925
#define IDB_LABEL_DOWN_FIRST 29989
#define IDB_LABEL_ACROSS_FIRST 29990

// Messages of the label sheet page (stop icon).
#define IDS_LABEL_TOO_MANY_ACROSS 32776 // %d: the most labels across
#define IDS_LABEL_ACROSS_RANGE 32777    // %d, %d: across given, the most that fit
#define IDS_LABEL_BAD_NUMBER 32780
#define IDS_LABEL_DOWN_RANGE 32781    // %d, %d: down given, the most that fit
#define IDS_LABEL_NONE_FIT_GAPS 32782 // %s, %s: label width and height
#define IDS_LABEL_NONE_FIT 32783      // %s, %s: label width and height
#define IDS_LABEL_SHEET_ACROSS 32790  // %d, %d: across given, the most on the page
#define IDS_LABEL_SHEET_DOWN 32791    // %d, %d: down given, the most on the page
#define IDS_LABEL_TOO_NARROW 32792    // %s: the least width
#define IDS_LABEL_TOO_LOW 32793       // %s: the least height

// The mailing-label assistant: its dialog (the two pages side by side over
// 305, chosen in list 304) and the label fields page.
#define IDD_ASSIST_LABELS 32667
#define IDD_PAGE_LABEL_FIELDS 32662
#define IDC_ASSIST_PAGE_LIST 304
#define IDC_ASSIST_PAGE_PLACE 305
#define IDC_SLOT_AREA 205
#define IDC_SLOT_FIELD_NAME 308
#define IDC_LABEL_TYPES 360
#define IDS_PAGE_LABEL_FIELDS 865 // the names of the two pages in list 304
#define IDS_PAGE_LABEL_SHEET 866
#define IDK_LABEL_TYPE 38105 // setting: the label type chosen last
#define IDB_SLOT_ARROW 23999
#define IDB_ADDRESS_LAYOUT 27978

// The form-letter assistant: its dialog (the address page and the
// salutation and text page over 305, chosen in list 304) and its pages.
#define IDD_ASSIST_LETTER 32669
#define IDD_PAGE_LETTER_ADDRESS 32664
#define IDD_PAGE_LETTER_TEXT 32583
#define IDC_LETTER_SALUTATION 206
#define IDC_LETTER_FIELD 207
#define IDC_LETTER_CLOSING 209
#define IDC_LETTER_ENVELOPE 211      // with an envelope view
#define IDS_ENVELOPE_NAME 630        // the envelope view's name before the letter's
#define IDS_PAGE_LETTER_ADDRESS 9704 // the names of the two pages in list 304
#define IDS_PAGE_LETTER_TEXT 9705
#define IDS_LETTER_SALUTATION 9708 // the salutation a new letter starts with
#define IDS_LETTER_NO_FIELD 32784  // the salutation without a field

// The address layouts (type 851) and the texts they put before and after
// fields (16 bytes each, type 10); the built-in label stock (type 857).
#define IDR_ADDRESS_LAYOUTS 26498
#define RT_ADDRESS_LAYOUTS 851
#define IDR_SEPARATORS_BEFORE 26493
#define IDR_SEPARATORS_AFTER 26494
#define IDR_LABEL_STOCK 26997
#define RT_LABEL_STOCK 857
