// The installation run as its callers see it, with a feedback that records
// what the run tells and asks and shows no window: the association question
// answered "Nein", errors and refusals reported through the feedback, the
// steps in their order, and a run given up while another setup's run holds
// the lock.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "common/path_text.h"
#include "install/run_install.h"
#include "common/run_lock.h"
#include "payload_module.h"
#include "product/product.h"
#include "registry_sandbox.h"
#include "res/resource_ids.h"
#include "shell/format_table.h"
#include "temp_folder.h"
#include "zip_writer.h"

namespace {
// Everything the run told and asked, in order, as text.
class RecordingFeedback : public InstallFeedback {
public:
    void ReportError(int messageId, const wchar_t* folder) override {
        events.push_back(L"error " + std::to_wstring(messageId) + L" " + folder);
    }
    void ReportWarning(int messageId, const wchar_t* folder) override {
        events.push_back(L"warning " + std::to_wstring(messageId) + L" " + folder);
    }
    void ReportLinkInTarget(const wchar_t* folder, const wchar_t* link) override {
        events.push_back(std::wstring(L"link ") + folder + L" " + link);
    }
    void ReportRefusedFolder(const wchar_t* folder, int reasonId) override {
        events.push_back(L"refused " + std::to_wstring(reasonId) + L" " + folder);
    }
    bool ConfirmAssociations() override {
        events.push_back(L"question");
        return answer;
    }
    void ReportProgress(InstallStep step, int done, int total) override {
        steps.push_back({step, done, total});
    }
    bool KeepWaiting() override {
        events.push_back(L"waiting");
        return keepWaiting;
    }

    bool answer = false;
    bool keepWaiting = true;
    std::vector<std::wstring> events;
    struct Progress {
        InstallStep step;
        int done, total;
        bool operator==(const Progress& other) const {
            return step == other.step && done == other.done && total == other.total;
        }
    };
    std::vector<Progress> steps;
};

std::string Narrow(const std::wstring& text) { return std::string(text.begin(), text.end()); }

bool Exists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

class RunInstallTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(sandbox_.active());
        ASSERT_TRUE(module_.loaded());
        SetEnvironmentVariableW(L"TMP", temp_.path().c_str());
        request_.TargetFolder = target_.c_str();
        request_.IniFolder = L"";
        request_.Shell.Associations = rows_;
    }
    void TearDown() override { SetEnvironmentVariableW(L"TMP", nullptr); }

    int Run(SetupExitCode* code = nullptr) {
        wchar_t installed[kPathChars] = {};
        int result = RunInstall(&request_, &feedback_, code, installed);
        installed_ = installed;
        return result;
    }
    // The ProgID that the machine-wide key of the extension names.
    static std::wstring MachineProgId(const wchar_t* ext) {
        return RegistrySandbox::String(HKEY_LOCAL_MACHINE, (std::wstring(L"SOFTWARE\\Classes\\") + ext).c_str());
    }

    RegistrySandbox sandbox_;
    TempFolder root_;
    TempFolder temp_;
    PayloadModule module_{root_.path(), BuildZip({{"glimmora32.exe", "viewer"}, {"Plugins/", ""}}).bytes};
    std::wstring target_ = root_.path() + L"Ziel\\";
    AssocSelection rows_ = {};
    InstallRequest request_ = {};
    RecordingFeedback feedback_;
    std::wstring installed_;
};

