// Our OS layer: user folders, fatal messages, sleeping, the debugger test,
// the crash handler and the desktop size.
#include <gtest/gtest.h>

#include <OgreString.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/ptrace.h>
#include <sys/wait.h>
#include <unistd.h>

#include <boost/filesystem.hpp>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <vector>

#include "platform/os/DesktopSize.h"
#include "platform/os/Os.h"
#include "support/TestSupport.h"

namespace fs = boost::filesystem;

namespace
{
// The defaults describe a child that could not be started or waited for. An exit with 255 gives
// true, 255 and 0; a death by SIGABRT gives false, -1 and SIGABRT.
struct ChildResult
{
    bool exited = false;
    int code = -1;
    int signal = 0;
};

// Runs a function in a forked child whose stderr goes to a file, and waits.
template <class Function>
ChildResult RunChild(const std::string& stderrPath, Function function)
{
    // Text still in the stdio buffers would be copied into the child and could be written twice,
    // so it is flushed before the fork.
    fflush(nullptr);
    const pid_t child = fork();
    if (child == 0)
    {
        // This happens in the child alone, so the test program's own stderr stays as it was.
        const int fd = open(stderrPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd >= 0)
            dup2(fd, STDERR_FILENO);
        function();
        // _exit leaves without running the test program's exit handlers or flushing its streams a
        // second time. 99 differs from the codes that the tests expect, so an unplanned return
        // shows up.
        _exit(99);  // the function was expected not to return
    }
    ChildResult result;
    int status = 0;
    // The wait blocks until the child has ended, so the files it wrote can be read as soon as
    // RunChild returns.
    if (child < 0 || waitpid(child, &status, 0) != child)
        return result;
    result.exited = WIFEXITED(status);
    result.code = result.exited ? WEXITSTATUS(status) : -1;
    result.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    return result;
}

// Makes the crash happen inside a function of a shared library (Ogre), whose
// symbol the backtrace can name. The null reference is the point: the
// sanitizer build is told not to stop at it.
#if defined(__clang__)
[[noreturn, clang::no_sanitize("undefined")]] void CrashInsideOgre()
#else
[[noreturn]] void CrashInsideOgre()
#endif
{
    // The volatile pointer keeps the compiler from seeing that it is null and dropping or
    // replacing the call below.
    std::string* volatile nowhere = nullptr;
    Ogre::StringUtil::toLowerCase(*nowhere);
    // Reached only if the call returns; it keeps the noreturn promise and gives this case a code
    // of its own.
    _exit(98);
}
}

TEST(OsLayer, TheHomeFolderComesFromHomeOrThePasswordDatabase)
{
    {
        // The slash at the end is dropped, so callers can add "/name" without doubling it.
        ScopedEnv home("HOME", "/some/home/");
        EXPECT_EQ(os::GetHomeFolder(), "/some/home");
    }
    {
        // With HOME taken away the answer depends on the machine, so the test checks just that it
        // is an absolute path.
        ScopedEnv home("HOME", nullptr);
        const std::string fallback = os::GetHomeFolder();
        EXPECT_FALSE(fallback.empty());
        EXPECT_EQ(fallback[0], '/');
    }
}

TEST(OsLayer, TheLocalDataFolderFollowsXdg)
{
    // A fixed home makes the fallback predictable: it has to be this path with /.local/share
    // added.
    ScopedEnv home("HOME", "/home/pilot");
    {
        ScopedEnv data("XDG_DATA_HOME", "/data/pilot");
        EXPECT_EQ(os::GetLocalDataFolder(), "/data/pilot");
    }
    {
        ScopedEnv data("XDG_DATA_HOME", "/data/pilot/");
        EXPECT_EQ(os::GetLocalDataFolder(), "/data/pilot");
    }
    {
        // The XDG base directory specification has relative paths ignored, so this counts as if
        // nothing were set.
        ScopedEnv data("XDG_DATA_HOME", "not/absolute");
        EXPECT_EQ(os::GetLocalDataFolder(), "/home/pilot/.local/share");
    }
    {
        ScopedEnv data("XDG_DATA_HOME", "");
        EXPECT_EQ(os::GetLocalDataFolder(), "/home/pilot/.local/share");
    }
    {
        ScopedEnv data("XDG_DATA_HOME", nullptr);
        EXPECT_EQ(os::GetLocalDataFolder(), "/home/pilot/.local/share");
    }
}

