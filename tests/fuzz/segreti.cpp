// Masking any text: masking again changes nothing, a secret of a known form set on a line
// of its own in the text never comes out whole, whatever surrounds it, and a cut anywhere
// gives the start of the whole masked text (so no part of a secret that it crosses). A
// line holding only "." stands on each side: white space between a key and its value may
// span lines, so without it a key at the end of the text before could take the secret's
// quoted key as its value, as the rules mean it to.

#include "segreti/segreti.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

using namespace velmora;

namespace {

// One value per rule, each alone on its line in the fuzzed text.
const char* const segreti[] = {
    "\"api_key\": \"valore-segreto-1\"",
    "password = \"valore-segreto-2\"",
    "sk-abcdefghijklmnopqrstuvwx",
    "ghp_0123456789abcdefghijABCDEFGHIJ",
    "AKIAIOSFODNN7EXAMPLE",
    "xoxb-1234567890-abcdefghij",
    "-----BEGIN EC PRIVATE KEY-----\nMHcCAQEEIGlRc2VncmV0bw\n-----END EC PRIVATE KEY-----",
    "QUJDREVGR0hJSktMTU5PUFFSU1RVVldYWVphYmNkZWZnaGlqa2xt",
    "DATABASE_URL=mysql://root:valore-segreto-9@db/shop",
    "DB_PASSWORD=valore-segreto-10",
    "define('AUTH_KEY', 'valore-segreto-11');",
    "$config['smtp_pass'] = 'valore-segreto-12';",
    "sk_live_51HxYzAbCdEfGhIjKlMnOpQr",
    "github_pat_11ABCDEFG0123456789_abcdefghijklmnopqrstuvwxyz",
    "glpat-xYz12AbC34dEf56GhI78",
    "npm_AbCdEfGhIjKlMnOpQrStUvWxYz0123456789",
    "AIzaSyD-1234567890abcdefghijklmnopqrstu",
    "eyJhbGciOiJIUzI1NiJ9.eyJzdWIiOiI0MiJ9.c2lnbmF0dXJlLXZhbG9yZQ",
    "Authorization: Bearer valore-segreto-13",
    "password: >-\n  valore-segreto-14",
    "<password>valore-segreto-15</password>",
    "Server=db;Password=valore segreto 16;Timeout=3",
    "sshpass -p valore-segreto-17 ssh host",
    "env('DB_PASSWORD', 'valore segreto 18')",
    "https://api.telegram.org/bot123456789:AAHdqTcvCH1vGWJxfSeofSAs0K5PALDsaw0/getMe",
    "SG.abcdefghijklmnopqrstuv.ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopq",
    "https://hooks.slack.com/services/T00000000/B00000000/XXXXXXXXXXXXXXXXXXXXXXXX",
    "dckr_pat_abcdefghijklmnopqrstuvwxyz0",
    "SetEnv DB_PASSWORD valore-segreto-19",
    "CREATE USER 'shop'@'%' IDENTIFIED BY 'valore segreto 20';",
    "- name: SMTP_PASSWORD\n  value: valore-segreto-21",
    "variable \"db_password\" {\n  default = \"valore-segreto-22\"\n}",
    "redis-cli -h cache -a valore-segreto-23 ping",
    "htpasswd -nb editor valore-segreto-24",
    "npm config set //registry.npmjs.org/:_authToken valore-segreto-25",
    "root:valore-segreto-26@tcp(db:3306)/shop",
    "https://cdn.example.com/v.mp4?Expires=1&Signature=valore-segreto-27&Key-Pair-Id=K",
    "editor:$apr1$Nq4T8xW2$Zr7Yk1Lm3Pq5Sv9Bx0Cd2/",
};
// What must not survive of each: the value itself.
const char* const valori[] = {
    "valore-segreto-1", "valore-segreto-2", "sk-abcdefghijklmnopqrstuvwx", "ghp_0123456789abcdefghijABCDEFGHIJ",
    "AKIAIOSFODNN7EXAMPLE", "xoxb-1234567890-abcdefghij", "MHcCAQEEIGlRc2VncmV0bw",
    "QUJDREVGR0hJSktMTU5PUFFSU1RVVldYWVphYmNkZWZnaGlqa2xt", "valore-segreto-9", "valore-segreto-10",
    "valore-segreto-11", "valore-segreto-12", "sk_live_51HxYzAbCdEfGhIjKlMnOpQr",
    "github_pat_11ABCDEFG0123456789_abcdefghijklmnopqrstuvwxyz", "glpat-xYz12AbC34dEf56GhI78",
    "npm_AbCdEfGhIjKlMnOpQrStUvWxYz0123456789", "AIzaSyD-1234567890abcdefghijklmnopqrstu",
    "eyJhbGciOiJIUzI1NiJ9.eyJzdWIiOiI0MiJ9.c2lnbmF0dXJlLXZhbG9yZQ", "valore-segreto-13", "valore-segreto-14",
    "valore-segreto-15", "valore segreto 16", "valore-segreto-17", "valore segreto 18",
    "AAHdqTcvCH1vGWJxfSeofSAs0K5PALDsaw0", "SG.abcdefghijklmnopqrstuv.ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopq",
    "XXXXXXXXXXXXXXXXXXXXXXXX", "dckr_pat_abcdefghijklmnopqrstuvwxyz0", "valore-segreto-19", "valore segreto 20",
    "valore-segreto-21", "valore-segreto-22", "valore-segreto-23", "valore-segreto-24", "valore-segreto-25",
    "valore-segreto-26", "valore-segreto-27", "Zr7Yk1Lm3Pq5Sv9Bx0Cd2/",
};
static_assert(sizeof segreti / sizeof *segreti == sizeof valori / sizeof *valori);

void verifica(bool vero) {
    if (!vero) std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dati, size_t dimensione) {
    const std::string_view t(reinterpret_cast<const char*>(dati), dimensione);
    const std::string una = Segreti::copri(t);
    verifica(Segreti::copri(una) == una);

    // The first byte picks the secret; the rest of the input stands before and after it.
    const size_t k = dimensione > 0 ? dati[0] % (sizeof segreti / sizeof *segreti) : 0;
    const std::string conSegreto = std::string(t) + "\n.\n" + segreti[k] + "\n.\n" + std::string(t);
    const std::string coperto = Segreti::copri(conSegreto);
    // An input that holds the value itself (the fuzzer copies the program's strings in) may
    // keep it where it stands on its own.
    if (t.find(valori[k]) == std::string_view::npos) verifica(coperto.find(valori[k]) == std::string::npos);
    verifica(Segreti::copri(coperto) == coperto);

    // The second byte picks where to cut.
    const size_t taglio = dimensione > 1 ? dati[1] * (conSegreto.size() + 1) / 256 : conSegreto.size();
    verifica(coperto.starts_with(Segreti::copriFinoA(conSegreto, taglio)));
    return 0;
}
