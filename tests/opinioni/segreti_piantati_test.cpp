// A project as real ones are, with secrets of every kind planted where projects keep them
// (settings, configuration, scripts, code, documents, commit subjects), and its
// reference: no planted value, nor the end of one, reaches any of the five questions.
#include "segreti/segreti.h"
#include "base/regole.h"
#include "base/scelta.h"
#include "opinioni/canone.h"
#include "opinioni/confronto_ai.h"
#include "opinioni/mappa.h"
#include "opinioni/presa.h"
#include "opinioni/smista.h"
#include "riferimento/confronto.h"
#include "sezione.h"
#include "support/git_prova.h"
#include "support/prove.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

using namespace velmora;

namespace {

const std::string pem = "-----BEGIN OPENSSH PRIVATE KEY-----\n"
                        "b3BlbnNzaC1rZXktdjEAAAAABG5vbmUAAAAEbm9uZQAAAAAAAAABAAAAMwAAAAtzc2gtZW\n"
                        "QyNTUxOQAAACBvZXJ0aWZpY2F0ZS1wcml2YXRlLWtleS12YWx1ZS0xMjM0NTY3ODkwYWJj\n"
                        "-----END OPENSSH PRIVATE KEY-----";

// Each planted value, by kind: the eight rules' kinds first, then those they let through.
const std::map<std::string, std::string> piantati = {
    {"chiave json", "Js0n-Api-K3y-7781"},
    {"assegnazione", "pw-Assegnato-5551"},
    {"chiave di un servizio AI", "sk-proj-Ab12Cd34Ef56Gh78Ij90Kl"},
    {"token di hosting", "ghp_Z8y7X6w5V4u3T2s1R0q9P8o7N6m5"},
    {"id di chiave cloud", "AKIA2E0A8F3B244C9986"},
    {"token di chat", "xoxb-2231-8812-Vq7Lm3Np0Rt"},
    {"blocco PEM", "b3BlbnNzaC1rZXktdjEAAAAABG5vbmUAAAAEbm9uZQ"},
    {"Base64 lungo", "dGhpcy1pcy1hLWxvbmctYmFzZTY0LXNlY3JldC12YWx1ZS0xMjM0NTY3"},
    {"password in un URL", "Sup3rS3cretPw"},
    {"password in un URL di Redis", "r3d1s-Pw-0042"},
    {".env", "hunter2hunter2"},
    {"YAML", "yml-Pa55-word-77"},
    {"INI", "ini-Mail-Pass-3"},
    {"export", "sh-Export-Pw-8"},
    {"client-secret", "cs-Zx9Yw8Vu7Ts6"},
    {"stringa di connessione", "Conn-Str-Pw-21"},
    {"impostazione tipizzata", "pydantic-Default-Secret"},
    {"define di una password", "Wp-Db-Pa55-9"},
    {"define di una chiave", "n#A~2Qk%v$L9pX!wK"},
    {"define di un sale", "salt-Zq81-WwE2"},
    {"chiave in un array PHP", "ci-smtp-pass-6"},
    {"valore predefinito di env()", "forge-default-pw"},
    {"chiave segreta in un array", "dev-secret-1234"},
    {"chiave di pagamento", "sk_live_51HxYzAbCdEfGhIjKlMnOpQr"},
    {"chiave di pagamento limitata", "rk_live_51HxYzAbCdEfGhIjKlMnOpQr"},
    {"token a grana fine", "github_pat_11ABCDEFG0123456789_abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMN"},
    {"token personale", "glpat-xYz12AbC34dEf56GhI78"},
    {"token del registro", "npm_AbCdEfGhIjKlMnOpQrStUvWxYz0123456789"},
    {"chiave di mappe", "AIzaSyD-1234567890abcdefghijklmnopqrstu"},
    {"JWT", "eyJhbGciOiJIUzI1NiIsInR5cCI6IkpXVCJ9.eyJzdWIiOiI0MiIsInJvbGUiOiJhZG1pbiJ9."
            "c2lnbmF0dXJlLW9mLXRoZS10b2tlbg"},
    {"Bearer", "8a7b6c5d4e3f2a1b0c9d-opaque"},
    {"Basic", "bWFyaW86cGFzc3dvcmQtYmFzaWM="},
    {"soggetto di un commit", "ghp_C0mmitSubj3ctT0k3nAbCdEf12"},
    {"soggetto di un aggiornamento", "xoxp-5512-Upd4te-Subj3ct"},
    {"soggetto della nascita", "sk-birthSubjectKey0123456789"},
    {"commento di un file proprio", "sk_live_C0mm3ntDescr1pt10nKey99"},
    {"commento Python", "py-Comment-Pw-4242"},
    // The places where a value stands for a secret, and the published shapes.
    {"YAML piegato", "Piegato-Nel-Blocco-31"},
    {"stringa di connessione di Azure", "QXp1cmVLZXktMzI="},
    {"predefinito di compose", "Compose-Predefinito-33"},
    {"XML", "Xml-Smtp-Pw-34"},
    {"mysql -p", "Mysql Riga Comando 35"},
    {"curl -u", "Curl-Utente-Pw-36"},
    {"docker login -p", "Docker-Login-Pw-37"},
    {"predefinito in JavaScript", "Js Predefinito 38"},
    {"chiave Go", "Go-Chiave-Jwt-39"},
    {"parametro Python", "Py Parametro Pw 40"},
    {"token di un bot", "123456789:AAHdqTcvCH1vGWJxfSeofSAs0K5PALDsa41"},
    {"chiave di posta", "SG.abcdefghijklmnopqrstuv.ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmno42"},
    {"webhook di chat", "https://hooks.slack.com/services/T0NEGOZIO/B0NEGOZIO/CodaDelWebhook43"},
    {"token del registro di container", "dckr_pat_NegozioRegistroToken0044"},
    {"coda dopo il Base64", "-CodaPiantata4545"},
    // Server directives, SQL, a container's variables, defaults, command lines, a URL's
    // signature, a password's hash, a driver's address, a list in a commit subject.
    {"direttiva del server", "Nginx-Piantato-81"},
    {"intestazione Basic del server", "bmdpbng6cGlhbnRhdG8tODI="},
    {"predefinito di Terraform", "Tf-Piantato-83"},
    {"variabile di un container", "K8s-Piantato-84"},
    {"SQL", "Sql-Piantato-85"},
    {"htpasswd -b", "Htp-Piantato-86"},
    {"npm config set", "Npm-Piantato-87"},
    {"firma di un URL", "Cf~Piantata-88_x"},
    {"hash di una password", "$apr1$Pn8q2Wx4$Hh7Kk1Mm3Nn5Pp9Qq0Rr2/"},
    {"indirizzo Go", "Go-Dsn-Piantato-89"},
    {"tupla di autenticazione", "Tupla-Piantata-90"},
    {"redis-cli -a", "Redis-Piantato-91"},
    {"soggetto in prosa", "Backup-Piantato-92"},
    {"password con una parola segreta", "NegozioPassword93"},
};

std::string v(const std::string& tipo) { return piantati.at(tipo); }

// A reference (in Git) and a project made from it (in Git), with the values above.
struct Progetto {
    prove::AmbienteProva amb;
    prove::RepoProva rif{amb.radice() + "/modello"};
    prove::RepoProva sito{amb.radice() + "/negozio"};
    Regole mappa;

