// Throw-away certificates made by the test itself with libcrypto: a certificate authority and
// server certificates it signs (or that sign themselves), written as PEM files to a temporary
// folder removed at the end. No key is ever committed.
#pragma once

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

class TestCertificates {
 public:
  struct Made {
    std::string cert;  // PEM file of the certificate
    std::string key;   // PEM file of its private key
  };

  TestCertificates() {
    std::random_device random;
    m_dir = std::filesystem::temp_directory_path() / ("velmstone-certs-" + std::to_string(random()));
    std::filesystem::create_directories(m_dir);
    m_caKey = EVP_EC_gen("P-256");
    m_ca = build("Velmstone Test CA", {}, m_caKey, nullptr, m_caKey, -60, 86400, true);
    m_caFile = write("ca", m_ca, m_caKey).cert;
  }
  ~TestCertificates() {
    X509_free(m_ca);
    EVP_PKEY_free(m_caKey);
    std::error_code ignored;
    std::filesystem::remove_all(m_dir, ignored);
  }
  TestCertificates(const TestCertificates&) = delete;
  TestCertificates& operator=(const TestCertificates&) = delete;

  // The authority's certificate, for the client to trust.
  const std::string& caFile() const { return m_caFile; }

  // A server certificate for the DNS names given (and 127.0.0.1), valid from `fromSeconds`
  // to `toSeconds` around now, signed by the authority or by itself.
  Made server(const std::string& file, const std::vector<std::string>& names, long fromSeconds = -60,
              long toSeconds = 86400, bool selfSigned = false) {
    EVP_PKEY* key = EVP_EC_gen("P-256");
    X509* cert = build(names.empty() ? "server" : names.front(), names, key, selfSigned ? nullptr : m_ca,
                       selfSigned ? key : m_caKey, fromSeconds, toSeconds, false);
    Made made = write(file, cert, key);
    X509_free(cert);
    EVP_PKEY_free(key);
    return made;
  }

 private:
  static void addExtension(X509* cert, X509* issuer, int nid, const std::string& value) {
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    X509V3_set_ctx(&context, issuer ? issuer : cert, cert, nullptr, nullptr, 0);
    X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value.c_str());
    if (extension) X509_add_ext(cert, extension, -1);
    X509_EXTENSION_free(extension);
  }

  X509* build(const std::string& commonName, const std::vector<std::string>& names, EVP_PKEY* key, X509* issuer,
              EVP_PKEY* issuerKey, long fromSeconds, long toSeconds, bool authority) {
    X509* cert = X509_new();
    X509_set_version(cert, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert), ++m_serial);
    X509_gmtime_adj(X509_getm_notBefore(cert), fromSeconds);
    X509_gmtime_adj(X509_getm_notAfter(cert), toSeconds);
    X509_set_pubkey(cert, key);
    X509_NAME* name = X509_get_subject_name(cert);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(commonName.c_str()),
                               -1, -1, 0);
    X509_set_issuer_name(cert, issuer ? X509_get_subject_name(issuer) : name);
    if (authority) {
      addExtension(cert, issuer, NID_basic_constraints, "critical,CA:TRUE");
      addExtension(cert, issuer, NID_key_usage, "critical,keyCertSign,cRLSign");
    } else {
      addExtension(cert, issuer, NID_basic_constraints, "CA:FALSE");
      std::string alternative = "IP:127.0.0.1";
      for (const auto& dns : names) alternative += ",DNS:" + dns;
      addExtension(cert, issuer, NID_subject_alt_name, alternative);
    }
    X509_sign(cert, issuerKey, EVP_sha256());
    return cert;
  }

  Made write(const std::string& file, X509* cert, EVP_PKEY* key) {
    Made made{(m_dir / (file + ".crt")).string(), (m_dir / (file + ".key")).string()};
    if (FILE* out = std::fopen(made.cert.c_str(), "w")) {
      PEM_write_X509(out, cert);
      std::fclose(out);
    }
    if (FILE* out = std::fopen(made.key.c_str(), "w")) {
      PEM_write_PrivateKey(out, key, nullptr, nullptr, 0, nullptr, nullptr);
      std::fclose(out);
    }
    return made;
  }

  std::filesystem::path m_dir;
  EVP_PKEY* m_caKey = nullptr;
  X509* m_ca = nullptr;
  std::string m_caFile;
  long m_serial = 0;
};
