#pragma once
#include <stdexcept>
#include <string>

namespace velmora::Base {

// The core's thrown error. The never-open errors are described in Italian only, as given;
// the unreadable reference in the interface language.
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

    // What could not be done to a path.
    enum class Cosa { creaCartella, scrivi, sostituisci, copia, togli };
    // The file system's own description, in the interface language: the path, what could
    // not be done and the system's reason for `numero` (an errno value); `dove` is the
    // copy's destination. One sentence, lower case, to follow "…: ".
    static ErroreScrittura di(Cosa cosa, const std::string& percorso, int numero, const std::string& dove = {});
};

// The system's reason for an errno value, in the interface language ("permission denied").
std::string motivo(int numero);

} // namespace velmora::Base