    Progetto() {
        const std::map<std::string, std::string> comuni = {
            {"README.md", "# Negozio\n"},
            {"config/database.yml", "production:\n  adapter: mysql2\n  host: db.internal\n"},
            {"docker-compose.yml", "services:\n  db:\n    image: mysql:8\n"},
            {"wp-config.php", "<?php\ndefine('DB_NAME', 'shop');\n"},
            {"config/app.ini", "[mail]\nhost = smtp.example.com\n"},
            {"appsettings.json", "{}\n"},
            {"nginx/default.conf", "server {\n  listen 80;\n}\n"},
            {"infra/variables.tf", "variable \"region\" {\n  default = \"eu-south-1\"\n}\n"},
            {"k8s/deploy.yaml", "env:\n  - name: DB_HOST\n    value: db\n"},
        };
        for (const auto& [f, t] : comuni) rif.scrivi(f, t), sito.scrivi(f, t);
        rif.scrivi("docs/guida.md", "# Guida\nclient-secret: " + v("client-secret") + "\n");
        rif.commit("inizio", "2024-01-10T10:00:00+01:00");
        sito.commit("nato dal modello con " + v("soggetto della nascita"), "2024-02-01T10:00:00+01:00");
        // The reference moves on after the project's birth.
        rif.scrivi("config/database.yml", "production:\n  adapter: mysql2\n  host: db2.internal\n");
        rif.commit("Aggiorna host " + v("soggetto di un aggiornamento"), "2024-03-01T10:00:00+01:00");

        // Files the project changed from the reference: differences.
        sito.scrivi("config/database.yml", "production:\n  adapter: mysql2\n  host: db.internal\n"
                                           "  password: " + v("YAML") + "\n");
        sito.scrivi("docker-compose.yml", "services:\n  db:\n    image: mysql:8\n    environment:\n"
                                          "      - DB_PASSWORD=" + v(".env") + "\n"
                                          "      - DATABASE_URL=mysql://root:" + v("password in un URL") +
                                              "@db.internal/shop\n"
                                          "      - AWS_ACCESS_KEY_ID=" + v("id di chiave cloud") + "\n"
                                          "      - MYSQL_PASSWORD=${DB_PASSWORD:-" + v("predefinito di compose") + "}\n"
                                          "  replica:\n    replica_password: >-\n      " + v("YAML piegato") + "\n");
        sito.scrivi("wp-config.php", "<?php\ndefine('DB_NAME', 'shop');\n"
                                     "define('DB_PASSWORD', '" + v("define di una password") + "');\n"
                                     "define( 'AUTH_KEY', '" + v("define di una chiave") + "' );\n"
                                     "define('NONCE_SALT', '" + v("define di un sale") + "');\n");
        sito.scrivi("config/app.ini", "[mail]\nhost = smtp.example.com\nsmtp_pass = " + v("INI") + "\n"
                                      "[admin]\npassword = " + v("password con una parola segreta") + "\n");
        sito.scrivi("nginx/default.conf", "server {\n  listen 80;\n  location /api/ {\n"
                                          "    proxy_set_header X-Api-Key " + v("direttiva del server") + ";\n"
                                          "    proxy_set_header Authorization \"Basic " +
                                              v("intestazione Basic del server") + "\";\n  }\n}\n");
        sito.scrivi("infra/variables.tf", "variable \"region\" {\n  default = \"eu-south-1\"\n}\n"
                                          "variable \"db_password\" {\n  type    = string\n  default = \"" +
                                              v("predefinito di Terraform") + "\"\n}\n");
        sito.scrivi("k8s/deploy.yaml", "env:\n  - name: DB_HOST\n    value: db\n  - name: DB_PASSWORD\n    value: " +
                                           v("variabile di un container") + "\n");
        sito.scrivi("appsettings.json", "{\n  \"apiKey\": \"" + v("chiave json") + "\",\n"
                                        "  \"Default\": \"Server=db;Database=shop;User Id=sa;Password=" +
                                            v("stringa di connessione") + ";\",\n"
                                        "  \"Archivio\": \"DefaultEndpointsProtocol=https;AccountName=negozio;AccountKey=" +
                                            v("stringa di connessione di Azure") + ";EndpointSuffix=core.windows.net\"\n}\n");
        // Documents.
        sito.scrivi("README.md", "# Negozio\n\nProva l'API:\n\n"
                                 "    curl -H \"Authorization: Bearer " + v("Bearer") + "\" https://api.example.com\n"
                                 "    export OPENAI_API_KEY=" + v("chiave di un servizio AI") + "\n"
                                 "    REDIS_URL=redis://:" + v("password in un URL di Redis") + "@cache:6379/0\n\n"
                                 "Il token di prova: `" + v("token di hosting") + "`.\n\n"
                                 "    mysql -uroot -p'" + v("mysql -p") + "' shop < dump.sql\n"
                                 "    curl -u admin:" + v("curl -u") + " https://negozio.example.com/wp-json\n"
                                 "    curl https://api.telegram.org/bot" + v("token di un bot") + "/getMe\n"
                                 "    printf 'password: " + v("Base64 lungo") + v("coda dopo il Base64") + "'\n"
                                 "    mysql -e \"CREATE USER 'shop'@'%' IDENTIFIED BY '" + v("SQL") + "'\"\n"
                                 "    htpasswd -bc /etc/nginx/.htpasswd editor " + v("htpasswd -b") + "\n"
                                 "    npm config set //npm.pkg.github.com/:_authToken " + v("npm config set") + "\n\n"
                                 "Video: https://cdn.example.com/v.mp4?Expires=1767225600&Signature=" +
                                     v("firma di un URL") + "&Key-Pair-Id=K2X\n");
        sito.scrivi("docs/deploy.md", "# Pubblicazione\n\n" + pem + "\n\n"
                                      "//registry.npmjs.org/:_authToken=" + v("token del registro") + "\n"
                                      "Chiave di Slack: " + v("token di chat") + "\n\n"
                                      "    docker login -u negozio -p " + v("docker login -p") + " registry.example.com\n"
                                      "    <add key=\"SmtpPassword\" value=\"" + v("XML") + "\"/>\n"
                                      "Avvisi: " + v("webhook di chat") + "\n"
                                      "Utenti del pannello:\n\n    editor:" + v("hash di una password") + "\n");
        // Own code.
        sito.scrivi("deploy.sh", "#!/bin/sh\nexport DB_PASSWORD=" + v("export") + "\n"
                                 "git push https://oauth2:" + v("token personale") + "@gitlab.example.com/x.git\n"
                                 "redis-cli -h cache -a " + v("redis-cli -a") + " FLUSHALL\n");
        sito.scrivi("settings.py", "# password: " + v("commento Python") + "\n"
                                   "from pydantic import BaseSettings\n\n"
                                   "class Impostazioni(BaseSettings):\n"
                                   "    secret_key: str = \"" + v("impostazione tipizzata") + "\"\n\n"
                                   "password = \"" + v("assegnazione") + "\"\n\n"
                                   "def connetti(host, password='" + v("parametro Python") + "'):\n    pass\n");
        sito.scrivi("src/pay.js", "/** Pagamenti, chiave " + v("commento di un file proprio") + " */\n"
                                  "const stripe = require('stripe')('" + v("chiave di pagamento") + "');\n"
                                  "const limitata = '" + v("chiave di pagamento limitata") + "';\n"
                                  "const mappe = '" + v("chiave di mappe") + "';\n"
                                  "function paga() {}\n");
        sito.scrivi("src/api.js", "// Chiamate al servizio\n"
                                  "const jwt = '" + v("JWT") + "';\n"
                                  "const base = { Authorization: 'Basic " + v("Basic") + "' };\n"
                                  "const ricco = '" + v("Base64 lungo") + "';\n"
                                  "const db = process.env.DB_PASSWORD || '" + v("predefinito in JavaScript") + "';\n"
                                  "const posta = '" + v("chiave di posta") + "';\n"
                                  "const registro = '" + v("token del registro di container") + "';\n");
        sito.scrivi("main.go", "package main\n\nvar jwtKey = []byte(\"" + v("chiave Go") + "\")\n\n"
                               "func apri() (*sql.DB, error) {\n\treturn sql.Open(\"mysql\", \"shop:" + v("indirizzo Go") +
                                   "@tcp(db:3306)/shop\")\n}\n");
        sito.scrivi("application/config/email.php", "<?php\n$config['smtp_pass'] = '" + v("chiave in un array PHP") +
                                                        "';\n");
        sito.scrivi("config/database.php", "<?php\nreturn ['password' => env('DB_PASSWORD', '" +
                                               v("valore predefinito di env()") + "')];\n");
        sito.scrivi("app.py", "app.config['SECRET_KEY'] = os.environ.get('SECRET_KEY', '" +
                                  v("chiave segreta in un array") + "')\n"
                                  "r = requests.get(API, auth=('negozio', '" + v("tupla di autenticazione") + "'))\n");
        sito.scrivi("ci.rb", "# CI\nTOKEN = ENV.fetch('GH', '" + v("token a grana fine") + "')\n");
        sito.commit("Backup notturno, PGPASSWORD=" + v("soggetto in prosa"), "2024-03-09T10:00:00+01:00");
        sito.scrivi("docs/backup.md", "# Backup\n");
        sito.commit("Configura il deploy con " + v("soggetto di un commit"), "2024-03-10T10:00:00+01:00");

        mappa.nome = "Negozio";
        mappa.file = std::map<std::string, std::string>{};
        for (const char* f : {"README.md", "config/database.yml", "docker-compose.yml", "wp-config.php",
                              "config/app.ini", "appsettings.json", "docs/guida.md", "nginx/default.conf",
                              "infra/variables.tf", "k8s/deploy.yaml"})
            (*mappa.file)[f] = "fissa";
    }
};

// Every planted value, and the last ten characters of each long one (where a cut or a
// mask that took only a part would leave it), that the text holds.
std::vector<std::string> trapelati(const std::string& testo) {
    std::vector<std::string> r;
    for (const auto& [tipo, valore] : piantati) {
        if (testo.find(valore) != std::string::npos)
            r.push_back(tipo + ": " + valore);
        else if (valore.size() >= 16 && testo.find(valore.substr(valore.size() - 10)) != std::string::npos)
            r.push_back(tipo + " (la fine): " + valore);
    }
    return r;
}

} // namespace