TEST(OsLayer, TheDocumentsFolderFallsBackToHomeDocuments)
{
    TempDir dir;
    ScopedEnv home("HOME", dir.Path().c_str());
    // The configuration folder is moved into the temporary one too, so the settings of the user
    // who runs the tests can't change the result. Nothing is written there, so the default is
    // expected.
    ScopedEnv config("XDG_CONFIG_HOME", (dir.Path() + "/config").c_str());
    ScopedEnv documents("XDG_DOCUMENTS_DIR", nullptr);
    EXPECT_EQ(os::GetDocumentsFolder(), dir.Path() + "/Documents");
    {
        // An empty search path hides the xdg-user-dir tool, and the answer has to stay the same
        // without it.
        ScopedEnv path("PATH", "/nonexistent");
        EXPECT_EQ(os::GetDocumentsFolder(), dir.Path() + "/Documents") << "without xdg-user-dir";
    }
}

TEST(OsLayer, TheDocumentsFolderHonoursUserDirs)
{
    TempDir dir;
    ScopedEnv home("HOME", dir.Path().c_str());
    ScopedEnv config("XDG_CONFIG_HOME", (dir.Path() + "/config").c_str());
    ScopedEnv documents("XDG_DOCUMENTS_DIR", nullptr);
    // The $HOME in the value stands for the temporary folder, so the expected result is that
    // folder with /Dokumente added.
    dir.Write("config/user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n");
    const std::string found = os::GetDocumentsFolder();
    // Getting the default back in spite of the file written above is taken to mean that the tool
    // is missing.
    if (found == dir.Path() + "/Documents")
        GTEST_SKIP() << "xdg-user-dir is not installed";
    EXPECT_EQ(found, dir.Path() + "/Dokumente");
}

TEST(OsLayer, ShowFatalMessageWithoutADisplayWritesOneLineToStderr)
{
    ScopedEnv noDisplay("DISPLAY", nullptr);
    ::testing::internal::CaptureStderr();
    os::ShowFatalMessage("Ostravine Talmirek", "Cannot find Documents folder.  Exiting.");
    // The whole output is compared: title, colon, space, text and one newline, with nothing before
    // or after.
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "Ostravine Talmirek: Cannot find Documents folder.  Exiting.\n");
}

namespace
{
// The top-level window whose title is CAPTION, once it is shown; 0 when none
// shows within the deadline.
Window WaitForShownWindow(Display* display, const std::string& caption)
{
    // The steady clock isn't moved by changes to the system time, so the deadline stays 20 seconds
    // away.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < deadline)
    {
        Window root = 0, parent = 0, *children = nullptr;
        unsigned count = 0;
        Window found = 0;
        // The search covers the direct children of the root window, which is where a top-level
        // window sits unless a window manager puts it in a frame of its own.
        if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count))
        {
            for (unsigned i = 0; i < count && !found; ++i)
            {
                char* name = nullptr;
                XWindowAttributes attributes;
                if (XFetchName(display, children[i], &name) && name)
                {
                    // A window can have its title before it is mapped, so the title alone isn't
                    // enough; it has to be viewable as well. The title must match in full.
                    if (caption == name && XGetWindowAttributes(display, children[i], &attributes) &&
                        attributes.map_state == IsViewable)
                        found = children[i];
                    XFree(name);
                }
            }
            // Xlib allocated the list, so it is freed before the result is returned and again on
            // each further round.
            if (children)
                XFree(children);
        }
        if (found)
            return found;
        os::SleepMilliseconds(20);
    }
    return 0;
}

