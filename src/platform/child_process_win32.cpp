#include "child_process.h"

#include <windows.h>

#include <csignal>

namespace {

std::wstring Wide(const std::string& utf8) {
    const int size = MultiByteToWideChar(CP_UTF8, 0, utf8.c_str(), -1, nullptr, 0);
    std::wstring wide(static_cast<size_t>(size > 0 ? size : 1), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.c_str(), -1, &wide[0], size);
    wide.pop_back();  // the terminator
    return wide;
}

// One argument as CommandLineToArgvW reads it back: quoted, with the
// backslashes before a quote doubled.
void AppendQuoted(std::wstring& line, const std::wstring& arg) {
    line += L" \"";
    size_t backslashes = 0;
    for (const wchar_t c : arg) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        line.append(c == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
        backslashes = 0;
        line += c;
    }
    line.append(2 * backslashes, L'\\');
    line += L'"';
}

std::wstring OwnExecutable() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD got = GetModuleFileNameW(nullptr, &path[0], static_cast<DWORD>(path.size()));
        if (got < path.size()) {
            path.resize(got);
            return path;
        }
        path.resize(path.size() * 2);
    }
}

HANDLE NullDevice(DWORD access) {
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    return CreateFileW(L"NUL", access, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit, OPEN_EXISTING,
                       0, nullptr);
}

std::string ReadToEnd(HANDLE pipe) {
    std::string text;
    char buffer[4096];
    DWORD got = 0;
    while (ReadFile(pipe, buffer, sizeof buffer, &got, nullptr) && got > 0) {
        text.append(buffer, got);
    }
    return text;
}

}  // namespace

bool StartChild(const std::vector<std::string>& args, ChildProcess* child) {
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    HANDLE readEnd = nullptr;
    HANDLE writeEnd = nullptr;
    if (!CreatePipe(&readEnd, &writeEnd, &inherit, 0)) {
        return false;
    }
    SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
    const std::wstring executable = OwnExecutable();
    std::wstring line;
    AppendQuoted(line, executable);
    for (const std::string& arg : args) {
        AppendQuoted(line, Wide(arg));
    }
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = NullDevice(GENERIC_READ);
    startup.hStdOutput = writeEnd;
    startup.hStdError = NullDevice(GENERIC_WRITE);
    PROCESS_INFORMATION started{};
    const BOOL ok = CreateProcessW(executable.c_str(), &line[1], nullptr, nullptr, TRUE, 0, nullptr,
                                   nullptr, &startup, &started);
    const DWORD error = GetLastError();
    CloseHandle(startup.hStdInput);
    CloseHandle(startup.hStdError);
    CloseHandle(writeEnd);
    if (!ok) {
        CloseHandle(readEnd);
        SetLastError(error);
        return false;
    }
    CloseHandle(started.hThread);
    child->process = reinterpret_cast<intptr_t>(started.hProcess);
    child->output = reinterpret_cast<intptr_t>(readEnd);
    return true;
}

int WaitForAnyChild(const std::vector<ChildProcess>& children, int timeoutMs, ChildEnd* end) {
    std::vector<HANDLE> handles;
    for (const ChildProcess& child : children) {
        handles.push_back(reinterpret_cast<HANDLE>(child.process));
    }
    const DWORD woke = WaitForMultipleObjects(static_cast<DWORD>(handles.size()), handles.data(),
                                              FALSE, static_cast<DWORD>(timeoutMs));
    if (woke >= WAIT_OBJECT_0 + handles.size()) {
        return -1;
    }
    const size_t index = woke - WAIT_OBJECT_0;
    const auto output = reinterpret_cast<HANDLE>(children[index].output);
    end->output = ReadToEnd(output);
    CloseHandle(output);
    DWORD status = 0;
    GetExitCodeProcess(handles[index], &status);
    CloseHandle(handles[index]);
    end->exitStatus = static_cast<int>(status);
    end->signal = 0;
    return static_cast<int>(index);
}

void InterruptChild(const ChildProcess&) {
    // A console's Ctrl-C and Ctrl-Break reach every process attached to it,
    // the copies among them, which end as an interrupted run does.
}