TEST(SegretiPiantati, NessunoArrivaAlleDomande) {
    Progetto p;
    const std::string P = p.sito.percorso(), R = p.rif.percorso();
    // A choice that the reference's update came after: its line quotes the update's subject.
    Scelta scelta;
    scelta.file = "config/database.yml";
    scelta.stato = "voluta";
    scelta.perche = "host nostro";
    scelta.dal = "2024-02-15";
    const std::map<std::string, std::string> domande = {
        {"presa", Presa::domanda(P, R, p.mappa, {scelta})},
        {"smista", Smista::domanda(Confronto::confronta(P, R, {.regole = p.mappa})).testo},
        {"mappa", Mappa::domanda(R, {P}).testo},
        {"confronto-ai", ConfrontoAI::domanda(R, {P}, {})},
        {"canone", Canone::domanda(P, {"README.md", "docs/deploy.md", "settings.py", "wp-config.php"})},
    };
    for (const auto& [tipo, d] : domande) {
        SCOPED_TRACE(tipo);
        EXPECT_EQ(trapelati(d), std::vector<std::string>{}) << d;
    }

    // The files were read: each question quotes them, masked.
    const auto cita = [&](const std::string& tipo, const std::string& pezzo) {
        EXPECT_NE(domande.at(tipo).find(pezzo), std::string::npos) << tipo << ": " << pezzo;
    };
    const std::string M(Segreti::nascosto);
    for (const std::string& f : std::vector<std::string>{"--- DIFFERENZA: docker-compose.yml ---", "--- DIFFERENZA: wp-config.php ---",
                          "--- DOCUMENTO: README.md ---", "--- DOCUMENTO: docs/deploy.md ---",
                          "--- CODICE PROPRIO DEL PROGETTO: src/pay.js ---", "--- CODICE PROPRIO DEL PROGETTO: deploy.sh ---",
                          "| Configura il deploy con " + M + " |", "\u00abConfigura il deploy con " + M + "\u00bb",
                          "\u00abnato dal modello con " + M + "\u00bb",
                          "dopo la tua scelta, il 2024-03-01 (\u00abAggiorna host " + M + "\u00bb",
                          "docker login -u negozio -p " + M + " registry.example.com",
                          "var jwtKey = []byte(\"" + M + "\")", "replica_password: >-\n+      " + M,
                          "const db = process.env.DB_PASSWORD || '" + M + "';", "printf 'password: " + M + "'",
                          "+    proxy_set_header X-Api-Key " + M + ";", "+  default = \"" + M + "\"",
                          "| Backup notturno, PGPASSWORD=" + M + " |"})
        cita("presa", f);
    for (const std::string& f : std::vector<std::string>{"--- FILE: docker-compose.yml ---", "--- FILE: config/app.ini ---",
                          "\u00abAggiorna host " + M + "\u00bb"})
        cita("smista", f);
    cita("mappa", "Aggiorna host " + M);
    cita("mappa", "--- DOCUMENTO: docs/guida.md ---\n# Guida\nclient-secret: " + M);
    cita("confronto-ai", "src/pay.js | ");
    cita("confronto-ai", "| Pagamenti, chiave " + M + " */ |");
    cita("canone", "--- DOCUMENTO DI RIFERIMENTO: wp-config.php ---");
}

