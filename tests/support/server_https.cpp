#include "support/server_https.h"

#include "support/prove.h"

#include <algorithm>
#include <arpa/inet.h>
#include <csignal>
#include <ctime>
#include <filesystem>
#include <fcntl.h>
#include <memory>
#include <netinet/in.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>
#include <poll.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

namespace velmora::prove {

void perServerLocale(AmbienteProva& amb) {
    amb.imposta("no_proxy", "127.0.0.1");
    amb.imposta("NO_PROXY", "127.0.0.1");
    const std::string runtime = amb.radice() + "/run";
    std::filesystem::create_directories(runtime);
    std::filesystem::permissions(runtime, std::filesystem::perms::owner_all, std::filesystem::perm_options::replace);
    amb.imposta("XDG_RUNTIME_DIR", runtime);
}

namespace {

using Chiave = std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)>;
using Certificato = std::unique_ptr<X509, decltype(&X509_free)>;

void controlla(bool ok, const char* cosa) {
    if (!ok) throw std::runtime_error(std::string("server di prova: ") + cosa);
}

Chiave nuovaChiave() {
    Chiave k(EVP_EC_gen("P-256"), EVP_PKEY_free);
    controlla(k != nullptr, "chiave");
    return k;
}

void estensione(X509* x, X509* emittente, int nid, const char* valore) {
    X509V3_CTX v3;
    X509V3_set_ctx_nodb(&v3);
    X509V3_set_ctx(&v3, emittente, x, nullptr, nullptr, 0);
    X509_EXTENSION* e = X509V3_EXT_conf_nid(nullptr, &v3, nid, valore);
    controlla(e != nullptr, "estensione");
    X509_add_ext(x, e, -1);
    X509_EXTENSION_free(e);
}

// A certificate valid from a minute ago for a day; self-signed when there is no issuer.
Certificato certificato(EVP_PKEY* chiave, const char* nome, long seriale, X509* emittente,
                        EVP_PKEY* chiaveEmittente) {
    Certificato x(X509_new(), X509_free);
    X509_set_version(x.get(), 2);
    ASN1_INTEGER_set(X509_get_serialNumber(x.get()), seriale);
    X509_gmtime_adj(X509_getm_notBefore(x.get()), -60);
    X509_gmtime_adj(X509_getm_notAfter(x.get()), 24 * 3600);
    X509_set_pubkey(x.get(), chiave);
    X509_NAME* n = X509_get_subject_name(x.get());
    X509_NAME_add_entry_by_txt(n, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(nome), -1, -1,
                               0);
    X509* firmatario = emittente ? emittente : x.get();
    X509_set_issuer_name(x.get(), X509_get_subject_name(firmatario));
    estensione(x.get(), firmatario, NID_subject_key_identifier, "hash");
    if (emittente) {
        estensione(x.get(), firmatario, NID_authority_key_identifier, "keyid");
        estensione(x.get(), firmatario, NID_basic_constraints, "critical,CA:FALSE");
        estensione(x.get(), firmatario, NID_ext_key_usage, "serverAuth");
        estensione(x.get(), firmatario, NID_subject_alt_name, "IP:127.0.0.1");
    } else {
        estensione(x.get(), firmatario, NID_basic_constraints, "critical,CA:TRUE");
        estensione(x.get(), firmatario, NID_key_usage, "critical,keyCertSign,cRLSign");
    }
    controlla(X509_sign(x.get(), emittente ? chiaveEmittente : chiave, EVP_sha256()) > 0, "firma");
    return x;
}

std::string testoStato(int stato) {
    switch (stato) {
    case 200:
        return "OK";
    case 302:
        return "Found";
    case 404:
        return "Not Found";
    default:
        return "Altro";
    }
}

} // namespace

