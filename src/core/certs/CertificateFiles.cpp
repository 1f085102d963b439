#include "certs/CertificateFiles.h"

#include <openssl/decoder.h>
#include <openssl/pem.h>
#include <openssl/pkcs12.h>
#include <openssl/provider.h>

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
