// Paths are taken as the user typed them: a package in a folder named in Korean opens, and a
// backup is written there (on Windows a path made from a plain string would be read in the
// ANSI code page, and neither would).
#include <gtest/gtest.h>

#include <fstream>

#include "PrivateFiles.h"
#include "SamplePackages.h"
#include "files/Utf8Path.h"
#include "package/CheckedPackage.h"
#include "package/PackageFile.h"
#include "support/TempFolder.h"

namespace varnow {
namespace {

const std::string kKoreanFolder = "패키지와 백업";  // "packages and backups"

TEST(Utf8PathsTest, AKoreanNameGoesToAPathAndBackUnchanged) {
    for (const std::string& name :
         {kKoreanFolder, std::string("plain"), std::string("ü ñ 한글.qvk")}) {
        EXPECT_EQ(Utf8Of(PathFromUtf8(name)), name);
        EXPECT_EQ(Utf8FileName(PathFromUtf8("folder/" + name)), name);
    }
}

TEST(Utf8PathsTest, APackageInAFolderNamedInKoreanOpensAndABackupIsWrittenThere) {
    testing::TempFolder temp;
    // The folder as the command line hands it over: UTF-8 text.
    const std::string folderText = Utf8Of(temp.path()) + "/" + kKoreanFolder;
    const std::filesystem::path folder = PathFromUtf8(folderText);
    ASSERT_TRUE(std::filesystem::create_directory(folder));
    const Bytes image = samples::MakeKofsImage({});
    ASSERT_TRUE(WriteFileBytes(folder / "image.qvk", image));

    const auto package = CheckedPackage::Read(PathFromUtf8(folderText + "/image.qvk"));
    EXPECT_EQ(package->kind(), PackageKind::Image);
    EXPECT_EQ(package->fileName(), "image.qvk");

    platform::PrivateFileStore store;
    const FileWritten written =
        store.WriteNew(PathFromUtf8(folderText + "/백업"), "board", ".envs", AsBytes("saved"));
    ASSERT_TRUE(written.ok()) << written.problem;
    EXPECT_TRUE(
        std::filesystem::equivalent(written.path, PathFromUtf8(folderText + "/백업/board.envs")));
    std::ifstream in(written.path, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()),
              "saved");
}

}  // namespace
}  // namespace varnow
