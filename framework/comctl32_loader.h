// The common-controls library, loaded at run time by name, so that the
// manifest's redirection to version 6 applies while the program imports
// statically only libraries that Windows always takes from its system folder.
#pragma once
#include <windows.h>
#include <commctrl.h>
#include <prsht.h>

struct Comctl32Functions {
    BOOL(WINAPI* InitCommonControlsEx)(const INITCOMMONCONTROLSEX*);
    INT_PTR(WINAPI* PropertySheetW)(LPCPROPSHEETHEADERW);
};

// Loads "comctl32.dll" the first time (call it after the DLL search path has
// been restricted) and resolves the functions once; later calls return the
// same table. A function that could not be resolved is null.
const Comctl32Functions& Comctl32();

// InitCommonControlsEx through the loaded library; FALSE when it is missing.
BOOL LoadedInitCommonControlsEx(DWORD classes);
