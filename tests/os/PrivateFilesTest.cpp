// The files the tool keeps are its user's alone and never replace one another.
#include <gtest/gtest.h>

#include <fstream>
#include <set>

#include "PrivateFiles.h"
#include "os/PrivateAccess.h"
#include "support/TempFolder.h"

namespace varnow::platform {
namespace {

// Reads the whole file as bytes; a file that cannot be opened yields an empty string.
std::string Contents(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Permissive defaults show that the access comes from the tool, not from the user's setting.
class PrivateFilesTest : public ::testing::Test {
protected:
    // Declared first, so the umask is cleared before the folder and store exist and restored only
    // after both are destroyed.
    testing::PermissiveDefaults m_defaults;
    testing::TempFolder m_folder;
    PrivateFileStore m_store;
};

TEST_F(PrivateFilesTest, ThreeWritesUnderOneNameKeepThreeFilesEachWholeAndPrivate) {
    const std::filesystem::path folder = m_folder.path() / "VarnoW" / "backups";
    std::set<std::filesystem::path> paths;
    // All three writes use the same name and extension, so the store must choose a distinct path
    // for each.
    for (const std::string text : {"first", "second", "third"}) {
        const FileWritten written =
            m_store.WriteNew(folder, "board-20261211-101010.123", ".envs", AsBytes(text));
        ASSERT_TRUE(written.ok()) << written.problem;
        EXPECT_EQ(Contents(written.path), text);
        paths.insert(written.path);
    }
    EXPECT_EQ(paths.size(), 3u);
    EXPECT_EQ(Contents(folder / "board-20261211-101010.123.envs"), "first")
        << "the first, the board's original block, is never replaced";
    for (const auto& path : paths) {
        EXPECT_EQ(testing::NotForItsUserAlone(path), "") << path;
    }
    EXPECT_EQ(testing::NotForItsUserAlone(folder), "");
    // The "VarnoW" folder created above "backups" must be private as well.
    EXPECT_EQ(testing::NotForItsUserAlone(folder.parent_path()), "");
    // Nothing half-written is left beside them.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder),
                            std::filesystem::directory_iterator()),
              3);
}

TEST_F(PrivateFilesTest, ANamedFileIsNeverReplaced) {
    const std::filesystem::path path = m_folder.Write("saved.envs", AsBytes(std::string("mine")));
    // WriteNewAt targets a path that already exists; the write must fail and leave the file
    // unchanged.
    const FileWritten written = m_store.WriteNewAt(path, AsBytes(std::string("other")));
    EXPECT_FALSE(written.ok());
    EXPECT_EQ(Contents(path), "mine");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(m_folder.path()),
                            std::filesystem::directory_iterator()),
              1)
        << "the refused write leaves nothing behind";
}

TEST_F(PrivateFilesTest, ALogOrTraceTheUserNamesIsMadeForThemAlone) {
    const std::filesystem::path path = m_folder.path() / "trace.txt";
    // An empty string means success, and the new file must then pass the same privacy check.
    EXPECT_EQ(PreparePrivateFile(path, true), "");
    EXPECT_EQ(testing::NotForItsUserAlone(path), "");
    // A path under folders that do not exist yields a non-empty reason.
    EXPECT_NE(PreparePrivateFile(m_folder.path() / "no" / "such" / "x", true), "");
}

}  // namespace
}  // namespace varnow::platform
