// Runs one test program and fails it when it leaves a process behind.
//
//   tq_test_runner PROGRAM [ARGUMENT...]
//
// The runner makes itself the child subreaper of everything the test starts, so a process the
// test started and did not stop (a program it never killed, a helper that went into the
// background, a daemon that detached into its own session) is handed to the runner instead of
// to init once its parent is gone. After the test has ended and a short grace for processes
// that are about to end anyway, every process still running under the runner is told by its
// pid and command line, terminated (TERM, then KILL), reaped, and the test fails.
//
// Exit status: the test's own, 128 + the signal for a test ended by a signal, 127 when the
// program cannot be started, 1 (or the test's own failure) when a process was left behind, and
// 2 when the runner itself cannot work.
// SIGTERM, SIGINT and SIGHUP sent to the runner are passed on to the test.
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <sys/prctl.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// How long processes still running after the test may take to end by themselves.
constexpr milliseconds Grace{1000};
// How long left-behind processes get to end after TERM before they are killed.
constexpr milliseconds TermWait{2000};
// How long killed processes may take to disappear before the runner gives up on them.
constexpr milliseconds KillWait{5000};
constexpr milliseconds Poll{20};

const int ForwardedSignals[] = {SIGTERM, SIGINT, SIGHUP};

volatile sig_atomic_t g_test = 0;      // the test's pid while it runs
volatile sig_atomic_t g_forwarded = 0; // the last signal passed on to it

void forward(int signal)
{
    g_forwarded = signal;
    if (g_test > 0)
        kill(pid_t(g_test), signal);
}

struct Process
{
    pid_t pid = 0;
    pid_t parent = 0;
    char state = '?';
};

// Every process on the system with its parent, from /proc/PID/stat: "PID (NAME) STATE PPID ...",
// where NAME may itself hold spaces and parentheses, so the fields are read after the last ')'.
std::map<pid_t, Process> allProcesses()
{
    std::map<pid_t, Process> processes;
    DIR* proc = opendir("/proc");
    if (!proc)
        return processes;
    while (const dirent* entry = readdir(proc)) {
        char* end = nullptr;
        const long pid = std::strtol(entry->d_name, &end, 10);
        if (pid <= 0 || *end != '\0')
            continue;
        std::ifstream file("/proc/" + std::string(entry->d_name) + "/stat");
        std::string stat;
        if (!std::getline(file, stat))
            continue; // ended meanwhile
        const std::string::size_type close = stat.rfind(')');
        if (close == std::string::npos)
            continue;
        std::istringstream fields(stat.substr(close + 1));
        Process process;
        process.pid = pid_t(pid);
        long parent = 0;
        if (fields >> process.state >> parent) {
            process.parent = pid_t(parent);
            processes[process.pid] = process;
        }
    }
    closedir(proc);
    return processes;
}

// The runner's descendants, parents before their children. Zombies have ended and only wait
// for their parent to collect them: they are left out unless asked for.
std::vector<pid_t> descendants(bool withZombies)
{
    const std::map<pid_t, Process> processes = allProcesses();
    std::multimap<pid_t, pid_t> children;
    for (const auto& [pid, process] : processes)
        children.emplace(process.parent, pid);
    std::vector<pid_t> found;
    std::vector<pid_t> queue{getpid()};
    for (std::size_t next = 0; next < queue.size(); ++next) {
        const auto [first, last] = children.equal_range(queue[next]);
        for (auto it = first; it != last; ++it) {
            queue.push_back(it->second);
            if (withZombies || processes.at(it->second).state != 'Z')
                found.push_back(it->second);
        }
    }
    return found;
}

