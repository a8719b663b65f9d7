// Resource ids of design generation: the form design templates and the
// default values of the part assistants.
#pragma once

#define IDR_FORM_TEMPLATES 26500 // type 862: the design templates of new forms
#define IDR_FORM_DEFAULTS 26400  // type 861: at 30, a signed 16-bit default per part code
#define RT_FORM_TEMPLATES 862
#define RT_PART_DEFAULTS 861
#define IDS_NO_TABLE_VIEW 55695 // error -9841: no other view of the table, and none can be made now
