/*
 * Turns the result of each kind of board operation into an OutcomeText, which is a message id with
 * the values it fills in, or into nullopt where the outcome needs no failure text. Each Describe
 * function switches on the outcome code. Codes for a board that is gone mostly break out of the
 * switch and reach one final return of a port-vanished text, which sometimes has a variant chosen
 * by what was already sent. Composite results delegate: DescribeWrite tries the upload before the
 * firmware, and DescribeFirmware and DescribeRestart reuse DescribeConnect for a failed reconnect.
 * ConnectStatus and WriteStatus build a one-line status and fall back to these failure texts.
 */
#include "app/OutcomeText.h"

#include "info/FibId.h"
#include "info/ValueForms.h"
#include "link/Platform.h"
#include "ui/MessageIds.h"

namespace varnow {
namespace {

// A package the write would not take; with no package named, the user has not chosen one yet.
OutcomeText RefusedPackage(const std::string& package) {
    if (package.empty()) {
        return OutcomeText{kMsgChoosePackage, {}};
    }
    // The refused package's name is the text's only argument.
    return OutcomeText{kErrPackageRefused, {package}};
}

// A port that would not open: the system's reason, with the remedy that fits it.
OutcomeText PortNotOpened(const ConnectResult& result, const std::string& port) {
    // A port that is not a terminal gets its own text with the port alone. Access denied picks the
    // forbidden text, and any other error gets the generic one; both of these carry the port and
    // the system's reason.
    if (result.error == kSerialNotATerminal) {
        return OutcomeText{kErrNotASerialPort, {port}};
    }
    const int id = result.error == kSerialAccessDenied ? kErrPortForbidden : kErrPortNotOpened;
    return OutcomeText{id, {port, result.reason}};
}

// A separator goes only before the second and later names: {"a","b","c"} gives "a, b, c", and an
// empty list gives "".
std::string Joined(const std::vector<std::string>& names) {
    std::string text;
    for (const std::string& name : names) {
        text += (text.empty() ? "" : ", ") + name;
    }
    return text;
}

// Another board answered where the one that restarted was looked for.
OutcomeText OtherBoardBack(const std::optional<RestartResult>& restart) {
    if (!restart) {
        // With no restart details, both arguments are "?", so the text still gets the two values
        // it takes.
        return OutcomeText{kErrOtherBoardBack, {"?", "?"}};
    }
    return OutcomeText{kErrOtherBoardBack, {restart->otherMcuId, restart->otherPort}};
}

// The settings were written and read back; only the restart that applies them failed.
OutcomeText SettingsRestartFailed(const SettingsResult& result) {
    // A missing restart result counts as NotBack, so it reaches the default held-not-back text, as
    // do Back and any code other than Refused and OtherBoard.
    const RestartOutcome code =
        result.restart ? result.restart->outcome.code : RestartOutcome::NotBack;
    switch (code) {
        case RestartOutcome::Refused:
            return OutcomeText{kErrSettingsHeldNoRestart, {}};
        case RestartOutcome::OtherBoard:
            return OtherBoardBack(result.restart);
        default:
            return OutcomeText{kErrSettingsHeldNotBack, {}};
    }
}

}  // namespace

// Only Identified gives nullopt here. IspMode is a failure text in this function, and
// ConnectStatus catches it before calling.
std::optional<OutcomeText> DescribeConnect(const ConnectResult& result, const std::string& port) {
    switch (result.code) {
        case ConnectOutcome::Identified:
            return std::nullopt;
        case ConnectOutcome::IspMode:
            return OutcomeText{kErrInBootLoader, {}};
        case ConnectOutcome::NoPortSelected:
            return OutcomeText{kErrNoPortChosen, {}};
        case ConnectOutcome::OpenFailed:
            return PortNotOpened(result, port);
        case ConnectOutcome::SetupFailed:
            return OutcomeText{kErrPortNotSetUp, {port, result.reason}};
        case ConnectOutcome::BoardSilent:
            return OutcomeText{kErrBoardSilent, {port}};
        case ConnectOutcome::TimedOut:
        // Both codes share one text that names the command left unanswered.
        case ConnectOutcome::Stalled:
            return OutcomeText{kErrNoAnswer, {result.command}};
        case ConnectOutcome::FirmwareTooOld:
            return OutcomeText{kErrFirmwareTooOld, {}};
        case ConnectOutcome::WriterTooOld:
            return OutcomeText{kErrWriterTooOld, {}};
        case ConnectOutcome::LoginCancelled:
            return OutcomeText{kErrPasswordNeeded, {}};
        case ConnectOutcome::LoginRefused:
            return OutcomeText{kErrPasswordRefused, {}};
        case ConnectOutcome::IdentityUnreadable:
            return OutcomeText{kMsgMcuIdUnreadable, {result.reason}};
        case ConnectOutcome::PortLost:
            return OutcomeText{kErrPortVanished, {}};
    }
    // Reached only by a code that no case names.
    return std::nullopt;
}

std::optional<OutcomeText> DescribeUpload(const UploadResult& result, const std::string& package) {
    switch (result.code) {
        // Dry runs and firmware-only uploads are not failures here either, so WriteStatus tells
        // these four codes apart itself.
        case UploadOutcome::Verified:
        case UploadOutcome::FirmwareOnly:
        case UploadOutcome::Unchanged:
        case UploadOutcome::DryRun:
            return std::nullopt;
        case UploadOutcome::HashMismatch:
            return OutcomeText{kErrHashDiffers, {}};
        case UploadOutcome::Unverified:
            return OutcomeText{kErrImageUnconfirmed, {}};
        case UploadOutcome::Unverifiable:
            return OutcomeText{kErrImageUnverifiable, {}};
        case UploadOutcome::PackageRefused:
            return RefusedPackage(package);
        case UploadOutcome::ProductMismatch:
            return OutcomeText{kErrOtherProduct, {}};
        case UploadOutcome::HeadDamaged:
            return OutcomeText{kErrImageHeadDamaged, {}};
        case UploadOutcome::IspMode:
            return OutcomeText{kErrInBootLoader, {}};
        case UploadOutcome::NoBoard:
            return OutcomeText{kErrPortVanished, {}};
        case UploadOutcome::BoardLost:
            // When result.erased is set, a different port-vanished text is chosen.
            return OutcomeText{result.erased ? kErrPortVanishedInImage : kErrPortVanished, {}};
        case UploadOutcome::TimedOut:
        case UploadOutcome::Stalled:
            // This exact command gets its own text with no argument, and it is checked before the
            // erased choice.
            if (result.command == "erase kofs") {
                return OutcomeText{kErrEraseUnanswered, {}};
            }
            return OutcomeText{result.erased ? kErrNoAnswerImageErased : kErrNoAnswer,
                               {result.command}};
        case UploadOutcome::SendFailed:
            return OutcomeText{kErrImageNotWritten, {}};
    }
    return std::nullopt;
}

std::optional<OutcomeText> DescribeFirmware(const FirmwareResult& result, const std::string& port,
                                            const std::string& package) {
    switch (result.code) {
        case FirmwareOutcome::Upgraded:
            return std::nullopt;
        case FirmwareOutcome::FileRefused:
            return RefusedPackage(package);
        case FirmwareOutcome::NoBoard:
        case FirmwareOutcome::BoardLost:
            // NoBoard and BoardLost share a text, and the inBootLoader flag picks its variant.
            return OutcomeText{
                result.inBootLoader ? kErrPortVanishedInBootLoader : kErrPortVanished, {}};
        case FirmwareOutcome::TimedOut:
            // flashErased wins over inBootLoader. If both are set, the erased boot-loader text is
            // chosen; if neither is set, plain no-answer is chosen. Each form carries the command.
            return OutcomeText{result.flashErased    ? kErrBootLoaderSilentErased
                               : result.inBootLoader ? kErrBootLoaderSilent
                                                     : kErrNoAnswer,
                               {result.command}};
        case FirmwareOutcome::Refused:
        case FirmwareOutcome::SendFailed:
            return OutcomeText{
                result.flashErased ? kErrFirmwareNotTakenErased : kErrFirmwareNotTaken, {}};
        case FirmwareOutcome::NotBack:
            return OutcomeText{kErrNotBackAfterFirmware, {}};
        case FirmwareOutcome::ReconnectFailed:
            // An Identified reconnect gives nullopt from DescribeConnect, so this case then yields
            // no text.
            return DescribeConnect(result.reconnect, port);
        case FirmwareOutcome::Cancelled:
            return OutcomeText{kErrFirmwareCancelled, {}};
    }
    return std::nullopt;
}

std::optional<OutcomeText> DescribeWrite(const WriteResult& result, const std::string& port,
                                         const std::string& package) {
    // An upload failure wins over any firmware outcome.
    if (auto upload = DescribeUpload(result.upload, package)) {
        return upload;
    }
    // For example, upload Verified with firmware NoBoard gives the firmware-not-reached text,
    // while upload FirmwareOnly with firmware NoBoard goes on to DescribeFirmware's port-vanished
    // text.
    if (result.firmware && result.firmware->code == FirmwareOutcome::NoBoard &&
        result.upload.code != UploadOutcome::FirmwareOnly) {
        return OutcomeText{kErrFirmwareNotReached, {}};
    }
    if (result.firmware) {
        return DescribeFirmware(*result.firmware, port, package);
    }
    // A successful upload with no firmware result yields nullopt.
    return std::nullopt;
}

std::optional<OutcomeText> DescribeSettingsRead(const Outcome<SettingsReadOutcome>& outcome) {
    switch (outcome.code) {
        case SettingsReadOutcome::Read:
            return std::nullopt;
        case SettingsReadOutcome::IspMode:
            return OutcomeText{kErrInBootLoader, {}};
        case SettingsReadOutcome::TimedOut:
            return OutcomeText{kErrNoAnswer, {outcome.command}};
        case SettingsReadOutcome::Undecodable:
            return OutcomeText{kMsgGetConfigurationFailed, {}};
        case SettingsReadOutcome::NoBoard:
        // NoBoard and PortLost leave the switch for the port-vanished return below.
        case SettingsReadOutcome::PortLost:
            break;
    }
    return OutcomeText{kErrPortVanished, {}};
}

std::optional<OutcomeText> DescribeRestart(const RestartResult& result, const std::string& port) {
    switch (result.outcome.code) {
        case RestartOutcome::Back:
            return std::nullopt;
        case RestartOutcome::Refused:
            // A refused restart is reported as no answer to this literal restart command.
            return OutcomeText{kErrNoAnswer, {"reboot sys 100"}};
        case RestartOutcome::NotBack:
            return OutcomeText{kErrNotBackAfterRestart, {}};
        case RestartOutcome::ReconnectFailed:
            // With no connect result, the case is treated as PortLost, which gives the
            // port-vanished text.
            return DescribeConnect(result.connect.value_or(ConnectResult{ConnectOutcome::PortLost}),
                                   port);
        case RestartOutcome::OtherBoard:
            return OtherBoardBack(result);
        case RestartOutcome::NoBoard:
            break;
    }
    return OutcomeText{kErrPortVanished, {}};
}

std::optional<OutcomeText> DescribeSettings(const SettingsResult& result,
                                            const std::string& backupFile) {
    // The backup path, turned to text once, fills several of the texts below.
    const std::string backup = result.backup.string();
    switch (result.outcome.code) {
        case SettingsOutcome::Written:
        case SettingsOutcome::Unchanged:
        case SettingsOutcome::DryRun:
            return std::nullopt;
        case SettingsOutcome::Refused:
            // A refusal carries its own message id and arguments, which are passed on unchanged.
            return OutcomeText{result.refusal.stringId, result.refusal.args};
        case SettingsOutcome::ChangedMeanwhile:
            return OutcomeText{kMsgSettingsChangedMeanwhile, {}};
        case SettingsOutcome::OtherBoard:
            // The second argument is always "?" here.
            return OutcomeText{kCliBackupOfOtherBoard, {backupFile, "?"}};
        case SettingsOutcome::BadBackup:
            return OutcomeText{kCliBackupUnusable, {backupFile, "its block fails its checks"}};
        case SettingsOutcome::NotRead:
            // With no command named, the plain not-read text is used; otherwise the text names the
            // command that went unanswered.
            return result.outcome.command.empty()
                       ? OutcomeText{kErrSettingsNotRead, {}}
                       : OutcomeText{kErrNoAnswerNothingWritten, {result.outcome.command}};
        case SettingsOutcome::BackupFailed:
            return OutcomeText{kCliBackupFailed, {result.backupProblem}};
        case SettingsOutcome::NotSent:
            return OutcomeText{kErrSettingsNotSent, {}};
        case SettingsOutcome::NotTaken:
            return OutcomeText{kErrSettingsNotTaken, {}};
        case SettingsOutcome::ReadBackDiffers:
            return OutcomeText{kCliReadBackDiffers, {backup}};
        case SettingsOutcome::Unconfirmed:
            return OutcomeText{kErrSettingsUnconfirmed, {backup}};
        case SettingsOutcome::RestartFailed:
            return SettingsRestartFailed(result);
        case SettingsOutcome::IspMode:
            return OutcomeText{kErrInBootLoader, {}};
        case SettingsOutcome::NoBoard:
        case SettingsOutcome::BoardLost:
            break;
    }
    // For a lost board, held Unknown picks the text that names the backup, and any other held
    // value gives plain port-vanished.
    return result.held == SettingsHeld::Unknown
               ? OutcomeText{kErrPortVanishedSettingsSent, {backup}}
               : OutcomeText{kErrPortVanished, {}};
}

// For four codes, `deleting` picks between two texts, one for deleting the password and one for
// setting it.
std::optional<OutcomeText> DescribePassword(const PasswordResult& result, bool deleting) {
    switch (result.outcome.code) {
        case PasswordOutcome::Set:
        case PasswordOutcome::Deleted:
        case PasswordOutcome::Restarted:
            return std::nullopt;
        case PasswordOutcome::Refused:
            return OutcomeText{kErrPasswordRecordRefused, {}};
        case PasswordOutcome::NoMcuId:
            return OutcomeText{kErrNoMcuIdForPassword, {}};
        case PasswordOutcome::McuIdUnsure:
            return OutcomeText{kErrMcuIdUnsure, {}};
        case PasswordOutcome::OldStillTaken:
            return OutcomeText{deleting ? kCliPasswordStillAsked : kErrOldPasswordTaken, {}};
        case PasswordOutcome::NeitherTaken:
            return OutcomeText{deleting ? kErrDeletedNeitherTaken : kErrNeitherPasswordTaken, {}};
        case PasswordOutcome::NotBack:
            return OutcomeText{deleting ? kErrDeletedNotBack : kErrPasswordNotBack, {}};
        case PasswordOutcome::ReconnectFailed:
            return OutcomeText{deleting ? kErrDeletedReconnectFailed : kErrPasswordReconnectFailed,
                               {}};
        case PasswordOutcome::OtherBoard:
            return OtherBoardBack(result.restart);
        case PasswordOutcome::TimedOut:
            // A timeout here uses the nothing-written text with the command.
            return OutcomeText{kErrNoAnswerNothingWritten, {result.outcome.command}};
        case PasswordOutcome::IspMode:
            return OutcomeText{kErrInBootLoader, {}};
        case PasswordOutcome::NoBoard:
        case PasswordOutcome::BoardLost:
            break;
    }
    return OutcomeText{kErrPortVanished, {}};
}

std::optional<OutcomeText> DescribeIdentity(const IdentityResult& result) {
    switch (result.outcome.code) {
        case IdentityOutcome::Stored:
        case IdentityOutcome::DryRun:
            return std::nullopt;
        case IdentityOutcome::KeyNotRsa:
            return OutcomeText{kMsgKeyNotRsa, {"?"}};
        case IdentityOutcome::KeyMismatch:
            return OutcomeText{kMsgKeyMismatch, {}};
        case IdentityOutcome::KeyTooShort:
            // The key size is given in decimal, so 1024 bits gives "1024".
            return OutcomeText{kMsgKeyTooShort, {std::to_string(result.keyBits)}};
        case IdentityOutcome::CertificateDamaged:
            return OutcomeText{kMsgCertificateSignatureBad, {}};
        case IdentityOutcome::NotPacked:
            return OutcomeText{kErrCertificateNotPacked, {}};
        case IdentityOutcome::KeyFailed:
            return OutcomeText{kErrKeyNotMade, {}};
        case IdentityOutcome::NotRead:
            return OutcomeText{kMsgCertificateBlockUnread, {}};
        case IdentityOutcome::Refused:
            return OutcomeText{kCliCertificateNotTaken, {}};
        case IdentityOutcome::NotTaken:
            return OutcomeText{kMsgCertificateNotKept, {}};
        case IdentityOutcome::Differs:
            return OutcomeText{kErrCertificateDiffers, {}};
        case IdentityOutcome::Unconfirmed:
            // boardSaidStored picks the text for a certificate the board reported stored but that
            // went unchecked.
            return OutcomeText{result.boardSaidStored ? kMsgCertificateStoredUnchecked
                                                      : kErrCertificateUnconfirmed,
                               {}};
        case IdentityOutcome::NoBoard:
        case IdentityOutcome::BoardLost:
            break;
    }
    // blockSent picks the port-vanished text that says the certificate block had gone out.
    return OutcomeText{result.blockSent ? kErrPortVanishedCertificateSent : kErrPortVanished, {}};
}

std::optional<OutcomeText> DescribeCertificateRead(const CertificateReadResult& result) {
    switch (result.outcome.code) {
        case CertificateReadOutcome::Read:
        // A board with no certificate block is not a failure.
        case CertificateReadOutcome::NoBlock:
            return std::nullopt;
        case CertificateReadOutcome::Damaged:
            return OutcomeText{kCliCertificateUndecodable, {}};
        case CertificateReadOutcome::TimedOut:
            return OutcomeText{kErrNoAnswer, {result.outcome.command}};
        case CertificateReadOutcome::NoBoard:
        case CertificateReadOutcome::PortLost:
            break;
    }
    return OutcomeText{kErrPortVanished, {}};
}

std::optional<OutcomeText> DescribeProductInfo(const ProductInfoResult& result) {
    switch (result.outcome.code) {
        case ProductInfoOutcome::Read:
            // A read can succeed and still return a failure text when some values were unreadable.
            // For example, {"x","y"} gives "x, y", and an empty list gives nullopt.
            if (!result.unreadable.empty()) {
                return OutcomeText{kErrValuesUnreadable, {Joined(result.unreadable)}};
            }
            return std::nullopt;
        case ProductInfoOutcome::TimedOut:
        case ProductInfoOutcome::HeadStalled:
            return OutcomeText{kErrNoAnswer, {result.outcome.command}};
        case ProductInfoOutcome::Undecodable:
        case ProductInfoOutcome::MalformedTail:
            return OutcomeText{kMsgGetConfigurationFailed, {}};
        case ProductInfoOutcome::NoBoard:
        case ProductInfoOutcome::PortLost:
            break;
    }
    return OutcomeText{kErrPortVanished, {}};
}

std::optional<OutcomeText> DescribeNetworkInfo(const NetworkInfoResult& result) {
    switch (result.outcome.code) {
        case NetworkInfoOutcome::Read:
            // Same rule as for product info: a Read with unreadable values still returns the
            // joined list.
            if (!result.unreadable.empty()) {
                return OutcomeText{kErrValuesUnreadable, {Joined(result.unreadable)}};
            }
            return std::nullopt;
        case NetworkInfoOutcome::Refused:
            return OutcomeText{kMsgNetworkInfoFailed, {}};
        case NetworkInfoOutcome::TimedOut:
            return OutcomeText{kErrNoAnswer, {result.outcome.command}};
        case NetworkInfoOutcome::NoBoard:
        case NetworkInfoOutcome::PortLost:
            break;
    }
    return OutcomeText{kErrPortVanished, {}};
}

// Keeps what follows the last '/' or '\'. For example, "/dev/ttyUSB0" gives "ttyUSB0", "COM3" is
// unchanged, and "dir/" gives "".
std::string ShortPortName(const std::string& port) {
    const auto slash = port.find_last_of("/\\");
    return slash == std::string::npos ? port : port.substr(slash + 1);
}

OutcomeText ConnectStatus(const ConnectResult& result, const std::string& port,
                          const std::string& fibId) {
    const std::string name = ShortPortName(port);
    // IspMode is tested before DescribeConnect, which would treat it as a failure; here it shows
    // as connected to the boot loader.
    if (result.code == ConnectOutcome::IspMode) {
        return OutcomeText{kStatusConnectedBootLoader, {name}};
    }
    if (result.code != ConnectOutcome::Identified) {
        // A default OutcomeText is returned only if DescribeConnect gives nullopt for the code.
        return DescribeConnect(result, port).value_or(OutcomeText{});
    }
    // A damaged FIB id tells no firmware: nothing is shown of it.
    const FibInfo fib = IsFibId(fibId) ? DecodeFibId(fibId) : FibInfo{};
    // Version 2.1.0 with 512 KiB gives "2.1.0, 512K", size alone gives "512K", and neither gives
    // the plain connected status.
    std::string firmware;
    if (fib.version) {
        firmware = std::to_string(fib.version->major) + "." + std::to_string(fib.version->minor) +
                   "." + std::to_string(fib.version->patch);
    }
    if (fib.sizeKib) {
        firmware += (firmware.empty() ? "" : ", ") + std::to_string(*fib.sizeKib) + "K";
    }
    return firmware.empty() ? OutcomeText{kStatusConnected, {name}}
                            : OutcomeText{kStatusConnectedFirmware, {name, firmware}};
}

OutcomeText WriteStatus(const WriteResult& result, const std::string& port,
                        const std::string& package) {
    // Any failure text wins. The success codes are then tested in order: firmware-only, dry run,
    // then unchanged.
    if (auto failure = DescribeWrite(result, port, package)) {
        return *failure;
    }
    if (result.upload.code == UploadOutcome::FirmwareOnly) {
        return OutcomeText{kStatusFirmwareWritten, {}};
    }
    if (result.upload.code == UploadOutcome::DryRun) {
        return OutcomeText{kCliDryRun, {}};
    }
    // An unchanged image with a firmware result falls through to the image-and-firmware-written
    // text.
    if (result.upload.code == UploadOutcome::Unchanged && !result.firmware) {
        return OutcomeText{kStatusImageUnchanged, {result.imageName, result.imageHash}};
    }
    return OutcomeText{result.firmware ? kStatusImageAndFirmwareWritten : kStatusImageWritten,
                       {result.imageName, result.imageHash}};
}

}  // namespace varnow
