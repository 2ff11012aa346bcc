#include "tools/rtf-print/BatchConvert.h"

#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <numeric>
#include <optional>

#include "engine/PdfNaming.h"
#include "render/DocumentPrinter.h"
#include "tools/rtf-print/WorkerPool.h"

namespace vellumor::batch {
namespace {

constexpr int kMostJobs = 64;

// The processors this process may run on (a container or taskset may allow fewer than exist).
int processorCount() {
    cpu_set_t usable;
    if (sched_getaffinity(0, sizeof usable, &usable) == 0) return std::max(1, CPU_COUNT(&usable));
    return static_cast<int>(std::clamp(sysconf(_SC_NPROCESSORS_ONLN), 1L, long{kMostJobs}));
}

std::optional<int> jobCount(const std::string& text) {
    if (text.empty() || text.size() > 2 ||
        text.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    const int jobs = std::stoi(text);
    if (jobs < 1 || jobs > kMostJobs) return std::nullopt;
    return jobs;
}

// "--name value" or "--name=value"; advances i past what it used.
std::optional<std::string> optionValue(const std::vector<std::string>& arguments, std::size_t& i,
                                       const std::string& name) {
    const std::string& argument = arguments[i];
    if (argument.rfind(name + "=", 0) == 0) return argument.substr(name.size() + 1);
    if (argument != name || i + 1 >= arguments.size()) return std::nullopt;
    return arguments[++i];
}

std::string validOutputFolder(const std::string& folder) {
    std::error_code error;
    if (std::filesystem::is_directory(folder, error)) return {};
    return "the output folder \"" + folder + "\" " +
           (std::filesystem::exists(folder, error) ? "is not a folder" : "does not exist");
}

// The document's own failure text names the document first; the line names it already.
std::string reasonFor(const std::string& document, const std::string& error) {
    if (error.empty()) return "the document could not be laid out";
    if (error.rfind(document + ": ", 0) == 0) return error.substr(document.size() + 2);
    return error;
}

// The largest documents start first, so that one long layout does not run alone at the end.
std::vector<std::size_t> largestFirst(const std::vector<std::string>& documents) {
    std::vector<std::uintmax_t> sizes;
    for (const std::string& document : documents) {
        std::error_code unreadable;  // such a document fails quickly, wherever it stands
        const std::uintmax_t size = std::filesystem::file_size(document, unreadable);
        sizes.push_back(unreadable ? 0 : size);
    }
    std::vector<std::size_t> order(documents.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return sizes[a] > sizes[b]; });
    return order;
}

// Prints each document's line in the order given, and keeps a progress line on a terminal.
class Report {
  public:
    Report(const BatchRequest& request, const std::vector<std::string>& outputs)
        : request_(request),
          outputs_(outputs),
          lines_(request.documents.size()),
          progress_(::isatty(STDERR_FILENO) == 1) {}

    void warning(std::size_t index, const std::string& text) {
        clearProgress();
        std::fprintf(stderr, "rtf-print: %s: warning: %s\n", request_.documents[index].c_str(),
                     text.c_str());
        showProgress();
    }
    void finished(std::size_t index, const DocumentResult& result) {
        const std::string& document = request_.documents[index];
        lines_[index] = result.ok ? "ok " + document + " -> " + outputs_[index]
                                  : "failed " + document + ": " + result.reason;
        ++done_;
        failed_ += result.ok ? 0 : 1;
        clearProgress();
        for (; printed_ < lines_.size() && lines_[printed_]; ++printed_)
            std::printf("%s\n", lines_[printed_]->c_str());
        std::fflush(stdout);
        if (done_ < lines_.size()) showProgress();
    }
    bool allConverted() const { return failed_ == 0 && done_ == lines_.size(); }

  private:
    void clearProgress() {
        if (progress_) std::fputs("\r\033[K", stderr);
    }
    void showProgress() {
        if (!progress_) return;
        std::fprintf(stderr, "rtf-print: %zu of %zu documents done%s", done_, lines_.size(),
                     failed_ == 0 ? "" : (", " + std::to_string(failed_) + " failed").c_str());
        std::fflush(stderr);
    }

    const BatchRequest& request_;
    const std::vector<std::string>& outputs_;
    std::vector<std::optional<std::string>> lines_;
    bool progress_;
    std::size_t done_ = 0, failed_ = 0, printed_ = 0;
};

}  // namespace

int runBatch(const BatchRequest& request) {
    const std::vector<std::string> outputs = outputPaths(request);
    Report report(request, outputs);
    // In a worker: the renderer writes the PDF whole or not at all, never onto the document.
    const DocumentWork work = [&](std::size_t index,
                                  const std::function<void(const std::string&)>& warn) {
        const std::string& document = request.documents[index];
        const render::RenderOutcome outcome = render::renderDocumentToPdf(document, outputs[index]);
        for (const std::string& warning : outcome.warnings) warn(warning);
        return DocumentResult{outcome.ok, outcome.ok ? "" : reasonFor(document, outcome.error)};
    };
    runInWorkers(
        largestFirst(request.documents), request.jobs, work,
        {[&](std::size_t index, const std::string& text) { report.warning(index, text); },
         [&](std::size_t index, const DocumentResult& result) { report.finished(index, result); }});
    return report.allConverted() ? 0 : 1;
}

bool isBatchCall(const std::vector<std::string>& arguments) {
    for (const std::string& argument : arguments) {
        if (argument == "--") return false;
        if (argument.rfind("--output-dir", 0) == 0 || argument.rfind("--jobs", 0) == 0) return true;
    }
    return false;
}

ParsedArguments parseBatchArguments(const std::vector<std::string>& arguments) {
    ParsedArguments parsed;
    BatchRequest& request = parsed.request;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (optionsEnded || argument.empty() || argument[0] != '-' || argument == "-") {
            request.documents.push_back(argument);
        } else if (argument == "--") {
            optionsEnded = true;
        } else if (argument.rfind("--output-dir", 0) == 0) {
            const auto folder = optionValue(arguments, i, "--output-dir");
            if (!folder || folder->empty()) return {{}, "--output-dir needs a folder"};
            request.outputFolder = *folder;
        } else if (argument.rfind("--jobs", 0) == 0) {
            const auto text = optionValue(arguments, i, "--jobs");
            const auto jobs = text ? jobCount(*text) : std::nullopt;
            if (!jobs) return {{}, "--jobs needs a whole number from 1 to 64"};
            request.jobs = *jobs;
        } else {
            return {{}, "unknown option " + argument};
        }
    }
    if (request.outputFolder.empty()) return {{}, "--output-dir DIR is missing"};
    if (request.documents.empty()) return {{}, "no documents to convert"};
    if (std::string problem = validOutputFolder(request.outputFolder); !problem.empty())
        return {{}, problem};
    if (request.jobs == 0) request.jobs = std::min(processorCount(), kMostJobs);
    return parsed;
}

std::vector<std::string> outputPaths(const BatchRequest& request) {
    OutputPathClaims claims;
    std::vector<std::string> paths;
    for (const std::string& document : request.documents) {
        const std::string name = pdfFileName(std::filesystem::path(document).filename().string());
        paths.push_back(
            claims.claim((std::filesystem::path(request.outputFolder) / name).string(), document));
    }
    return paths;
}

}  // namespace vellumor::batch
