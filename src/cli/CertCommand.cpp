/*
 * Implements the three certificate commands on the board-command frame. cert make turns its
 * options into a NewIdentity with a checked subject in Prepare. cert import reads the password and
 * the files and has the certificate confirmed in Prepare. Both then store the identity through
 * StoreIdentityOperation in OnBoard and end through ConcludeStore, which adds the certificate's
 * fields. cert show reads the board's certificate records, finds the certificate, and gives it as
 * a report, as PEM, or as a DER file. Since Prepare runs before the board is opened, any refusal
 * there costs no connection.
 */
#include "CertCommand.h"

#include <CLI/CLI.hpp>

#include "CliImportAnswers.h"
#include "ResultFields.h"
#include "Secrets.h"
#include "certs/BoardCertificate.h"
#include "certs/CertificateImport.h"
#include "certs/CertificateReport.h"
#include "certs/CountryTable.h"
#include "common/Cleanse.h"
#include "files/Utf8Path.h"
#include "session/ResultDescription.h"

namespace varnow::cli {

void CertMakeOptions::Define(CLI::App& command) {
    // CLI11 rejects any --bits other than 1024, 1536 or 2048 at parse time.
    command
        .add_option("--bits", m_bits,
                    "the RSA key's length (default 2048; 1024 and 1536 are warned of as weak)")
        ->check(CLI::IsMember({1024, 1536, 2048}));
    command.add_option("--country", m_country, "the country code (default KR)");
    command.add_option("--state", m_state, "the state or province");
    command.add_option("--locality", m_locality, "the locality");
    command.add_option("--org", m_organisation, "the organization");
    command.add_option("--unit", m_unit, "the organizational unit");
    command.add_option("--cn", m_commonName, "the common name (default: the board's IPv4 address)");
    command.add_option("--email", m_email, "the e-mail address");
}

std::optional<NewIdentity> CertMakeOptions::Request(CommandContext& context,
                                                    std::optional<OutcomeText>& refusal) const {
    // The subject starts from DefaultSubject of the --cn value, or of an empty string when --cn is
    // absent; only the options given replace its fields below.
    NewIdentity identity{m_bits, DefaultSubject(m_commonName.value_or(""))};
    CertificateSubject& subject = identity.subject;
    // Each pair ties an option to the subject field it replaces, so an absent option leaves that
    // default field untouched.
    const std::pair<const std::optional<std::string>*, std::string*> given[] = {
        {&m_country, &subject.country},   {&m_state, &subject.state},
        {&m_locality, &subject.locality}, {&m_organisation, &subject.organisation},
        {&m_unit, &subject.unit},         {&m_email, &subject.email}};
    for (const auto& [option, field] : given) {
        if (*option) {
            *field = **option;
        }
    }
    // An empty country skips the table; a nonempty code that CountryNameForCode calls "Unknown" is
    // refused, with the code itself in the message.
    if (!subject.country.empty() && CountryNameForCode(subject.country) == "Unknown") {
        refusal = OutcomeText{kCliUnknownCountryCode, {subject.country}};
        return std::nullopt;
    }
    // The field's name is the text id kTextSubjectCountry offset by the field's enum value, so a
    // field of value 2 takes the id two past it; those ids must follow the field order.
    if (const auto problem = CheckSubject(subject)) {
        refusal = OutcomeText{kMsgSubjectFieldTooLong,
                              {context.Text(kTextSubjectCountry + static_cast<int>(problem->field)),
                               std::to_string(problem->mostCharacters)}};
        return std::nullopt;
    }
    return identity;
}

void ReportIdentity(const IdentityResult& result, CliOutput::Fields& fields) {
    // The certificate's fields are appended only when the result carries one.
    if (result.certificate) {
        const CliOutput::Fields written = CertificateFields(*result.certificate);
        fields.insert(fields.end(), written.begin(), written.end());
    }
    // "verified" is added only for the Stored outcome, so a dry run reports no verification.
    if (result.outcome == IdentityOutcome::Stored) {
        fields.push_back({"verified", true});
    }
}

namespace {

// The end of a command that stored an identity: what the board holds, and what that means.
int ConcludeStore(CommandContext& context, BoardAccess& board, const StoreIdentityOperation& store,
                  CliOutput::Fields& fields) {
    const IdentityResult& result = store.result();
    // The lambda is handed to Conclude to add the identity's fields to its report, with a note on
    // a dry run.
    return Conclude(context, board, store, store.Described(), fields,
                    [&](CliOutput::Fields& found) {
                        ReportIdentity(result, found);
                        if (result.outcome == IdentityOutcome::DryRun) {
                            context.output.Note(context.Text(kCliDryRun));
                        }
                    });
}

}  // namespace

void CertMakeCommand::Define(CLI::App& command) {
    m_options.Define(command);
    command.add_flag("--dry-run", m_dryRun,
                     "check the subject and the board; make and write nothing");
}

std::optional<int> CertMakeCommand::Prepare(CommandContext& context) {
    std::optional<OutcomeText> refusal;
    // A refused request ends the command with kExitUsage before the board is opened; otherwise
    // m_identity holds the checked identity that OnBoard needs.
    m_identity = m_options.Request(context, refusal);
    if (!m_identity) {
        return Finish(context, kExitUsage, "refused", {}, refusal);
    }
    return std::nullopt;
}

int CertMakeCommand::OnBoard(CommandContext& context, BoardAccess& board,
                             CliOutput::Fields& fields) {
    // OnBoard relies on Prepare having set m_identity; the dry-run flag goes to the operation, and
    // the board is connected in either case.
    const auto store =
        board.Run<StoreIdentityOperation>(*m_identity, StoreIdentityOperation::Options{m_dryRun});
    return ConcludeStore(context, board, *store, fields);
}

void CertImportCommand::Define(CLI::App& command) {
    // The file is a required positional, so CLI11 refuses the command without it.
    command.add_option("file", m_file, "the certificate's file (DER, PEM or PKCS#12)")->required();
    command.add_option("--key", m_keyFile, "the key's file when the certificate's holds none");
    auto* env = command.add_option("--passin-env", m_passinEnv,
                                   "the file's password is in this environment variable");
    auto* file = command.add_option("--passin-file", m_passinFile,
                                    "the file's password is the first line of this file");
    // --passin-env and --passin-file exclude each other at parse time.
    env->excludes(file);
    command.add_flag("--yes", m_yes, "use the certificate without asking");
    command.add_flag("--dry-run", m_dryRun,
                     "read and check the files and the board; write nothing");
}

std::optional<int> CertImportCommand::Prepare(CommandContext& context) {
    const CliOutput::Fields fields{{"file", Json(m_file)}};
    // ReadSecret gets only the two file-password sources and no fallback value; a problem with the
    // given source ends the command as a usage error.
    SecretRead password = ReadSecret(SecretSource{m_passinEnv, m_passinFile, false}, std::nullopt);
    if (password.problem) {
        return Finish(context, kExitUsage, "refused", {}, password.problem);
    }
    // The files are read and the certificate confirmed before the board is touched.
    CliImportAnswers answers(context, {std::move(password.secret), m_keyFile, m_yes}, m_file);
    ImportResult imported = ImportCertificateFile(PathFromUtf8(m_file), answers);
    // The interruption is checked before the outcome, so it is reported as interrupted whatever
    // the import returned.
    if (answers.interrupted()) {
        return FinishInterrupted(context, kCliInterrupted, fields);
    }
    switch (imported.outcome) {
        case ImportOutcome::Ready:
            m_identity = std::move(imported.identity);
            return std::nullopt;
        case ImportOutcome::Cancelled:
            // A cancelled import takes its status from the reason: a missing option gives
            // kExitUsage, a missing key kExitFileRefused, and anything else kExitFailure. The
            // message is the unanswered question's text, else kCliCertificateNotUsed.
            return Finish(context,
                          answers.missingOption() ? kExitUsage
                          : answers.keyMissing()  ? kExitFileRefused
                                                  : kExitFailure,
                          "not-used", fields,
                          answers.unanswered().value_or(OutcomeText{kCliCertificateNotUsed}));
        case ImportOutcome::FileUnreadable:
            return Finish(
                context, kExitFileRefused, "unreadable", fields,
                OutcomeText{kMsgFileUnreadable, {Utf8Of(imported.file), imported.reason}});
        // Every other outcome reports its own message id with the import's reason.
        default:
            return Finish(context, kExitFileRefused, "refused", fields,
                          OutcomeText{ImportMessageId(imported.outcome), {imported.reason}});
    }
}

int CertImportCommand::OnBoard(CommandContext& context, BoardAccess& board,
                               CliOutput::Fields& fields) {
    // Prepare's fields served only its own refusals, so the file is added again to the fields that
    // start with the port.
    fields.push_back({"file", Json(m_file)});
    const auto store =
        board.Run<StoreIdentityOperation>(*m_identity, StoreIdentityOperation::Options{m_dryRun});
    return ConcludeStore(context, board, *store, fields);
}

void CertShowCommand::Define(CLI::App& command) {
    auto* pem = command.add_flag("--pem", m_pem, "print the certificate as PEM");
    auto* der = command.add_option("--der", m_derFile, "write the certificate's DER bytes to FILE");
    // --pem and --der exclude each other; with neither, the certificate's report is shown.
    pem->excludes(der);
}

int CertShowCommand::OnBoard(CommandContext& context, BoardAccess& board,
                             CliOutput::Fields& fields) {
    const auto read = board.Run<ReadCertificateOperation>();
    const CertificateReadResult& result = read->result();
    const ResultDescription described = read->Described();
    // A damaged block is still looked into: its certificate record tells what is wrong.
    if (board.interrupted() ||
        (!described.success() && result.outcome.code != CertificateReadOutcome::Damaged)) {
        return Conclude(context, board, *read, described, fields);
    }
    // A nonzero messageId means the records tell why there is no certificate; with neither a
    // message nor a certificate, the result is reported as undecodable.
    const BoardCertificateLookup lookup = FindBoardCertificate(result.records);
    if (lookup.messageId != 0 || !lookup.certificate) {
        const int text = lookup.messageId != 0 ? lookup.messageId : kCliCertificateUndecodable;
        return Finish(context, kExitNoCertificate, "no-certificate", fields, OutcomeText{text});
    }
    const Certificate& certificate = *lookup.certificate;
    const CliOutput::Fields summary = CertificateFields(certificate);
    fields.insert(fields.end(), summary.begin(), summary.end());
    if (m_derFile) {
        // The summary fields are already in place, so a failed write reports them with the problem
        // under kExitFailure.
        const FileWritten written =
            board.platform().Files().WriteNewAt(PathFromUtf8(*m_derFile), certificate.Der());
        if (!written.ok()) {
            return Finish(context, kExitFailure, "unwritable", fields,
                          OutcomeText{kCliFileUnwritable, {*m_derFile, written.problem}});
        }
        fields.push_back({"file", Json(*m_derFile)});
    } else if (m_pem) {
        // Standard output holds the PEM file alone, for a redirection.
        const std::string pem = certificate.Pem();
        // In text mode only the PEM is written and the command returns without Finish's closing
        // report; in JSON mode the PEM goes into the result fields.
        if (!context.output.json()) {
            context.output.Document(pem);
            return kExitSuccess;
        }
        fields.push_back({"pem", Json(pem)});
    } else {
        std::string report = CertificateReport(certificate);
        // Carriage returns are dropped, so the text and JSON reports both carry bare newlines.
        std::erase(report, '\r');
        if (context.output.json()) {
            fields.push_back({"report", Json(report)});
        } else {
            context.output.Document(report);
        }
    }
    return Finish(context, kExitSuccess, "read", fields, std::nullopt);
}

}  // namespace varnow::cli
