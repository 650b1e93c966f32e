#pragma once
// An HTTPS server on 127.0.0.1 for the download tests. A CA and a certificate for
// 127.0.0.1 signed by it are made when it starts; clients trust it through the CA file.
// It answers one connection at a time from a table of paths, on a thread of its own.
// With `inChiaro` it speaks plain HTTP, for the redirects that must not be followed.

#include <map>
#include <mutex>
#include <string>
#include <thread>

namespace velmora::prove {

class AmbienteProva;

// Readies the test's environment for downloads from a local server: no proxy between the
// client and 127.0.0.1, and a private runtime folder under the test's root (where the
// downloads are kept).
void perServerLocale(AmbienteProva& amb);

class ServerHttps {
  public:
    struct Risposta {
        int stato = 200;
        std::string corpo;
        std::string posizione; // the Location header, when not empty
    };

    // The CA file is written into `cartella`.
    explicit ServerHttps(const std::string& cartella, bool inChiaro = false);
    ~ServerHttps();
    ServerHttps(const ServerHttps&) = delete;
    ServerHttps& operator=(const ServerHttps&) = delete;

    // A path not in the table gets 404.
    void rotta(const std::string& percorso, Risposta risposta);
    // "https://127.0.0.1:<port><percorso>" ("http://" in plain mode).
    std::string indirizzo(const std::string& percorso) const;
    int porta() const { return porta_; }
    const std::string& ca() const { return ca_; }

  private:
    void preparaTls(const std::string& cartella);
    void servi();
    void rispondi(int connessione);
    std::string risposta(const std::string& richiesta);

    std::string ca_;
    int porta_ = 0;
    int ascolto_ = -1;
    int ferma_[2] = {-1, -1};
    void* contesto_ = nullptr; // SSL_CTX; none in plain mode
    std::mutex mutex_;
    std::map<std::string, Risposta> rotte_;
    std::thread filo_;
};

} // namespace velmora::prove
