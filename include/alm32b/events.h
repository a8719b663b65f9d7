// Event numbers of the organiser book: the book's own events (BE_) and the
// engine's and foundation's object events (PE_). They are the keys of the
// engine's event hash, raised with PumpRaiseObjectEvent or performed on one
// object, and they are an interface with the section-type libraries, which
// register handlers under these numbers: the values are fixed.
//
// Window messages travel under their system numbers (below 1024); 1161 is a
// second command message and 1162 a private measure-item message.
#pragma once

// The language module's script (book/res/alm32b.rc) reads the numbers too.
#ifndef RC_INVOKED
#include <cstdint>
#endif

// Private messages of the book window.
#define PUMP_MSG_COMMAND2 1161u     // dispatched like WM_COMMAND
#define PUMP_MSG_MEASUREITEM2 1162u // answered like WM_MEASUREITEM
#define PUMP_MSG_CONFLICT 13045u    // replication-conflict notice
#define PUMP_MSG_MCINOTIFY 0xA500u  // media-control completion: the engine closes "wav1"

// purge the section-type libraries' per-book state: raised when the creation or start of the book window fails and when the window closes
#define BE_PURGEDLL 5329u
#define BE_CHECKSAVE 5330u      // ask whether to save changes before the open book is closed or replaced
#define BE_DEFAULTNEW 5331u     // a new book was created: each feature creates its system tables and default sections
#define BE_FILECHANGE 5332u     // the book file's name or title changed
#define BE_ADDSECTION 5333u     // bind a section instance to its section type (a type that takes it answers 2)
#define BE_REMOVESECTIONS 5334u // the sections are removed; ends every per-section registration
#define BE_FILECLOSED 5338u     // the book file was closed; ends the open book's registrations
#define BE_FILEOPENED 5339u     // the book file was opened
#define BE_FILLLEFTTABS 5340u   // the left tab strip was laid out: the tabs fill it
#define BE_FILLRIGHTTABS 5341u  // the right tab strip was laid out: the tabs fill it
// a named section was added by the customize code without a rebuild (answered by the section types)
#define BE_ADDNAMEDSECTION 5343u
#define BE_FILLSECTIONLISTBOX 5344u   // fill a list box with the book's sections
#define BE_FILLSECTIONCOMBOBOX 5345u  // fill a combo box with the book's sections
#define BE_FILLTYPELISTBOX 5346u      // fill a list box with the section types
#define BE_FILLTYPECOMBOBOX 5347u     // fill a combo box with the section types
#define BE_DEFERREDINIT 5348u         // deferred initialisation of the book window (posted)
#define BE_ADDCOMPANIONSECTION 5349u  // add the companion section of a groupware book (answered by the section types)
#define BE_PROFILECHANGE 5350u        // a profile value was written
#define BE_SETTABSTATES 5351u         // set the states of the page tabs
#define BE_FINDSECTIONOFTYPE 5352u    // find the first section of a type
#define BE_STARTUPCOMMAND 5353u       // the start-up command (posted at the end of the deferred initialisation)
#define BE_TURNCOMPLETE 5354u         // a page turn is complete; ends the registrations made for the previous pages
#define BE_OPENSECTIONSCHANGED 5355u  // the open sections changed; ends the registrations of the previous page contents
#define BE_ENDSELCHANGE 5356u         // ends the registrations made by the selection-change handler
#define BE_ENDLINKMENU 5357u          // ends the handlers of a link or conflict menu
#define BE_ENDTOOLMODE 5358u          // ends the current tool mode (pointer, magnet, anchor, axe)
#define BE_FLUSHUNDO 5359u            // flush the undo information
#define BE_REBUILDSECTIONS 5360u      // deferred rebuild of the sections on the rebuild list (posted)
#define BE_SETSTATEBUTTON 5361u       // set (wParam 0) or clear (wParam 1) the highlight of the current tool button
#define BE_ENDMENUINIT 5362u          // ends the command handlers registered while a menu was initialised
#define BE_ENDFILTER 5363u            // ends the registrations of the filter code
#define BE_ENDCLIPBOARDHANDLERS 5364u // ends the clipboard handlers of the current selection
#define BE_RENDERRECORD 5365u         // render each selected record into a clipboard format
#define BE_REFLECTCONFLICT 5366u      // a replication conflict is shown (raised by the conflict callback with a point)
#define BE_KILLSPEEDSEARCHTIMER 5369u // stop the speed-search timer
#define BE_PURGEFILECACHEMENU 5370u   // recent-file list: find or purge the entry of a name
#define BE_AXEHITTEST 5371u           // hit test of link objects for the axe tool (class event)
// left button down re-raised for in-place edit fields (translated from WM_LBUTTONDOWN)
#define BE_FIELDLBUTTONDOWN 5372u
#define BE_ENDFOCUSCHANGE 5373u      // ends the registrations made by the focus-change handler
#define BE_FLUSHBUBBLEMENUHELP 5374u // remove the bubble-help menu handlers
#define BE_CUSTOMIZEQUERY 5377u      // raised by the customize code without arguments (no handler in this module)
#define BE_ENDFIELDEDIT 5380u        // end of an in-place field edit; ends its handlers
#define BE_ENDBUBBLEMENUSELECT 5382u // ends the bubble-help menu-select handlers
#define BE_FILECLOSE 5383u           // close the open book file
#define BE_INSERTDATETIME 5384u      // insert the date or time into the focused edit control
#define BE_SECTIONSBUILT 5385u       // the section instances were built (dividers construct their menus)
#define BE_ENDDIVIDERMENUS 5386u     // ends the divider menu handlers
#define BE_LINKREOPEN 5387u          // reopen a linked entry
#define BE_ENDCLEANSCREEN 5388u      // ends the clean-screen mode
#define BE_MAILICONSTATE 5390u       // update the mail button's state
#define BE_STARTCREDITS 5391u        // start the credits animation (posted)
#define BE_REMOTECUSTOMIZE 5392u     // deferred reaction to a customisation made by another user (posted)
#define BE_SPLASHCLEAR 5393u         // remove the splash screen (posted)
#define BE_ENDRTFMENUINIT 5395u      // ends the rich-text menu handlers
#define BE_ENDRTFOBJECT 5396u        // ends the registrations of a rich-text object
#define BE_ENDRTFNOTIFY 5397u        // ends the rich-text control-notification handlers
#define BE_RECONSTRUCTWINDOW 5398u   // rebuild the book window (posted)
#define BE_UPDATEOLELINKS 5399u      // update the OLE links of rich text
#define BE_UNDOADDEDLINK 5400u       // undo of an added link, first step (answered by the section types)
#define BE_UNDOADDEDLINK2 5402u      // undo of an added link, second step
#define BE_UNDOADDEDLINK3 5404u      // undo of an added link, third step
#define BE_UNDOADDEDLINK4 5405u      // undo of an added link, last step
#define BE_ENDSENDMAIL 5406u         // ends the mail-sending registrations
#define BE_OPENSECTION 5430u    // a section is opened (once per newly shown section); the tool bar switches its context
#define BE_CLOSESECTIONS 5431u  // the open sections are closed
#define BE_OPENLEFTPAGE 5432u   // a section takes the left page
#define BE_CLOSELEFTPAGE 5433u  // the left page is closed; ends its registrations
#define BE_OPENRIGHTPAGE 5434u  // a section takes the right page
#define BE_CLOSERIGHTPAGE 5435u // the right page is closed; ends its registrations
#define BE_GETPAGECOUNT 5436u   // ask a section type for the page count of a section
#define BE_CANCELMODE 5437u     // end any mode in progress (result 2 vetoes without failure)
#define BE_CANCELMODE_ALL 0xFFFFu     // its wParam when every mode is to end
#define BE_VIEWPREFERENCES 5438u      // view preferences of a section
#define BE_SHOWINSERTDIALOG 5439u     // show the new-entry or edit-entry dialog
#define BE_FILLSECTIONAREA 5440u      // fill the tool strip's section area
#define BE_CONTENTSCHANGED 5441u      // the contents of a section changed; rebuild its pages
#define BE_RECORDDELETE 5442u         // delete a record from a section
#define BE_TURNTODATE 5444u           // turn to a date
#define BE_SUPERSCROLL 5445u          // the super-scroll position changed
#define BE_GETSECTIONSTRING 5446u     // get a string of a section
#define BE_LEFTHEADER 5448u           // left page: is a header wanted (result -1: no)
#define BE_RIGHTHEADER 5449u          // right page: is a header wanted
#define BE_LEFTFOOTER 5450u           // left page: is a footer wanted
#define BE_RIGHTFOOTER 5451u          // right page: is a footer wanted
#define BE_SHOWENTRY 5452u            // show (turn to) an entry
#define BE_GETOBJECTDESCRIPTION 5453u // describe or render a record
#define BE_SECTIONCREATED 5454u       // a section instance was created
#define BE_SECTIONFREED 5455u         // a section instance is about to be freed
#define BE_TURNTOSECTION 5456u        // ask for the target page of a turn to a section
#define BE_HIDEINSERTDIALOG 5457u     // the insert dialog is hidden
#define BE_CLEARSECTIONAREA 5460u     // the tool strip's section area is cleared; ends its registrations
#define BE_CUTOUTQUERY 5461u          // ask the section type for the cut-outs of a tab
#define BE_CUTOUTCHOSEN 5462u         // a cut-out was chosen
#define BE_INCLUDEDSECTION 5463u      // an included section was created (answered by the section types)
#define BE_RECORDRENDERED 5464u       // a record was rendered into the clipboard collection
#define BE_PASTERECORD 5465u          // paste one record
#define BE_FINDQUERY 5466u            // raised by the find code with a search block (answered by the section types)
#define BE_BEGINRECORDEDIT 5467u      // an in-place record edit begins (may be vetoed)
#define BE_ENDRECORDEDIT 5468u        // an in-place record edit ends
#define BE_FINDTEXT 5469u // search the text of a record for the find code (the reminder code answers for reminders)
#define BE_COSTCODEQUERY 5470u  // the show-through dialog's fill of the sources of a target type (SHOWTHRUFILLREQUEST)
#define BE_COSTCODEQUERY2 5472u // the show-through dialog's further settings of a target (SHOWTHRUREQUEST)
#define BE_ENDPASTE 5473u       // end of a paste; ends the paste handlers
#define BE_RECORDADD 5474u      // add or store a record in a section (with undo)
#define BE_LEFTPAGEBACKGROUND 5479u  // colour of the left page's background
#define BE_RIGHTPAGEBACKGROUND 5480u // colour of the right page's background
#define BE_MAKECALL 5481u            // make a telephone call (result 2: a section handled it)
#define BE_DIALREQUEST 5482u         // dial dialog request (wParam 2 or 6)
#define BE_ENDFINDDIALOG 5483u       // ends the find dialog's registrations
// ask the kind of place a section can be turned to: 0 none, 1 text with a list, 2 number, 3 date (the section is dated), 4 list, 6 text with a value
#define BE_ISSECTIONDATED 5485u
// the go-to dialog hands the section type the control in which the target is entered, to prepare it (answered by the section types)
#define BE_GOTOQUERY 5486u
#define BE_TURNTOSECTIONPLACE 5487u      // turn to a place in a section; non-zero result word = shown
#define BE_ENDGOTODIALOG 5488u           // ends the go-to dialog's registrations
#define BE_ENDRIGHTMOUSEMENU 5489u       // end of a right-mouse menu; ends its registrations
#define BE_CONSTRUCTRIGHTMOUSEMENU 5490u // build the right-mouse menu (object event)
#define BE_CONSTRUCTOBJECTMENU 5491u     // let the section type add items to an entry menu
#define BE_QUERYRIGHTMOUSEMENU 5492u     // which object answers the right-mouse menu at the point
#define BE_CONSTRUCTPAGEMENU 5493u       // let the section type add items to a page menu
#define BE_ENDBUBBLEHELP 5494u           // ends the bubble-help registrations
#define BE_HELP 5495u                    // help on an object (object event)
#define BE_GETBUBBLEHELPTEXT 5496u       // bubble-help text of an object (object event)
#define BE_BEFORETURNANIMATION 5497u     // immediately before the page-turn animation
#define BE_EXPORTBEGIN 5498u             // an export begins (answered by the section types)
#define BE_EXPORTEND 5499u               // an export ended
#define BE_EXPORTFIELDCOUNT 5500u        // export of a section: number of field entries (out)
#define BE_EXPORTFIELDLIST 5501u         // export of a section: fill the field entries
#define BE_EXPORTQUERY 5502u             // raised by the export code with a request (answered by the section types)
#define BE_EXPORTQUERY2 5503u       // raised by the export code with a request block (answered by the section types)
#define BE_IMPORTBEGIN 5504u        // an import begins (answered by the section types)
#define BE_IMPORTEND 5505u          // an import ended
#define BE_IMPORTFIELDCOUNT 5506u   // import into a section: number of field entries (out)
#define BE_IMPORTFIELDLIST 5507u    // import into a section: fill the field entries
#define BE_IMPORTQUERY 5508u        // raised by the import code with a request (answered by the section types)
#define BE_IMPORTQUERY2 5509u       // raised by the import code with a request block (answered by the section types)
#define BE_CONVERTRECORD1 5510u     // convert a record to a table, phase 1
#define BE_CONVERTRECORD2 5511u     // convert a record to a table, phase 2
#define BE_DDESELECTINDEX 5512u     // DDE command "SelectIndex"
#define BE_DDEFIND 5513u            // DDE command "Find"
#define BE_FILLDIALINFO 5514u       // fill the dial information
#define BE_COPYKEYFIELD 5515u       // a transfer asks the section for its key field (COPYKEYREQUEST)
#define BE_COPYSELECT 5516u         // a transfer asks whether a record is taken (COPYSELECTREQUEST)
#define BE_COMPACTING 5517u         // memory is being compacted
#define BE_MENUHELP 5518u           // help text of a menu item
#define BE_BEGINPASTE 5519u         // a paste begins
#define BE_SPEEDDIAL 5520u          // speed dial
#define BE_DATECHANGED 5521u        // the date changed (the clock's minute tick at 00:00)
#define BE_GETFIELDRECT 5522u       // give the edit rectangle of a field object (object event)
#define BE_SIZELEFTPAGE 5523u       // the left page was resized; a non-zero result means the section adapted in place
#define BE_SIZERIGHTPAGE 5524u      // the right page was resized
#define BE_HANGUPCALL 5525u         // hang up a call
#define BE_REMINDERQUERY 5526u      // raised by the reminder code with a record (answered by the section types)
#define BE_DODIAL 5527u             // dial
#define BE_FIELDINFO 5528u          // field information for import and export
#define BE_CANPASTE 5529u           // can the clipboard be pasted into this book
#define BE_DECIPHERCLIPBOARD 5530u  // parse the module's private clipboard format
#define BE_OLEOBJECTDROP 5531u      // an OLE object was dropped on a page
#define BE_DELETESELECTION 5930u    // delete the selection
#define BE_CLIPBOARDTOBIN 5931u     // the clipboard icon was dropped on the bin (object event)
#define BE_QUERYCONTAINER 5932u     // which client container is at the point
#define BE_RTFHOSTNAMES 5933u       // rich text: host names (object event)
#define BE_PRINTNEWPAGE 6032u       // a new print page
#define BE_PRINTSTARTTASK 6033u     // a print task starts
#define BE_ENDPRINTDIALOG 6034u     // ends the print dialog's registrations
#define BE_PRINTREQUEST 6036u       // a print request
#define BE_PRINTTASKDONE 6037u      // a print task is done
#define BE_PRINTERSETUP 6043u       // printer set-up
#define BE_PRINTQUERY 6045u         // raised by the print dialogs with a record
#define BE_PRINTOPTIONS 6046u       // print options dialog
#define BE_PRINTRANGECONTROLS 6047u // update the print range controls
#define BE_PRINTFRAME 6049u         // a report frame is parsed
#define BE_PRINTSECTIONQUERY 6051u  // raised by the print code with a request block
#define BE_PRINTADDTASK 6052u       // add a print task
#define BE_PRINTHOLDTASK 6053u      // hold a print task
#define BE_PRINTTEXTENABLE 6054u    // enable print text controls
#define BE_PRINTLOADELEMENTS 6055u  // load the element list of a print layout
#define BE_PRINTFLUSHELEMENTS 6056u // flush the element list of a print layout
#define BE_PRINTADDTASK2 6058u      // add a print task (second stage)
#define BE_PRINTSTARTNEXTTASK 6059u // start the next print task (posted when a task ends)
#define BE_SHOWTHRU 6244u           // show-through notification
#define BE_DIALQUERY 6334u          // raised by the dial code with a request block
#define BE_LISTNUMBERS 6338u        // list the telephone numbers
#define BE_DIALNUMBER 6339u         // raised by the dial code with a number
#define BE_REPEATQUERY 6441u        // raised by the repeat code with a request block (answered by the section types)
#define PE_MOUSEHOVER 13648u        // pointer moved with no button held
#define PE_QUERYDRAG 13649u         // begin-drag query of a selection drag
#define PE_DRAGMOVE 13650u          // selection drag moved
#define PE_QUERYDROP 13651u         // drop-target query of a selection drag
#define PE_DROP 13652u              // selection dropped on target
#define PE_QUERYDRAGGER 13653u      // begin-drag query of a dragger
#define PE_DRAGGERMOVE 13654u       // dragger moved
#define PE_QUERYDRAGGERDROP 13655u  // drop-target query of a dragger drag
#define PE_DRAGGERDROP 13656u       // dragger dropped on target
#define PE_QUERYCURSOR 13657u       // cursor query at a point
#define PE_SIZEHITTEST 13658u       // size-handle hit test
#define PE_SIZETRACK 13659u         // sizing starts or moves
#define PE_SIZEEND 13660u           // sizing finished
#define PE_BANDHITTEST 13661u       // rubber-band start hit test
#define PE_BANDTRACK 13662u         // rubber band starts or moves
#define PE_BANDEND 13663u           // rubber band finished
#define PE_LBUTTONDOWN 13664u       // left button down, translated from WM_LBUTTONDOWN
#define PE_LBUTTONUP 13665u         // left button up
#define PE_MOUSEMOVE 13666u         // pointer moved
#define PE_RBUTTONDOWN 13667u       // right button down
#define PE_RBUTTONUP 13668u         // right button up
#define PE_DROPFEEDBACK 13669u      // show or remove drop-target feedback (performed on the target)
#define PE_DRAGGYHITTEST 13670u     // draggy-button hit test
#define PE_QUERYDROPONSOURCE 13671u // the pointer is over the dragged selection or object: may the drop query go on
#define PE_FINDNEXTFOCUS 13678u     // find the next focus object in a direction
#define PE_FINDDEFAULTFOCUS 13679u  // find a focus object when none is found or focused
#define PE_OBJECTFOCUSED 13680u     // the object received the focus
// a key came while a record or heading has the focus but no object shows it: asks for the object
#define PE_QUERYFOCUSOBJECT 13681u
#define PE_OBJECTUNFOCUSED 13682u  // the object lost the focus
#define PE_OBJECTSELECTED 13683u   // the object was selected
#define PE_OBJECTDESELECTED 13684u // the object was deselected
#define PE_BUTTONHITTEST 13708u    // button hit test
#define PE_CLICK 13709u            // button click
#define PE_BUTTONPRESSED 13710u    // button drawn pressed
#define PE_BUTTONRELEASED 13711u   // button drawn released
#define PE_SELECTHITTEST 13712u    // selectable-object hit test
#define PE_OBJECTPURGE 13714u      // the object is being destroyed
#define PE_BEGINPAINT 13715u       // before the object tree is painted
#define PE_ENDPAINT 13716u         // after the object tree is painted
#define PE_DRAGGERHITTEST 13717u   // dragger hit test
#define PE_ENABLECOMMAND 13718u    // command enabled
#define PE_DISABLECOMMAND 13719u   // command disabled
#define PE_OBJECTCREATED 13720u    // the object was created
#define PE_FILMTICK 13721u         // film animation tick
#define PE_FOCUSHITTEST 13722u     // focus hit test
#define PE_SELCHANGED 13723u       // the selection changed
#define PE_FOCUSCHANGED 13724u     // the focus changed
#define PE_WINDOWSIZED 13725u      // window client size changed
#define PE_QUERYCOMMAND 13726u     // query a command's state
#define PE_QUERYHEADING 13727u     // a heading-bound object was created without a heading: a class may supply one
#define PE_OBJECTSIZED 13728u      // the object's size changed (performed on it)
#define PE_ENDPENDINGDRAG 13738u   // ends pending-drag move handlers
#define PE_DROPTARGETENTER 13739u  // a drop target was found
#define PE_DROPTARGETLEAVE 13740u  // the drop target is left
#define PE_ENDDROPTARGET 13741u    // ends drop-target tracking
#define PE_BUTTONREENTER 13742u    // pointer back over the held button
#define PE_BUTTONLEAVE 13743u      // pointer left the held button
#define PE_ENDBUTTON 13744u        // ends the held-button registrations
#define PE_ENDGESTURE 13746u       // end-of-gesture notice
#define PE_ENDKEYWATCH 13747u      // ends the modifier-key watch of a drag
#define PE_DRAGOUTSIDE 13768u      // the drag left the window or is over another application's window
#define PE_OLEDRAGOVER 13769u      // an OLE drag is over the object
#define PE_OLEDROP 13771u          // an OLE object was dropped on the object
