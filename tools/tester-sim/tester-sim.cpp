// tester-sim: a stand-in for the hand-held transponder tester, for trying Tavrel without one.
// Linux only. It opens a pseudo-terminal, prints the path of its port, and answers every poll
// "x" the way the tester does: "#no chipx" while nothing lies on it, or
// "#x,<field 1>,<code>,<signal>,<battery>" while a transponder does, each ended by a carriage
// return. Commands come from a script file (--script) and then from standard input.

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <fcntl.h>
#include <fstream>
#include <iostream>
#include <poll.h>
#include <pty.h>
#include <sstream>
#include <string>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Set by the signal handler and read by the main loop, which then ends normally and removes the
// link.
volatile std::sig_atomic_t g_stop = 0;

void onSignal(int)
{
    g_stop = 1;
}

// Printed by the help command and appended to the usage text.
const char *Help = R"(Commands (one per line; a line starting with # is a comment):
  on CODE [SIGNAL [BATTERY]]  lay a transponder on the tester (signal 120, battery 0 if left out)
  off                         take it away
  signal N                    change the signal level of the transponder lying on the tester
  battery B                   change its battery flag: 0 good, 1 low, anything else as given
  raw TEXT                    send TEXT and a carriage return at once
  split                       send the next answer in two writes, 50 ms apart
  silent                      stop answering, like an unplugged tester
  answer                      answer again
  wait MS                     pause this many milliseconds before the next command
  verbose on|off              log every poll
  help                        this list
  quit                        end the simulator
)";

// master is the simulator's end of the pseudo-terminal and slave is the port the program opens;
// the other fields make up the answer and decide how it is sent.
struct Tester
{
    int master = -1;
    int slave = -1;
    std::string field1 = "1";
    bool present = false;
    std::string code;
    std::string signal = "120";
    std::string battery = "0";
    bool silent = false;
    bool splitNext = false;
    bool verbose = false;
    long polls = 0;

    // Writes until every byte is out. Because the master is non-blocking, a full buffer gives
    // EAGAIN and the loop retries every 5 ms; any other error abandons the rest of the bytes.
    void send(const std::string &bytes)
    {
        size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t n = ::write(master, bytes.data() + done, bytes.size() - done);
            if (n > 0) {
                done += size_t(n);
            } else if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            } else {
                std::perror("tester-sim: write");
                return;
            }
        }
    }

    // With code 12345 and the defaults, this gives '#x,1,12345,120,0' followed by a carriage
    // return.
    std::string answer() const
    {
        if (!present)
            return "#no chipx\r";
        return "#x," + field1 + "," + code + "," + signal + "," + battery + "\r";
    }

    void poll()
    {
        // Counted before the silent check, so polls that get no answer still advance the number
        // shown in verbose logs.
        ++polls;
        if (silent)
            return;
        const std::string reply = answer();
        if (verbose)
            std::printf("poll %ld -> %s\n", polls, reply.substr(0, reply.size() - 1).c_str());
        // '#no chipx' plus its carriage return is 10 bytes, so 5 go out first and 5 follow 50 ms
        // later; the flag covers one answer only.
        if (splitNext && reply.size() > 1) {
            splitNext = false;
            const size_t half = reply.size() / 2;
            send(reply.substr(0, half));
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            send(reply.substr(half));
        } else {
            send(reply);
        }
        std::fflush(stdout);
    }
};

// Splits on any whitespace, so repeated spaces make no empty words.
std::vector<std::string> words(const std::string &line)
{
    std::istringstream in(line);
    std::vector<std::string> out;
    std::string w;
    while (in >> w)
        out.push_back(w);
    return out;
}