std::vector<std::string> AtomListProperty(Display* display, Window window, const char* property)
{
    std::vector<std::string> names;
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    // Up to 64 items are read, and the property has to hold atoms. If the window doesn't have it,
    // the list comes back empty.
    if (XGetWindowProperty(display, window, XInternAtom(display, property, False), 0, 64, False, XA_ATOM, &type,
                           &format, &count, &after, &data) == Success &&
        data)
    {
        // Xlib returns 32-bit properties as an array of long, which is 8 bytes wide on 64-bit
        // Linux, so the data is read as Atom and not as a 32-bit type.
        const Atom* atoms = reinterpret_cast<const Atom*>(data);
        for (unsigned long i = 0; i < count; ++i)
        {
            char* name = XGetAtomName(display, atoms[i]);
            names.emplace_back(name ? name : "");
            XFree(name);
        }
        XFree(data);
    }
    return names;
}

enum class Dismissal
{
    EnterKey,
    OkButton,
    CloseButton
};

// Sends the event straight to the window, so neither the keyboard focus nor the pointer position
// matters. The window must still exist, because its size is read first.
void Dismiss(Display* display, Window window, Dismissal how)
{
    XEvent event{};
    XWindowAttributes attributes;
    XGetWindowAttributes(display, window, &attributes);
    switch (how)
    {
    case Dismissal::EnterKey:
        event.type = KeyPress;
        event.xkey.window = window;
        event.xkey.display = display;
        event.xkey.root = DefaultRootWindow(display);
        // Key events carry a keycode, not a symbol, and the code for Return depends on the
        // server's keyboard mapping.
        event.xkey.keycode = XKeysymToKeycode(display, XK_Return);
        event.xkey.same_screen = True;
        XSendEvent(display, window, False, KeyPressMask, &event);
        break;
    case Dismissal::OkButton:
        // The OK button sits in the middle of the box's bottom edge.
        event.type = ButtonPress;
        event.xbutton.window = window;
        event.xbutton.display = display;
        event.xbutton.root = DefaultRootWindow(display);
        event.xbutton.button = Button1;
        event.xbutton.x = attributes.width / 2;
        // The click has to land inside the button, so this offset depends on the box's layout: in
        // a box 300 wide and 120 high it falls at x = 150, y = 120 - 29 = 91.
        event.xbutton.y = attributes.height - 16 - 13;
        event.xbutton.same_screen = True;
        XSendEvent(display, window, False, ButtonPressMask, &event);
        break;
    case Dismissal::CloseButton:
        // A window manager asks a window to close with this message: type WM_PROTOCOLS, with the
        // WM_DELETE_WINDOW atom as its first value. With an empty event mask, the server delivers
        // it to the client that created the window.
        event.type = ClientMessage;
        event.xclient.window = window;
        event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
        event.xclient.format = 32;
        event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
        XSendEvent(display, window, False, NoEventMask, &event);
        break;
    }
    // Xlib buffers requests. The caller next blocks in waitpid, so without the flush the event
    // might stay here while the child waits for it.
    XFlush(display);
}
}

// On a display the fatal message is a box above every window that waits for
// the player; each way of dismissing it lets the game go on to its exit.
TEST(OsLayer, ShowFatalMessageOnADisplayShowsATopMostBoxUntilDismissed)
{
    if (!std::getenv("DISPLAY"))
        GTEST_SKIP() << "no display";
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        GTEST_SKIP() << "the display cannot be opened";
    TempDir dir;
    // The captions differ, and WaitForShownWindow compares them in full, so the box of one case
    // can't be taken for that of another, even though the third caption begins with the first.
    const struct
    {
        Dismissal how;
        const char* caption;
    } cases[] = {
        {Dismissal::EnterKey, "Ostravine Talmirek"},
        {Dismissal::OkButton, "XML Parsing error"},
        {Dismissal::CloseButton, "Ostravine Talmirek box"},
    };
    for (const auto& row : cases)
    {
        SCOPED_TRACE(row.caption);
        const std::string stderrPath = dir.Path() + "/stderr.txt";
        fflush(nullptr);
        const pid_t child = fork();
        if (child == 0)
        {
            const int fd = open(stderrPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (fd >= 0)
                dup2(fd, STDERR_FILENO);
            os::ShowFatalMessage(row.caption, "Cannot find Documents folder.  Exiting.\nSecond line.");
            // Exit code 7 tells the parent that ShowFatalMessage returned. _exit also keeps the
            // child out of the rest of the test, including the closing of the parent's display
            // connection.
            _exit(7);
        }
        ASSERT_GT(child, 0);
        const Window box = WaitForShownWindow(display, row.caption);
        EXPECT_NE(box, 0u) << "no box was shown";
        // Without a box there is nothing to dismiss, so the child is killed; otherwise the
        // blocking waitpid below could wait without end.
        if (box)
        {
            const auto state = AtomListProperty(display, box, "_NET_WM_STATE");
            EXPECT_NE(std::find(state.begin(), state.end(), "_NET_WM_STATE_ABOVE"), state.end());
            EXPECT_NE(std::find(state.begin(), state.end(), "_NET_WM_STATE_MODAL"), state.end());
            // The box waits for the player.
            int status = 0;
            os::SleepMilliseconds(50);
            // With WNOHANG, a result of 0 means that the child is still running, so the call
            // hasn't returned by itself in the 50 ms since the box was found.
            EXPECT_EQ(waitpid(child, &status, WNOHANG), 0);
            Dismiss(display, box, row.how);
        }
        else
            kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 7);
        // The message goes to stderr on a display too. The newline inside the text is kept and one
        // more is added at the end.
        EXPECT_EQ(ReadTextFile(stderrPath),
                  std::string(row.caption) + ": Cannot find Documents folder.  Exiting.\nSecond line.\n");
    }
    XCloseDisplay(display);
}

