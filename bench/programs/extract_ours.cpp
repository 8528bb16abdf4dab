// The setup's own extraction, alone: creates the target folder named on the
// command line and runs ExtractPayload on the archive embedded in this
// program (resource "ZIP" 1974, the same bytes as the setup's), exactly as
// the install procedure calls it. The call is timed (bench_program.h).
//   extract_ours TARGET [RESULT]
#include <windows.h>

#include "bench/programs/bench_program.h"
#include "payload/extract_payload.h"
#include "res/resource_ids.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    wchar_t target[MAX_PATH] = {}, result[MAX_PATH] = {};
    if (!ReadBenchArguments(target, MAX_PATH, result, MAX_PATH)) return 2;
    CreateFolderPath(target);
    PhaseTimer timer;
    int status =
        ExtractPayload(GetModuleHandleW(nullptr), IDR_PAYLOAD_ZIP, L"ZIP", L"glimmorag_x32.zip", target, 0);
    timer.Report(result[0] ? result : nullptr, status);
    return status == 0 ? 0 : 1;
}
