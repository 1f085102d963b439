/*
 * Reads the hash of the image on the board and, when --package is given, compares it with the
 * package's hash. Prepare runs first, before any board is touched: it reads and checks the package
 * and refuses one that fails its checks or has no image hash. OnBoard then runs the read with the
 * package's hash as the expected value. It reports the hashes only for outcomes in which the board
 * gave one.
 */
#include "ImageHashCommand.h"

#include <CLI/CLI.hpp>

#include "ResultFields.h"
#include "UploadCommand.h"
#include "files/Utf8Path.h"
#include "ops/ImageHashOperation.h"

namespace varnow::cli {

void ImageHashCommand::Define(CLI::App& command) {
    command.add_option("--package", m_package, "the package whose image the board should hold");
}

std::optional<int> ImageHashCommand::Prepare(CommandContext& context) {
    // Without --package nothing is checked here and m_checked stays empty.
    if (!m_package) {
        return std::nullopt;
    }
    m_checked = CheckedPackage::Read(PathFromUtf8(*m_package));
    if (const auto refused = RefusePackage(context, *m_checked, false)) {
        return refused;
    }
    // RefusePackage is called with false here; a package that passes it can still lack an image,
    // which is refused on its own.
    if (m_checked->imageHash().empty()) {
        return Finish(context, kExitPackageRefused, "no-image", {{"package", Json(*m_package)}},
                      OutcomeText{kCliNoImageInPackage, {*m_package}});
    }
    return std::nullopt;
}

int ImageHashCommand::OnBoard(CommandContext& context, BoardAccess& board,
                              CliOutput::Fields& fields) {
    if (m_package) {
        fields.push_back({"package", Json(*m_package)});
    }
    // Without a package the operation is given nullopt and only reads the hash.
    const auto read = board.Run<ReadImageHashOperation>(
        m_checked ? std::optional<std::string>(m_checked->imageHash()) : std::nullopt);
    const ImageHashResult& result = read->result();
    return Conclude(context, board, *read, Describe(result), fields, [&](CliOutput::Fields& found) {
        // Only a hash the board told is passed on: a damaged line is not its.
        const ImageHashOutcome code = result.outcome.code;
        // Any other outcome leaves the found fields without either hash.
        if (code != ImageHashOutcome::Read && code != ImageHashOutcome::Matches &&
            code != ImageHashOutcome::Differs) {
            return;
        }
        found.push_back({"image_hash", Json(result.hash)});
        if (m_checked) {
            found.push_back({"package_image_hash", Json(m_checked->imageHash())});
        }
    });
}

}  // namespace varnow::cli
