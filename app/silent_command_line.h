// The silent road: an installation request built from the command line.
#pragma once
#include <stddef.h>

#include "install/install_request.h"
#include "shell/format_table.h"

constexpr size_t kCommandLineCopyChars = 520;
constexpr size_t kOptionValueChars = 260;

// Builds the request from defaults and the options of the process command
// line and runs the installation. Returns the process exit code: 0 when the
// run installed, otherwise the string id of the error it reported.
int RunSilentInstall();

// The buffers that a silent request points into.
struct SilentRequestBuffers {
    wchar_t targetFolder[520];
    wchar_t iniFolder[260];
    AssocSelection associations;
};

// Fills the request from the defaults and the options of the command line;
// the request's texts and selection live in buffers.
void BuildSilentRequest(const wchar_t* commandLine, SilentRequestBuffers* buffers,
                        InstallRequest* request);

// Copies text[start..] into dest (kOptionValueChars) up to a "/", the end
// of the text, or position 260 counted from the text's start. Returns the
// index where copying stopped.
size_t CutOptionValue(const wchar_t* text, size_t start, wchar_t* dest);

// Removes trailing blanks, one closing and one opening double quote, and
// trailing blanks again, in place.
void StripQuotes(wchar_t* text);

// Decimal number as the option values are read: leading white space, an
// optional sign, digits; clamped to the signed 32-bit range; 0 without digits.
int ParseDecimalOption(const wchar_t* text);
