// The batch mode's worker processes: every document is reported once, with its warnings, and a
// worker that dies fails only the document it had while the others go on.
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <map>

#include "tools/rtf-print/WorkerPool.h"

namespace vellumor::batch {
namespace {

TEST(WorkerPool, ADeadWorkerFailsOnlyItsDocumentAndIsReplaced) {
    const std::vector<std::size_t> order{5, 4, 3, 2, 1, 0};
    std::map<std::size_t, DocumentResult> results;
    std::map<std::size_t, std::string> warnings;
    const DocumentWork work = [](std::size_t index,
                                 const std::function<void(const std::string&)>& warn) {
        if (index == 3) ::kill(::getpid(), SIGKILL);  // a layout that crashes
        warn("line\nbreak " + std::to_string(index));
        return DocumentResult{index != 1, index == 1 ? "cannot read it" : ""};
    };
    runInWorkers(order, 2, work,
                 {[&](std::size_t index, const std::string& text) { warnings[index] = text; },
                  [&](std::size_t index, const DocumentResult& result) {
                      EXPECT_EQ(results.count(index), 0u) << index;
                      results[index] = result;
                  }});
    ASSERT_EQ(results.size(), 6u);
    for (std::size_t index = 0; index < 6; ++index) {
        EXPECT_EQ(results[index].ok, index != 1 && index != 3) << index;
        if (index != 3) {
            EXPECT_EQ(warnings[index], "line break " + std::to_string(index));
        }
    }
    EXPECT_EQ(results[1].reason, "cannot read it");
    EXPECT_EQ(results[3].reason, "the layout crashed (Killed)");
    EXPECT_EQ(warnings.count(3), 0u);
}

}  // namespace
}  // namespace vellumor::batch