// Runs one command; returns false for quit. Sets `resumeAt` for wait.
bool runCommand(Tester &t, const std::string &line, Clock::time_point &resumeAt)
{
    const auto w = words(line);
    // Blank lines and lines whose first word starts with # do nothing.
    if (w.empty() || w[0][0] == '#')
        return true;
    const std::string &cmd = w[0];
    // A left-out signal or battery keeps its current value, which is 120 or 0 only until it is
    // changed; commands with the wrong word count fall through to 'unknown command'.
    if (cmd == "on" && w.size() >= 2) {
        t.present = true;
        t.code = w[1];
        if (w.size() >= 3)
            t.signal = w[2];
        if (w.size() >= 4)
            t.battery = w[3];
        std::printf("transponder %s on the tester (signal %s, battery %s)\n", t.code.c_str(),
                    t.signal.c_str(), t.battery.c_str());
    } else if (cmd == "off") {
        t.present = false;
        std::printf("nothing on the tester\n");
    } else if (cmd == "signal" && w.size() == 2) {
        t.signal = w[1];
        std::printf("signal %s\n", t.signal.c_str());
    } else if (cmd == "battery" && w.size() == 2) {
        t.battery = w[1];
        std::printf("battery %s\n", t.battery.c_str());
    } else if (cmd == "raw") {
        // Takes the text from the line itself rather than the split words, so inner spaces
        // survive; only one space after the command word is dropped.
        const size_t at = line.find("raw");
        std::string text = line.substr(at + 3);
        if (!text.empty() && text[0] == ' ')
            text.erase(0, 1);
        t.send(text + "\r");
        std::printf("sent: %s\n", text.c_str());
    } else if (cmd == "split") {
        t.splitNext = true;
        std::printf("the next answer comes in two parts\n");
    } else if (cmd == "silent") {
        t.silent = true;
        std::printf("silent\n");
    } else if (cmd == "answer") {
        t.silent = false;
        std::printf("answering\n");
    } else if (cmd == "wait" && w.size() == 2) {
        // Only delays the queued commands after this one; polls are still answered meanwhile. A
        // value that is not a number gives no delay.
        resumeAt = Clock::now() + std::chrono::milliseconds(std::atol(w[1].c_str()));
    } else if (cmd == "verbose" && w.size() == 2) {
        // Any word other than 'on' turns logging off.
        t.verbose = w[1] == "on";
    } else if (cmd == "help") {
        std::fputs(Help, stdout);
    } else if (cmd == "quit") {
        return false;
    } else {
        std::printf("unknown command: %s (try help)\n", line.c_str());
    }
    std::fflush(stdout);
    return true;
}

int usage(const char *self)
{
    std::fprintf(
        stderr,
        "usage: %s [--link PATH] [--script FILE] [--field1 TEXT] [--verbose]\n"
        "  --link PATH    also make PATH a symbolic link to the port\n"
        "  --script FILE  run the commands of FILE first, then those on standard input\n"
        "  --field1 TEXT  second field of scan answers (Tavrel ignores it; default 1)\n\n%s",
        self, Help);
    // Exit code 2 marks bad arguments, separate from the runtime failures that return 1.
    return 2;
}

} // namespace

