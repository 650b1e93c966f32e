#include "base/fine_lavoro_base.h"

#include "base/dati.h"
#include "base/file.h"
#include "base/json.h"

namespace velmora::FineLavoro {

std::string fileRiferimenti() { return Base::dati() + "/riferimenti.json"; }

Record::Lettura<Registro> registro() {
    // One bad entry makes the whole registry damaged; the next save keeps it aside.
    return Record::leggi<Registro>(fileRiferimenti());
}

Registro riferimenti() { return registro().valore.value_or(Registro{}); }

std::string chiave(const std::string& percorso) { return File::sha256(percorso).substr(0, 16); }

} // namespace velmora::FineLavoro