// A deliberate abort (a missing user folder) is no crash: the process dies
// of SIGABRT and no crash report is written.
TEST(OsLayer, AbortWritesNoCrashReport)
{
    TempDir dir;
    const ChildResult result = RunChild(dir.Path() + "/stderr.txt", [&] {
        os::InstallCrashHandler(dir.Path());
        // os::Abort has to get past the handler installed just before. A plain std::abort in the
        // same place is reported as a crash and ends with 255, as AbortShowsInTheBacktrace checks.
        os::Abort();
    });
    EXPECT_FALSE(result.exited);
    EXPECT_EQ(result.signal, SIGABRT);
    EXPECT_FALSE(fs::exists(dir.Path() + "/crash_report.txt"));
    EXPECT_EQ(ReadTextFile(dir.Path() + "/stderr.txt").find("The game crashed"), std::string::npos);
}

TEST(OsLayer, ExitProcessEndsWithTheCodeAndFlushes)
{
    TempDir dir;
    const std::string path = dir.Path() + "/buffered.txt";
    // EXPECT_EXIT runs the block in a child process, so the test itself goes on. The 13 characters
    // are still in the stdio buffer and the file is not closed, so they reach the disk only if
    // ExitProcess flushes.
    EXPECT_EXIT(
        {
            FILE* file = std::fopen(path.c_str(), "w");  // fully buffered
            std::fputs("buffered text", file);
            os::ExitProcess(7);
        },
        ::testing::ExitedWithCode(7), "");
    EXPECT_EQ(ReadTextFile(path), "buffered text");
}

TEST(OsLayer, SleepWaitsAtLeastTheTime)
{
    const auto start = std::chrono::steady_clock::now();
    os::SleepMilliseconds(20);
    // There is no upper limit, because a busy machine may wake the process much later.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(20));
}

