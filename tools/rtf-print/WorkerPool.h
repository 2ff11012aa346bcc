#pragma once
// Worker processes forked from the started rtf-print, each laying out one document after
// another. The pool hands out documents by index, N workers at a time, and reports each result;
// a worker that dies (a crash in the layout) fails only the document it had and is replaced.
#include <sys/types.h>

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace vellumor::batch {

// What a worker sends back for a document: its warnings, then whether it became a PDF.
struct DocumentResult {
    bool ok = false;
    std::string reason;  // why not, when !ok
};

struct PoolEvents {
    std::function<void(std::size_t index, const std::string& warning)> warning;
    std::function<void(std::size_t index, const DocumentResult& result)> finished;
};

// The work a worker does for one document, in the worker process: its warnings go to `warn`.
using DocumentWork = std::function<DocumentResult(
    std::size_t index, const std::function<void(const std::string&)>& warn)>;

// Runs `work` for every index in `order` (handed out in that order) in at most `jobs` workers;
// returns when every index has finished. Forks: call it from a process with no other thread.
void runInWorkers(const std::vector<std::size_t>& order, int jobs, const DocumentWork& work,
                  const PoolEvents& events);

}  // namespace vellumor::batch
