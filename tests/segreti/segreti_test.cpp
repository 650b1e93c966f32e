// Masking passwords, keys and tokens before a text goes to an agent.
#include "segreti/segreti.h"
#include "support/ripeti.h"
#include "segreti/interno.h"

#include <gtest/gtest.h>
#include <span>
#include <string>

using namespace velmora;

namespace {

const std::string M(Segreti::nascosto);

using prove::ripeti;

const std::string pem = "-----BEGIN RSA PRIVATE KEY-----\n"
                        "MIIEowIBAAKCAQEAx\n"
                        "Zm9vYmFy\n"
                        "-----END RSA PRIVATE KEY-----";

const std::string quaranta = "A" + ripeti("b9+/", 9) + "Abc";

struct Caso {
    std::string testo, atteso;
};

// Each rule with what it must catch and a near miss beside it.
const Caso casi[] = {
    // 1: quoted key and value; the key's quotes, the separator and the value's quotes stay.
    {R"({"apiKey": "abc123", "nome": "x"})", R"({"apiKey": ")" + M + R"(", "nome": "x"})"},
    {"'monkey' => 'banana'", "'monkey' => '" + M + "'"}, // the word inside a longer one
    {R"("password": "")", R"("password": ")" + M + R"(")"},
    {"\"Token\":\n  'a b c'", "\"Token\":\n  '" + M + "'"}, // white space across lines
    {R"("nome": "secret value")", R"("nome": "secret value")"}, // the word in the value only
    {R"("token": 'abc")", R"("token": 'abc")"},                 // the value's quotes differ
    {"\"token\": \"a\nb\"", "\"token\": \"a\nb\""},             // a value across lines
    // 2: a quoted value of six or more characters assigned to a key word; its quotes go.
    {R"(password = "abcdef")", "password = " + M},
    {"DB_Password='hunter22';", "DB_Password=" + M + ";"}, // the end of a longer name
    {R"(if (password == "abcdefgh"))", R"(if (password == "abcdefgh"))"},
    {R"(password = "abcde")", R"(password = "abcde")"}, // five characters
    {R"(password = "two words")", R"(password = "two words")"},
    // 3: an AI service's key.
    {"OPENAI=sk-abcdefghijklmnop", "OPENAI=" + M},
    {"sk-abcdefghijklmno", "sk-abcdefghijklmno"}, // one short
    {"SK-abcdefghijklmnop", "SK-abcdefghijklmnop"},
    // 4: a code-hosting service's token, one of its five type letters.
    {"ghp_0123456789abcdefghij", M},
    {"ghs_0123456789abcdefghi", "ghs_0123456789abcdefghi"},
    {"GHP_0123456789abcdefghij", "GHP_0123456789abcdefghij"},
    {"ghx_0123456789abcdefghij", "ghx_0123456789abcdefghij"},
    // 5: a cloud provider's access-key id.
    {"id AKIAIOSFODNN7EXAMPLE.", "id " + M + "."},
    {"AKIAIOSFODNN7EXAMPL", "AKIAIOSFODNN7EXAMPL"},
    {"AKIAiosfodnn7example", "AKIAiosfodnn7example"},
    // 6: a chat workspace's token.
    {"xoxb-1234567890", M},
    {"xoxb-123456789", "xoxb-123456789"},
    {"XOXB-1234567890", "XOXB-1234567890"},
    // 7: a private-key block, whole, markers included; two blocks, the text between kept.
    {"a\n" + pem + "\nb", "a\n" + M + "\nb"},
    {pem + "\nmezzo\n" + pem, M + "\nmezzo\n" + M},
    {"-----BEGIN PUBLIC KEY-----\nZm9v\n-----END PUBLIC KEY-----",
     "-----BEGIN PUBLIC KEY-----\nZm9v\n-----END PUBLIC KEY-----"},
    {"-----BEGIN PRIVATE KEY-----\nZm9v", "-----BEGIN PRIVATE KEY-----\nZm9v"}, // no end marker
    // 8: a long Base64 run between word boundaries; "=" before a blank stays.
    {quaranta, M},
    {quaranta.substr(1), quaranta.substr(1)}, // 39
    {quaranta + "/", M + "/"},                // no boundary after the "/": it stays
    {"x=" + ripeti("QUJD", 10) + "== fine", "x=" + M + "== fine"},
    {"_" + ripeti("QUJD", 10), "_" + ripeti("QUJD", 10)}, // inside a longer word
    // An earlier rule's mask bounds a run as it would once written: the token after the run
    // ends it (the run and the token, touching, are one mask).
    {quaranta + "ghp_0123456789abcdefghij", M},
    // Nothing to mask: identical, line ends and all.
    {"uno\r\ndue\n\n\ttre  \n", "uno\r\ndue\n\n\ttre  \n"},
    {"", ""},
    {M, M},
};

const std::string jwt = "eyJhbGciOiJIUzI1NiIsInR5cCI6IkpXVCJ9.eyJzdWIiOiIxMjM0NTY3ODkwIiwibmFtZSI6Ik1hcmlvIn0."
                        "SflKxwRJSMeKKF2QT4fwpMeJf36POk6yJV_adQssw5c";
// A header long enough for rule 8 to mask it first: the token still goes whole.
const std::string jwtLungo = "eyJhbGciOiJSUzI1NiIsInR5cCI6IkpXVCIsImtpZCI6IjFhMmIzYzRkNWU2ZiJ9.eyJzdWIiOiI0MiJ9."
                             "Zk9vYmFyQmF6cXV4LVBhc3N3b3JkLVNpZ25hdHVyZQ";

// The rules after the eight, each with a real-looking value and a near miss beside it.
const Caso altri[] = {
    // 9: the password inside a URL, up to the last "@"; the rest of the URL stays.
    {"DATABASE_URL=mysql://root:Sup3rS3cretPw@db.internal/shop", "DATABASE_URL=mysql://root:" + M + "@db.internal/shop"},
    {"https://user:pass@host/", "https://user:" + M + "@host/"},
    {"redis://:p@ssw0rd@cache:6379/0", "redis://:" + M + "@cache:6379/0"},
    {"https://example.com:8443/path?a=b@c", "https://example.com:8443/path?a=b@c"}, // a port
    {"ssh://git@github.com:22/org/repo.git", "ssh://git@github.com:22/org/repo.git"}, // a user alone
    // 10: a secret's name, "=" or ":", and the value to the end of its line (quoted: its
    // inside), in .env, INI, YAML and shell lines, any letter case and joins. What rule 2
    // leaves (five characters, unquoted, a blank inside) goes too, its quotes kept.
    {R"(password = "abcde")", "password = \"" + M + "\""},
    {"password = hunter22", "password = " + M},
    {R"(password = "two words")", "password = \"" + M + "\""},
    {"DB_PASSWORD=hunter2hunter2", "DB_PASSWORD=" + M},
    {"password: hunter2", "password: " + M},
    {"  SECRET_KEY = 8f3kq2vL0x", "  SECRET_KEY = " + M},
    {"client-secret: Zx9Yw8Vu7Ts6", "client-secret: " + M},
    {"api.key=4f9c2e7a1b", "api.key=" + M},
    {"apiKey: 4f9c2e7a1b", "apiKey: " + M},
    {"PRIVATE_KEY=MIIBOgIBAAJBAK", "PRIVATE_KEY=" + M},
    {"session_token=opaque-session-value", "session_token=" + M},
    {"smtp_pass = Mailpass99", "smtp_pass = " + M},
    {"DB_PWD=Pw0rd!", "DB_PWD=" + M},
    {"PGPASSWORD=pg-Pa55", "PGPASSWORD=" + M},
    {"//registry.npmjs.org/:_auth=bWFyaW86cGFzcw==", "//registry.npmjs.org/:_auth=" + M},
    {"    password: \"hunter2\"", "    password: \"" + M + "\""},
    {"DB_PASSWORD=\"abc\"", "DB_PASSWORD=\"" + M + "\""}, // too short for rule 2
    {"DB_PASSWORD=hunter2 # prod\r\nAPP=x", "DB_PASSWORD=" + M + " # prod\r\nAPP=x"}, // the comment stays
    {"password = \"aperta", "password = \"" + M}, // a quote left open: the rest of the line
    {"--password=hunter2 --user=root", "--password=" + M + " --user=root"},
    {"Server=db;Database=shop;User Id=sa;Password=Conn-Str-Pw-21;", "Server=db;Database=shop;User Id=sa;Password=" + M + ";"},
    {"secret_key: str = \"pydantic-default\"", "secret_key: str = \"" + M + "\""},
    {"$password = 'abc';", "$password = '" + M + "';"},
    // 11: code forms, the value masked inside its quotes.
    {"define('DB_PASSWORD', 'Wp-Db-Pa55!');", "define('DB_PASSWORD', '" + M + "');"},
    {"define( 'AUTH_KEY', 'n#A~2Qk%v$L9pX!w' );", "define( 'AUTH_KEY', '" + M + "' );"},
    {"define(\"NONCE_SALT\", \"salt-Zq81\\\"Ww\");", "define(\"NONCE_SALT\", \"" + M + "\");"}, // an escaped quote
    {"$config['smtp_pass'] = 'mailpass123';", "$config['smtp_pass'] = '" + M + "';"},
    {"$db['default']['password'] = \"rootpw\";", "$db['default']['password'] = \"" + M + "\";"},
    {"'password' => env('DB_PASSWORD', 'forge'),", "'password' => env('DB_PASSWORD', '" + M + "'),"},
    {"app.config['SECRET_KEY'] = os.environ.get('SECRET_KEY', 'dev-secret-123')",
     "app.config['SECRET_KEY'] = os.environ.get('SECRET_KEY', '" + M + "')"},
    {"export DB_PASSWORD=hunter2hunter2", "export DB_PASSWORD=" + M},
    {"define('DB_NAME', 'shop');", "define('DB_NAME', 'shop');"},
    {"echo __('Password', 'woocommerce');", "echo __('Password', 'woocommerce');"},
    // 12: tokens of known shapes.
    {"STRIPE=sk_live_51HxYzAbCdEfGhIjKlMn", "STRIPE=" + M},
    {"rk_live_51HxYzAbCdEfGhIjKlMn", M},
    {"sk_live_51HxYzAbCd", "sk_live_51HxYzAbCd"}, // too short
    {"gh github_pat_11ABCDEFG0123456789_abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUV", "gh " + M},
    {"glpat-xYz12AbC34dEf56GhI78", M},
    {"glpat-short", "glpat-short"},
    {"npm_AbCdEfGhIjKlMnOpQrStUvWxYz0123456789", M},
    {"npm_config_cache", "npm_config_cache"},
    {"maps AIzaSyD-1234567890abcdefghijklmnopqrstu", "maps " + M},
    {"AIzaSyD-1234567890abcdefghijklmnopqrst", "AIzaSyD-1234567890abcdefghijklmnopqrst"}, // 38
    {"jwt " + jwt + " fine", "jwt " + M + " fine"},
    {"id_token " + jwtLungo, "id_token " + M},
    // Without its dots no token, but a run that looks random all the same.
    {"eyJhbGciOiJIUzI1NiJ9 senza punti", M + " senza punti"},
    // 13: an Authorization header's credentials.
    {"Authorization: Bearer 8a7b6c5d4e3f2a1b0c9d", "Authorization: Bearer " + M},
    {"curl -H \"Authorization: Basic dXNlcjpwYXNzd29yZA==\" x", "curl -H \"Authorization: Basic " + M + "\" x"},
    {R"({"Authorization": "Bearer abc.def-ghi"})", R"({"Authorization": "Bearer )" + M + R"("})"},
    {"authorization=Token 0123456789abcdef", "authorization=Token " + M},
};

// Lines that hold no secret stay as they are: names that only look like a secret's,
// values that are code, references or types, and the ordinary lines of a project.
const std::string nonSegreti[] = {
    "APP_NAME=shop",
    "color: #1f3a5f",
    "token_count = len(x)",
    "GET /api/orders/42/righe HTTP/1.1",
    "Route::get('/ordini/{id}', fn ($id) => $id);",
    "max_tokens: 1024",
    "password_confirmation: required",
    "bypass = true",
    "token = get_token(request)",
    "const token = await getToken();",
    "$this->password = $password;",
    "this.password = password;",
    "self.token = token",
    "password: string;",
    "secret: false",
    "password: ${DB_PASSWORD}",
    "password: \"\"",
    "password: process.env.DB_PASSWORD,",
    "PGPASSWORD=$DB_PASSWORD psql -h db",
    "secret_key: str",
    "password:\n  min: 8",
    "Token::parse($x)",
    "http://localhost:8080/",
    "git@github.com:org/repo.git",
    "Authorization: Bearer ${TOKEN}",
    "headers = {\"Authorization\": f\"Bearer {token}\"}",
    "--token-color: #fff;",
    "Usa un token per entrare.",
    "define('WP_DEBUG', false);",
    // Code after a secret's name: a subscript, an attribute, a call, a default of None, a
    // type, a lambda, a tuple, a chain that goes on in the next line, an f-string, a
    // format field, an expression, a prompt.
    "        token = self[1]",
    "        c = Client(address, authkey=self._authkey)",
    "            authorization = authorization.split()",
    "    def __init__(self, passwd=None):",
    "        data['password'] = getpass.getpass('Password: ')",
    "    password: typing.Optional[bytes]",
    "    auth: AuthBase | None = None",
    "    key: KT",
    "        self.token = nextchar",
    "    func, sig = result",
    "        L.sort(key=lambda x: x[1])",
    "        key = filename, lineno",
    "    let password = creds.0;",
    "cmd = \"mysql --password=%s\" % pw",
    "url = \"https://h/?token=#{tok}&x=1\"",
    "docker run -e DB_PASSWORD=$DB_PASSWORD -e API_KEY=${API_KEY} img",
    "run(f\"--password={cfg.password}\")",
    "        form AUTH=<mechanism>.",
    "\t\tt.Fatalf(\"ParseUnixCredentials = %+v, want %+v\", got, want)",
    "      say \"Signed in with API key: #{key_name}.\"",
    "const url = `https://user:${password}@example.com`;",
    "    sorted(x, \"key=str.lower\")",
    "git clone https://oauth2:$CI_JOB_TOKEN@gitlab.example.com/a/b.git",
    "#define API_KEY_LEN 32",
    "#define ESC_KEY 27",
    "#define KEY_MASK(k) ((k) & 0x1f)",
    "#define DEFAULT_KEY default_key",
    "    password <- getLine",
    "if (key<-1) return;",
    "var keyName string = name",
    "| Key | Action |\n|---|---|\n| ctrl+c | copy |",
    "| Field | Type |\n|---|---|\n| password | string |",
    "| Option | Password |\n|---|---|\n| ssh | see the vault |",
    "SELECT username, password\nFROM users",
    "deploy --ssh-key deploy_key --api-key user_id",
    "name,password\nalice,bob,carol",
    "                authorization = base64.decodebytes(authorization).\\",
    "                         password=GetPassCallable().getpass)",
    "    prefix_key = f\"{prefix}/{key}\"",
    "        with self.subTest(f'token {token:02x}'):",
    "        if '{' in token or '}' in token:",
    "        raise TypeError(\"key: expected bytes or bytearray, but got %r\" % type(key).__name__)",
    "    self._next_key = 0",
    "const secret = process.env.SECRET ?? config.secret;",
    "$this->password = Hash::make($request->password);",
    "apiKey := os.Getenv(\"API_KEY\")",
    "mysql -u root -p shop",
    "PWD=/home/mario/negozio",
    "docker login -u mario --password-stdin registry.example.com",
    // Code of JavaScript, PHP, shell and type stubs: an argument or a member whose call or
    // object began on the line before, a constant ending a statement, a function, a
    // negation, void, a name with "$", a regular expression, a script's argument, an
    // ellipsis.
    "        key=sort_order,",
    "    credentials: kSameOrigin,",
    "var TOKEN_KIND = T.TOKEN_KIND = 0x2f;",
    "handler.onToken = function (token, offset) {",
    "const hasToken = !!session.authToken;",
    "exports.apiKey = void 0;",
    "const refreshToken = async (client, scope) => {",
    "ns.lookupKey = module$ns$lookupKey;",
    "const TOKEN_RE = /^[A-Za-z0-9]+$/;",
    "set_secret() { local name=$1 secret=$2; }",
    "    api_key: str = ...",
    // A description of a secret's field (a JSON schema), a URN, a docstring's field, an
    // API named in a change log, a CI expression, an XML constant that is an expression,
    // an XML element built in code.
    R"({"ApiToken": {"type": "string", "description": "Token for the API."}})",
    R"("redirect_uris": ["urn:ietf:wg:oauth:2.0:oob"],)",
    "    :param auth_token: the token the server gave at login",
    "* API: Rename server.close() to server.stop()",
    "          token: \"${{ secrets.BOT_TOKEN }}\"",
    R"x(<define name="EVT_AUTH" value="(EVT_BASE | 0x40)"/>)x",
    "$xml .= '<Password>' . $row['pw'] . '</Password>';",
    // Variables and settings beside the readers above: a server's variable, a secret from
    // the cluster, a password from a variable through a pipe, an interactive htpasswd, a
    // setting that is no secret's, words ending in pass, a part of a variable, a variable
    // named for a secret, a form field filled by a template, a signature of a function.
    "    proxy_set_header Host $host;",
    "fastcgi_param HTTP_AUTHORIZATION $http_authorization;",
    "  - name: DB_PASSWORD\n    valueFrom:\n      secretKeyRef: {name: db, key: password}",
    "echo \"$REGISTRY_TOKEN\" | docker login ghcr.io -u bottega --password-stdin",
    "htpasswd -c /etc/nginx/.htpasswd editor",
    "npm config set registry https://registry.example.it/",
    "bypass = True",
    "SSH_ASKPASS=/usr/bin/ksshaskpass",
    "echo ${API_TOKEN:4}",
    "password = db_password",
    "  password: dbPassword",
    "<input type=\"password\" name=\"user_pass\" value=\"<?php echo esc_attr($pw); ?>\">",
    "signature = inspect.signature(func)",
    // Code beside those readers: a lambda after a kwarg whose call began on the line
    // before, a C type's name, a setter that is no setting's, a flag's value in a list that
    // is a variable, a scheme named in prose, a module's object, code quoted in a list.
    "    items, key=lambda kv: kv[1])",
    "EC_KEY = EC_KEY_st",
    "node.setUserData(\"key\", \"payload\", handler)",
    "args += [\"--password\", password]",
    "Example:  Authorization: Bearer",
    "    entry: bottega.auth:login_view",
    "See this API: [`fs.open()`][].",
    // Code beside the calls that take a secret by position: variables, an expression, a
    // keyword argument, a definition; texts joined to a header's name; an attribute built
    // in code; a Ruby symbol, an instance variable.
    "            token = self._fp.read(1)[0]",
    "    def login(self, user=None, password=None):",
    "$link = mysqli_connect($host, $user, $password, $db);",
    "        smtp.login(user, password)",
    "    ftp = FTP(host, user=user, passwd=passwd)",
    "const token = jwt.sign(payload, process.env.JWT_SECRET, { expiresIn: '1h' });",
    "jwt.verify(token, getKey, { algorithms: ['RS256'] }, cb);",
    "const firma = crypto.createHmac('sha256', `${salt}:${key}`).update(body).digest('hex');",
    "        return hmac.sign(msg, ','.join(parts))",
    "function sign(payload, secret = process.env.SECRET) {",
    "        self.assertTrue(signer.verify(data, 'expected text'))",
    "$h = 'Authorization: ' . 'Basic ' . base64_encode($u . ':' . $p);",
    "$attr = ' password=\"' . esc_attr($pw) . '\"';",
    "    $out .= \" $key=\\\"\" . $v . \"\\\"\";",
    "$sql = sprintf(\"UPDATE users SET password = '%s' WHERE id = %d\", $hash, $id);",
    "      key: :session_id,",
    "    token = @config.token",
    "        storeFile file('release.jks')",
    // Prose after a secret's name, code after one in Go, Perl and Ruby, a name of code in a
    // comment, placeholders, versions, paths, short constants, a YAML alias, a variable.
    "// A KeyExpr is a Key: Value composite literal key.",
    " * @key:\tUpper 8 bits of root directory pointer",
    "    # First pass: determine maximum length of long option names",
    "\tfor _, key := range nameKeys(f.Name) {",
    "\tkey := selKey{v, 0, t.Size(), t}",
    "    my $key = shift @items;",
    "TOKEN: while (@tokens) {",
    "my $re = qr/[A-Z]+/; my $key = qr/(?<k>\\w+)/;",
    "    pass = proxy_uri&.password",
    "# overload key: with_assign",
    "print(\"shlex: token=EOF\")",
    "    'Test2::Event::Pass' => '1.302103',",
    "gem cert --build you@example --private-key /path/to/key.pem",
    "ERRORTOKEN = 58",
    "ENHANCED_KEY = 0x0100",
    "password: *default_password",
    "password = db_password",
    "pass = \"[REDACTED]\"",
    "perldoc -u Some::Modulename",
    // Words and names of code under a key's or a token's name: no key or token is one.
    "    iterableCacheKey: \"iterationTypesOfAsyncIterable\",",
    "listKey = \"body\";",
};

// Each place where a value stands for a secret, with a real-looking value: only the
// value's characters go, its quotes, separators and the rest of the line stay.
const Caso posti[] = {
    // JSON, YAML (block and folded values too), TOML, INI, .env.
    {R"({"pass": "Pa55-json-1", "user": "mario"})", R"({"pass": ")" + M + R"(", "user": "mario"})"},
    {R"("smtp_password": "it's-a-s3cret",)", R"("smtp_password": ")" + M + R"(",)"},
    {"smtp_password: 'it''s-a-s3cret'", "smtp_password: '" + M + "'"},
    {"password: >-\n  Rossi-Piega-77\n  seconda-riga\nuser: mario", "password: >-\n  " + M + "\n  " + M + "\nuser: mario"},
    {"  client_secret: |\n    Blocco-Segreto-2\n  scope: read", "  client_secret: |\n    " + M + "\n  scope: read"},
    {R"({"bearer": {"repo.example.org": "Bearer-Tok-3"}})", R"({"bearer": {"repo.example.org": ")" + M + R"("}})"},
    {R"({"auth": {"user": "svc", "pass": "Json-Pw-2"}})", R"({"auth": {"user": "svc", "pass": ")" + M + R"("}})"},
    {R"({"auths": {"https://index.docker.io/v1/": {"auth": "ZG9ja2VyOnBhc3M="}}})",
     R"({"auths": {"https://index.docker.io/v1/": {"auth": ")" + M + R"("}}})"},
    {"[database]\npassword = \"toml pw 4\"", "[database]\npassword = \"" + M + "\""},
    {"[mail]\nsmtp_pass = Ini-Pass-5", "[mail]\nsmtp_pass = " + M},
    {"SMTP_PASS=Env-Pass-6 # produzione", "SMTP_PASS=" + M + " # produzione"},
    {"spring.datasource.password=Props-Pw-28", "spring.datasource.password=" + M},
    {"spring.datasource.password=springPass.1", "spring.datasource.password=" + M},
    {"password: Estate.2024", "password: " + M},
    {"<add name=\"DbPassword\" value=\"hunter.2\"/>", "<add name=\"DbPassword\" value=\"" + M + "\"/>"},
    // XML elements and attributes (rule 2 masks the key's name, as it always has).
    {"<password>Xml-Pw-7</password>", "<password>" + M + "</password>"},
    {R"(<add key="SmtpPassword" value="Smtp-Pw-8"/>)", "<add key=" + M + R"( value=")" + M + R"("/>)"},
    {R"(<add value="Smtp-Pw-8" key="SmtpPassword"/>)", R"(<add value=")" + M + R"(" key=)" + M + "/>"},
    {R"(<string name="api_key">Android-Key-9</string>)", R"(<string name="api_key">)" + M + "</string>"},
    {"<key>Password</key>\n<string>Plist-Pw-31</string>", "<key>Password</key>\n<string>" + M + "</string>"},
    // Connection strings and URL query parameters.
    {R"("Default": "Server=db;User Id=sa;Password=Conn Pw 6;")", R"("Default": "Server=db;User Id=sa;Password=)" + M + R"(;")"},
    {"Driver={ODBC};Server=x;Uid=sa;Pwd=Odbc-Pw-7;", "Driver={ODBC};Server=x;Uid=sa;Pwd=" + M + ";"},
    {"AccountName=acc;AccountKey=QWNjS2V5OA==;EndpointSuffix=core.windows.net",
     "AccountName=acc;AccountKey=" + M + ";EndpointSuffix=core.windows.net"},
    {"SharedAccessKeyName=Root;SharedAccessKey=Sas-Key-9=", "SharedAccessKeyName=Root;SharedAccessKey=" + M},
    {"https://acc.blob.core.windows.net/c/b?sv=2020&sig=Sig%2Fvalue10&se=2030",
     "https://acc.blob.core.windows.net/c/b?sv=2020&sig=" + M + "&se=2030"},
    {"https://api.example.com/v1?access_token=Tok-11&page=2", "https://api.example.com/v1?access_token=" + M + "&page=2"},
    {"<img src=\"https://maps.example.com/api?key=Key-12&z=3\">", "<img src=\"https://maps.example.com/api?key=" + M + "&z=3\">"},
    // Command lines in scripts, CI files and documents.
    {"curl -u admin:Curl-Pw-13 https://x", "curl -u admin:" + M + " https://x"},
    {"mysql -uroot -p'Mysql-Pw-14' shop", "mysql -uroot -p'" + M + "' shop"},
    {"mysqldump -u root -pDump-Pw-15 shop > x.sql", "mysqldump -u root -p" + M + " shop > x.sql"},
    {"docker login -u me -p Docker-Pw-16 registry.example.com", "docker login -u me -p " + M + " registry.example.com"},
    {"sshpass -p 'Ssh-Pw-17' ssh user@host", "sshpass -p '" + M + "' ssh user@host"},
    {"twine upload -u __token__ -p Twine-Pw-18 dist/*", "twine upload -u __token__ -p " + M + " dist/*"},
    {"./deploy --password Flag-Pw-19 --verbose", "./deploy --password " + M + " --verbose"},
    {R"(curl --header "PRIVATE-TOKEN: Gitlab-Tok-20" https://gitlab.example.com)",
     R"(curl --header "PRIVATE-TOKEN: )" + M + R"(" https://gitlab.example.com)"},
    {"PGPASSWORD=Pg-Pw-26 psql -h db", "PGPASSWORD=" + M + " psql -h db"},
    {"docker run -e DB_PASSWORD=Dkr-Pw-27 -e DEBUG=1 mysql", "docker run -e DB_PASSWORD=" + M + " -e DEBUG=1 mysql"},
    // Literals assigned to, passed for or defaulted after a secret's name.
    {R"(jwtKey := []byte("Go-Jwt-Key-21"))", R"(jwtKey := []byte(")" + M + R"("))"},
    {"  key: 'Js-Key-22',", "  key: '" + M + "',"},
    {"const pw = process.env.DB_PASSWORD || 'Default-Pw-23';", "const pw = process.env.DB_PASSWORD || '" + M + "';"},
    {"define('DB_PASSWORD', getenv_docker('WORDPRESS_DB_PASSWORD', 'Wp-Default-24'));",
     "define('DB_PASSWORD', getenv_docker('WORDPRESS_DB_PASSWORD', '" + M + "'));"},
    {"$pw = getenv('DB_PASSWORD') ?: 'Php-Default-25';", "$pw = getenv('DB_PASSWORD') ?: '" + M + "';"},
    {"      MYSQL_PASSWORD: ${DB_PASSWORD:-Compose-Default-29}", "      MYSQL_PASSWORD: ${DB_PASSWORD:-" + M + "}"},
    {"def connect(host, password='Py Default 30'):", "def connect(host, password='" + M + "'):"},
    {"user, password = \"mario\", \"Tupla Pw 32\"", "user, password = \"" + M + "\", \"" + M + "\""},
    {"password, user = 'Tupla Pw 33', 'mario'", "password, user = '" + M + "', '" + M + "'"},
    {"Nasce dal modello, SMTP_PASSWORD=Posta-Nascita-71", "Nasce dal modello, SMTP_PASSWORD=" + M}, // a list in prose
    {"PASSWORD=!Esclama-88", "PASSWORD=" + M},
    // A name:value inside a command line is one word; a URL's user keeps the host after it.
    {"openssl pkcs12 -export -passout pass:Pkcs-Out-61 -out bottega.p12",
     "openssl pkcs12 -export -passout pass:" + M + " -out bottega.p12"},
    {"git clone https://oauth2:Clone-Tok-62@git.example.it/bottega.git",
     "git clone https://oauth2:" + M + "@git.example.it/bottega.git"},
    {"api_key: SecretStr = SecretStr(\"Pydantic Key 31\")", "api_key: SecretStr = SecretStr(\"" + M + "\")"},
    // What rule 8 masked of a value, and the rest of it after a "-".
    {"printf 'password: " + quaranta + "-Tail4242'", "printf 'password: " + M + "'"},
    // A password that holds a secret's word is no variable; pass and pwd joined to whose.
    {"MAIL_PASSWORD=CasaPassword77", "MAIL_PASSWORD=" + M},
    {"  password: SegretoSecret", "  password: " + M},
    {"SMTP_PASS=Posta_Segreta9", "SMTP_PASS=" + M},
    {"requests.post(url, auth=('bottega', 'Tupla-Auth-74'))", "requests.post(url, auth=('" + M + "', '" + M + "'))"},
    {"$dbpass = 'Bottega-Db-41';", "$dbpass = '" + M + "';"},
    {"wp config create --dbname=bottega --dbpass=WpCli-Db-42", "wp config create --dbname=bottega --dbpass=" + M},
    // Server directives, an image's variable, SQL.
    {"SetEnv DB_PASSWORD Apache-Env-43", "SetEnv DB_PASSWORD " + M},
    {"    fastcgi_param SMTP_PASS Fcgi-Smtp-44;", "    fastcgi_param SMTP_PASS " + M + ";"},
    {"    proxy_set_header X-Api-Key Proxy-Key-45;", "    proxy_set_header X-Api-Key " + M + ";"},
    {"    proxy_set_header Authorization \"Basic cHJveHk6YmFzaWM0Ng==\";",
     "    proxy_set_header Authorization \"Basic " + M + "\";"},
    {"ENV STRIPE_SECRET Docker-Env-47", "ENV STRIPE_SECRET " + M},
    {"@@ -3 +3,2 @@\n+    proxy_set_header X-Auth-Token Diff-Tok-75;", "@@ -3 +3,2 @@\n+    proxy_set_header X-Auth-Token " + M + ";"},
    {"env[DB_PASSWORD] = Fpm-Pool-48", "env[DB_PASSWORD] = " + M},
    {"CREATE USER 'bottega'@'%' IDENTIFIED BY 'Sql-Ident-49';", "CREATE USER 'bottega'@'%' IDENTIFIED BY '" + M + "';"},
    {"ALTER ROLE app WITH LOGIN PASSWORD 'Pg-Role-50';", "ALTER ROLE app WITH LOGIN PASSWORD '" + M + "';"},
    // The value beside a name that names a secret.
    {"  - name: SMTP_PASSWORD\n    value: K8s-Valore-51\n  - name: SMTP_HOST\n    value: smtp",
     "  - name: SMTP_PASSWORD\n    value: " + M + "\n  - name: SMTP_HOST\n    value: smtp"},
    {R"([{"name": "JWT_SECRET", "value": "Ecs-Valore-52"}, {"name": "PORT", "value": "80"}])",
     R"([{"name": "JWT_SECRET", "value": ")" + M + R"("}, {"name": "PORT", "value": "80"}])"},
    // Defaults: Terraform's, Spring's; setters.
    {"variable \"db_password\" {\n  type    = string\n  default = \"Tf-Default-53\"\n}",
     "variable \"db_password\" {\n  type    = string\n  default = \"" + M + "\"\n}"},
    {"+variable \"api_token\" {\n+  default = \"Tf-Diff-76\"\n+}", "+variable \"api_token\" {\n+  default = \"" + M + "\"\n+}"},
    {"spring.mail.password=${MAIL_PASSWORD:Spring-Default-54}", "spring.mail.password=${MAIL_PASSWORD:" + M + "}"},
    {"os.Setenv(\"API_TOKEN\", \"Go-Setenv-55\")", "os.Setenv(\"API_TOKEN\", \"" + M + "\")"},
    {"localStorage.setItem('authToken', 'Ls-Token-56');", "localStorage.setItem('authToken', '" + M + "');"},
    // A URL's signature, a Go driver's address, a header set by subscript.
    {"https://media.example.it/v.mp4?Expires=1767225600&Signature=Cf~Firma-57_x&Key-Pair-Id=K3X",
     "https://media.example.it/v.mp4?Expires=1767225600&Signature=" + M + "&Key-Pair-Id=K3X"},
    {R"(sql.Open("mysql", "bottega:Go-Dsn-58@tcp(db:3306)/shop"))", R"(sql.Open("mysql", "bottega:)" + M + R"(@tcp(db:3306)/shop"))"},
    {"api.defaults.headers['Authorization'] = 'Bearer Axios-Tok-59';",
     "api.defaults.headers['Authorization'] = 'Bearer " + M + "';"},
    // Command lines.
    {"redis-cli -h cache -a Redis-Cli-60 INFO", "redis-cli -h cache -a " + M + " INFO"},
    {"lftp -u backup,Lftp-Pw-61 sftp://nas.example.it", "lftp -u backup," + M + " sftp://nas.example.it"},
    {"zip -P Zip-Pw-62 -r backup.zip uploads", "zip -P " + M + " -r backup.zip uploads"},
    {"keytool -list -keystore app.jks -storepass Store-Pw-63", "keytool -list -keystore app.jks -storepass " + M},
    {R"(command: ["redis-server", "--requirepass", "Redis-Req-64"])", R"(command: ["redis-server", "--requirepass", ")" + M + R"("])"},
    {"htpasswd -bc /etc/nginx/.htpasswd editor Htp-Batch-65", "htpasswd -bc /etc/nginx/.htpasswd editor " + M},
    {"htpasswd -nbB editor Htp-Stdout-66", "htpasswd -nbB editor " + M},
    {"requirepass Redis-Conf-73", "requirepass " + M},
    {"rabbitmqctl add_user bottega Rabbit-Pw-67", "rabbitmqctl add_user bottega " + M},
    {"npm config set //npm.pkg.github.com/:_authToken Npm-Cfg-68", "npm config set //npm.pkg.github.com/:_authToken " + M},
    {"aws configure set aws_secret_access_key Aws-Cfg-69", "aws configure set aws_secret_access_key " + M},
    {"composer config http-basic.repo.example.it bottega Composer-Pw-70",
     "composer config http-basic.repo.example.it bottega " + M},
    {"composer config bearer.repo.example.it Composer-Tok-71", "composer config bearer.repo.example.it " + M},
    {"echo 'Stdin-Pw-72' | docker login -u bottega --password-stdin", "echo '" + M + "' | docker login -u bottega --password-stdin"},
    // A setting called with its value; a name and a value written as PHP's array members.
    {"        storePassword 'Gradle-Store-93'", "        storePassword '" + M + "'"},
    {"['name' => 'SMTP_PASSWORD', 'value' => 'Php-Accanto-94'],", "['name' => 'SMTP_PASSWORD', 'value' => '" + M + "'],"},
    // A "$" inside a quoted value, a value that starts with ":", an escaped quoted value.
    {R"({"password": "Cas$a Mia 95"})", R"({"password": ")" + M + R"("})"},
    {"DB_PASSWORD=:Colon-Pw-97", "DB_PASSWORD=" + M},
    {"$cfg['password'] = '%Pw9';", "$cfg['password'] = '" + M + "';"}, // no format's placeholder
    {R"("start": "DB_PASSWORD=\"Npm-Script-98\" node app.js")", R"("start": "DB_PASSWORD=\")" + M + R"(\" node app.js")"},
    // Passwords and keys given by position to the calls of common libraries.
    {"$link = mysqli_connect('localhost', 'bottega', 'Mysqli-Pw-80', 'shop');",
     "$link = mysqli_connect('localhost', 'bottega', '" + M + "', 'shop');"},
    {"$db = new wpdb('bottega', 'Wpdb-Pw-81', 'shop', 'localhost');", "$db = new wpdb('bottega', '" + M + "', 'shop', 'localhost');"},
    {"$pdo = new PDO($dsn, 'bottega', 'Pdo-Pw-82', [PDO::ATTR_ERRMODE => 1]);",
     "$pdo = new PDO($dsn, 'bottega', '" + M + "', [PDO::ATTR_ERRMODE => 1]);"},
    {R"(Connection c = DriverManager.getConnection(url, "bottega", "Jdbc-Pw-83");)",
     R"(Connection c = DriverManager.getConnection(url, "bottega", ")" + M + R"(");)"},
    {"ftp = ftplib.FTP('ftp.example.it', 'bottega', 'Ftp-Pw-92')", "ftp = ftplib.FTP('ftp.example.it', 'bottega', '" + M + "')"},
    {"smtp.login('bottega@example.it', 'Smtp-Login-84')", "smtp.login('bottega@example.it', '" + M + "')"},
    {"r = requests.get(url, auth=HTTPBasicAuth('bottega', 'Basic-Auth-85'))",
     "r = requests.get(url, auth=HTTPBasicAuth('bottega', '" + M + "'))"},
    {R"(client.Credentials = new NetworkCredential("bottega", "Net-Cred-86");)",
     R"(client.Credentials = new NetworkCredential("bottega", ")" + M + R"(");)"},
    {R"(return new PasswordAuthentication("bottega", "Java-Pw-91".toCharArray());)",
     R"(return new PasswordAuthentication("bottega", ")" + M + R"(".toCharArray());)"},
    {"const token = jwt.sign({ id: user.id }, 'Jwt-Sign-87', { expiresIn: '1h' });",
     "const token = jwt.sign({ id: user.id }, '" + M + "', { expiresIn: '1h' });"},
    {R"(s, err := token.SignedString([]byte("Go-Signed-88")))", R"(s, err := token.SignedString([]byte(")" + M + R"(")))"},
    {"app.use(cookieParser('Cookie-Secret-89'));", "app.use(cookieParser('" + M + "'));"},
    {"const firma = crypto.createHmac('sha256', 'Hmac-Key-90').update(body).digest('hex');",
     "const firma = crypto.createHmac('sha256', '" + M + "').update(body).digest('hex');"},
    // A setting's unquoted value read to its end whatever its characters; a variable's
    // value as written; a value on the line after its name.
    {"password = p.ssw,rd*%", "password = " + M},
    {"DB_PASSWORD=%Secret.99", "DB_PASSWORD=" + M},
    {"smtp_pass: *Stella*", "smtp_pass: " + M},
    {"api_key = abc,def", "api_key = " + M},
    {"IRC_PASS=irc_pass", "IRC_PASS=" + M},
    {"docker run -e DB_PASSWORD=p,w.d* img", "docker run -e DB_PASSWORD=" + M + " img"},
    {"docker run -e DB_PASSWORD=sole.mare img", "docker run -e DB_PASSWORD=" + M + " img"},
    {"mysqldump --password=sole.mare shop", "mysqldump --password=" + M + " shop"},
    {"Server=db;Password=*Stella*;Uid=sa", "Server=db;Password=" + M + ";Uid=sa"},
    {"<add name=\"SmtpPassword\" value=\"*Stella*\"/>", "<add name=\"SmtpPassword\" value=\"" + M + "\"/>"},
    {"var password = @\"Verbatim-Pw-1\";", "var password = @\"" + M + "\";"},
    {"password:\n  hunter2\nuser: mario", "password:\n  " + M + "\nuser: mario"},
    {"[mail]\npassword =\n  sopra-la-panca", "[mail]\npassword =\n  " + M},
    // Authorization schemes beyond the common two; command lines beyond the common flags.
    {"Authorization: Digest username=\"mario\", response=\"6629fae4\"", "Authorization: Digest " + M},
    {"proxy_set_header Authorization \"Negotiate YIIGhgYGKwYBBQUC\";", "proxy_set_header Authorization \"Negotiate " + M + "\";"},
    {"smbclient //nas/backup -U mario%Samba-Pw-5", "smbclient //nas/backup -U mario%" + M},
    {"net use Z: \\\\nas\\dati /user:mario /pass:Win-Pw-6", "net use Z: \\\\nas\\dati /user:mario /pass:" + M},
    {"echo 'Sudo-Pw-7' | sudo -S apt-get update", "echo '" + M + "' | sudo -S apt-get update"},
    {"ssh-keygen -t ed25519 -N 'Chiave-Pw-8' -f id", "ssh-keygen -t ed25519 -N '" + M + "' -f id"},
    {"wpa_passphrase CasaNet girasole77 > wpa.conf", "wpa_passphrase CasaNet " + M + " > wpa.conf"},
    {"$pw = ConvertTo-SecureString \"Ps-Pw-4\" -AsPlainText -Force", "$pw = ConvertTo-SecureString \"" + M + "\" -AsPlainText -Force"},
    {"ConvertTo-SecureString -String 'Ps-Pw-5' -AsPlainText", "ConvertTo-SecureString -String '" + M + "' -AsPlainText"},
    {".basic_auth(\"bob\", Some(\"rust-basic-6\"))", ".basic_auth(\"bob\", Some(\"" + M + "\"))"},
    // Declarations with a type between the name and the value, R's "<-", C's #define.
    {"var dbPassword string = \"sole-mare-77\"", "var dbPassword string = \"" + M + "\""},
    {"\tsigningKey []byte = []byte(\"Go-Firma-12\")", "\tsigningKey []byte = []byte(\"" + M + "\")"},
    {"const DB_PASSWORD: &str = \"Rust-Pw-3\";", "const DB_PASSWORD: &str = \"" + M + "\";"},
    {"static API_TOKEN: &'static str = \"tok-rust-4\";", "static API_TOKEN: &'static str = \"" + M + "\";"},
    {"let pass: Option<&str> = Some(\"Rust-Pw-5\");", "let pass: Option<&str> = Some(\"" + M + "\");"},
    {"char wifi_password[] = \"girasole77\";", "char wifi_password[] = \"" + M + "\";"},
    {"static const char mqtt_pass[16] = \"C-Pw-99\";", "static const char mqtt_pass[16] = \"" + M + "\";"},
    {"#define WIFI_PASSWORD \"girasole77\"", "#define WIFI_PASSWORD \"" + M + "\""},
    {"db_password <- \"erre-pw-6\"", "db_password <- \"" + M + "\""},
    // Tables whose header names a password's column.
    {"id,username,password\n1,alice,Alice-Csv-1\n2,bob,\"b,ob-2\"\n", "id,username,password\n1,alice," + M + "\n2,bob,\"" + M + "\"\n"},
    {"user\tpasswd\nroot\tTab-Pw-3", "user\tpasswd\nroot\t" + M},
    {"| servizio | utente | password |\n|---|:---:|---|\n| pannello | admin | `Pannello-Pw5` |\n| grafana | viewer | Gr4f4n4 |\n\nfine",
     "| servizio | utente | password |\n|---|:---:|---|\n| pannello | admin | `" + M + "` |\n| grafana | viewer | " + M + " |\n\nfine"},
};

const std::string telegram = "123456789:AAHdqTcvCH1vGWJxfSeofSAs0K5PALDsaw0";

// Tokens of published shapes, each masked whole, beside a near miss.
const Caso forme[] = {
    {"TELEGRAM_TOKEN " + telegram, "TELEGRAM_TOKEN " + M},
    {"https://api.telegram.org/bot" + telegram + "/sendMessage", "https://api.telegram.org/bot" + M},
    // Too short for the bot's token, but a run that looks random all the same.
    {"123456789:AAHdqTcvCH1vGWJxfSeofSAs0K5PAL", "123456789:" + M},
    {"mail SG.abcdefghijklmnopqrstuv.ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopq", "mail " + M},
    {"SG.abc.def", "SG.abc.def"},
    {"echo \"db.example.it:5432:negozio:mario:Pgpass-Pw!7\" > ~/.pgpass", "echo \"db.example.it:5432:negozio:mario:" + M + "\" > ~/.pgpass"},
    {"*:*:*:replica:Repl2019\n", "*:*:*:replica:" + M + "\n"},
    {"alle 12:30:45:10:99 e fe80:0:0:0:1ff:fe23:4567:890a, '12:30:45.123456+12:00:30a'",
     "alle 12:30:45:10:99 e fe80:0:0:0:1ff:fe23:4567:890a, '12:30:45.123456+12:00:30a'"},
    {"machine git.example.it login bot password Netrc-Pw-4", "machine git.example.it login bot password " + M},
    {"machine h\n  login u\n  password Netrc-Pw-5\n", "machine h\n  login u\n  password " + M + "\n"},
    {"the machine asks for a password first", "the machine asks for a password first"},
    {"MAILGUN key-0123456789abcdef0123456789abcdef", "MAILGUN " + M},
    {"0123456789abcdef0123456789abcdef-0a1b2c3d-4e5f6a7b", M},
    {"pubkey-0123456789abcdef", "pubkey-0123456789abcdef"},
    {"https://hooks.slack.com/services/T00000000/B00000000/XXXXXXXXXXXXXXXXXXXXXXXX fine", M + " fine"},
    {"hook: https://hooks.slack.com/services/T0AB/B0CD/short", "hook: " + M},
    {"https://discord.com/api/webhooks/123456789012345678/abcdefghijklmnopqrstuvwxyz-ABCDEFGHIJKLMNOPQRSTUVWXYZ_0123",
     M},
    {"https://discord.com/developers/docs", "https://discord.com/developers/docs"},
    {"pypi-AgEIcHlwaS5vcmcCJGQ4ZjI1ZjE0LWM5MzctNDRkMy04ZWU2LTExYTI0MDg2NzM3ZQACKlszLCJkZjY3ZWEwYi1hYzc0LTRkNjct", M},
    {"pip install pypi-simple", "pip install pypi-simple"},
    {"dckr_pat_abcdefghijklmnopqrstuvwxyz0", M},
    {"dckr_pat_abc", "dckr_pat_abc"},
    {"whsec_abcdefghijklmnopqrstuvwxyz012345", M},
    {"whsec_...", "whsec_..."},
    {"jwt " + jwt + "-Tail4242 fine", "jwt " + M + " fine"}, // the tail after a "-" too
    {"MAILGUN_KEY=key-7hq2mz9xk4wr8tb1ns6vc3pd5jl0fg2a", "MAILGUN_KEY=" + M}, // any small letter
    {"STRIPE_KEY=sk_test_51Negozio4Lq9Zx2Wv7Kp3Rt", "STRIPE_KEY=" + M},
    {"sk_test_short", "sk_test_short"},
    {"DO " + std::string("dop_v1_") + ripeti("a1b2c3d4", 8), "DO " + M},
    {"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", M},
    {"hf_NegozioQwErTyUiOpAsDfGhJkLzXcVb", M},
    {"hf_model_name_for_the_loader", "hf_model_name_for_the_loader"},
    {"https://negozio.webhook.office.com/webhookb2/1a2b3c4d-aaaa-bbbb-cccc-0123456789ab@9f8e7d6c-1111-2222-3333-"
     "abcdefabcdef/IncomingWebhook/00aa11bb22cc33dd44ee55ff66aa77bb/4d5e6f70-8888-9999-aaaa-bbbbccccdddd fine",
     M + " fine"},
    {"https://hooks.zapier.com/hooks/catch/7654321/abc9xyz/ fine", M + " fine"},
    // A password's hash: a web server's password file, an application's user table.
    {"editor:$apr1$Nq4T8xW2$Zr7Yk1Lm3Pq5Sv9Bx0Cd2/", "editor:" + M},
    {"'$2y$10$Negozio.bcrypt.hash/of.fifty3chars.abcdefghijklmnopqr'", "'" + M + "'"},
    {"(1,'admin','$P$BNegozioPhpassHashOf31Chars/xyz')", "(1,'admin','" + M + "')"},
    {"x = \"$1$2\"", "x = \"$1$2\""},
    // A hash and a token that rule 8 cuts in two: the whole goes, as one mask.
    {"root:$6$rounds=5000$Sa1tSa1t$" + ripeti("Zq9/xW2.", 10) + "ab:19000:0:99999:7:::", "root:" + M + ":19000:0:99999:7:::"},
    {"admin:$2b$12$" + ripeti("R9vT2xLqW8mZ", 4) + "Kp3Nb:1", "admin:" + M + ":1"},
    {"token pat-" + ripeti("Zx8vQ2mL9pR4tW7y", 3) + "-Kq9Tz fine", "token " + M + " fine"},
};

} // namespace

// The eight first rules as they are, each alone: what the rules after them mask more is
// in the tables below.
TEST(Segreti, Regole) {
    for (const auto& c : casi) {
        SCOPED_TRACE(c.testo);
        EXPECT_EQ(Segreti::interno::copriLeOtto(c.testo), c.atteso);
    }
}

namespace {

// Each case of a table masked as it expects.
void controlla(std::span<const Caso> tabella) {
    for (const auto& c : tabella) {
        SCOPED_TRACE(c.testo);
        EXPECT_EQ(Segreti::copri(c.testo), c.atteso);
    }
}

} // namespace

TEST(Segreti, RegoleDopoLeOtto) { controlla(altri); }

TEST(Segreti, ValoriDoveUnNomeDiceSegreto) { controlla(posti); }

TEST(Segreti, FormePubblicateIntere) { controlla(forme); }

TEST(Segreti, NonSegretiRestanoUguali) {
    for (const auto& t : nonSegreti) {
        SCOPED_TRACE(t);
        EXPECT_EQ(Segreti::copri(t), t);
    }
}

// A cut never leaves part of a secret: masking sees the whole text, and a secret that the
// cut crosses is masked whole. Before and after a secret, the cut keeps its place.
TEST(Segreti, CopriFinoATaglio) {
    struct Caso {
        std::string testo;
        size_t taglio;
        std::string atteso;
    };
    const std::string chiave = "key sk-abcdefghijklmnopqrst fine";
    const Caso tagli[] = {
        {chiave, 10, "key " + M},                 // "key sk-abc": too short for the rule alone
        {chiave, 4, "key "},                      // just before it: nothing of it
        {chiave, 29, "key " + M + " f"},          // after it
        {chiave, 0, ""},
        {chiave, 1000, "key " + M + " fine"},
        {"x " + jwt, 40, "x " + M},
        {"DB_PASSWORD=hunter2hunter2\nA=1", 16, "DB_PASSWORD=" + M},
        {"DB_PASSWORD=hunter2hunter2\nA=1", 8, "DB_PASSW"}, // the name is no secret
        {"a\n" + pem + "\nb", 40, "a\n" + M},
        {R"({"apiKey": "abc123", "n": 1})", 14, R"({"apiKey": ")" + M},
        {"url mysql://root:Sup3rS3cretPw@db/x", 22, "url mysql://root:" + M},
        {"\u00e8 sk-abcdefghijklmnopqrst", 5, "\u00e8 " + M},
    };
    for (const auto& c : tagli) {
        SCOPED_TRACE(c.testo + " @" + std::to_string(c.taglio));
        EXPECT_EQ(Segreti::copriFinoA(c.testo, c.taglio), c.atteso);
    }
}

// A key block inside a quoted value is hidden with the rest of the value, and what masking
// gives holds nothing that masking would find again.
TEST(Segreti, MascherareDueVolteNonCambiaNulla) {
    const std::string annidato = "\"token\": \"x" + pem + "\"";
    EXPECT_EQ(Segreti::copri(annidato), "\"token\": \"" + M + "\"");
    for (const std::span<const Caso> tabella : {std::span<const Caso>(casi), std::span<const Caso>(altri),
                                                std::span<const Caso>(posti), std::span<const Caso>(forme)})
        for (const auto& c : tabella) {
            SCOPED_TRACE(c.testo);
            const std::string una = Segreti::copri(c.testo);
            EXPECT_EQ(Segreti::copri(una), una);
        }
}

// A rule that runs out of work hides the whole text rather than let part of it through.
TEST(Segreti, UnaRegolaCheNonFinisceCopreTutto) {
    const std::string lungo = ripeti("\"key\" ", 200000) + "password = \"abcdefgh\"";
    EXPECT_EQ(Segreti::copri(lungo, 1), M);
    EXPECT_EQ(Segreti::copri(lungo), ripeti("\"key\" ", 200000) + "password = " + M);
}
