// The silent road: an installation request built from the command line.
#pragma once
#include <stddef.h>

#include "common/path_text.h"
#include "install/install_request.h"
#include "product/exit_codes.h"
#include "shell/format_table.h"

constexpr size_t kCommandLineCopyChars = kDoublePathChars;
constexpr size_t kOptionValueChars = 260;

// Builds the request from defaults and the options of the process command
// line and runs the installation. Returns the process exit code:
// kSetupInstalled, or the code of the error it reported.
SetupExitCode RunSilentInstall();

// The buffers that a silent request points into, and what the command line
// says beyond the request.
struct SilentRequestBuffers {
    wchar_t targetFolder[kDoublePathChars];
    wchar_t iniFolder[260];
    AssocSelection associations;
    // The string id of the reason why "/folder=" is refused before anything
    // is resolved (0: it is not), and the folder as it was typed, up to the
    // next option.
    int folderRefusal;
    wchar_t typedFolder[260];
    // The value of "/log=" (empty: none).
    wchar_t logPath[260];
    // The first text option ("/folder=", "/ini=", "/log=") whose value goes
    // on past what its buffer takes, or null. Such a value is never used:
    // the run is refused.
    const wchar_t* tooLongOption;
};

// Fills the request from the defaults and the options of the command line;
// the request's texts and selection live in buffers.
void BuildSilentRequest(const wchar_t* commandLine, SilentRequestBuffers* buffers,
                        InstallRequest* request);

// Sends the install log of this process to the file that "/log=" names on
// the command line; without it (or with an empty value) the log stays
// "Glimmora_Install.log" in the current directory. A value too long to be
// read whole, or one that does not resolve, sends it nowhere: no entry is
// written at all. Call it before anything is logged and before the current
// directory changes.
void ApplyLogOption(const wchar_t* commandLine);

// Whether the value of the option found at text (start: the length of the
// option's text) goes on past what CutOptionValue takes: past position
// 260, or past the end of the copied command line when the command line
// itself was longer (lineCut).
bool IsValueCut(const wchar_t* text, size_t start, bool lineCut);

// Whether text (at a "/" that ends an option's value) starts one of the
// silent road's options, "/silent" included.
bool StartsWithKnownOption(const wchar_t* text);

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
