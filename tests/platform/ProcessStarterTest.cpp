// Starting programs: no shell between, no waiting, the outcome and standard error kept.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/PlatformError.h"
#include "platform/posix/PosixProcessStarter.h"
#include "support/TempFolder.h"

namespace vellumor {
namespace {

using testing::TempFolder;

PosixStartedProcess& posix(std::unique_ptr<StartedProcess>& process) {
    return dynamic_cast<PosixStartedProcess&>(*process);
}

TEST(ProcessStarterTest, ArgumentsArriveAsTheCommandLineQuotesThem) {
    TempFolder temp;
    // The program path holds a blank, unquoted; the script echoes its arguments on stderr.
    const std::string script =
        temp.file("my tools/echo args", "#!/bin/sh\nprintf '[%s]' \"$@\" >&2\n");
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    PosixProcessStarter starter;
    auto process = starter.start(script + " /p \"/d/My Docs/$(id) `x` a\\b.rtf\" \"\" tail\\\\",
                                 kShowMinimized);
    EXPECT_EQ(posix(process).waitForExit(), 0);
    EXPECT_EQ(process->errorOutput(), "[/p][/d/My Docs/$(id) `x` a\\b.rtf][][tail\\\\]");

    auto quoted = starter.start("\"" + script + "\" one", kShowMinimized);
    EXPECT_EQ(posix(quoted).waitForExit(), 0);
    EXPECT_EQ(quoted->errorOutput(), "[one]");
}

TEST(ProcessStarterTest, StartReturnsAtOnceAndReportsTheOutcome) {
    PosixProcessStarter starter;
    auto running = starter.start("/bin/sleep 0.2", kShowMinimized);
    EXPECT_TRUE(running->isRunning());
    EXPECT_FALSE(running->exitStatus().has_value());
    EXPECT_EQ(posix(running).waitForExit(), 0);
    EXPECT_FALSE(running->isRunning());

    auto failing = starter.start("/bin/sh -c \"echo first >&2; echo cause >&2; exit 3\"", 2);
    EXPECT_EQ(posix(failing).waitForExit(), 3);
    EXPECT_EQ(failing->exitStatus(), 3);
    EXPECT_EQ(failing->errorOutput(), "first\ncause");

    auto killed = starter.start("/bin/sh -c \"kill -9 $$\"", 2);
    EXPECT_EQ(posix(killed).waitForExit(), 128 + 9);

    // A bounded wait ends a program that outlasts it.
    auto hanging = starter.start("/bin/sleep 30", 2);
    EXPECT_EQ(posix(hanging).waitForExit(0.1), std::nullopt);
    EXPECT_FALSE(hanging->isRunning());
    EXPECT_EQ(posix(running).waitForExit(0.1), 0);
}

TEST(ProcessStarterTest, MissingProgramIsFileNotFound) {
    PosixProcessStarter starter;
    TempFolder temp;
    const std::string notExecutable = temp.file("plain.txt", "text");
    for (const std::string& line : {std::string("/nonexistent/rtf-print /p \"a.rtf\""),
                                    std::string(" /p \"a.rtf\""), "\"" + temp.path() + "\" /p x",
                                    notExecutable + " /p x", std::string("no-such-program-x1")}) {
        try {
            starter.start(line, kShowMinimized);
            ADD_FAILURE() << "started: " << line;
        } catch (const PlatformError& error) {
            EXPECT_EQ(error.number(), 53) << line;
            EXPECT_EQ(error.description(), "File not found");
        }
    }
    EXPECT_THROW(starter.start("   ", kShowMinimized), PlatformError);
}

TEST(ProcessStarterTest, LongErrorOutputKeepsTheLastWholeLines) {
    PosixProcessStarter starter;
    auto chatty = starter.start(
        "/bin/sh -c \"i=0; while [ $i -lt 2000 ]; do echo line $i >&2; i=$((i+1)); done\"", 2);
    EXPECT_EQ(posix(chatty).waitForExit(), 0);
    const std::string tail = chatty->errorOutput();
    EXPECT_LE(tail.size(), 4096u);
    EXPECT_EQ(tail.rfind("line 1999"), tail.size() - 9);
    EXPECT_EQ(tail.rfind("line ", 0), 0u);  // starts at a whole line
}

}  // namespace
}  // namespace vellumor