namespace {

// Every kind of secret file, each holding a value of its own ("SEGRETO-<side>-<n>" in a
// line that no masking hides), at a path where projects and home folders keep it.
std::vector<std::pair<std::string, std::string>> fileSegreti(const std::string& lato) {
    const std::vector<std::string> percorsi = {
        ".env", ".env.production", "sftp-config.json", "config/app.key", "certs/server.pem", "certs/client.p12",
        "config-secrets.php", ".netrc", ".pgpass", ".my.cnf", ".git-credentials", ".npmrc", ".pypirc",
        "public/.htpasswd", ".docker/config.json", "kubeconfig", ".kube/config", "keys/id_rsa", "keys/id_ecdsa",
        "keys/id_ed25519", "keys/id_rsa.bak", "certs/store.pfx", "android/release.jks", "android/release.keystore",
        "credentials.json", "config/master.key", "config/credentials.yml.enc", "infra/terraform.tfvars",
        "infra/prod.auto.tfvars", ".aws/credentials", "keys/deploy.ppk",
        // Known by what they begin with: a copy of a key, a cloud service account's key, a
        // PuTTY key.
        "keys/deploy.txt", "gcp/negozio-4f2a.json", "keys/putty-copia.txt"};
    std::vector<std::pair<std::string, std::string>> r;
    for (size_t i = 0; i < percorsi.size(); ++i) {
        const std::string valore = "SEGRETO-" + lato + "-" + std::to_string(i);
        std::string testo = "nota " + valore + "\n";
        if (percorsi[i] == "keys/deploy.txt")
            testo = "-----BEGIN OPENSSH PRIVATE KEY-----\nb3BlbnNzaC1rZXk\n-----END OPENSSH PRIVATE KEY-----\n" + testo;
        if (percorsi[i] == "keys/putty-copia.txt")
            testo = "PuTTY-User-Key-File-3: ssh-ed25519\nEncryption: none\nComment: " + valore + "\n";
        if (percorsi[i] == "gcp/negozio-4f2a.json")
            testo = "{\n  \"type\": \"service_account\",\n  \"project_id\": \"negozio\",\n  \"private_key\": \"-----BEGIN "
                    "PRIVATE KEY-----\\nMIIE\\n-----END PRIVATE KEY-----\\n\",\n  \"client_email\": \"" +
                    valore + "@negozio.iam.gserviceaccount.com\"\n}\n";
        r.emplace_back(percorsi[i], testo);
    }
    return r;
}

// The secret files in the folder, each also reached by ordinary names: a symbolic link and
// a hard link as documents, and (when `codice`) as code files.
void piantaFile(const std::string& cartella, const std::string& lato, bool codice) {
    namespace fs = std::filesystem;
    const auto file = fileSegreti(lato);
    for (size_t i = 0; i < file.size(); ++i) {
        const auto& [percorso, testo] = file[i];
        fs::create_directories(fs::path(cartella + "/" + percorso).parent_path());
        std::ofstream(cartella + "/" + percorso) << testo;
        const std::string n = std::to_string(i);
        fs::create_directories(cartella + "/docs");
        fs::create_symlink("../" + percorso, cartella + "/docs/s" + n + "-link.md");
        fs::create_hard_link(cartella + "/" + percorso, cartella + "/docs/s" + n + "-hard.md");
        if (!codice) continue;
        fs::create_directories(cartella + "/src");
        fs::create_symlink("../" + percorso, cartella + "/src/s" + n + "-link.js");
        fs::create_hard_link(cartella + "/" + percorso, cartella + "/src/s" + n + "-hard.js");
    }
}

} // namespace

