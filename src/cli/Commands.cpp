/*
 * Builds the list of every subcommand the command line offers, in a fixed order, each one a newly
 * made object owned by the returned vector. One ReadValueCommand is added for each entry of
 * BoardValues, between the image-hash command and the settings commands. PasswordCommand is added
 * twice, once with false and once with true. Each call returns a fresh set, so the options parsed
 * into one set's commands are not shared with another's.
 */
#include "CertCommand.h"
#include "FirmwareCommand.h"
#include "IdentifyCommand.h"
#include "ImageHashCommand.h"
#include "InfoCommand.h"
#include "NetInfoCommand.h"
#include "PackageCheckCommand.h"
#include "PasswordCommand.h"
#include "PortsCommand.h"
#include "ReadValueCommand.h"
#include "RebootCommand.h"
#include "RecordsCommand.h"
#include "RecordsInitCommand.h"
#include "RecordsPlanCommand.h"
#include "RecordsSummaryCommand.h"
#include "SettingsCommand.h"
#include "StationCommand.h"
#include "Subcommand.h"
#include "UploadCommand.h"

namespace varnow::cli {

std::vector<std::unique_ptr<Subcommand>> AllCommands() {
    std::vector<std::unique_ptr<Subcommand>> commands;
    commands.push_back(std::make_unique<PortsCommand>());
    commands.push_back(std::make_unique<IdentifyCommand>());
    commands.push_back(std::make_unique<InfoCommand>());
    commands.push_back(std::make_unique<NetInfoCommand>());
    commands.push_back(std::make_unique<UploadCommand>());
    commands.push_back(std::make_unique<FirmwareCommand>());
    commands.push_back(std::make_unique<PackageCheckCommand>());
    commands.push_back(std::make_unique<ImageHashCommand>());
    // The number of read-value commands follows BoardValues: each value there gets its own command
    // here.
    for (const BoardValue& value : BoardValues()) {
        commands.push_back(std::make_unique<ReadValueCommand>(value));
    }
    commands.push_back(std::make_unique<SettingsShowCommand>());
    commands.push_back(std::make_unique<SettingsSetCommand>());
    commands.push_back(std::make_unique<SettingsBackupCommand>());
    commands.push_back(std::make_unique<SettingsRestoreCommand>());
    // The flag makes two distinct commands out of one class.
    commands.push_back(std::make_unique<PasswordCommand>(false));
    commands.push_back(std::make_unique<PasswordCommand>(true));
    commands.push_back(std::make_unique<RebootCommand>());
    commands.push_back(std::make_unique<CertMakeCommand>());
    commands.push_back(std::make_unique<CertImportCommand>());
    commands.push_back(std::make_unique<CertShowCommand>());
    commands.push_back(std::make_unique<StationCommand>());
    commands.push_back(std::make_unique<RecordsInitCommand>());
    commands.push_back(std::make_unique<RecordsListCommand>());
    commands.push_back(std::make_unique<RecordsShowCommand>());
    commands.push_back(std::make_unique<RecordsExportCommand>());
    commands.push_back(std::make_unique<RecordsSummaryCommand>());
    commands.push_back(std::make_unique<RecordsSyncCommand>());
    commands.push_back(std::make_unique<RecordsPlanLoadCommand>());
    commands.push_back(std::make_unique<RecordsPlanShowCommand>());
    return commands;
}

}  // namespace varnow::cli
