// The File menu's commands: open, close, exit and the recent files. Saving
// and printing come with the subsystems that do them (grey until then).
#pragma once

void RegisterFileCommands();
