#pragma once
// What the masking knows by name, as data: one line a kind. A new secret word, call,
// program, directive, scheme or token shape is one line here; the readers take them from
// these tables.

#include <cstddef>
#include <string_view>
#include <utility>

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
// ... and the two short words that need such a word before them: dbpass, rootpwd, never
// bypass, compass or oldpwd.
inline constexpr std::string_view passCorti[] = {"pass", "pwd"};
// Names whose value may be any word, as a password's: a pair of user and password goes
// under these too (auth=('bottega', '…')); beside those of paroleDiCifre.
inline constexpr std::string_view paroleDiCredenziali[] = {"passphrase", "auth", "credential", "credentials"};
// A column of a table holds passwords when its header's last word ends with one of these
// (never a key's or a token's, whose columns are as often lists of names or symbols).
inline constexpr std::string_view paroleDiColonna[] = {"password", "passwd", "pass", "pwd", "passphrase", "passcode"};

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

// Conversions of a quoted text that leave it the value it is: a wrapper before it
// ([]byte("…"), Buffer.from('…'), Some("…")) and a method after it ('…'.encode(),
// "…".toCharArray(), '…'.freeze).
inline constexpr std::string_view conversioni[] = {
    "[]byte(", "[]rune(", "Buffer.from(", "SecretStr(", "SecretBytes(", "bytes(",
    "bytearray(", "String(", "new String(", "str(", "Some(", "String::from(",
};
inline constexpr std::string_view conversioniDopo[] = {".encode(", ".getBytes(", ".toCharArray(", ".as_bytes(",
                                                       ".to_string(", ".to_owned(", ".into(", ".freeze"};
// A string's prefixes before its quote in a call's argument: b'…', u'…', r'…'.
inline constexpr std::string_view prefissiDiTesto[] = {"b", "u", "r"};

// Functions that read, define or set a setting with a default after its name
// (env('DB_PASSWORD', '…')): any word of the function's name is one of these
// (os.environ.get, get_option, ENV.fetch) ...
inline constexpr std::string_view leggonoImpostazioni[] = {"define",  "env",      "getenv", "get",      "fetch",
                                                           "setdefault", "default", "config", "setting", "settings",
                                                           "option",  "property", "param"};
// ... or the whole name is one of these setters (set, not setUserData).
inline constexpr std::string_view impostano[] = {"set", "setenv", "putenv", "put", "setItem"};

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
// The commands that print what such a pipe hands on: echo's words, printf's format or
// first word after it.
inline constexpr std::string_view stampano[] = {"echo", "printf"};

// Commands that set a setting named by their first word to their second: its value is a
// secret's when the name is (npm config set …:_authToken …, aws configure set
// aws_secret_access_key …, dotnet user-secrets set Smtp:Password …, wp config set
// DB_PASSWORD …).
inline constexpr std::string_view impostazioniDaComando[] = {"config set", "configure set", "user-secrets set"};

// Composer's credentials (composer config KIND.HOST …): the kind, and the positions of its
// secrets among the words after it (0 is HOST's; 0 for none).
struct CredenzialeComposer {
    std::string_view tipo;
    size_t posizione, altra = 0;
};
inline constexpr CredenzialeComposer credenzialiComposer[] = {
    {"http-basic.", 2}, {"bearer.", 1}, {"github-oauth.", 1}, {"gitlab-oauth.", 1}, {"gitlab-token.", 1},
    {"bitbucket-oauth.", 1, 2},
};

// Windows' flags whose value follows a ":" (/pass:…).
inline constexpr std::string_view flagConDuePunti[] = {"pass", "password"};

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
// XML elements that hold a setting's value, as opposed to the page elements of HTML: their
// text is a secret's when their key or name attribute names one.
inline constexpr std::string_view elementiConValore[] = {"add",    "entry", "property", "param",  "parameter",
                                                         "setting", "string", "item",    "value",  "var",
                                                         "variable", "env",  "constant", "secret"};
// The attributes of such an element that name the setting, and those that hold its value
// (<add key="SmtpPassword" value="…"/>, <meta name="api-key" content="…">).
inline constexpr std::string_view attributiDiNome[] = {"key", "name"};
inline constexpr std::string_view attributiDiValore[] = {"value", "content"};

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

// The words of code, which say that what follows a secret's name is code, not a value.

// Words before a setting's name in a shell or a container's file: the name's line is still
// its own (export DB_PASSWORD=…).
inline constexpr std::string_view dichiaranoVariabili[] = {"export", "set",   "setenv", "ENV",
                                                           "declare", "local", "readonly"};
