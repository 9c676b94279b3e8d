// The service for real, under Wine's service manager: `velarin.exe service install` registers
// and starts VelarinHal, clients reach it over its pipe, a second install only reports the
// registration, uninstall deletes it while the service goes on, and the stop control stops it.
// Run by run_program_tests.sh in a prefix of its own, where powershell.exe is a stand-in.
#include "../pipe_client.hpp"
#include "velarin_process.hpp"

#include "velarin/hal/keyboard_client.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace velarin::cli {
namespace {

using testing_support::Outcome;
using testing_support::round_trip;
using testing_support::run_velarin;
using testing_support::velarin_exe;

const std::wstring kPipe = L"\\\\.\\pipe\\VelarinHal";

// Waits, a bounded while, for the service to reach `state`; returns the last status seen.
SERVICE_STATUS wait_for_state(SC_HANDLE service, DWORD state) {
    SERVICE_STATUS status{};
    for (int i = 0; i < 400; ++i) {
        if (!QueryServiceStatus(service, &status) || status.dwCurrentState == state) break;
        Sleep(25);
    }
    return status;
}

std::string file_text(const char* path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(Service, InstallServeUninstallStop) {
    const Outcome installed = run_velarin(L"service install");
    EXPECT_EQ(installed.code, 0u);
    ASSERT_EQ(installed.out, "service VelarinHal installé et démarré\n");

    SC_HANDLE manager = OpenSCManagerW(nullptr, nullptr, SC_MANAGER_CONNECT);
    ASSERT_NE(manager, nullptr);
    SC_HANDLE service = OpenServiceW(manager, L"VelarinHal",
                                     SERVICE_QUERY_CONFIG | SERVICE_QUERY_STATUS | SERVICE_STOP | SERVICE_INTERROGATE);
    ASSERT_NE(service, nullptr);

    // The registration.
    std::vector<unsigned char> buffer(8192);
    DWORD needed = 0;
    ASSERT_TRUE(QueryServiceConfigW(service, reinterpret_cast<QUERY_SERVICE_CONFIGW*>(buffer.data()),
                                    static_cast<DWORD>(buffer.size()), &needed));
    const auto* config = reinterpret_cast<const QUERY_SERVICE_CONFIGW*>(buffer.data());
    EXPECT_EQ(config->dwServiceType, static_cast<DWORD>(SERVICE_WIN32_OWN_PROCESS));
    EXPECT_EQ(config->dwStartType, static_cast<DWORD>(SERVICE_AUTO_START));
    EXPECT_EQ(config->dwErrorControl, static_cast<DWORD>(SERVICE_ERROR_NORMAL));
    EXPECT_EQ(std::wstring(config->lpBinaryPathName), L"\"" + velarin_exe() + L"\" --service");
    EXPECT_EQ(std::wstring(config->lpDisplayName), L"Velarin HAL (accès matériel privilégié)");
    EXPECT_EQ(wait_for_state(service, SERVICE_RUNNING).dwCurrentState, static_cast<DWORD>(SERVICE_RUNNING));

    // Requests through the pipe, carried out by the keyboard script (the stand-in) in the service.
    EXPECT_EQ(round_trip(kPipe, "{\"op\":\"keyboard_read\"}\n"),
              "{\"applied\":true,\"available\":true,\"known\":true,\"level\":1,\"max_level\":2,\"reason\":\"\","
              "\"source\":\"thinkpad-pm\"}\n");
    EXPECT_EQ(round_trip(kPipe, "{\"op\":\"keyboard_write\",\"level\":7}\n"),
              "{\"applied\":true,\"available\":true,\"known\":true,\"level\":2,\"max_level\":2,\"reason\":\"\","
              "\"source\":\"thinkpad-pm\"}\n");
    EXPECT_EQ(round_trip(kPipe, "{\"op\":\"keyboard_write\",\"level\":-1}\n"),
              "{\"applied\":false,\"available\":false,\"known\":false,\"level\":0,\"max_level\":0,"
              "\"reason\":\"niveau manquant\",\"source\":\"\"}\n");
    // The library's keyboard client reaches the service too. Were it to run the script itself,
    // the stand-in would answer this process (VELARIN_E2E_LOCAL) with the source "hid".
    // It does not wait for a busy instance, so wait here until the last exchange is over.
    SetEnvironmentVariableW(L"VELARIN_E2E_LOCAL", L"1");
    ASSERT_TRUE(WaitNamedPipeW(kPipe.c_str(), 20000));
    const auto through_service = hal::keyboard_write(1);
    ASSERT_TRUE(through_service.has_value()) << hal::display_hal_error(through_service.error());
    EXPECT_EQ(*through_service, (hal::KeyboardState{true, hal::KeyboardSource::ThinkPadPm, 1, 2}));
    EXPECT_EQ(file_text("C:\\velarin-e2e-calls.txt"), "service read 0\nservice write 2\nservice write 1\n");

    // The interrogate control changes nothing.
    SERVICE_STATUS status{};
    ControlService(service, SERVICE_CONTROL_INTERROGATE, &status);
    EXPECT_EQ(wait_for_state(service, SERVICE_RUNNING).dwCurrentState, static_cast<DWORD>(SERVICE_RUNNING));

    const Outcome again = run_velarin(L"service install");
    EXPECT_EQ(again.code, 0u);
    EXPECT_EQ(again.out, "le service VelarinHal est déjà installé et tourne\n");

    // Uninstalling deletes the registration but leaves the running service alone.
    const Outcome removed = run_velarin(L"service uninstall");
    EXPECT_EQ(removed.code, 0u);
    EXPECT_EQ(removed.out, "service VelarinHal désinstallé\n");
    EXPECT_EQ(wait_for_state(service, SERVICE_RUNNING).dwCurrentState, static_cast<DWORD>(SERVICE_RUNNING));
    EXPECT_EQ(round_trip(kPipe, "{\"op\":\"keyboard_read\"}").substr(0, 40),
              "{\"applied\":true,\"available\":true,\"known\"");

    // The stop control ends the serving loop and the process reports a clean stop.
    ASSERT_TRUE(ControlService(service, SERVICE_CONTROL_STOP, &status));
    status = wait_for_state(service, SERVICE_STOPPED);
    EXPECT_EQ(status.dwCurrentState, static_cast<DWORD>(SERVICE_STOPPED));
    EXPECT_EQ(status.dwWin32ExitCode, static_cast<DWORD>(NO_ERROR));
    CloseServiceHandle(service);
    CloseServiceHandle(manager);

    // With the service gone the client runs the script itself.
    const auto local = hal::keyboard_read();
    ASSERT_TRUE(local.has_value()) << hal::display_hal_error(local.error());
    EXPECT_EQ(local->source, hal::KeyboardSource::Hid);

    const Outcome gone = run_velarin(L"service uninstall");
    EXPECT_EQ(gone.code, 0u);
    EXPECT_EQ(gone.out, "le service VelarinHal n'est pas installé\n");
}

TEST(Service, DispatcherRefusesACommandPromptStart) {
    const Outcome outcome = run_velarin(L"--service");
    EXPECT_EQ(outcome.code, 1u);
    EXPECT_EQ(outcome.out, "");
    EXPECT_EQ(outcome.err, "erreur : démarrage par le Gestionnaire de services refusé (code 1063)\n");
}

}  // namespace
}  // namespace velarin::cli
