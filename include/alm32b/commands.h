// The book window's menu commands: the items of menu 1 and the accelerators
// of the language module (book/res/alm32b.rc includes this file, so it holds
// directives only) and the commands the book's parts raise and handle. A
// tool button's object id is the command it sends (pageview.h).
#pragma once

// File menu.
#define BOOK_CMD_FILENEW 1001
#define BOOK_CMD_FILEOPEN 1002
#define BOOK_CMD_FILENEW2 1003
#define BOOK_CMD_FILESAVE 1004
#define BOOK_CMD_FILESAVEAS 1005
#define BOOK_CMD_FILEIMPORT 1008 // alm32b/exchange.h
#define BOOK_CMD_FILEEXPORT 1009
#define BOOK_CMD_FILEACCESS 1013
#define BOOK_CMD_PRINTERSETUP 1015
#define BOOK_CMD_FILEPRINT 1018
#define BOOK_CMD_QUICKPRINT 1022
#define BOOK_CMD_FILEEXIT 1019
#define BOOK_CMD_RECENT_FIRST 1101 // the recent-file entries, 1101 (newest) to 1105

// Edit and View menus (Delete is event BE_DELETESELECTION, events.h).
#define BOOK_CMD_CLEARFILTERS 3004
#define BOOK_CMD_CLEANSCREEN 3005
#define BOOK_CMD_FIND 3120 // apart from the filters menu's 3101-3110
// The filters menu: the k-th shown filter (k from 1 to 9) is command
// BOOK_CMD_FILTER + k; BOOK_CMD_MOREFILTERS opens the filters dialog.
#define BOOK_CMD_FILTER 3100
#define BOOK_CMD_MOREFILTERS 3110
#define BOOK_CMD_FILTERS 4004     // the filters dialog
#define BOOK_CMD_CATEGORIES 4005  // the category dialog
#define BOOK_CMD_CATEGORIZE 11050 // the categorize dialog on the selected entries
#define BOOK_CMD_COSTCODES 4006   // the cost code and customer lists
#define BOOK_CMD_COST 11044       // the cost code and customer of the selected entries
#define BOOK_CMD_REFRESH 13043

// Entry menu, and a divider's Create (4100 + n) and Turn-to (5100 + n) items.
#define BOOK_CMD_LAYOUT 2012 // the print layouts
#define BOOK_CMD_EDITENTRY 2013
#define BOOK_CMD_NEWENTRY 4001
#define DIVIDER_CMD_MORECREATE 4002u
#define DIVIDER_CMD_CREATE 4100u
#define DIVIDER_CMD_MORETURNTO 5004u
#define DIVIDER_CMD_TURNTO 5100u

// Tools: dialing the focused entry's telephone number.
#define BOOK_CMD_SPEEDDIAL 6002
// Dialing (the dial button sends 6001) and team mail (the mail button
// sends 1017).
#define BOOK_CMD_MAKECALL 6001
#define BOOK_CMD_DIALSETUP 6003
#define BOOK_CMD_SENDMAIL 1016
#define BOOK_CMD_GETMAIL 1017

// Section menu.
#define BOOK_CMD_CUSTOMIZE 5001
#define BOOK_CMD_SHOWTHRU 5002 // the show-through dialog (offered while the book may be changed)
#define BOOK_CMD_INCLUDE 5003  // includes a section of another book after the section shown
#define BOOK_CMD_TODAY 13020

// Help menu.
#define BOOK_CMD_HELPTOPICS 9001
#define BOOK_CMD_BUBBLEHELP 9002
#define BOOK_CMD_HELPABOUT 9004
#define BOOK_CMD_HELP_WEBHOME 9005
#define BOOK_CMD_HELP_WEBSUPPORT 9006
#define BOOK_CMD_HELP_FTPSITE 9007
#define BOOK_CMD_HELP_ALMANACPAGE 9009
#define BOOK_CMD_HELP_ALMPAGE 9010

// The page view: back-track, and the fold commands (the right page alone,
// the left page alone, both pages).
#define BOOK_CMD_BACKTRACK 11049u
#define BOOK_CMD_FOLDRIGHT 13040u
#define BOOK_CMD_FOLDLEFT 13041u
#define BOOK_CMD_UNFOLD 13042u
