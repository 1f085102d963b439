// Secrets and small inputs read from a file or a pipe: whatever the name leads to, the read
// ends at once or within its bound.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "FileOrPipe.h"
#include "support/TempFolder.h"

namespace varnow::platform {
namespace {

std::string Text(const UserFile& file) {
    return std::string(file.bytes.begin(), file.bytes.end());
}

TEST(FileOrPipeTest, ARegularFileOrAPipeThatEndedIsReadWhole) {
    testing::TempFolder folder;
    const auto file = folder.Write("secret", Bytes{'p', 'w', '\n'});
    const UserFile fromFile = ReadFileOrPipe(file, 4096);
    EXPECT_TRUE(fromFile.ok()) << fromFile.problem;
    EXPECT_EQ(Text(fromFile), "pw\n");

    // What a shell's <(...) gives: a pipe under /dev/fd whose writer has finished.
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    ASSERT_EQ(::write(ends[1], "pw\n", 3), 3);
    ::close(ends[1]);
    const UserFile fromPipe = ReadFileOrPipe("/dev/fd/" + std::to_string(ends[0]), 4096);
    ::close(ends[0]);
    EXPECT_TRUE(fromPipe.ok()) << fromPipe.problem;
    EXPECT_EQ(Text(fromPipe), "pw\n");

    const UserFile cut = ReadFileOrPipe(file, 2);
    EXPECT_EQ(Text(cut), "pw") << "no more than the limit is read";
}

TEST(FileOrPipeTest, WhatNeverEndsIsRefusedWithoutWaiting) {
    testing::TempFolder folder;
    const auto fifo = folder.path() / "nobody-writes";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    struct Case {
        const char* name;
        std::filesystem::path path;
        const char* problem;
    };
    const Case cases[] = {
        {"a named pipe nobody writes to", fifo, "nothing came through the pipe in time"},
        {"an endless device", "/dev/zero", "not a regular file or a pipe"},
        {"a folder", folder.path(), "not a regular file or a pipe"},
        {"nothing at all", folder.path() / "missing", "No such file or directory"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const UserFile read = ReadFileOrPipe(c.path, 4096, std::chrono::milliseconds(0));
        EXPECT_FALSE(read.ok());
        EXPECT_EQ(read.problem, c.problem);
        EXPECT_TRUE(read.bytes.empty());
    }
}

}  // namespace
}  // namespace varnow::platform
