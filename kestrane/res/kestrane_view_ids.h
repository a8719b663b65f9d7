// Resource ids of the document windows: opening, view switching, saving
// and closing.
#pragma once

#define IDS_FIRST_VIEW_NAME 29931   // own: "%d" = the number of a document's first form view
#define IDS_NO_DOCUMENT_TITLE 30000 // the main frame's title without documents
#define IDS_FILE_IN_USE 32940       // "%s" = a file in use
#define IDS_SAVE_CHANGES 33040      // "%s" = the document (yes/no/cancel)
#define IDS_STOP_RECORDER 33043     // the macro recorder records this document (yes/no)
#define IDS_ERROR_SAME_NAME 55637   // error -9899: "%s" = the document's own name
#define IDS_ERROR_CANNOT_SAVE 55561 // error -9975: "%s" = the document
