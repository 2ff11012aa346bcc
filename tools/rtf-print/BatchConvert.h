#pragma once
// rtf-print --output-dir DIR [--jobs N] DOC...: many documents in one call. The renderer starts
// once; worker processes forked from the started program then lay out the documents, N at a
// time, each worker one document after another, so a document that crashes the layout fails
// alone (its worker is replaced). The PDFs are named as the window's export run names them.
#include <string>
#include <vector>

namespace vellumor::batch {

struct BatchRequest {
    std::string outputFolder;
    int jobs = 0;  // documents laid out at a time; 0: one per processor
    std::vector<std::string> documents;
};

struct ParsedArguments {
    BatchRequest request;
    std::string error;  // one line when the arguments are wrong
};

// Whether the arguments ask for the batch mode (they name --output-dir or --jobs).
bool isBatchCall(const std::vector<std::string>& arguments);
ParsedArguments parseBatchArguments(const std::vector<std::string>& arguments);

// Where each document's PDF goes, in the order given: the export run's name in the output
// folder, " (2)" and so on for a name that an earlier document of the call took.
std::vector<std::string> outputPaths(const BatchRequest& request);

// Converts every document and prints one line each on stdout ("ok DOC -> PDF" or
// "failed DOC: reason"), in the order given, with a progress line on stderr when it is a
// terminal. Call it after the renderer's start-up, from a process with no other thread.
// Returns 0 when every document was converted, 1 otherwise.
int runBatch(const BatchRequest& request);

}  // namespace vellumor::batch
