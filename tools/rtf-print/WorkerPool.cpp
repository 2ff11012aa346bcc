#include "tools/rtf-print/WorkerPool.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <optional>
#include <stdexcept>

namespace vellumor::batch {
namespace {

// Messages are lines: "<index>\twarning\t<text>", "<index>\tok", "<index>\tfailed\t<reason>".
std::string oneLine(std::string text) {
    for (char& c : text)
        if (c == '\n' || c == '\r') c = ' ';
    return text;
}

bool sendAll(int fd, const std::string& text) {
    std::size_t sent = 0;
    while (sent < text.size()) {
        const ssize_t n = ::write(fd, text.data() + sent, text.size() - sent);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        sent += static_cast<std::size_t>(n);
    }
    return true;
}

// Reads lines from fd into pending; false at end of input.
bool readMore(int fd, std::string& pending) {
    char chunk[4096];
    for (;;) {
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        pending.append(chunk, static_cast<std::size_t>(n));
        return true;
    }
}

std::optional<std::string> takeLine(std::string& pending) {
    const std::size_t newline = pending.find('\n');
    if (newline == std::string::npos) return std::nullopt;
    std::string line = pending.substr(0, newline);
    pending.erase(0, newline + 1);
    return line;
}

// The worker's life: an index per line on taskFd, the results on resultFd, until taskFd ends.
[[noreturn]] void serve(int taskFd, int resultFd, const DocumentWork& work) {
    std::string pending;
    for (;;) {
        std::optional<std::string> line;
        while (!(line = takeLine(pending)))
            if (!readMore(taskFd, pending)) std::_Exit(0);
        const std::size_t index = std::stoul(*line);
        const std::string tag = std::to_string(index) + "\t";
        std::string message;
        const DocumentResult result = work(index, [&](const std::string& warning) {
            message += tag + "warning\t" + oneLine(warning) + "\n";
        });
        message += tag + (result.ok ? "ok" : "failed\t" + oneLine(result.reason)) + "\n";
        if (!sendAll(resultFd, message)) std::_Exit(1);
    }
}

std::string deathReason(int status) {
    if (WIFSIGNALED(status))
        return std::string("the layout crashed (") + strsignal(WTERMSIG(status)) + ")";
    return "the layout ended unexpectedly (status " + std::to_string(WEXITSTATUS(status)) + ")";
}

struct Worker {
    pid_t pid = -1;
    int taskFd = -1;    // the parent writes indexes here
    int resultFd = -1;  // and reads results here
    std::string pending;
    std::optional<std::size_t> current;
};

class Pool {
  public:
    Pool(const std::vector<std::size_t>& order, const DocumentWork& work, const PoolEvents& events)
        : order_(order), work_(work), events_(events) {}
    void run(int jobs);

  private:
    void start();
    void handOut(Worker& worker);
    void readResults(Worker& worker);
    void handleLine(Worker& worker, const std::string& line);
    void bury(std::size_t slot);

    const std::vector<std::size_t>& order_;
    const DocumentWork& work_;
    const PoolEvents& events_;
    std::vector<Worker> workers_;
    std::size_t next_ = 0;  // in order_
};

void Pool::start() {
    int tasks[2], results[2];
    if (::pipe2(tasks, O_CLOEXEC) != 0) throw std::runtime_error(std::strerror(errno));
    if (::pipe2(results, O_CLOEXEC) != 0) {
        ::close(tasks[0]);
        ::close(tasks[1]);
        throw std::runtime_error(std::strerror(errno));
    }
    std::fflush(nullptr);  // nothing buffered may be written twice
    const pid_t parent = ::getpid();
    const pid_t pid = ::fork();
    if (pid == 0) {
        // A stopped rtf-print (timeout, kill) stops its workers too, which then remove their
        // unfinished PDFs as any stopped rtf-print does.
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (::getppid() != parent) std::_Exit(1);
        // A sibling's pipe held open here would keep that sibling from ever seeing its end.
        for (const Worker& other : workers_) {
            ::close(other.taskFd);
            ::close(other.resultFd);
        }
        ::close(tasks[1]);
        ::close(results[0]);
        std::signal(SIGPIPE, SIG_DFL);
        serve(tasks[0], results[1], work_);
    }
    ::close(tasks[0]);
    ::close(results[1]);
    if (pid < 0) {
        ::close(tasks[1]);
        ::close(results[0]);
        throw std::runtime_error(std::string("cannot start a worker: ") + std::strerror(errno));
    }
    Worker worker;
    worker.pid = pid;
    worker.taskFd = tasks[1];
    worker.resultFd = results[0];
    workers_.push_back(std::move(worker));
    handOut(workers_.back());
}

// The next document, or the end of work: a closed task pipe lets the worker leave.
void Pool::handOut(Worker& worker) {
    if (next_ < order_.size() && sendAll(worker.taskFd, std::to_string(order_[next_]) + "\n")) {
        worker.current = order_[next_++];
        return;
    }
    ::close(worker.taskFd);
    worker.taskFd = -1;
}

void Pool::handleLine(Worker& worker, const std::string& line) {
    const std::size_t tab = line.find('\t');
    const std::size_t index = std::stoul(line.substr(0, tab));
    const std::string rest = tab == std::string::npos ? "" : line.substr(tab + 1);
    if (rest.rfind("warning\t", 0) == 0) {
        events_.warning(index, rest.substr(8));
        return;
    }
    const DocumentResult result{rest == "ok", rest.rfind("failed\t", 0) == 0 ? rest.substr(7) : ""};
    worker.current.reset();
    events_.finished(index, result);
    handOut(worker);
}

void Pool::readResults(Worker& worker) {
    const bool more = readMore(worker.resultFd, worker.pending);
    while (const std::optional<std::string> line = takeLine(worker.pending))
        handleLine(worker, *line);
    if (!more) bury(static_cast<std::size_t>(&worker - workers_.data()));
}

// A worker's results have ended: it left, or it died with a document in hand.
void Pool::bury(std::size_t slot) {
    Worker worker = std::move(workers_[slot]);
    workers_.erase(workers_.begin() + static_cast<std::ptrdiff_t>(slot));
    if (worker.taskFd >= 0) ::close(worker.taskFd);
    ::close(worker.resultFd);
    int status = 0;
    while (::waitpid(worker.pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (!worker.current) return;
    events_.finished(*worker.current, {false, deathReason(status)});
    if (next_ < order_.size()) start();
}

void Pool::run(int jobs) {
    // A worker that has just died must not take the whole call with it when it is handed work.
    std::signal(SIGPIPE, SIG_IGN);
    for (int i = 0; i < jobs && next_ < order_.size(); ++i) start();
    while (!workers_.empty()) {
        std::vector<pollfd> watched;
        for (const Worker& worker : workers_) watched.push_back({worker.resultFd, POLLIN, 0});
        if (::poll(watched.data(), watched.size(), -1) < 0) {
            if (errno == EINTR) continue;
            throw std::runtime_error(std::string("poll: ") + std::strerror(errno));
        }
        // From the back, so burying a worker leaves the slots still to visit in place.
        for (std::size_t i = watched.size(); i-- > 0;)
            if (watched[i].revents != 0) readResults(workers_[i]);
    }
}

}  // namespace

void runInWorkers(const std::vector<std::size_t>& order, int jobs, const DocumentWork& work,
                  const PoolEvents& events) {
    Pool(order, work, events).run(jobs);
}

}  // namespace vellumor::batch
