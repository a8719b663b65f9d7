// The form view's part of the program's assembly.
#pragma once

// Fills the hooks that the lower layers leave to the form view: the object
// code's object-table and area slots, the view services' page selection
// and page metrics, the drawing flag.
void InstallFormViewServices();
