/*
 * Answers an import's questions from the options given on the command line, falling back to the
 * terminal for the password and for the certificate confirmation. Each answer that fails records
 * why in m_unanswered. It also sets the matching flag (interrupted, missing option or key
 * missing), so the command can choose its error line after the import returns.
 */
#include "CliImportAnswers.h"

#include <QString>

#include "ResultFields.h"
#include "TerminalSecret.h"
#include "certs/CertificateReport.h"
#include "common/Cleanse.h"
#include "files/Utf8Path.h"
#include "ui/MessageIds.h"

namespace varnow::cli {

// The given password is wiped when the answers are destroyed.
CliImportAnswers::~CliImportAnswers() {
    if (m_given.password) {
        Cleanse(*m_given.password);
    }
}

std::optional<std::string> CliImportAnswers::AskPassword() {
    if (m_given.password) {
        // A given password is returned on every ask, so after a refusal the same one is offered
        // again.
        return m_given.password;
    }
    platform::TerminalAnswer typed =
        platform::ReadSecretFromTerminal(m_context.Text(kTextPasswordLabel) + ": ");
    if (typed.status == platform::TerminalAnswer::Status::Interrupted) {
        m_interrupted = true;
        return std::nullopt;
    }
    // A terminal that cannot be read, without an interruption, counts as the password option
    // missing.
    if (typed.status != platform::TerminalAnswer::Status::Answered) {
        m_unanswered = OutcomeText{kCliFilePasswordNeeded, {m_file}};
        m_missingOption = true;
        return std::nullopt;
    }
    return std::move(typed.text);
}

bool CliImportAnswers::ConfirmCertificate(const Certificate& certificate) {
    std::string report = CertificateReport(certificate);
    // Carriage returns are dropped before the report is shown or put in the row.
    std::erase(report, '\r');
    m_context.output.Row("certificate", CertificateFields(certificate), report);
    if (m_given.yes) {
        return true;
    }
    const platform::TerminalAnswer answer =
        platform::AskOnTerminal(m_context.Text(kTextUseCertificate) + " [y/N] ");
    if (answer.status == platform::TerminalAnswer::Status::Interrupted) {
        m_interrupted = true;
        return false;
    }
    if (answer.status != platform::TerminalAnswer::Status::Answered) {
        m_unanswered = OutcomeText{kCliConfirmationNeeded};
        m_missingOption = true;
        return false;
    }
    // Only "y" or "yes" accepts. Any other answer, an empty one included, is a refusal rather than
    // a missing option.
    const bool yes = answer.text == "y" || answer.text == "yes";
    if (!yes) {
        m_unanswered = OutcomeText{kCliCertificateNotUsed};
    }
    return yes;
}

std::optional<std::filesystem::path> CliImportAnswers::ChooseKeyFile() {
    if (!m_given.keyFile) {
        // No option missing: the file is not what the command needs.
        m_unanswered = OutcomeText{kCliNoKeyInCertificateFile, {m_file}};
        m_keyMissing = true;
        return std::nullopt;
    }
    return PathFromUtf8(*m_given.keyFile);
}

}  // namespace varnow::cli