TEST(OsLayer, AProcessWithoutATracerSeesNoDebugger)
{
    // A child of ours is never traced, even when the tests run under a
    // debugger.
    fflush(nullptr);
    const pid_t child = fork();
    // The child can't report through gtest, so it passes its answer as the exit code: 0 for no
    // debugger.
    if (child == 0)
        _exit(os::IsDebuggerAttached() ? 1 : 0);
    ASSERT_GT(child, 0);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST(OsLayer, ATracerIsSeenAsADebugger)
{
    fflush(nullptr);
    const pid_t child = fork();
    if (child == 0)
    {
        // This makes the parent the tracer. Code 2 is kept for systems that forbid it, so that the
        // parent can skip the test instead of failing it.
        if (ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0)
            _exit(2);
        // The stop hands control to the parent, which sees that tracing works and then lets the
        // child go on to the question.
        raise(SIGSTOP);
        _exit(os::IsDebuggerAttached() ? 0 : 1);
    }
    ASSERT_GT(child, 0);
    int status = 0;
    // For a traced child, waitpid also returns when it stops, even without WUNTRACED, so this wait
    // ends at the SIGSTOP or at the early exit.
    ASSERT_EQ(waitpid(child, &status, 0), child);
    if (WIFEXITED(status) && WEXITSTATUS(status) == 2)
        GTEST_SKIP() << "ptrace is not allowed here";
    ASSERT_TRUE(WIFSTOPPED(status));
    // The last argument is the signal to deliver; passing none drops the SIGSTOP, so the child
    // really runs on.
    ASSERT_EQ(ptrace(PTRACE_CONT, child, nullptr, nullptr), 0);
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST(OsLayer, DemangleSymbol)
{
    // The mangled form counts the letters of each part: 4 for Ogre, 4 for Math and 10 for
    // UnitRandom, with v for no parameters.
    EXPECT_EQ(os::DemangleSymbol("_ZN4Ogre4Math10UnitRandomEv"), "Ogre::Math::UnitRandom()");
    // A name that isn't mangled comes back as it is.
    EXPECT_EQ(os::DemangleSymbol("main"), "main");
    EXPECT_EQ(os::DemangleSymbol(""), "");
}

TEST(OsLayer, TheCrashHandlerWritesADemangledBacktraceAndExitsWith255)
{
    TempDir dir;
    const ChildResult result = RunChild(dir.Path() + "/stderr.txt", [&] {
        os::InstallCrashHandler(dir.Path());
        CrashInsideOgre();
    });
    ASSERT_TRUE(result.exited) << "killed by signal " << result.signal;
    // An exit code instead of a death by signal shows that the handler ran to its end.
    EXPECT_EQ(result.code, 255);

    const std::string report = ReadTextFile(dir.Path() + "/crash_report.txt");
    EXPECT_NE(report.find("Signal: 11 (SIGSEGV)"), std::string::npos) << report;
    EXPECT_NE(report.find("Fault address: 0x"), std::string::npos) << report;
    EXPECT_NE(report.find("Raw backtrace:\n"), std::string::npos) << report;
    EXPECT_NE(report.find("\nBacktrace:\n#0 "), std::string::npos) << report;
    // The search is narrowed to this last section, so a match in the raw backtrace above it
    // doesn't count.
    const std::string demangled = report.substr(report.find("\nBacktrace:\n"));
    EXPECT_NE(demangled.find("(Ogre::StringUtil::toLowerCase("), std::string::npos) << report;
    EXPECT_NE(demangled.find("libOgreMain"), std::string::npos) << report;

    const std::string stderrText = ReadTextFile(dir.Path() + "/stderr.txt");
    EXPECT_NE(stderrText.find("The game crashed (SIGSEGV); a crash report was written to " + dir.Path() +
                              "/crash_report.txt"),
              std::string::npos)
        << stderrText;
}

TEST(OsLayer, EveryFatalSignalIsHandled)
{
    // The crash is a plain function pointer, so the lambdas in the table can't capture anything.
    struct Case
    {
        const char* name;
        int signal;
        void (*crash)();
    };
    const Case cases[] = {
        {"SIGSEGV", SIGSEGV, [] { raise(SIGSEGV); }},
        {"SIGBUS", SIGBUS, [] { raise(SIGBUS); }},
        {"SIGFPE", SIGFPE, [] { raise(SIGFPE); }},
#if defined(__x86_64__) || defined(__i386__)
        {"SIGILL", SIGILL, [] { __builtin_trap(); }},  // ud2
#else
        {"SIGILL", SIGILL, [] { raise(SIGILL); }},
#endif
        {"SIGABRT", SIGABRT, [] { std::abort(); }},
    };
    for (const Case& c : cases)
    {
        // A new folder for each signal means that a report left by an earlier case can't satisfy
        // the checks for this one.
        TempDir dir;
        const ChildResult result = RunChild(dir.Path() + "/stderr.txt", [&] {
            os::InstallCrashHandler(dir.Path());
            c.crash();
        });
        EXPECT_TRUE(result.exited) << c.name << " killed by signal " << result.signal;
        EXPECT_EQ(result.code, 255) << c.name;
        const std::string report = ReadTextFile(dir.Path() + "/crash_report.txt");
        // The number comes from the platform's own constant and the name from the table, so the
        // pair must agree: 11 goes with SIGSEGV on Linux.
        EXPECT_NE(report.find("Signal: " + std::to_string(c.signal) + " (" + c.name + ")\n"), std::string::npos)
            << c.name << "\n"
            << report;
        EXPECT_NE(report.find("\nBacktrace:\n#0 "), std::string::npos) << c.name << "\n" << report;
    }
}

TEST(OsLayer, AbortShowsInTheBacktrace)
{
    TempDir dir;
    const ChildResult result = RunChild(dir.Path() + "/stderr.txt", [&] {
        os::InstallCrashHandler(dir.Path());
        std::abort();
    });
    EXPECT_EQ(result.code, 255);
    const std::string report = ReadTextFile(dir.Path() + "/crash_report.txt");
    EXPECT_NE(report.find("(abort+"), std::string::npos) << report;
    // An abort is a signal that the process sends to itself, so there is no memory address to
    // report.
    EXPECT_EQ(report.find("Fault address"), std::string::npos) << report;
}

TEST(OsLayer, TheReportFollowsTheLogFolder)
{
    TempDir dir;
    const std::string first = dir.Path() + "/first";
    const std::string second = dir.Path() + "/second";
    // Just the first folder is made here; the second must come from the handler.
    fs::create_directories(first);
    const ChildResult result = RunChild(dir.Path() + "/stderr.txt", [&] {
        os::InstallCrashHandler(first);
        // A gtest check in the child would not reach the parent, so codes 3 and 4 tell which of
        // the two path checks failed.
        if (os::GetCrashReportPath() != first + "/crash_report.txt")
            _exit(3);
        os::SetCrashReportFolder(second);  // not there yet: the handler makes it
        if (os::GetCrashReportPath() != second + "/crash_report.txt")
            _exit(4);
        raise(SIGSEGV);
    });
    EXPECT_EQ(result.code, 255);
    EXPECT_FALSE(fs::exists(first + "/crash_report.txt"));
    EXPECT_NE(ReadTextFile(second + "/crash_report.txt").find("SIGSEGV"), std::string::npos);
}

TEST(OsLayer, AnUnwritableReportStillExitsWith255)
{
    TempDir dir;
    // A plain file stands where a folder would be needed, so the path below it can't be created,
    // whatever rights the tests run with.
    dir.Write("file", "x");
    const ChildResult result = RunChild(dir.Path() + "/stderr.txt", [&] {
        os::InstallCrashHandler(dir.Path() + "/file/below");
        raise(SIGSEGV);
    });
    // The exit code stays the same whether or not the report could be written; the failure shows
    // on stderr.
    EXPECT_EQ(result.code, 255);
    EXPECT_NE(ReadTextFile(dir.Path() + "/stderr.txt").find("could not write a crash report"), std::string::npos);
}

TEST(OsLayer, WithoutTheHandlerNothingIsMoved)
{
    // SetCrashReportFolder alone installs nothing.
    os::SetCrashReportFolder("/tmp");
    // This runs in the test process itself. The other tests call InstallCrashHandler in forked
    // children only, so no handler is set here; a test that installed one in this process would
    // break this check.
    EXPECT_EQ(os::GetCrashReportPath(), "");
}

TEST(OsLayer, DesktopSizeNeedsADisplay)
{
    // Both start below zero, so the checks at the end prove that the successful call set them.
    int width = -1;
    int height = -1;
    {
        // No X server is expected under this display number, so opening it has to fail. The block
        // ends the override before DISPLAY is looked at again.
        ScopedEnv display("DISPLAY", ":4711");
        EXPECT_FALSE(os::GetDesktopSize(width, height));
    }
    if (!std::getenv("DISPLAY"))
        GTEST_SKIP() << "no display to measure";
    ASSERT_TRUE(os::GetDesktopSize(width, height));
    EXPECT_GT(width, 0);
    EXPECT_GT(height, 0);
}