// Words before a name that make it a declaration in code (const token = …).
inline constexpr std::string_view dichiarazioni[] = {"const",  "let",     "var",    "val",       "final",
                                                     "static", "private", "public", "protected", "String"};
// A docstring's fields that describe a name (":param password: the password to use").
inline constexpr std::string_view campiDiDocumentazione[] = {":param ", ":parameter ", ":arg ", ":argument ", ":key ",
                                                            ":keyword ", ":type ", ":var ", ":ivar ", ":cvar "};
// The marks that open a comment's line.
inline constexpr std::string_view segniDiCommento[] = {"//", "#", "*", "/*", "--", ";", "<!--", "%"};
// Go's types of a text, written after the name (var dbPassword string = …).
inline constexpr std::string_view tipiDiTesto[] = {"string", "byte", "rune"};
// What a reference or a pointer's type says before the type (Rust's &mut, C's *const).
inline constexpr std::string_view qualificatori[] = {"mut ", "const "};
// An object's own attributes (self.token, this.key).
inline constexpr std::string_view propri[] = {"self.", "this.", "cls."};

// Words that stand for a literal or a type, never for a secret.
inline constexpr std::string_view letteraliETipi[] = {
    "true", "false", "null", "none", "nil", "undefined", "str", "string", "bytes", "number", "int",
    "integer", "bool", "boolean", "any", "object", "char", "float", "double", "void", "unknown", "secretstr"};
// The placeholder of "key=value", never a value.
inline constexpr std::string_view segnaposto[] = {"value", "values"};
// Operators of two characters, and words that join an expression.
inline constexpr std::string_view operatoriDoppi[] = {"||", "&&", "??", "==", "!=", "->",
                                                      "<=", ">=", "**", "//", "<<", ">>"};
inline constexpr std::string_view paroleOperatori[] = {"if", "else", "or", "and", "not",  "in",  "is",
                                                       "as", "for",  "instanceof", "unless", "do", "then"};
// After a quoted text, what makes it part of an expression ('…' if x else …, "…" == y).
inline constexpr std::string_view continuanoEspressione[] = {"if ", "or ", "and ", "==", "!=", "? "};
// Perl's quoting and matching operators (qr/…/, qw(…), qq{…}).
inline constexpr std::string_view quotePerl[] = {"qr", "qw", "qq"};
// Words that open a conditional or a block (if x then …, unless, case, begin); those
// without a blank stand alone.
inline constexpr std::string_view apronoBlocchi[] = {"if ",   "unless ", "case ",    "begin",
                                                     "while ", "for ",   "foreach ", "until "};
// Words that open a function (function (a) {, async (a) =>, void 0, func(, fn(), lambda).
inline constexpr std::string_view apronoFunzioni[] = {"function", "async", "void", "func", "fn", "lambda"};
// The environment's variables as code reads them.
inline constexpr std::string_view ambienti[] = {"process.env", "import.meta.env", "os.environ",
                                                "ENV[",        "ENV.fetch",       "Deno.env"};
// Words that start an expression on the name after them (await f(), new Foo).
inline constexpr std::string_view apronoEspressioni[] = {"await ", "new ", "yield ", "typeof ", "not "};
// What encloses a reference to a value kept elsewhere ("{{ .Values.password }}",
// "${{ secrets.TOKEN }}", "%env(SECRET)%", "<%= ENV['X'] %>", "<?php echo $pw; ?>",
// "#{key}", "%(password)s").
inline constexpr std::pair<std::string_view, std::string_view> riferimenti[] = {
    {"{{", "}}"}, {"${{", "}}"}, {"%env(", ")%"}, {"<%", "%>"}, {"<?", "?>"}, {"#{", "}"}, {"%(", ")s"}};

// The folders of the home folder where the user's credentials lie: the home folder itself
// (.netrc, .pgpass, .git-credentials, .npmrc …), the SSH keys', and those that the
// secret-file list names (.docker/config.json, .kube/config, .aws/credentials).
inline constexpr std::string_view cartelleDiCasa[] = {"", ".ssh", ".docker", ".kube", ".aws"};

// Whether some word of a table makes `vale` true.
template <size_t N, typename F> bool una(const std::string_view (&tabella)[N], F vale) {
    for (std::string_view w : tabella)
        if (vale(w)) return true;
    return false;
}

} // namespace velmora::Segreti::interno
