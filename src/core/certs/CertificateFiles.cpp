#include "certs/CertificateFiles.h"

#include <openssl/decoder.h>
#include <openssl/pem.h>
#include <openssl/pkcs12.h>
#include <openssl/provider.h>
#include <openssl/x509.h>

#include <algorithm>
#include <cstring>

#include "certs/OpenSslHandles.h"
#include "common/Cleanse.h"

namespace varnow {
namespace {

constexpr std::size_t kMostPasswordBytes = 255;

// Older PKCS#12 files are encrypted with RC2 or 3DES, which only the legacy provider offers.
// Loading a provider by name stops the default one from loading by itself: both are loaded,
// once, and unloaded when the program ends.
class LegacyProviders {
public:
    LegacyProviders()
        : m_default(OSSL_PROVIDER_load(nullptr, "default")),
          m_legacy(OSSL_PROVIDER_load(nullptr, "legacy")) {  // absent on some systems
        ssl::ForgetErrors();
    }
    ~LegacyProviders() {
        if (m_legacy != nullptr) {
            OSSL_PROVIDER_unload(m_legacy);
        }
        if (m_default != nullptr) {
            OSSL_PROVIDER_unload(m_default);
        }
    }
    LegacyProviders(const LegacyProviders&) = delete;
    LegacyProviders& operator=(const LegacyProviders&) = delete;

private:
    OSSL_PROVIDER* m_default;
    OSSL_PROVIDER* m_legacy;
};

void LoadLegacyProvider() {
    static const LegacyProviders providers;
}

// The library's password callback: asks the source, copies at most 255 bytes.
int AskPassword(char* buffer, int size, int /*writing*/, void* user) {
    const auto* source = static_cast<const PasswordSource*>(user);
    std::optional<std::string> password = *source ? (*source)() : std::nullopt;
    if (!password) {
        return 0;
    }
    const std::size_t length = std::min(
        {password->size(), kMostPasswordBytes, static_cast<std::size_t>(std::max(size - 1, 0))});
    std::memcpy(buffer, password->data(), length);
    buffer[length] = '\0';
    Cleanse(*password);
    return static_cast<int>(length);
}

}  // namespace

std::optional<Certificate> ReadDerCertificate(ByteView file) {
    ssl::BioPtr bio = ssl::ReadBio(file);
    X509* x509 = d2i_X509_bio(bio.get(), nullptr);
    ssl::ForgetErrors();
    return x509 ? std::optional<Certificate>(Certificate(ssl::Own(x509))) : std::nullopt;
}

std::optional<Certificate> ReadPemCertificate(ByteView file, const PasswordSource& password) {
    ssl::BioPtr bio = ssl::ReadBio(file);
    X509* x509 =
        PEM_read_bio_X509(bio.get(), nullptr, AskPassword, const_cast<PasswordSource*>(&password));
    ssl::ForgetErrors();
    return x509 ? std::optional<Certificate>(Certificate(ssl::Own(x509))) : std::nullopt;
}

std::optional<PrivateKey> ReadDerPrivateKey(ByteView file) {
    EVP_PKEY* key = nullptr;
    std::unique_ptr<OSSL_DECODER_CTX, decltype(&OSSL_DECODER_CTX_free)> decoder(
        OSSL_DECODER_CTX_new_for_pkey(&key, "DER", nullptr, nullptr, EVP_PKEY_KEYPAIR, nullptr,
                                      nullptr),
        OSSL_DECODER_CTX_free);
    const unsigned char* data = file.data();
    std::size_t left = file.size();
    const bool read = decoder && OSSL_DECODER_from_data(decoder.get(), &data, &left) == 1;
    ssl::ForgetErrors();
    if (!read || key == nullptr) {
        EVP_PKEY_free(key);
        return std::nullopt;
    }
    return PrivateKey(ssl::Own(key));
}

std::optional<PrivateKey> ReadPemPrivateKey(ByteView file, const PasswordSource& password) {
    ssl::BioPtr bio = ssl::ReadBio(file);
    EVP_PKEY* key = PEM_read_bio_PrivateKey(bio.get(), nullptr, AskPassword,
                                            const_cast<PasswordSource*>(&password));
    ssl::ForgetErrors();
    return key ? std::optional<PrivateKey>(PrivateKey(ssl::Own(key))) : std::nullopt;
}

bool IsPkcs12(ByteView file) {
    ssl::BioPtr bio = ssl::ReadBio(file);
    std::unique_ptr<PKCS12, decltype(&PKCS12_free)> pkcs12(d2i_PKCS12_bio(bio.get(), nullptr),
                                                           PKCS12_free);
    ssl::ForgetErrors();
    return pkcs12 != nullptr;
}

bool HoldsEncryptedPemKey(ByteView file) {
    const std::string_view text(reinterpret_cast<const char*>(file.data()), file.size());
    return text.find("-----BEGIN ENCRYPTED PRIVATE KEY-----") != std::string_view::npos ||
           text.find("Proc-Type: 4,ENCRYPTED") != std::string_view::npos;
}

namespace {

// The iteration count of a password-based algorithm (PKCS#12's own PBE, or PBES2 with PBKDF2);
// 1 for one it does not know, which is then no work to refuse.
std::int64_t IterationsOf(const X509_ALGOR* algorithm) {
    const ASN1_TYPE* sequence = algorithm != nullptr ? algorithm->parameter : nullptr;
    if (sequence == nullptr || sequence->type != V_ASN1_SEQUENCE) {
        return 1;
    }
    std::int64_t count = 1;
    if (OBJ_obj2nid(algorithm->algorithm) == NID_pbes2) {
        std::unique_ptr<PBE2PARAM, decltype(&PBE2PARAM_free)> pbe2(
            static_cast<PBE2PARAM*>(ASN1_TYPE_unpack_sequence(ASN1_ITEM_rptr(PBE2PARAM), sequence)),
            PBE2PARAM_free);
        if (pbe2 && pbe2->keyfunc && OBJ_obj2nid(pbe2->keyfunc->algorithm) == NID_id_pbkdf2) {
            std::unique_ptr<PBKDF2PARAM, decltype(&PBKDF2PARAM_free)> kdf(
                static_cast<PBKDF2PARAM*>(ASN1_TYPE_unpack_sequence(ASN1_ITEM_rptr(PBKDF2PARAM),
                                                                    pbe2->keyfunc->parameter)),
                PBKDF2PARAM_free);
            if (!kdf || ASN1_INTEGER_get_int64(&count, kdf->iter) != 1) {
                count = 1;
            }
        }
        return count;
    }
    std::unique_ptr<PBEPARAM, decltype(&PBEPARAM_free)> pbe(
        static_cast<PBEPARAM*>(ASN1_TYPE_unpack_sequence(ASN1_ITEM_rptr(PBEPARAM), sequence)),
        PBEPARAM_free);
    if (!pbe || ASN1_INTEGER_get_int64(&count, pbe->iter) != 1) {
        count = 1;
    }
    return count;
}

// The largest iteration count among the file's MAC and its encrypted parts.
std::int64_t LargestIterations(const PKCS12* pkcs12) {
    std::int64_t largest = 1;
    const ASN1_INTEGER* macIterations = nullptr;
    PKCS12_get0_mac(nullptr, nullptr, nullptr, &macIterations, pkcs12);
    std::int64_t count = 1;
    if (macIterations != nullptr && ASN1_INTEGER_get_int64(&count, macIterations) == 1) {
        largest = std::max(largest, count);
    }
    std::unique_ptr<STACK_OF(PKCS7), void (*)(STACK_OF(PKCS7)*)> safes(
        PKCS12_unpack_authsafes(pkcs12),
        [](STACK_OF(PKCS7) * stack) { sk_PKCS7_pop_free(stack, PKCS7_free); });
    for (int i = 0; safes && i < sk_PKCS7_num(safes.get()); ++i) {
        PKCS7* safe = sk_PKCS7_value(safes.get(), i);
        const int nid = OBJ_obj2nid(safe->type);
        if (nid == NID_pkcs7_encrypted && safe->d.encrypted && safe->d.encrypted->enc_data) {
            largest = std::max(largest, IterationsOf(safe->d.encrypted->enc_data->algorithm));
            continue;
        }
        if (nid != NID_pkcs7_data) {
            continue;
        }
        std::unique_ptr<STACK_OF(PKCS12_SAFEBAG), void (*)(STACK_OF(PKCS12_SAFEBAG)*)> bags(
            PKCS12_unpack_p7data(safe), [](STACK_OF(PKCS12_SAFEBAG) * stack) {
                sk_PKCS12_SAFEBAG_pop_free(stack, PKCS12_SAFEBAG_free);
            });
        for (int j = 0; bags && j < sk_PKCS12_SAFEBAG_num(bags.get()); ++j) {
            const X509_SIG* shrouded =
                PKCS12_SAFEBAG_get0_pkcs8(sk_PKCS12_SAFEBAG_value(bags.get(), j));
            if (shrouded != nullptr) {
                const X509_ALGOR* algorithm = nullptr;
                X509_SIG_get0(shrouded, &algorithm, nullptr);
                largest = std::max(largest, IterationsOf(algorithm));
            }
        }
    }
    return largest;
}

// The largest iteration count among the encrypted private keys of a PEM file.
std::int64_t LargestPemKeyIterations(ByteView file) {
    ssl::BioPtr bio = ssl::ReadBio(file);
    std::int64_t largest = 1;
    while (X509_SIG* shrouded = PEM_read_bio_PKCS8(bio.get(), nullptr, nullptr, nullptr)) {
        const X509_ALGOR* algorithm = nullptr;
        X509_SIG_get0(shrouded, &algorithm, nullptr);
        largest = std::max(largest, IterationsOf(algorithm));
        X509_SIG_free(shrouded);
    }
    return largest;
}

}  // namespace

std::optional<std::string> PasswordWorkTooCostly(ByteView file) {
    ssl::BioPtr bio = ssl::ReadBio(file);
    std::unique_ptr<PKCS12, decltype(&PKCS12_free)> pkcs12(d2i_PKCS12_bio(bio.get(), nullptr),
                                                           PKCS12_free);
    const std::int64_t iterations =
        pkcs12 ? LargestIterations(pkcs12.get()) : LargestPemKeyIterations(file);
    ssl::ForgetErrors();
    if (iterations > kLargestPasswordIterations) {
        return "it asks for " + std::to_string(iterations) +
               " iterations of its password, more than the " +
               std::to_string(kLargestPasswordIterations) + " any file needs";
    }
    return std::nullopt;
}

Pkcs12Contents ReadPkcs12(ByteView file, const std::string& password) {
    LoadLegacyProvider();
    ssl::BioPtr bio = ssl::ReadBio(file);
    std::unique_ptr<PKCS12, decltype(&PKCS12_free)> pkcs12(d2i_PKCS12_bio(bio.get(), nullptr),
                                                           PKCS12_free);
    Pkcs12Contents contents;
    EVP_PKEY* key = nullptr;
    X509* x509 = nullptr;
    STACK_OF(X509)* authorities = nullptr;
    contents.parsed =
        pkcs12 && PKCS12_parse(pkcs12.get(), password.c_str(), &key, &x509, &authorities) == 1;
    ssl::ForgetErrors();
    sk_X509_pop_free(authorities, X509_free);
    if (x509 != nullptr) {
        contents.certificate.emplace(ssl::Own(x509));
    }
    if (key != nullptr) {
        contents.key.emplace(ssl::Own(key));
    }
    return contents;
}

}  // namespace varnow
