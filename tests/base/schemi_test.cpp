#include "base/elenco.h"
#include "base/schemi.h"

#include <gtest/gtest.h>

using namespace velmora;

TEST(Schemi, Combacia) {
    struct Caso {
        const char* testo;
        const char* schema;
        bool atteso;
    };
    const Caso casi[] = {
        {"a/b/c.md", "*.md", true},       // "*" crosses "/"
        {".env", "*", true},              // and takes a leading "."
        {"abc", "a?c", true},
        {"a/c", "a?c", true},
        {"ABC", "abc", false},            // case-sensitive
        {"abcd", "abc", false},           // whole text
        {"b", "[a-c]", true},
        {"d", "[!a-c]", true},
        {"b", "[!a-c]", false},
        {"]", "[]]", true},
        {"-", "[a-]", true},
        {"*", "\\*", true},
        {"x", "\\*", false},
        {"[", "[", true},                 // an unclosed bracket is literal
        {"città", "citt?", true},         // "?" is one character, not one byte
        {"è", "[à-ì]", true},             // ranges by code point
        {"5", "[[:digit:]]", true},
        {"a\\", "a\\", false},            // a trailing backslash matches nothing
        {"aaaaaaaaaaaaaaaaaaaaaaaaaaaaab", "*a*a*a*a*a*a*a*c", false},
        {"", "*", true},
        {"", "", true},
        {"", "a", false},
        {"a/b.key", "*.key", true},
        {"a/b.kez", "*.key", false},      // ends otherwise: refused before the pattern is walked
        {"ab]", "a[b]]", true},
    };
    for (const auto& c : casi) EXPECT_EQ(Base::combacia(c.testo, c.schema), c.atteso) << c.testo << " ~ " << c.schema;
    // Texts of ASCII bytes are matched without decoding: a letter outside ASCII before
    // both sides must not change any answer.
    for (const auto& c : casi)
        EXPECT_EQ(Base::combacia(std::string("é") + c.testo, std::string("é") + c.schema), c.atteso)
            << c.testo << " ~ " << c.schema;
}

TEST(Schemi, CorrispondeESegreti) {
    for (const char* s : {".env", "config/.env.local", "deploy/server.pem", "sftp-config.json", "a/config-secrets.php",
                          // The credentials of network tools, registries, clusters and clouds,
                          // keys and their copies, key stores.
                          ".netrc", "home/.pgpass", ".my.cnf", ".git-credentials", "app/.npmrc", ".pypirc",
                          "public/.htpasswd", ".docker/config.json", "home/.docker/config.json", "kubeconfig",
                          "kubeconfig.yaml", "ops/prod.kubeconfig", "u/.kube/config", "keys/id_rsa", "id_rsa.bak",
                          "id_ecdsa", "id_ed25519 (copia)", "cert.pfx", "android/release.jks", "my.keystore",
                          "credentials.json", "config/master.key", "config/credentials.yml.enc",
                          "config/credentials/production.yml.enc", "infra/terraform.tfvars",
                          "infra/prod.auto.tfvars", "ops/staging.tfvars.json", ".aws/credentials",
                          "home/.aws/credentials", "keys/deploy.ppk"})
        EXPECT_TRUE(Base::corrisponde(s, Base::segreti())) << s;
    for (const char* s : {"env.txt", "docs/.environment", "pem", "config.json", "docker/config.json", "kube/config",
                          "credentials.md", "terraform.tfvars.example", "src/keys.js", "docs/pypirc.md",
                          "aws/credentials", "docs/aws-credentials.md"})
        EXPECT_FALSE(Base::corrisponde(s, Base::segreti())) << s;
    EXPECT_TRUE(Base::corrisponde("docs/x/y", {"docs/*"}));
    EXPECT_FALSE(Base::corrisponde("a/docs/x.md", {"docs/*.md"}));
}

TEST(Schemi, Escluso) {
    struct Caso {
        const char* percorso;
        std::vector<std::string> esclusioni;
        bool atteso;
    };
    const Caso casi[] = {
        {"build", {"build/"}, true},     {"build/a/b", {"build/"}, true}, {"builds/a", {"build/"}, false},
        {"a/b.log", {"*.log"}, true},    {"dist/x", {"dist/"}, true},     {"x", {"/"}, false},
        {"x", {""}, false},              {"", {"//"}, true},              {"x", {}, false},
        {"/x", {"/"}, false},            {"/x", {"", "/x/"}, true},
    };
    for (const auto& c : casi) EXPECT_EQ(Base::escluso(c.percorso, c.esclusioni), c.atteso) << c.percorso;
}
