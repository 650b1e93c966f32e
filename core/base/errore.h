#pragma once
#include <stdexcept>
#include <string>

namespace velmora::Base {

// The core's thrown error. Its description is Italian only.
class Errore : public std::exception {
public:
    enum class Tipo {
        cartellaVietata,       // a never-open folder holds the project
        documentoNonValido,    // a document outside the project or a forbidden folder
        riferimentoIlleggibile // the reference cannot be read, so nothing can be compared
    };

    static Errore cartellaVietata(std::string percorso) { return {Tipo::cartellaVietata, std::move(percorso)}; }
    static Errore documentoNonValido(std::string percorso) { return {Tipo::documentoNonValido, std::move(percorso)}; }
    static Errore riferimentoIlleggibile(std::string percorso) {
        return {Tipo::riferimentoIlleggibile, std::move(percorso)};
    }

    Tipo tipo() const { return tipo_; }
    const std::string& percorso() const { return percorso_; }
    const std::string& descrizione() const { return descrizione_; }
    const char* what() const noexcept override { return descrizione_.c_str(); }

private:
    Errore(Tipo t, std::string p);
    Tipo tipo_;
    std::string percorso_, descrizione_;
};

// A settings or data file could not be written.
class ErroreScrittura : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

} // namespace velmora::Base