std::string commandLine(pid_t pid)
{
    std::ifstream file("/proc/" + std::to_string(pid) + "/cmdline", std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    while (!text.empty() && text.back() == '\0')
        text.pop_back();
    for (char& c : text) {
        if (c == '\0')
            c = ' ';
    }
    if (text.empty()) {
        std::ifstream comm("/proc/" + std::to_string(pid) + "/comm");
        std::getline(comm, text);
        text = "[" + text + "]";
    }
    return text;
}

// Collects every child that has ended, the test's orphans among them.
void reapEnded()
{
    while (waitpid(-1, nullptr, WNOHANG) > 0) {
    }
}

std::vector<pid_t> runningDescendants()
{
    return descendants(false);
}

// Polls until every descendant has ended and been collected, or the time is up; true when
// none is left. A zombie of the runner's own is collected here; one of a descendant's goes
// with its parent. Nothing is left to whoever runs the runner.
bool waitUntilNoneLeft(milliseconds limit)
{
    const Clock::time_point deadline = Clock::now() + limit;
    for (;;) {
        reapEnded();
        if (descendants(true).empty())
            return true;
        if (Clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(Poll);
    }
}

void signalAll(int signal)
{
    for (pid_t pid : runningDescendants())
        kill(pid, signal);
}

// Tells, stops and reaps what the test left running; false when nothing was left.
bool stopLeftovers()
{
    if (waitUntilNoneLeft(Grace))
        return false;
    const std::vector<pid_t> left = runningDescendants();
    if (left.empty()) // ended just now
        return !waitUntilNoneLeft(Grace);
    std::fprintf(stderr, "tq_test_runner: the test left %zu process(es) running:\n", left.size());
    for (pid_t pid : left)
        std::fprintf(stderr, "tq_test_runner:   pid %d: %s\n", int(pid), commandLine(pid).c_str());
    signalAll(SIGTERM);
    if (waitUntilNoneLeft(TermWait))
        return true;
    // Killed again on every poll: a process may have started another meanwhile.
    const Clock::time_point deadline = Clock::now() + KillWait;
    do {
        signalAll(SIGKILL);
        if (waitUntilNoneLeft(Poll * 5))
            return true;
    } while (Clock::now() < deadline);
    for (pid_t pid : runningDescendants())
        std::fprintf(stderr, "tq_test_runner: pid %d does not end: %s\n", int(pid),
                     commandLine(pid).c_str());
    return true;
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: tq_test_runner PROGRAM [ARGUMENT...]\n");
        return 2;
    }
    if (prctl(PR_SET_CHILD_SUBREAPER, 1) != 0) {
        std::perror("tq_test_runner: cannot collect the test's orphans");
        return 2;
    }

    // The signals wait until the test's pid is known, so none is lost between fork and exec.
    sigset_t forwarded, previous;
    sigemptyset(&forwarded);
    for (int signal : ForwardedSignals)
        sigaddset(&forwarded, signal);
    sigprocmask(SIG_BLOCK, &forwarded, &previous);
    struct sigaction action = {};
    action.sa_handler = forward;
    sigemptyset(&action.sa_mask);
    for (int signal : ForwardedSignals)
        sigaction(signal, &action, nullptr);

    const pid_t runner = getpid();
    const pid_t test = fork();
    if (test < 0) {
        std::perror("tq_test_runner: fork");
        return 2;
    }
    if (test == 0) {
        for (int signal : ForwardedSignals)
            std::signal(signal, SIG_DFL);
        sigprocmask(SIG_SETMASK, &previous, nullptr);
        // Should the runner itself be killed outright, the test goes with it.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (getppid() != runner)
            _exit(127);
        execvp(argv[1], argv + 1);
        std::fprintf(stderr, "tq_test_runner: cannot start %s: %s\n", argv[1],
                     std::strerror(errno));
        _exit(127);
    }
    g_test = test;
    sigprocmask(SIG_SETMASK, &previous, nullptr);

    // Orphans that end while the test runs are collected on the way.
    int status = 0;
    for (;;) {
        const pid_t ended = waitpid(-1, &status, 0);
        if (ended == test)
            break;
        if (ended < 0 && errno != EINTR) {
            std::perror("tq_test_runner: waitpid");
            return 2;
        }
    }
    g_test = 0;

    int result = 0;
    if (WIFEXITED(status)) {
        result = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        const int signal = WTERMSIG(status);
        std::fprintf(stderr, "tq_test_runner: %s ended by signal %d (%s)\n", argv[1], signal,
                     strsignal(signal));
        result = 128 + signal;
    }
    if (result == 0 && g_forwarded != 0)
        result = 128 + g_forwarded; // stopped from outside: never a pass

    if (stopLeftovers() && result == 0)
        result = 1;
    return result;
}
