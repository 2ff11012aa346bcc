// Files the user keeps are written whole or not at all, never onto a device or the document
// itself; documents are read only from regular files of bounded size.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/posix/SafeFiles.h"
#include "support/TempFolder.h"

namespace vellumor {
namespace {

namespace fs = std::filesystem;
using testing::entryNames;
using testing::readWholeFile;
using testing::TempFolder;

bool writeWhole(const std::string& target, const std::string& bytes,
                const std::string& source = {}) {
    AtomicOutputFile output(target, source);
    return output.write(bytes.data(), bytes.size()) && output.commit();
}

// Runs body in a child process and returns its exit status (-signal when a signal ended it).
template <typename Body>
int inChild(Body body) {
    const pid_t child = ::fork();
    if (child == 0) {
        body();
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFSIGNALED(status) ? -WTERMSIG(status) : WEXITSTATUS(status);
}

TEST(AtomicOutputFile, ReplacesWholeAndKeepsTheOldFileWhenTheDiskIsFull) {
    TempFolder temp;
    const std::string target = temp.file("out/report.pdf", "the good old PDF");
    ASSERT_TRUE(writeWhole(target, "new"));
    EXPECT_EQ(readWholeFile(target), "new");

    // A file size limit makes the disk "full" after 4 KB, the way a real one fails a write.
    const int status = inChild([&] {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{4096, 4096};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        AtomicOutputFile output(target);
        const std::string big(64 * 1024, 'x');
        const bool wrote = output.write(big.data(), big.size());
        const bool committed = output.commit();
        const bool explained =
            output.problem().find("cannot write " + target + ": File too large") == 0;
        ::_exit(!wrote && !committed && explained ? 0 : 1);
    });
    EXPECT_EQ(status, 0);
    EXPECT_EQ(readWholeFile(target), "new");
    EXPECT_EQ(entryNames(temp.path() + "/out"), std::vector<std::string>{"report.pdf"});
}

TEST(AtomicOutputFile, RefusesFoldersDevicesPipesAndTheSourceItself) {
    TempFolder temp;
    const std::string folder = temp.folder("f");
    const std::string document = temp.file("f/letter.rtf", "{\\rtf1 letter}");
    fs::create_hard_link(document, folder + "/same.pdf");
    ASSERT_EQ(::mkfifo((folder + "/pipe.pdf").c_str(), 0600), 0);
    std::vector<std::pair<std::string, std::string>> refused = {
        {document, "it is the document being converted"},
        {temp.path() + "/./f/../f/letter.rtf", "it is the document being converted"},
        {folder + "/same.pdf", "it is the document being converted"},
        {folder + "/pipe.pdf", "not a regular file"},
        {folder, "it is a folder"},
        {folder + "/", "names a folder"},
    };
    // A device node of our own (the null device's numbers), never a system one.
    if (::geteuid() == 0 &&
        ::mknod((folder + "/null.pdf").c_str(), S_IFCHR | 0600, makedev(1, 3)) == 0)
        refused.push_back({folder + "/null.pdf", "not a regular file"});
    const std::vector<std::string> before = entryNames(folder);
    for (const auto& [target, because] : refused) {
        AtomicOutputFile output(target, document);
        EXPECT_FALSE(output.isOpen()) << target;
        EXPECT_NE(output.problem().find(because), std::string::npos) << output.problem();
        EXPECT_FALSE(output.commit());
    }
    EXPECT_EQ(entryNames(folder), before);
    EXPECT_EQ(readWholeFile(document), "{\\rtf1 letter}");
    if (::geteuid() == 0) {
        struct stat info {};
        ASSERT_EQ(::stat((folder + "/null.pdf").c_str(), &info), 0);
        EXPECT_TRUE(S_ISCHR(info.st_mode));
    }
}

TEST(AtomicOutputFile, PathsAreBytesAndStoppingSignalsLeaveNoTemporaryFile) {
    TempFolder temp;
    const std::string folder = temp.folder("caf\xE9 \xFF");  // not UTF-8, legal on Linux
    EXPECT_TRUE(writeWhole(folder + "/r\xE9sum\xE9.pdf", "pdf"));
    EXPECT_EQ(entryNames(folder), std::vector<std::string>{"r\xE9sum\xE9.pdf"});
    EXPECT_EQ(readWholeFile(folder + "/r\xE9sum\xE9.pdf"), "pdf");

    for (const int signalNumber : {SIGINT, SIGHUP, SIGTERM}) {
        const int status = inChild([&] {
            AtomicOutputFile output(folder + "/stopped.pdf");
            output.write("half", 4);
            ::raise(signalNumber);
        });
        EXPECT_EQ(status, -signalNumber);
        EXPECT_EQ(entryNames(folder), std::vector<std::string>{"r\xE9sum\xE9.pdf"}) << signalNumber;
    }
    {
        AtomicOutputFile abandoned(folder + "/never.pdf");
        abandoned.write("x", 1);
    }
    EXPECT_EQ(entryNames(folder).size(), 1u);
}

TEST(ReadRegularFile, ReadsOnlyRegularFilesUpToTheLimit) {
    TempFolder temp;
    std::string bytes, problem;
    EXPECT_TRUE(readRegularFile(temp.file("a.rtf", "{\\rtf1 a}"), 100, bytes, problem));
    EXPECT_EQ(bytes, "{\\rtf1 a}");

    const std::string fifo = temp.path() + "/endless";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::pair<std::string, std::string> refused[] = {
        {"/dev/zero", "not a regular file"},
        {fifo, "not a regular file"},  // and no wait for a writer
        {temp.path(), "is a folder"},
        {temp.path() + "/missing.rtf", "No such file"},
        {temp.file("big.rtf", std::string(101, 'x')), "is larger than"},
    };
    for (const auto& [path, because] : refused) {
        EXPECT_FALSE(readRegularFile(path, 100, bytes, problem)) << path;
        EXPECT_NE(problem.find(because), std::string::npos) << path << ": " << problem;
    }
}

}  // namespace
}  // namespace vellumor