ServerHttps::ServerHttps(const std::string& cartella, bool inChiaro) {
    // A client that stops reading mid-answer must not end the test program.
    std::signal(SIGPIPE, SIG_IGN);
    if (!inChiaro) preparaTls(cartella);

    ascolto_ = ::socket(AF_INET, SOCK_STREAM, 0);
    controlla(ascolto_ >= 0, "socket");
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = 0;
    controlla(::bind(ascolto_, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 && ::listen(ascolto_, 8) == 0,
              "ascolto");
    socklen_t n = sizeof a;
    ::getsockname(ascolto_, reinterpret_cast<sockaddr*>(&a), &n);
    porta_ = ntohs(a.sin_port);
    controlla(::pipe(ferma_) == 0, "pipe");
    // Programs the tests start must not hold the server's descriptors.
    for (int fd : {ascolto_, ferma_[0], ferma_[1]})
        ::fcntl(fd, F_SETFD, FD_CLOEXEC);
    filo_ = std::thread([this] { servi(); });
}

void ServerHttps::preparaTls(const std::string& cartella) {
    auto chiaveCa = nuovaChiave();
    auto ca = certificato(chiaveCa.get(), "Velmora prova CA", 1, nullptr, nullptr);
    auto chiave = nuovaChiave();
    auto foglia = certificato(chiave.get(), "127.0.0.1", 2, ca.get(), chiaveCa.get());

    ca_ = cartella + "/ca.pem";
    FILE* f = std::fopen(ca_.c_str(), "w");
    controlla(f != nullptr, "file della CA");
    PEM_write_X509(f, ca.get());
    std::fclose(f);

    SSL_CTX* ctx = SSL_CTX_new(TLS_server_method());
    controlla(ctx != nullptr, "contesto TLS");
    contesto_ = ctx;
    controlla(SSL_CTX_use_certificate(ctx, foglia.get()) == 1 &&
                  SSL_CTX_use_PrivateKey(ctx, chiave.get()) == 1,
              "certificato del server");
}

ServerHttps::~ServerHttps() {
    if (ferma_[1] >= 0) {
        char c = 0;
        (void)!::write(ferma_[1], &c, 1);
    }
    if (filo_.joinable()) filo_.join();
    for (int fd : {ascolto_, ferma_[0], ferma_[1]})
        if (fd >= 0) ::close(fd);
    SSL_CTX_free(static_cast<SSL_CTX*>(contesto_));
}

void ServerHttps::rotta(const std::string& percorso, Risposta risposta) {
    std::lock_guard g(mutex_);
    rotte_[percorso] = std::move(risposta);
}

std::string ServerHttps::indirizzo(const std::string& percorso) const {
    return (contesto_ ? "https://127.0.0.1:" : "http://127.0.0.1:") + std::to_string(porta_) + percorso;
}

void ServerHttps::servi() {
    for (;;) {
        pollfd p[2] = {{ascolto_, POLLIN, 0}, {ferma_[0], POLLIN, 0}};
        if (::poll(p, 2, -1) < 0) continue;
        if (p[1].revents) return;
        const int c = ::accept(ascolto_, nullptr, nullptr);
        if (c < 0) continue;
        ::fcntl(c, F_SETFD, FD_CLOEXEC);
        rispondi(c);
        ::close(c);
    }
}

std::string ServerHttps::risposta(const std::string& richiesta) {
    // "GET <path> HTTP/1.1"
    const size_t a = richiesta.find(' ');
    const size_t b = a == std::string::npos ? a : richiesta.find(' ', a + 1);
    const std::string percorso = b == std::string::npos ? "" : richiesta.substr(a + 1, b - a - 1);
    Risposta r{.stato = 404, .corpo = "non trovato\n", .posizione = {}};
    {
        std::lock_guard g(mutex_);
        if (auto it = rotte_.find(percorso); it != rotte_.end()) r = it->second;
    }
    std::string uscita = "HTTP/1.1 " + std::to_string(r.stato) + " " + testoStato(r.stato) + "\r\n" +
                         "Content-Length: " + std::to_string(r.corpo.size()) + "\r\nConnection: close\r\n";
    if (!r.posizione.empty()) uscita += "Location: " + r.posizione + "\r\n";
    return uscita + "\r\n" + r.corpo;
}

void ServerHttps::rispondi(int connessione) {
    SSL* ssl = nullptr;
    if (contesto_) {
        ssl = SSL_new(static_cast<SSL_CTX*>(contesto_));
        SSL_set_fd(ssl, connessione);
        if (SSL_accept(ssl) != 1) {
            SSL_free(ssl);
            return;
        }
    }
    auto leggi = [&](char* buf, int n) {
        return ssl ? SSL_read(ssl, buf, n)
                   : static_cast<int>(::read(connessione, buf, static_cast<size_t>(n)));
    };
    auto scrivi = [&](const char* buf, int n) {
        return ssl ? SSL_write(ssl, buf, n)
                   : static_cast<int>(::write(connessione, buf, static_cast<size_t>(n)));
    };

    std::string richiesta;
    char buf[4096];
    while (richiesta.find("\r\n\r\n") == std::string::npos && richiesta.size() < 65536) {
        const int n = leggi(buf, sizeof buf);
        if (n <= 0) break;
        richiesta.append(buf, static_cast<size_t>(n));
    }
    const std::string uscita = risposta(richiesta);
    for (size_t fatti = 0; fatti < uscita.size();) {
        const int n =
            scrivi(uscita.data() + fatti, static_cast<int>(std::min<size_t>(uscita.size() - fatti, 1 << 16)));
        if (n <= 0) break;
        fatti += static_cast<size_t>(n);
    }
    if (ssl) {
        SSL_shutdown(ssl);
        SSL_free(ssl);
    }
}

} // namespace velmora::prove