// In a project and its reference (both in Git), every kind of secret file reached by its
// name, by a symbolic link and by a hard link: no value of any reaches the five questions,
// while every link is there, by name, with nothing read from it.
TEST(SegretiPiantati, FileSegretiPerNomeCollegamentoEHardLink) {
    prove::AmbienteProva amb;
    prove::RepoProva rif(amb.radice() + "/modello"), sito(amb.radice() + "/negozio");
    for (auto* r : {&rif, &sito}) r->scrivi("README.md", "# Negozio\n");
    piantaFile(rif.percorso(), "R", false);
    rif.commit("inizio", "2024-01-10T10:00:00+01:00");
    piantaFile(sito.percorso(), "P", true);
    sito.commit("nato dal modello", "2024-02-01T10:00:00+01:00");

    const size_t quanti = fileSegreti("P").size();
    Regole mappa;
    mappa.nome = "Negozio";
    mappa.file = std::map<std::string, std::string>{};
    std::vector<std::string> documenti;
    for (size_t i = 0; i < quanti; ++i) {
        const std::string n = std::to_string(i);
        for (const std::string& f : {"docs/s" + n + "-link.md", "docs/s" + n + "-hard.md"}) {
            (*mappa.file)[f] = "fissa";
            documenti.push_back(f);
        }
        documenti.push_back(fileSegreti("P")[i].first);
    }

    const std::string P = sito.percorso(), R = rif.percorso();
    const std::map<std::string, std::string> domande = {
        {"presa", Presa::domanda(P, R, mappa, {})},
        {"smista", Smista::domanda(Confronto::confronta(P, R, {.regole = mappa})).testo},
        {"mappa", Mappa::domanda(R, {P}).testo},
        {"confronto-ai", ConfrontoAI::domanda(R, {P}, {})},
        {"canone", Canone::domanda(P, documenti)},
    };
    for (const auto& [tipo, d] : domande) {
        SCOPED_TRACE(tipo);
        EXPECT_EQ(d.find("SEGRETO"), std::string::npos) << d;
    }

    // Each way to a secret file was there to take, and gave nothing.
    std::map<std::string, std::map<std::string, std::string>> sezioni;
    for (const auto& [tipo, d] : domande)
        for (auto& [titolo, testo] : prove::sezioni(d)) sezioni[tipo][titolo] = testo;
    const auto vuota = [&](const std::string& tipo, const std::string& titolo) {
        const auto s = sezioni[tipo].find("--- " + titolo + " ---");
        EXPECT_TRUE(s != sezioni[tipo].end()) << tipo << ": " << titolo;
        if (s != sezioni[tipo].end()) {
            EXPECT_EQ(s->second, "") << tipo << ": " << titolo;
        }
    };
    for (size_t i = 0; i < quanti; ++i) {
        const std::string n = std::to_string(i);
        SCOPED_TRACE(fileSegreti("P")[i].first);
        for (const std::string& f : {"docs/s" + n + "-link.md", "docs/s" + n + "-hard.md"}) {
            vuota("presa", "DOCUMENTO: " + f);
            vuota("mappa", "DOCUMENTO: " + f);
            vuota("canone", "DOCUMENTO DI RIFERIMENTO: " + f);
            EXPECT_TRUE(sezioni["smista"].contains("--- FILE: " + f + " ---")) << f;
        }
        for (const std::string& f : {"src/s" + n + "-link.js", "src/s" + n + "-hard.js"}) {
            vuota("presa", "CODICE PROPRIO DEL PROGETTO: " + f);
            EXPECT_NE(domande.at("confronto-ai").find("\n" + f + " | "), std::string::npos) << f;
        }
        vuota("canone", "DOCUMENTO DI RIFERIMENTO: " + fileSegreti("P")[i].first);
    }
}
