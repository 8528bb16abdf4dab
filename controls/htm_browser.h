// Opening a URL with the program registered for ".htm" documents: the way
// a link is opened when the shell cannot open it itself.
#pragma once
#include <stddef.h>

#include "common/path_text.h"

// Buffers: the registry texts read, and the command line.
constexpr size_t kRegistryTextChars = 260;
constexpr size_t kFallbackCommandChars = kDoublePathChars;

// The command line that opens url with the registered open command of
// ".htm" documents: the command up to its "%1" placeholder (quoted or
// not), then a blank and the URL. Returns 1, or 0 when it does not fit
// outChars (then out is empty).
int BuildUrlCommandLine(const wchar_t* registeredCommand, const wchar_t* url, wchar_t* out,
                        size_t outChars);

// Out (kFallbackCommandChars) gets the command line for url built from the
// registry; 0 when there is none or it does not fit.
int BuildHtmFallbackCommand(const wchar_t* url, wchar_t* out);

// Starts the command line for url with showCommand. False when there is no
// command line to start (result untouched); true when it was started, with
// the start's result (above 31 is success) in *result.
bool StartHtmBrowser(const wchar_t* url, int showCommand, int* result);
