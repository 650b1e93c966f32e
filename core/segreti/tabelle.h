#pragma once
// What the masking knows by name, as data: one line a kind. A new secret word, call,
// program, directive, scheme or token shape is one line here; the readers take them from
// these tables.

#include <string_view>

namespace velmora::Segreti::interno {

// The words of the eight first rules: rule 1's (anywhere in a quoted key, as the rule
// says) and rule 2's (at the end of a name before "=").
inline constexpr std::string_view paroleDelleRegole = "key|token|secret|password|passwd|pwd|api|credential";
inline constexpr std::string_view paroleAssegnate = "key|token|secret|password|passwd|apikey|api_key";

// A name is a secret's when its last word is one of these, any letter case.
inline constexpr std::string_view paroleSegrete[] = {
    "password", "passwd", "pass",  "pwd",    "passphrase", "secret", "token", "key",     "api",        "apikey",
    "credential", "credentials", "auth", "oauth", "bearer", "salt",  "sig",   "privatekey", "psk",  "mnemonic",
    "passcode"};
// Names whose value may be digits alone (a PIN, a numeric password): their last word ends
// with one of these.
inline constexpr std::string_view paroleDiCifre[] = {"pin", "pass", "passwd", "password", "pwd", "passcode", "secret"};
// ... or ends with one of these joined to the word before: dbpassword, authtoken.
inline constexpr std::string_view paroleGiunte[] = {"password", "passwd", "passphrase", "secret", "token", "auth"};
// "pass" and "pwd" joined after a word that says whose: dbpass, rootpwd, requirepass.
inline constexpr std::string_view diChiPass[] = {"db",   "sql",  "pg",    "smtp",  "mail", "ftp",  "ssh",   "root",
                                                 "admin", "user", "redis", "ldap", "proxy", "store", "key", "require"};
// "key" joined after a word that says which key: apikey, authkey, never monkey.
inline constexpr std::string_view qualeChiave[] = {"api",     "private", "secret", "access", "auth",   "client",
                                                   "encryption", "signing", "master", "app", "jwt", "license"};

// Calls known to take a secret by position: the function's name as written before "(",
// the position of the secret's argument (from 0), and, for a name that many libraries
// use, the object it is called on.
struct Chiamata {
    std::string_view nome;
    size_t posizione;
    std::string_view oggetto = {};
};
inline constexpr Chiamata chiamate[] = {
    {"mysqli_connect", 2},
    {"mysqli", 2},
    {"mysql_connect", 2},
    {"mysqli_real_connect", 3},
    {"wpdb", 1},
    {"PDO", 2},
    {"getConnection", 2},
    {"connect", 2},
    {"FTP", 2},
    {"FTP_TLS", 2},
    {"login", 1},
    {"HTTPBasicAuth", 1},
    {"HTTPDigestAuth", 1},
    {"BasicAuth", 1},
    {"SetBasicAuth", 1},
    {"NetworkCredential", 1},
    {"UsernamePasswordCredentials", 1},
    {"UsernamePasswordAuthenticationToken", 1},
    {"PasswordAuthentication", 1},
    {"PlainAuth", 2},
    {"auth_basic", 1},
    {"basic_auth", 1},
    {"sign", 1, "jwt"},
    {"verify", 1, "jwt"},
    {"encode", 1, "jwt"},
    {"decode", 1, "jwt"},
    {"createHmac", 1},
    {"cookieParser", 0},
    {"SignedString", 0},
};

// Programs whose flag takes a password: attached to it only (mysql's "-p" alone asks for
// one, and the next word is the database), or also after a blank.
struct Programma {
    std::string_view nome;
    bool staccato;
    char lettera = 'p';
};
inline constexpr Programma programmi[] = {
    {"mysql", false},         {"mysqldump", false},   {"mysqladmin", false},    {"mysqlimport", false},
    {"mysqlshow", false},     {"mysqlcheck", false},  {"mariadb", false},       {"mariadb-dump", false},
    {"sshpass", true},        {"twine", true},        {"docker login", true},   {"podman login", true},
    {"az login", true},       {"mongo", true},        {"mongosh", true},        {"mongodump", true},
    {"mongorestore", true},   {"mongoexport", true},  {"mongoimport", true},    {"7z", false},
    {"redis-cli", true, 'a'}, {"zip", true, 'P'},     {"unzip", true, 'P'},     {"sqlcmd", true, 'P'},
    {"bcp", true, 'P'},       {"ldapsearch", true, 'w'}, {"ldapadd", true, 'w'}, {"ldapmodify", true, 'w'},
    {"ldapdelete", true, 'w'}, {"ssh-keygen", true, 'N'},
};

// Commands that take a password by position among their words (from 0, flags aside).
struct Comando {
    std::string_view nome;
    size_t posizione;
};
inline constexpr Comando comandiPosizionali[] = {
    {"rabbitmqctl add_user", 1},
    {"rabbitmqctl change_password", 1},
    {"wpa_passphrase", 1},
    {"ConvertTo-SecureString", 0},
};

// Commands that read a password from their standard input: what "echo …" or "printf …"
// hands them through a pipe is one.
inline constexpr std::string_view daIngresso[] = {"--password-stdin", "sudo -S", "passwd --stdin", "chpasswd",
                                                  "--passphrase-fd 0", "--pass-stdin"};

// Directives whose first word names a variable or a header and whose second is its value,
// as each server writes them; and those whose value is itself a secret.
inline constexpr std::string_view direttive[] = {
    "SetEnv",        "fastcgi_param",      "uwsgi_param",      "scgi_param",        "proxy_set_header",
    "grpc_set_header", "add_header",       "RequestHeader set", "RequestHeader append", "RequestHeader add",
    "Header set",    "Header always set",  "Header add",       "ENV",               "setenv",
};
inline constexpr std::string_view direttiveSegrete[] = {"requirepass", "masterauth", "rootpw", "bindpw"};
// Directives of code whose first word names a constant: its value is a secret's only when
// a quoted text, any other being code (a number, an expression, another name).
inline constexpr std::string_view definizioni[] = {"#define"};

// The schemes of an Authorization header, before its credential.
inline constexpr std::string_view schemi[] = {"Basic",     "Bearer",  "Token", "Digest", "Negotiate", "NTLM",
                                              "ApiKey",    "Api-Key", "OAuth", "HOBA",   "Mutual",    "SSWS",
                                              "AWS4-HMAC-SHA256", "JWT", "DPoP"};
// Those whose credential is a list of parameters, all of it secret.
inline constexpr std::string_view schemiConParametri[] = {"Digest", "OAuth", "AWS4-HMAC-SHA256", "HOBA", "Mutual"};

// Tokens of published shapes, each masked whole, letter case significant: a mark that the
// text must hold for the shape to be tried (none: a run of 32 hexadecimal digits), the
// shape, and the group that is the secret (0: all of it).
struct Forma {
    std::string_view segno;
    std::string_view schema;
    int gruppo = 0;
};
inline constexpr Forma forme[] = {
    // A payment service's live and test secret and restricted keys, its webhook secret.
    {"k_", R"([sr]k_(?:live|test)_[A-Za-z0-9]{16}[A-Za-z0-9]*)"},
    {"whsec_", R"(whsec_[A-Za-z0-9+/]{24}[A-Za-z0-9+/=]*)"},
    // Code hosting: a fine-grained token, another service's personal token.
    {"github_pat_", R"(github_pat_[A-Za-z0-9_]{22}[A-Za-z0-9_]*)"},
    {"glpat-", R"(glpat-[A-Za-z0-9_-]{20}[A-Za-z0-9_-]*)"},
    // Package registries, a container registry.
    {"npm_", R"(npm_[A-Za-z0-9]{36}[A-Za-z0-9]*)"},
    {"pypi-", R"(pypi-AgE[A-Za-z0-9_-]*)"},
    {"dckr_pat_", R"(dckr_pat_[A-Za-z0-9_-]{20}[A-Za-z0-9_-]*)"},
    // A cloud API key of exactly 39 characters; a cloud host's tokens; a shop's tokens; a
    // model hub's.
    {"AIza", R"(AIza[0-9A-Za-z_-]{35})"},
    {"_v1_", R"(do[opr]_v1_[a-f0-9]{64}[a-f0-9]*)"},
    {"shp", R"(shp(?:at|ss|ca|pa)_[a-fA-F0-9]{32}(?![A-Za-z0-9]))"},
    {"hf_", R"(hf_[A-Za-z0-9]{30}[A-Za-z0-9]*)"},
    // A chat bot's token (also inside its API's URL, "bot<token>/").
    {":A", R"((?<![0-9])[0-9]{5,16}:A[A-Za-z0-9_-]{34}(?![A-Za-z0-9_-]))"},
    // A mail service's API key and its two kinds of keys.
    {"SG.", R"(SG\.[A-Za-z0-9_-]{22}\.[A-Za-z0-9_-]+)"},
    {"key-", R"((?<![A-Za-z0-9_-])key-[0-9a-z]{32}(?![A-Za-z0-9]))"},
    {"", R"((?<![0-9a-f])[0-9a-f]{32}-[0-9a-f]{8}-[0-9a-f]{8}(?![0-9a-f]))"},
    // Webhook URLs of three chat services and an automation service.
    {"hooks.slack.", R"((?:https?://)?hooks\.slack\.com/(?:services|workflows|triggers)/[A-Za-z0-9_/-]+)"},
    {"discord", R"((?:https?://)?(?:(?:canary|ptb)\.)?discord(?:app)?\.com/api/webhooks/[0-9]+/[A-Za-z0-9_-]+)"},
    {"webhook.office.com", R"((?:https?://)?[A-Za-z0-9-]+\.webhook\.office\.com/webhookb2/[A-Za-z0-9@/_-]*)"},
    {"outlook.office", R"((?:https?://)?outlook\.office(?:365)?\.com/webhook/[A-Za-z0-9@/_-]*)"},
    {"hooks.zapier.com", R"((?:https?://)?hooks\.zapier\.com/hooks/catch/[A-Za-z0-9@/_-]*)"},
    // A JSON web token: header and payload (each the Base64 of "{", so "eyJ"), signature.
    {"eyJ", R"((?<![A-Za-z0-9_-])eyJ[A-Za-z0-9_-]*\.eyJ[A-Za-z0-9_-]*\.[A-Za-z0-9_-]*)"},
    // A password's hash in the crypt formats of web servers' password files, system
    // shadow files and applications' user tables (MD5, SHA-256/512, bcrypt, phpass,
    // Argon2, yescrypt, scrypt).
    {"$", R"(\$(?:apr1|1|5|6)\$(?:rounds=[0-9]+\$)?[./A-Za-z0-9]{1,16}\$[./A-Za-z0-9]{22}[./A-Za-z0-9]*)"
          R"(|\$2[abxy]?\$[0-9]{2}\$[./A-Za-z0-9]{53}|\$[PH]\$[./A-Za-z0-9]{31})"
          R"(|\$argon2(?:id|i|d)\$v=[0-9]+\$m=[0-9]+,t=[0-9]+,p=[0-9]+\$[A-Za-z0-9+/]+\$[A-Za-z0-9+/]+)"
          R"(|\$(?:y|7|gy)\$[./A-Za-z0-9]+\$[./A-Za-z0-9]+\$[./A-Za-z0-9]{22}[./A-Za-z0-9]*)"},
    // The password of a URL, up to the last "@" before a blank or a "/" (a raw "@" inside
    // it goes too): the group is the password.
    {"://", R"((?<=://)[^\s:/@]*:([^\s/][^\s/]*)@)", 1},
    // The password of a Go database driver's address, which names no scheme.
    {"@tcp", R"((?<![^\s"'`=(,])[^\s:@/"'`]*:([^\s"'`][^\s"'`]*)@(?=tcp6?\())", 1},
    {"@unix", R"((?<![^\s"'`=(,])[^\s:@/"'`]*:([^\s"'`][^\s"'`]*)@(?=unix\())", 1},
    {"@udp", R"((?<![^\s"'`=(,])[^\s:@/"'`]*:([^\s"'`][^\s"'`]*)@(?=udp6?\())", 1},
    // A machine's entry of the network login file written elsewhere (machine … login …
    // password …).
    {"password", R"(\bmachine\s+[^\s"']+(?:\s+(?:account|port)\s+[^\s"']+)*\s+login\s+[^\s"']+)"
                 R"((?:\s+(?:account|port)\s+[^\s"']+)*\s+password\s+([^\s"']+))", 1},
};

} // namespace velmora::Segreti::interno
