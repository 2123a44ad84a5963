// Real processes for match tests: the game service program on a port the system picks, and
// headless game programs playing scripts against it. Every process's output is read by its
// own thread; tests wait for a line or for the exit, each wait bounded, may hold a process
// still while another one acts, and every process is stopped when its object goes.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

class ChildProcess {
public:
    // Starts the program with its arguments; standard output and error are kept line by line.
    ChildProcess(const std::string& program, const std::vector<std::string>& args)
    {
        int out[2];
        if (::pipe2(out, O_CLOEXEC) != 0) return;
        m_pid = ::fork();
        if (m_pid == 0) {
            ::dup2(out[1], 1);
            ::dup2(out[1], 2);
            std::vector<char*> argv;
            argv.push_back(const_cast<char*>(program.c_str()));
            for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
            argv.push_back(nullptr);
            ::execv(program.c_str(), argv.data());
            ::_exit(127);
        }
        ::close(out[1]);
        if (m_pid < 0) {
            ::close(out[0]);
            return;
        }
        m_reader = std::thread([this, fd = out[0]] { readLines(fd); });
    }

    ~ChildProcess()
    {
        stop(SIGKILL);
        if (m_reader.joinable()) m_reader.join();
    }

    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool started() const { return m_pid > 0; }

    // Waits until a line containing `text` was written; false when the time is up or the
    // process closed its output first.
    bool waitForLine(const std::string& text, double seconds) { return waitForLines(text, 1, seconds); }

    // Waits until `count` lines containing `text` were written, as waitForLine does.
    bool waitForLines(const std::string& text, size_t count, double seconds)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_changed.wait_for(lock, std::chrono::duration<double>(seconds), [&] {
            return countLinesLocked(text) >= count || m_closed;
        }) && countLinesLocked(text) >= count;
    }

    // The lines written so far that contain `text`.
    size_t countLines(const std::string& text) const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return countLinesLocked(text);
    }

    // Holds the process where it is (it neither runs nor reads its connections) and returns
    // once it has stopped; false when it ended instead.
    bool hold()
    {
        if (m_pid <= 0 || m_reaped || ::kill(m_pid, SIGSTOP) != 0) return false;
        int status = 0;
        while (::waitpid(m_pid, &status, WUNTRACED) < 0) {
            if (errno != EINTR) return false;
        }
        if (WIFSTOPPED(status)) return true;
        m_reaped = true;
        if (WIFEXITED(status)) m_status = WEXITSTATUS(status);
        return false;
    }
    // Lets a held process run on.
    void release()
    {
        if (m_pid > 0 && !m_reaped) ::kill(m_pid, SIGCONT);
    }

    // Waits for the process to end (its output closed) and returns its exit code; nullopt when
    // it is still running after `seconds` or was ended by a signal.
    std::optional<int> waitExit(double seconds)
    {
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            if (!m_changed.wait_for(lock, std::chrono::duration<double>(seconds), [&] { return m_closed; })) {
                return std::nullopt;
            }
        }
        return reap();
    }

    // Ends the process with the signal (if it still runs) and reaps it.
    void stop(int signal)
    {
        if (m_pid <= 0 || m_reaped) return;
        ::kill(m_pid, signal);
        reap();
    }

    std::string output() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        std::string all;
        for (const std::string& line : m_lines) all += line + "\n";
        return all;
    }
    // The value after "NAME=" on the first such line, or "" without one.
    std::string value(const std::string& name) const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        for (const std::string& line : m_lines) {
            if (line.rfind(name + "=", 0) == 0) return line.substr(name.size() + 1);
        }
        return "";
    }

private:
    size_t countLinesLocked(const std::string& text) const
    {
        size_t count = 0;
        for (const std::string& line : m_lines) {
            if (line.find(text) != std::string::npos) ++count;
        }
        return count;
    }

    void readLines(int fd)
    {
        std::string pending;
        char buffer[4096];
        for (;;) {
            const ssize_t got = ::read(fd, buffer, sizeof buffer);
            if (got < 0 && errno == EINTR) continue;
            if (got <= 0) break;
            pending.append(buffer, static_cast<size_t>(got));
            std::lock_guard<std::mutex> lock(m_mutex);
            for (size_t end; (end = pending.find('\n')) != std::string::npos;) {
                m_lines.push_back(pending.substr(0, end));
                pending.erase(0, end + 1);
            }
            m_changed.notify_all();
        }
        ::close(fd);
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!pending.empty()) m_lines.push_back(pending);
        m_closed = true;
        m_changed.notify_all();
    }

    std::optional<int> reap()
    {
        if (m_reaped) return m_status;
        int status = 0;
        while (::waitpid(m_pid, &status, 0) < 0 && errno == EINTR) {
        }
        m_reaped = true;
        if (WIFEXITED(status)) m_status = WEXITSTATUS(status);
        return m_status;
    }

    pid_t m_pid = -1;
    bool m_reaped = false;
    std::optional<int> m_status;
    std::thread m_reader;
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<std::string> m_lines;
    bool m_closed = false;
};

// A folder of its own under the system's temporary directory, removed at the end.
class TempFolder {
public:
    explicit TempFolder(const std::string& name)
        : m_path(std::filesystem::temp_directory_path() / (name + "-" + std::to_string(::getpid())))
    {
        std::filesystem::remove_all(m_path);
        std::filesystem::create_directories(m_path);
    }
    ~TempFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    std::string path(const std::string& child = "") const { return (m_path / child).string(); }
    std::string write(const std::string& name, const std::string& text) const
    {
        std::ofstream(path(name)) << text;
        return path(name);
    }

private:
    std::filesystem::path m_path;
};
