// Number-limit texts in the language this process chose, one line per argument:
// "n:<integer>" gives the number as shown, "u:<unit>:<count>" the unit's name, a JSON
// measurement (an object with "limite") its finding line, any other JSON object (a limit)
// the rule in words.
#include "base/json.h"
#include "base/lingua.h"
#include "riferimento/limiti_misura.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    using namespace velmora;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        std::string riga;
        if (a.starts_with("n:")) {
            riga = Lingua::numero(std::stoll(a.substr(2)));
        } else if (a.starts_with("u:")) {
            const auto due = a.rfind(':');
            riga = Limiti::nomeUnita(a.substr(2, due - 2), std::stoll(a.substr(due + 1)));
        } else {
            auto j = Json::analizza(a);
            if (!j || !j->is_object()) return 2;
            riga = j->contains("limite") ? Limiti::segnalazione(j->get<Misurato>()) : Limiti::regola(j->get<Limite>());
        }
        std::printf("%s\n", riga.c_str());
    }
    return 0;
}
