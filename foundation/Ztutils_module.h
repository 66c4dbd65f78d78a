#pragma once
// The program's loadable modules. Parts that bring large libraries with them (the sound
// output with Qt Multimedia, the download transport with libcurl and its TLS stack) are
// shared modules beside the executable, loaded when first needed, so a run that never
// plays a sound or checks for updates never maps those libraries. A module that is
// missing or cannot be loaded is reported as nullptr; its caller falls back to doing
// without (silence, a failed download).

#include <string>

// The address of the function `symbol` in the module `name` (the file lib<name>.so in the
// modules folder), loading the module on the first request; a loaded module stays loaded.
// nullptr when the file is missing, cannot be loaded (a library it needs is missing) or
// lacks the symbol; a later request tries again. Called on the GUI thread.
void* ZtModuleSymbol(const std::string& name, const char* symbol);

// The folder modules are loaded from, with a trailing "/": the program folder unless set.
std::string ZtModuleFolder();
// Sets the modules folder (test programs, whose executables live apart from the modules);
// "" restores the program folder. Modules loaded already stay loaded.
void ZtSetModuleFolder(const std::string& folder);