int main(int argc, char **argv)
{
    Tester t;
    std::string link;
    std::string script;
    // An option that needs a value but comes last, or any unknown argument, ends with the usage
    // text.
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--link" && i + 1 < argc)
            link = argv[++i];
        else if (a == "--script" && i + 1 < argc)
            script = argv[++i];
        else if (a == "--field1" && i + 1 < argc)
            t.field1 = argv[++i];
        else if (a == "--verbose")
            t.verbose = true;
        else
            return usage(argv[0]);
    }

    std::deque<std::string> pending;
    if (!script.empty()) {
        std::ifstream in(script);
        if (!in) {
            std::fprintf(stderr, "tester-sim: cannot read %s\n", script.c_str());
            return 1;
        }
        // The whole script is queued before standard input is read, so its lines always run first.
        for (std::string line; std::getline(in, line);)
            pending.push_back(line);
    }

    // Receives the slave's path from openpty; this is the path printed and linked below.
    char name[256] = {};
    if (::openpty(&t.master, &t.slave, name, nullptr, nullptr) != 0) {
        std::perror("tester-sim: openpty");
        return 1;
    }
    // Raw, so a carriage return reaches the program as it was sent. The simulator keeps the
    // slave open itself, so the line does not hang up while Tavrel has the port closed.
    termios tio{};
    ::tcgetattr(t.slave, &tio);
    ::cfmakeraw(&tio);
    ::tcsetattr(t.slave, TCSANOW, &tio);
    ::fcntl(t.master, F_SETFL, ::fcntl(t.master, F_GETFL) | O_NONBLOCK);

    if (!link.empty()) {
        struct stat st
        {
        };
        // An existing symbolic link is replaced; any other file at that path stops the start.
        if (::lstat(link.c_str(), &st) == 0) {
            if (!S_ISLNK(st.st_mode)) {
                std::fprintf(stderr, "tester-sim: %s exists and is not a link; not replaced\n",
                             link.c_str());
                return 1;
            }
            ::unlink(link.c_str());
        }
        if (::symlink(name, link.c_str()) != 0) {
            std::perror("tester-sim: symlink");
            return 1;
        }
    }

    // A simulator started by a test or a script ends with it and leaves no stray port.
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
    // Ignoring SIGPIPE makes a write with no reader return an error instead of ending the process.
    std::signal(SIGPIPE, SIG_IGN);

    std::printf("tester-sim: port %s%s%s\n", name, link.empty() ? "" : " (link ",
                link.empty() ? "" : (link + ")").c_str());
    std::printf("Type the port path into Tavrel's port box. Commands: help\n");
    std::fflush(stdout);

    bool stdinOpen = true;
    std::string stdinBuffer;
    // Starting at now lets the first queued commands run at once.
    Clock::time_point resumeAt = Clock::now();
    bool running = true;
    while (running && !g_stop) {
        // Commands that are due.
        while (running && !pending.empty() && Clock::now() >= resumeAt) {
            const std::string line = pending.front();
            pending.pop_front();
            running = runCommand(t, line, resumeAt);
        }
        if (!running)
            break;

        // Polls at most 200 ms; with commands queued, only until resumeAt, so 80 ms left gives 80
        // and a time already past gives 0.
        int timeout = 200;
        if (!pending.empty()) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(resumeAt - Clock::now())
                    .count();
            timeout = int(std::max<long long>(0, std::min<long long>(left, 200)));
        }
        pollfd fds[2] = {{t.master, POLLIN, 0}, {STDIN_FILENO, POLLIN, 0}};
        // Once standard input has closed, only the master is watched.
        const int n = ::poll(fds, stdinOpen ? 2 : 1, timeout);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            std::perror("tester-sim: poll");
            break;
        }
        // Every 'x' byte is one poll, so 'xx' in one read gets two answers; all other bytes are
        // dropped.
        if (fds[0].revents & POLLIN) {
            char buf[256];
            const ssize_t got = ::read(t.master, buf, sizeof buf);
            for (ssize_t i = 0; i < got; ++i) {
                if (buf[i] == 'x')
                    t.poll();
            }
        }
        // POLLHUP is included so the end of input is read as 0 and stops stdin from being watched.
        if (stdinOpen && (fds[1].revents & (POLLIN | POLLHUP))) {
            char buf[512];
            const ssize_t got = ::read(STDIN_FILENO, buf, sizeof buf);
            if (got <= 0) {
                stdinOpen = false; // keep serving until a signal ends it
            } else {
                // A partial line stays in stdinBuffer until its newline arrives.
                stdinBuffer.append(buf, size_t(got));
                size_t nl;
                while ((nl = stdinBuffer.find('\n')) != std::string::npos) {
                    pending.push_back(stdinBuffer.substr(0, nl));
                    stdinBuffer.erase(0, nl + 1);
                }
            }
        }
    }

    // Removes the link so no stale path points to a port that is gone.
    if (!link.empty())
        ::unlink(link.c_str());
    ::close(t.master);
    ::close(t.slave);
    return 0;
}