TEST_F(RunInstallTest, NoToTheAssociationQuestionInstallsAndPointsNoChosenTypeAtTheViewer) {
    rows_[0] = 1;  // ANI
    request_.Shell.Associate = 1;
    feedback_.answer = false;
    ASSERT_EQ(kRunInstalled, Run());
    EXPECT_EQ(std::vector<std::wstring>{L"question"}, feedback_.events);
    // The steps in order; the payload's two members one by one.
    using P = RecordingFeedback::Progress;
    EXPECT_EQ((std::vector<P>{{InstallStep::kTargetFolder, 0, 0}, {InstallStep::kUnpacking, 0, 0},
                              {InstallStep::kUnpacking, 1, 2}, {InstallStep::kUnpacking, 2, 2},
                              {InstallStep::kSettings, 0, 0}, {InstallStep::kShellIntegration, 0, 0},
                              {InstallStep::kSettingsConversion, 0, 0}, {InstallStep::kFinished, 0, 0}}),
              feedback_.steps);
    EXPECT_EQ(target_, installed_);
    EXPECT_TRUE(Exists(target_ + L"glimmora32.exe"));
    // The viewer is registered as a choice for the type, and the type stays
    // where it was.
    EXPECT_EQ(L"Glimmora ANI File", MachineProgId(L"Glimmora.ani"));
    EXPECT_FALSE(RegistrySandbox::KeyExists(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Classes\\.ani"));
}

TEST_F(RunInstallTest, YesToTheQuestionPointsTheChosenTypeAtTheViewer) {
    rows_[0] = 1;
    request_.Shell.Associate = 1;
    feedback_.answer = true;
    ASSERT_EQ(kRunInstalled, Run());
    EXPECT_EQ(std::vector<std::wstring>{L"question"}, feedback_.events);
    EXPECT_EQ(L"Glimmora.ani", MachineProgId(L".ani"));
}

TEST_F(RunInstallTest, WithoutChosenTypesNothingIsAsked) {
    ASSERT_EQ(kRunInstalled, Run());
    EXPECT_TRUE(feedback_.events.empty());
}

// The run's errors reach the feedback with the folder they concern, and
// the run stops before anything is made.
TEST_F(RunInstallTest, ErrorsAndRefusalsAreReportedThroughTheFeedback) {
    wchar_t windows[MAX_PATH] = {};
    GetWindowsDirectoryW(windows, MAX_PATH);
    const std::wstring inWindows = std::wstring(windows) + L"\\Glimmora\\";
    struct Case {
        std::wstring folder;
        std::wstring event;
        SetupExitCode code;
    } cases[] = {
        {L"", L"error 5 ", kSetupInvalidTarget},
        {L"C:\\", L"refused " + std::to_wstring(IDS_TARGET_DRIVE_ROOT) + L" C:\\", kSetupInvalidTarget},
        {L"C:", L"refused " + std::to_wstring(IDS_TARGET_BARE_DRIVE) + L" C:", kSetupInvalidTarget},
        {inWindows, L"refused " + std::to_wstring(IDS_TARGET_WINDOWS_FOLDER) + L" " + inWindows,
         kSetupInvalidTarget},
        // A drive that does not exist: the folder as far as it was made.
        {L"Q:\\Glimmora", L"error 11 Q:\\Glimmora\\", kSetupCannotCreateTarget},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Narrow(c.folder));
        feedback_ = RecordingFeedback();
        request_.TargetFolder = c.folder.c_str();
        SetupExitCode code = kSetupInstalled;
        EXPECT_EQ(kRunStopped, Run(&code));
        EXPECT_EQ(c.code, code);
        EXPECT_EQ(std::vector<std::wstring>{c.event}, feedback_.events);
        EXPECT_EQ(L"", installed_);
    }
    EXPECT_TRUE(RegistrySandbox::SubKeys(HKEY_LOCAL_MACHINE, L"").empty());
}

TEST_F(RunInstallTest, AFailedUnpackingIsReportedWithTheFolderAndLeavesNothing) {
    // A folder where the viewer's file belongs.
    ASSERT_TRUE(CreateDirectoryW(target_.c_str(), nullptr));
    ASSERT_TRUE(CreateDirectoryW((target_ + L"glimmora32.exe").c_str(), nullptr));
    SetupExitCode code = kSetupInstalled;
    EXPECT_EQ(kRunStopped, Run(&code));
    EXPECT_EQ(kSetupInstallFailed, code);
    EXPECT_EQ(std::vector<std::wstring>{L"error 7 " + target_}, feedback_.events);
    EXPECT_TRUE(RegistrySandbox::SubKeys(HKEY_LOCAL_MACHINE, L"").empty());
}

// Another setup's run (a thread here) holds the lock; the feedback gives up
// when it is asked while the run waits: nothing is made, nothing reported.
struct OtherRun {
    HANDLE holding = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    HANDLE finish = CreateEventW(nullptr, TRUE, FALSE, nullptr);
};

DWORD WINAPI HoldRunLock(void* parameter) {
    auto* other = static_cast<OtherRun*>(parameter);
    RunLock lock(kInstallRunLockName, 60000);
    SetEvent(other->holding);
    WaitForSingleObject(other->finish, INFINITE);
    return 0;
}

TEST_F(RunInstallTest, GivingUpWhileAnotherRunHoldsTheLockMakesNothing) {
    OtherRun other;
    HANDLE thread = CreateThread(nullptr, 0, HoldRunLock, &other, 0, nullptr);
    ASSERT_EQ(WAIT_OBJECT_0, WaitForSingleObject(other.holding, 10000));
    feedback_.keepWaiting = false;
    // Something for this thread while it waits, as a click would be.
    PostThreadMessageW(GetCurrentThreadId(), WM_USER, 0, 0);
    SetupExitCode code = kSetupInstalled;
    int result = Run(&code);
    SetEvent(other.finish);
    WaitForSingleObject(thread, 10000);
    CloseHandle(thread);
    EXPECT_EQ(kRunGivenUp, result);
    EXPECT_EQ(std::vector<std::wstring>{L"waiting"}, feedback_.events);
    EXPECT_TRUE(feedback_.steps.empty());
    EXPECT_FALSE(Exists(target_));
    EXPECT_TRUE(RegistrySandbox::SubKeys(HKEY_LOCAL_MACHINE, L"").empty());
}
}  // namespace
