#include "platform/os/Os.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <memory>
#include <thread>

namespace os
{
namespace
{
std::string Home()
{
    const char* home = std::getenv("HOME");
    return home ? home : "";
}

// The output of xdg-user-dir for one folder kind, or empty.
std::string XdgUserDir(const char* kind)
{
    const std::string command = std::string("xdg-user-dir ") + kind + " 2>/dev/null";
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    if (!pipe)
        return {};
    char buffer[4096];
    std::string result;
    while (fgets(buffer, sizeof buffer, pipe.get()))
        result += buffer;
    while (!result.empty() && (result.back() == '\n' || result.back() == '/'))
        result.pop_back();
    return result;
}
}

std::string GetLocalDataFolder()
{
    if (const char* data = std::getenv("XDG_DATA_HOME"); data && data[0] == '/')
        return data;
    const std::string home = Home();
    return home.empty() ? std::string() : home + "/.local/share";
}

std::string GetDocumentsFolder()
{
    const std::string home = Home();
    if (home.empty())
        return {};
    const std::string documents = XdgUserDir("DOCUMENTS");
    // xdg-user-dir answers the home folder itself when no documents folder is
    // configured; the game's folder then goes to ~/Documents.
    if (!documents.empty() && documents != home)
        return documents;
    return home + "/Documents";
}

void ShowFatalMessage(const std::string& caption, const std::string& text)
{
    std::cerr << caption << ": " << text << std::endl;
}

void ExitProcess(int code)
{
    std::cout.flush();
    std::cerr.flush();
    std::_Exit(code);
}

void SleepMilliseconds(unsigned milliseconds)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

bool IsDebuggerAttached()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("TracerPid:", 0) == 0)
            return std::atoi(line.c_str() + 10) != 0;
    return false;
}
}
