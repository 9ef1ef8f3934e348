/*
 * Times a program from its launch to the first damage the X server reports in one of its top-level
 * windows, and reads its peak memory at that moment. Connect opens the display and asks for news
 * of the root's children; Measure then starts the program, attaches a damage record to each new
 * window and waits for the first report. One connection serves many measurements, so each starts
 * by dropping old events and ends by killing and reaping its program. Windows are not matched to
 * the process, so another program opening one meanwhile would be measured instead.
 */
#include "benchmarks/firstpaint.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>

extern char** environ;

namespace
{

using Clock = std::chrono::steady_clock;

// Windows and damage records of a program that is being ended may vanish under a request.
int IgnoreError(Display*, XErrorEvent*)
{
    // Xlib's default handler would end the whole benchmark on such an error.
    return 0;
}

[[noreturn]] void Fail(const char* what)
{
    std::fprintf(stderr, "first paint: %s\n", what);
    std::exit(1);
}

// Reads the VmHWM line, where strtod skips the blanks and stops at the unit: "VmHWM:   20480 kB"
// gives 20480. Without such a line the result is 0, which the report takes as not measured.
double PeakKiB(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0)
            return std::strtod(line.c_str() + 6, nullptr);
    return 0;
}

pid_t Start(const char* program)
{
    std::vector<std::string> variables;
    for (char** v = environ; *v; ++v)
        if (std::strncmp(*v, "QT_QPA_PLATFORM=", 16) != 0)
            variables.emplace_back(*v);
    // The benchmark sets this variable to offscreen for itself; a child inheriting that would
    // never paint on the X server.
    variables.emplace_back("QT_QPA_PLATFORM=xcb");
    // Points into the strings above, so that list must be complete before this one is filled.
    std::vector<char*> envp;
    for (std::string& v : variables)
        envp.push_back(v.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Both programs are silent when all is well; Qt's notes on the environment are no result.
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    char* argv[] = {const_cast<char*>(program), nullptr};
    pid_t pid = 0;
    // Returns the error number itself instead of setting errno, and does not search PATH.
    const int error = posix_spawn(&pid, program, &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0)
        Fail("cannot start the program");
    return pid;
}

} // namespace

struct FirstPaintWatcher::Connection {
    Display* display = nullptr;
    // The server assigns extension event numbers at run time, so a damage event is recognised as
    // this base plus XDamageNotify.
    int damageEventBase = 0;
};

std::unique_ptr<FirstPaintWatcher> FirstPaintWatcher::Connect()
{
    auto connection = std::make_unique<Connection>();
    connection->display = XOpenDisplay(nullptr);
    if (!connection->display) {
        std::fprintf(stderr, "first paint: no X display (run under xvfb-run)\n");
        return nullptr;
    }
    int errorBase = 0;
    if (!XDamageQueryExtension(connection->display, &connection->damageEventBase, &errorBase)) {
        std::fprintf(stderr, "first paint: the X server has no Damage extension\n");
        XCloseDisplay(connection->display);
        return nullptr;
    }
    XSetErrorHandler(&IgnoreError);
    // Every window a program makes at the top level is announced to its parent, the root.
    XSelectInput(connection->display, DefaultRootWindow(connection->display),
                 SubstructureNotifyMask);
    // Waits until the server has handled the selection, so that no later window goes unannounced.
    XSync(connection->display, False);
    return std::unique_ptr<FirstPaintWatcher>(new FirstPaintWatcher(std::move(connection)));
}

FirstPaintWatcher::FirstPaintWatcher(std::unique_ptr<Connection> connection)
    : m_connection(std::move(connection))
{
}

FirstPaintWatcher::~FirstPaintWatcher()
{
    XCloseDisplay(m_connection->display);
}

FirstPaint FirstPaintWatcher::Measure(const char* program)
{
    Display* display = m_connection->display;
    const Window root = DefaultRootWindow(display);
    // What the last program left behind is not this one's.
    XSync(display, True);

    std::vector<Damage> damages;
    FirstPaint result;
    const auto start = Clock::now();
    const pid_t pid = Start(program);
    bool painted = false;
    while (!painted) {
        if (XPending(display) == 0) {
            pollfd descriptor{ConnectionNumber(display), POLLIN, 0};
            if (std::chrono::duration<double>(Clock::now() - start).count() > 60)
                Fail("the program painted nothing within a minute");
            // Waits at most 100 ms, so that a program which dies without causing an event is
            // noticed soon.
            if (poll(&descriptor, 1, 100) == 0) {
                int status = 0;
                if (waitpid(pid, &status, WNOHANG) == pid)
                    Fail("the program ended before it painted (started by hand on this display, "
                         "it tells why)");
            }
            continue;
        }
        XEvent event;
        XNextEvent(display, &event);
        if (event.type == CreateNotify && event.xcreatewindow.parent == root) {
            // Created before the window is mapped, so that no paint can come first.
            damages.push_back(
                XDamageCreate(display, event.xcreatewindow.window, XDamageReportNonEmpty));
            // XPending does not flush while events are queued, so the request could otherwise wait
            // in the buffer while the window paints.
            XFlush(display);
        } else if (event.type == m_connection->damageEventBase + XDamageNotify) {
            result.milliseconds =
                std::chrono::duration<double, std::milli>(Clock::now() - start).count();
            // Held where it is, so that the memory read is that of the first paint.
            kill(pid, SIGSTOP);
            int status = 0;
            // kill only sends the signal; WUNTRACED makes this return once the program has really
            // stopped.
            waitpid(pid, &status, WUNTRACED);
            result.peakKiB = PeakKiB(pid);
            painted = true;
        }
    }
    // The records go while the stopped program still holds its windows, before SIGKILL, which also
    // ends a stopped process.
    for (Damage damage : damages)
        XDamageDestroy(display, damage);
    XSync(display, False);
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    return result;
}
