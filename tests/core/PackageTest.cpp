/*
 * Tests how a package file is read and judged. CheckedPackage::Read takes a path, classifies the
 * file by its first bytes and its image size field, splits off any image and firmware, and reports
 * refusals as text through kindError, imageError and firmwareError, with nullptr meaning none. The
 * sample builders make well-formed images and firmware, and each case damages, cuts or joins them
 * to reach exactly one refusal. The package keeps the bytes as they were read, independent of the
 * file afterwards. The last test covers DescribePackageProblem, which turns the same defects into
 * string ids with arguments.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>

#include "SamplePackages.h"
#include "app/PackageProblem.h"
#include "crypto/Crc16.h"
#include "package/CheckedPackage.h"
#include "package/ImageHash.h"
#include "package/PackageChecks.h"
#include "support/TempFolder.h"
#include "ui/MessageIds.h"

namespace varnow {
namespace {

using samples::Damage;
using testing::TempFolder;

// An image of kib KiB: Kofs(1) gives an image() of 1024 bytes.
Bytes Kofs(unsigned kib, std::uint8_t productId = 1) {
    return samples::MakeKofsImage({.sizeKib = kib, .productId = productId});
}

Bytes Firmware(std::size_t bytes, const char* magic = "f1sP") {
    return samples::MakeFirmwareImage({.bytes = bytes, .magic = magic});
}

// a is taken by value so it can be appended to and returned.
Bytes Concat(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

class PackageTest : public ::testing::Test {
protected:
    // Writes the bytes under name in the temp folder and reads the package back from that path.
    PackageRef Read(const Bytes& bytes, const std::string& name = "p.qvk") {
        return CheckedPackage::Read(m_folder.Write(name, bytes));
    }
    // Maps nullptr to an empty string so EXPECT_EQ compares text rather than pointers.
    static std::string Text(const char* text) { return text ? text : ""; }

    TempFolder m_folder;
};

TEST_F(PackageTest, ClassifiesByFirstWordAndSizeField) {
    struct Case {
        const char* name;
        Bytes bytes;
        PackageKind kind;
        const char* refusal;  // nullptr: none
    };
    // Changing the first byte shows that the magic check is case-sensitive. A 2 KiB image cut to
    // 1500 bytes is still classified as Image. Fifteen bytes is too short for a head.
    Bytes lowerCase = Kofs(1);
    lowerCase[0] = 'K';
    Bytes cutKofs = Kofs(2);
    cutKofs.resize(1500);
    Bytes shortKofs = Kofs(1);
    shortKofs.resize(15);
    // Even a single byte after a whole image makes the file ImageAndFirmware.
    const Case cases[] = {
        {"image only", Kofs(2), PackageKind::Image, nullptr},
        {"image longer than file", cutKofs, PackageKind::Image, nullptr},
        {"image and one byte more", Concat(Kofs(1), Bytes{0x55}), PackageKind::ImageAndFirmware,
         nullptr},
        {"image and firmware", Concat(Kofs(1), Firmware(100)), PackageKind::ImageAndFirmware,
         nullptr},
        {"firmware f1sP", Firmware(64, "f1sP"), PackageKind::Firmware, nullptr},
        {"firmware f4sP", Firmware(64, "f4sP"), PackageKind::Firmware, nullptr},
        {"magic in another case", lowerCase, PackageKind::Incorrect, "File is incorrect"},
        {"firmware magic in another case", Firmware(64, "F1sP"), PackageKind::Incorrect,
         "File is incorrect"},
        {"shorter than a head", shortKofs, PackageKind::Incorrect, "File is incorrect"},
        {"empty file", Bytes{}, PackageKind::Incorrect, "File is incorrect"},
    };
    for (const auto& c : cases) {
        const PackageRef package = Read(c.bytes);
        EXPECT_EQ(package->kind(), c.kind) << c.name;
        EXPECT_EQ(Text(package->kindError()), Text(c.refusal)) << c.name;
    }
}

TEST_F(PackageTest, APackageThatCannotBeReadIsUnreadable) {
    // A directory named like a package and a missing file are both Unreadable, with empty image
    // and firmware.
    std::filesystem::create_directory(m_folder.path() / "folder.qvk");
    for (const char* name : {"missing.qvk", "folder.qvk"}) {
        const PackageRef package = CheckedPackage::Read(m_folder.path() / name);
        EXPECT_EQ(package->kind(), PackageKind::Unreadable) << name;
        EXPECT_EQ(Text(package->kindError()), "File could not be opened") << name;
        EXPECT_TRUE(package->image().empty() && package->firmware().empty()) << name;
    }
}

TEST_F(PackageTest, ADamagedImageFrameIsRefusedByItsTextAndNothingOfItIsWritable) {
    struct Case {
        Damage damage;
        const char* refusal;
    };
    const Case cases[] = {
        {Damage::HeadMagic, "File is incorrect"},  // no longer a package at all
        {Damage::HeadCrc, "Error[Head CRC]"},     {Damage::TailMagic, "Error[Tail signature]"},
        {Damage::TailCrc, "Error[Tail CRC]"},     {Damage::Truncate, "File is incorrect"},
    };
    for (const auto& c : cases) {
        Bytes bad = Kofs(3);
        samples::ApplyDamage(bad, c.damage, bad.size());
        const PackageRef package = Read(bad);
        // A kind refusal is taken first, otherwise the image refusal. Either way, no image bytes
        // and no hash are exposed.
        const char* refusal = package->kindError() ? package->kindError() : package->imageError();
        EXPECT_EQ(Text(refusal), c.refusal) << c.refusal;
        EXPECT_TRUE(package->image().empty()) << c.refusal;
        EXPECT_TRUE(package->imageHash().empty()) << c.refusal;
    }
    Bytes combined = Concat(Kofs(3), Firmware(100));
    // The damage falls inside the 3 KiB image. The image's end cannot be trusted, so no firmware
    // is split off either.
    samples::ApplyDamage(combined, Damage::TailCrc, 3 * 1024);
    EXPECT_TRUE(Read(combined)->firmware().empty()) << "where the image ends is not known";
    Bytes zeroSize = Kofs(1);
    // Zeroes the size field in bytes 4 and 5, then recomputes the head CRC over bytes 0 to 5 and
    // stores it at 6. That leaves the size field as the only fault.
    zeroSize[4] = 0;
    zeroSize[5] = 0;
    WriteLe16(zeroSize, 6, Crc16(ByteView(zeroSize).first(6)));
    EXPECT_EQ(Text(Read(zeroSize)->imageError()), "File is incorrect") << "a size field of 0";
}

TEST_F(PackageTest, ACombinedPackageIsSplitIntoItsImageWithItsHashAndItsFirmware) {
    // The image carries the name "factory". An image with no name record falls back to the file
    // name.
    const Bytes image = samples::MakeKofsImage({.sizeKib = 2, .name = "factory"});
    const Bytes firmware = Firmware(3000);
    const PackageRef package = Read(Concat(image, firmware), "combined.qvk");
    ASSERT_EQ(package->kind(), PackageKind::ImageAndFirmware);
    EXPECT_EQ(package->imageError(), nullptr);
    EXPECT_EQ(Bytes(package->image().begin(), package->image().end()), image);
    EXPECT_EQ(Bytes(package->firmware().begin(), package->firmware().end()), firmware);
    EXPECT_EQ(package->firmwareError(), nullptr);
    EXPECT_EQ(package->imageHash(), ImageHash(image));
    EXPECT_EQ(package->imageName(), "factory");
    EXPECT_EQ(Read(samples::MakeKofsImage({.sizeKib = 1, .name = ""}), "plain.qvk")->imageName(),
              "plain.qvk")
        << "no name record";
}

TEST_F(PackageTest, WhatWasReadIsWhatIsWrittenWhateverBecomesOfTheFile) {
    // The file is overwritten with a different package and then removed. The package still returns
    // the first bytes, a 1024-byte image and 500 bytes of firmware.
    const Bytes first = Concat(Kofs(1, 1), Firmware(500));
    const std::filesystem::path path = m_folder.Write("p.qvk", first);
    const PackageRef package = CheckedPackage::Read(path);
    m_folder.Write("p.qvk", Concat(Kofs(2, 2), Firmware(900)));
    std::filesystem::remove(path);
    EXPECT_EQ(package->bytes(), first);
    EXPECT_EQ(package->image().size(), 1024u);
    EXPECT_EQ(package->firmware().size(), 500u);
}

TEST_F(PackageTest, AFileLargerThanAnyPackageIsRefusedWithoutBeingRead) {
    const std::filesystem::path path = m_folder.Write("huge.qvk", Kofs(1));
    // The file is one byte over kMaxPackageFileBytes. Its kind comes from its start and its
    // length, both parts are refused, and no bytes are kept. The firmware refusal text ends with a
    // period.
    std::filesystem::resize_file(path, kMaxPackageFileBytes + 1);  // sparse: nothing written
    const PackageRef package = CheckedPackage::Read(path);
    EXPECT_EQ(package->kind(), PackageKind::ImageAndFirmware) << "its start and its length";
    EXPECT_EQ(Text(package->imageError()), "File is incorrect");
    EXPECT_EQ(Text(package->firmwareError()), "File is incorrect.");
    EXPECT_TRUE(package->bytes().empty() && package->image().empty());
}

TEST_F(PackageTest, AFirmwareIsJudgedByItsImageCrc) {
    Bytes damaged = Firmware(500);
    // One flipped bit in the firmware body is enough to fail its CRC.
    damaged[300] ^= 1;
    Bytes damagedInCombined = Concat(Kofs(1), Firmware(200));
    samples::ApplyDamage(damagedInCombined, Damage::FirmwareCrc, 1024);
    struct Case {
        const char* name;
        Bytes bytes;
        const char* refusal;
    };
    // A 16-byte firmware, header only, is sound. A single byte after an image is refused as
    // firmware.
    const Case cases[] = {
        {"sound", Firmware(500), nullptr},
        {"header only", Firmware(16), nullptr},
        {"damaged body", damaged, "File is incorrect."},
        {"one byte after an image", Concat(Kofs(1), Bytes{0x55}), "File is incorrect."},
        {"damaged after an image", damagedInCombined, "File is incorrect."},
    };
    for (const auto& c : cases) {
        const PackageRef package = Read(c.bytes);
        EXPECT_TRUE(package->hasFirmware()) << c.name;
        EXPECT_EQ(Text(package->firmwareError()), Text(c.refusal)) << c.name;
    }
    Bytes otherMagic = Firmware(500);
    otherMagic[0] = 'x';
    // The magic affects only the kind, not soundness. Fifteen bytes is too short for a header, and
    // empty input is refused.
    EXPECT_TRUE(FirmwareImageIsSound(otherMagic)) << "the magic is the kind's, not the CRC's";
    EXPECT_FALSE(FirmwareImageIsSound(Bytes(15, 0))) << "shorter than a header";
    EXPECT_FALSE(FirmwareImageIsSound(Bytes{}));
}

}  // namespace
}  // namespace varnow

namespace varnow {
namespace {

TEST(PackageProblemTest, SaysWhatIsWrongInWordsWithTheValuesThatShowIt) {
    const Bytes image = samples::MakeKofsImage({.sizeKib = 2});
    const Bytes combined = samples::MakeCombinedPackage({.sizeKib = 2}, {});
    struct Case {
        const char* what;
        Bytes package;
        std::function<void(Bytes&)> damage;
        // The expected string id, with 0 meaning no problem is found.
        int problem;  // 0: sound
    };
    const Case cases[] = {
        {"a sound image", image, [](Bytes&) {}, 0},
        {"a sound combined package", combined, [](Bytes&) {}, 0},
        {"a text file", Bytes{0x68, 0x6f, 0x73, 0x74, 0x0a}, [](Bytes&) {}, kTextNotAPackage},
        {"the head's CRC", image, [](Bytes& b) { b[kHeadCrcField] ^= 0xFF; }, kTextHeadCrcWrong},
        {"an image longer than the file", image, [](Bytes& b) { b.resize(b.size() - 100); },
         kTextImagePastEnd},
        {"the tail's CRC", image, [](Bytes& b) { b[b.size() - kTailSize + kTailCrcField] ^= 1; },
         kTextTailCrcWrong},
        {"the firmware's CRC", combined, [](Bytes& b) { b.back() ^= 1; }, kTextFirmwareCrcWrong},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case damages a copy, so the shared sample bytes stay sound for the other cases.
        Bytes package = c.package;
        c.damage(package);
        const std::optional<OutcomeText> problem = DescribePackageProblem(package);
        EXPECT_EQ(problem ? problem->stringId : 0, c.problem);
    }
    Bytes damaged = image;
    damaged[kHeadCrcField] ^= 0xFF;
    // The CRC computed over the damaged bytes is what args[1] shows, as four upper-case hex
    // digits, so 0x0A3F would read "0A3F".
    const std::uint16_t computed = Crc16(ByteView(damaged).first(kCrcCoveredBytes));
    char expected[8];
    std::snprintf(expected, sizeof expected, "%04X", computed);
    EXPECT_EQ(DescribePackageProblem(damaged)->args[1], expected) << "the CRC it should have";
}

}  // namespace
}  // namespace varnow
