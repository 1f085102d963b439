/*
 * Runs two operations on the board's certificate block. Reading passes CertificateRead's outcome
 * and records to the result, then ends. Storing goes through Begin (checks an imported identity,
 * or reads the IPv4 address as a new one's common name), ReadBlock and OnBlockRead. A new key is
 * then made in the background, Store packs and writes, and OnReadBack compares what the board
 * holds with m_sent. Every path ends in Finish, which sets m_result.outcome and calls End.
 */
#include "ops/CertificateOperations.h"

#include <ctime>
#include <utility>

#include "certs/CertificateBlock.h"
#include "certs/CertificateImport.h"
#include "certs/CertificateReport.h"
#include "certs/RsaKeyMaker.h"
#include "settings/AddressText.h"
#include "ui/MessageIds.h"

namespace varnow {

void ReadCertificateOperation::Begin() {
    m_read.Start(
        [this](const Outcome<CertificateReadOutcome>& read, CertificateRecordStore records) {
            // The reader's block is wiped before End; the result keeps only the outcome and the
            // records.
            m_read.Wipe();
            m_result = CertificateReadResult{read, std::move(records)};
            End();
        });
}

StoreIdentityOperation::StoreIdentityOperation(BoardContext& board, TlsIdentity identity,
                                               Options options)
    : Operation(board),
      m_source(std::move(identity)),
      m_options(options),
      m_settings(board.link(), messenger()),
      m_read(board.link(), messenger()),
      m_write(board.link()) {}

StoreIdentityOperation::StoreIdentityOperation(BoardContext& board, NewIdentity identity,
                                               Options options)
    : Operation(board),
      m_source(std::move(identity)),
      m_options(options),
      m_settings(board.link(), messenger()),
      m_read(board.link(), messenger()),
      m_write(board.link()) {}

void StoreIdentityOperation::WarnOfWeakKey(int bits) {
    if (bits < kStrongKeyBits) {
        messenger().Show(kMsgWeakKey, MessageStyle::Warning, {std::to_string(bits)});
    }
}

void StoreIdentityOperation::Begin() {
    // Checked first, so a closed port reports NoBoard even when the files are bad.
    if (!link().portOpen()) {
        messenger().Show(kMsgOpenComPort, MessageStyle::Warning);
        return Finish(IdentityOutcome::NoBoard);
    }
    if (const auto* imported = std::get_if<TlsIdentity>(&m_source)) {
        // Whatever is wrong with the files is found before the board is asked anything.
        const TlsIdentity& identity = *imported;
        m_result.certificate = identity.certificate;
        m_result.keyBits = identity.key.Bits();
        if (!identity.key.IsRsa()) {
            messenger().Show(kMsgKeyNotRsa, MessageStyle::Warning, {identity.key.Algorithm()});
            return Finish(IdentityOutcome::KeyNotRsa);
        }
        if (!identity.certificate.BelongsTo(identity.key)) {
            messenger().Show(kMsgKeyMismatch, MessageStyle::Warning);
            return Finish(IdentityOutcome::KeyMismatch);
        }
        if (identity.key.Bits() < kShortestKeyBits) {
            messenger().Show(kMsgKeyTooShort, MessageStyle::Warning,
                             {std::to_string(identity.key.Bits())});
            return Finish(IdentityOutcome::KeyTooShort);
        }
        WarnOfWeakKey(identity.key.Bits());
        if (identity.certificate.SelfSignatureSound() == false) {
            messenger().Show(kMsgCertificateSignatureBad, MessageStyle::Warning);
            return Finish(IdentityOutcome::CertificateDamaged);
        }
        return ReadBlock();
    }
    // A new identity's size only warns here. An empty common name is filled from the settings
    // before the block is read.
    WarnOfWeakKey(std::get<NewIdentity>(m_source).bits);
    if (std::get<NewIdentity>(m_source).subject.commonName.empty()) {
        return ReadCommonName();
    }
    ReadBlock();
}

void StoreIdentityOperation::ReadCommonName() {
    m_settings.Start([this](const Outcome<SettingsReadOutcome>& read, EnvironmentData data) {
        // A failed settings read ends as BoardLost when the port went, else as NotRead with the
        // failing command.
        if (read.code != SettingsReadOutcome::Read) {
            return Finish(read.code == SettingsReadOutcome::PortLost ? IdentityOutcome::BoardLost
                                                                     : IdentityOutcome::NotRead,
                          read.command);
        }
        std::get<NewIdentity>(m_source).subject.commonName = DottedQuad(data.store.ipv4Address);
        ReadBlock();
    });
}

void StoreIdentityOperation::ReadBlock() {
    // The new block carries records of the old one: it is built only on a block read whole.
    m_read.Start([this](const Outcome<CertificateReadOutcome>& read,
                        CertificateRecordStore records) { OnBlockRead(read, std::move(records)); });
}

void StoreIdentityOperation::OnBlockRead(const Outcome<CertificateReadOutcome>& read,
                                         CertificateRecordStore records) {
    m_read.Wipe();
    // A lost port is told apart from other failures and shows no message here.
    if (read.code == CertificateReadOutcome::PortLost) {
        return Finish(IdentityOutcome::BoardLost);
    }
    // Only outcomes MayBuildOn accepts go on, since the new block carries the old records.
    // m_result.before keeps them for packing and for the comparisons after the write.
    if (!MayBuildOn(read.code)) {
        messenger().Show(kMsgCertificateBlockUnread, MessageStyle::Warning);
        return Finish(IdentityOutcome::NotRead, read.command);
    }
    m_result.before = std::move(records);
    if (auto* imported = std::get_if<TlsIdentity>(&m_source)) {
        return Store(*imported, true);
    }
    MakeKey();
}

void StoreIdentityOperation::MakeKey() {
    // A copy; the completion captures it by value, together with the shared key slot that the
    // background task fills.
    const NewIdentity made = std::get<NewIdentity>(m_source);
    link().progress().Show(ProgressMode::MakingKey, messenger().Text(kTextMakingKey));
    auto key = std::make_shared<std::optional<PrivateKey>>();
    // The completion checks this weak pointer and running() before touching members. An operation
    // destroyed or ended meanwhile ignores the finished key.
    const std::weak_ptr<Operation> alive = weak_from_this();
    link().platform().RunInBackground([key, bits = made.bits] { *key = GenerateRsaKey(bits); },
                                      [this, alive, key, made] {
                                          const auto self = alive.lock();
                                          if (!self || !running()) {
                                              return;  // abandoned meanwhile
                                          }
                                          link().progress().Close();
                                          std::optional<Certificate> certificate;
                                          if (*key) {
                                              certificate = MakeSelfSignedCertificate(
                                                  **key, made.subject, std::time(nullptr));
                                          }
                                          // A key that could not be made also leaves no
                                          // certificate, so both failures end as KeyFailed.
                                          if (!certificate) {
                                              return Finish(IdentityOutcome::KeyFailed);
                                          }
                                          m_result.certificate = certificate;
                                          m_result.keyBits = (*key)->Bits();
                                          // Passing false makes Store check that the new
                                          // certificate belongs to the key; Begin already did this
                                          // for an imported one.
                                          Store(TlsIdentity{*certificate, **key}, false);
                                      });
}

void StoreIdentityOperation::Store(const TlsIdentity& identity, bool imported) {
    if (!imported && !identity.certificate.BelongsTo(identity.key)) {
        return Finish(IdentityOutcome::KeyMismatch);
    }
    // No primes means the key is not usable as RSA: same message and outcome as the check in
    // Begin.
    const std::optional<RsaPrimes> primes = identity.key.Primes();
    if (!primes) {
        messenger().Show(kMsgKeyNotRsa, MessageStyle::Warning, {identity.key.Algorithm()});
        return Finish(IdentityOutcome::KeyNotRsa);
    }
    // Packs both primes, the certificate's DER and the records read before. Nullopt ends as
    // NotPacked.
    std::optional<Bytes> packed = PackCertificateBlock(
        primes->p.get(), primes->q.get(), identity.certificate.Der(), m_result.before, messenger());
    if (!packed) {
        return Finish(IdentityOutcome::NotPacked);
    }
    m_sent = Cleansed<Bytes>(std::move(*packed));
    // A dry run stops here, after every check and the pack, with nothing written.
    if (m_options.dryRun) {
        return Finish(IdentityOutcome::DryRun);
    }
    m_write.Start(m_sent.get(),
                  [this](const Outcome<CertificateWriteOutcome>& written) { OnWritten(written); });
}

void StoreIdentityOperation::OnWritten(const Outcome<CertificateWriteOutcome>& written) {
    m_result.blockSent = m_write.textSent();
    m_result.boardSaidStored = written.code == CertificateWriteOutcome::Written;
    // A refusal goes on to the read-back even if no text went, so what the board holds decides the
    // outcome. Other failures before the text was sent end here.
    if (!m_write.textSent() && written.code != CertificateWriteOutcome::Refused) {
        messenger().Show(kMsgSaveCertificateFailed, MessageStyle::Warning);
        return Finish(written.code == CertificateWriteOutcome::PortLost ? IdentityOutcome::BoardLost
                                                                        : IdentityOutcome::Refused,
                      written.command);
    }
    if (!link().portOpen()) {
        messenger().Show(kMsgSaveCertificateFailed, MessageStyle::Warning);
        return Finish(IdentityOutcome::BoardLost);
    }
    // Whatever the board answered, what it holds now is what counts.
    m_read.Start([this](const Outcome<CertificateReadOutcome>& read,
                        CertificateRecordStore records) { OnReadBack(read, std::move(records)); });
}

void StoreIdentityOperation::OnReadBack(const Outcome<CertificateReadOutcome>& read,
                                        CertificateRecordStore records) {
    // Three verdicts from one read. same: a whole block byte-equal to m_sent. old: no block when
    // none was there before, or the same records as before. readWhole: any outcome MayBuildOn
    // accepts.
    const bool same = read.code == CertificateReadOutcome::Read && m_read.block() == m_sent.get();
    const bool old =
        read.code == CertificateReadOutcome::NoBlock
            ? m_result.before.length == 0
            : read.code == CertificateReadOutcome::Read &&
                  LoadCertificateRecords(m_read.block()).records == m_result.before.records;
    const bool readWhole = MayBuildOn(read.code);
    // same and old both read m_read.block(), so they are computed before this wipe.
    m_read.Wipe();
    m_sent = Cleansed<Bytes>();
    // When the read-back was not whole, after repeats the records from before.
    m_result.after = readWhole ? std::move(records) : m_result.before;
    if (same) {
        messenger().Show(kMsgCertificateSaved, MessageStyle::Information);
        return Finish(IdentityOutcome::Stored);
    }
    if (!readWhole) {
        messenger().Show(
            m_result.boardSaidStored ? kMsgCertificateStoredUnchecked : kMsgSaveCertificateFailed,
            MessageStyle::Warning);
        return Finish(read.code == CertificateReadOutcome::PortLost ? IdentityOutcome::BoardLost
                                                                    : IdentityOutcome::Unconfirmed,
                      read.command);
    }
    // Still the old block: NotTaken if the board said it stored, Refused if it did not.
    if (old) {
        messenger().Show(
            m_result.boardSaidStored ? kMsgCertificateNotKept : kMsgSaveCertificateFailed,
            MessageStyle::Warning);
        return Finish(m_result.boardSaidStored ? IdentityOutcome::NotTaken
                                               : IdentityOutcome::Refused);
    }
    // Neither the block sent nor the old one.
    messenger().Show(kMsgCertificateNotKept, MessageStyle::Warning);
    Finish(IdentityOutcome::Differs);
}

void StoreIdentityOperation::Finish(IdentityOutcome outcome, std::string command) {
    m_result.outcome = Outcome<IdentityOutcome>{outcome, std::move(command)};
    End();
}

std::optional<RecordedWrite> StoreIdentityOperation::recordedAs() const {
    // Dry runs, by option or by outcome, are not recorded as writes.
    if (dryRun() || m_result.outcome == IdentityOutcome::DryRun) {
        return std::nullopt;
    }
    return RecordedWrite{"certificate", "certificate", {}};
}

void StoreIdentityOperation::FillRecord(ProductionRecord& record) const {
    // Any certificate set in the result fills the record, even when the operation failed after
    // setting it.
    if (m_result.certificate) {
        RecordCertificate(record, *m_result.certificate);
    }
}

}  // namespace varnow
