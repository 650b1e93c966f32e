// A run that looks random is hidden wherever it stands, under any name or none; words,
// names made of words, paths, URLs, versions, colours and numbers stay.
#include "segreti/segreti.h"

#include <gtest/gtest.h>
#include <string>

using namespace velmora;

namespace {

const std::string M(Segreti::nascosto);

struct Caso {
    std::string testo, atteso;
};

// Values under names that say nothing of a secret, in the syntaxes of several languages,
// and with no name at all.
const Caso nascosti[] = {
    {"SESSION_SEED = \"h3Kx9QmZ2vL8bN4rT7yW\"", "SESSION_SEED = \"" + M + "\""},                 // Python
    {R"({"client": "Zx8vQ2mL9pR4tW7yK3nB6hJ1", "id": 3})", R"({"client": ")" + M + R"(", "id": 3})"}, // JSON
    {"webhook_id: 7Hq2Xz9Lm4Vb8Nc3Rt6Yw1Pk", "webhook_id: " + M},                                    // YAML
    {"const sessionSeed = \"h3Kx9QmZ2vL8bN4rT7yW\"", "const sessionSeed = \"" + M + "\""},           // Go, JS
    {"config.cookie = 'Qm9vZ3xL4pR8tY2wK7nB'", "config.cookie = '" + M + "'"},                       // Ruby
    {"'mnemonic' => 'aK8x2Lq9Zm4Vb7Nr3Tw6',", "'mnemonic' => '" + M + "',"},                         // PHP
    {"#define CHIAVE_LICENZA \"Vb7Nr3Tw6aK8x2Lq9Zm4\"", "#define CHIAVE_LICENZA \"" + M + "\""},      // C
    {"curl -d psk=Xq7Lm2Zv9Bn4Rt8Yw3Kp https://x.it", "curl -d psk=" + M + " https://x.it"},         // a command
    {"| prod | 8hGk2LmX9qZv4Bn7Rt3W |", "| prod | " + M + " |"},                                     // a table
    {"mario,rossi,Lq8Zx3Vm9Bn2Rt7Yw4Kp", "mario,rossi," + M},                                        // CSV
    {"db.example.it:5432:negozio:mario:Wq7Xz2Lm9Vb4Nr8Tk3", "db.example.it:5432:negozio:mario:" + M},
    {"INSERT INTO chiavi VALUES (1, 'Rt8Yw3KpXq7Lm2Zv9Bn4');", "INSERT INTO chiavi VALUES (1, '" + M + "');"},
    {"Aggiunge la chiave 4fA9xQ2mL7vZ8bN3rT6y al deploy", "Aggiunge la chiave " + M + " al deploy"}, // a subject
    // Short but plainly random; a digest; a UUID in a path, whose parts stay.
    {"pin: x7Q2mL9vZ4bK", "pin: " + M},
    {"sha256 9f86d081884c7d659a2feaa0c55ad015a3bf4f1b2b0b822cd15d6c15b0f00a08", "sha256 " + M},
    {"GET /api/orders/3f2b8c1e-4d5a-4e6f-9a7b-1c2d3e4f5a6b HTTP/1.1", "GET /api/orders/" + M + " HTTP/1.1"},
    {"Route::get('/ordini/{id}', fn ($id) => $id); // 3f2b8c1e-4d5a-4e6f-9a7b-1c2d3e4f5a6b",
     "Route::get('/ordini/{id}', fn ($id) => $id); // " + M},
    // A part of a dotted name or an address goes whole; a URL's host and path stay.
    {"tenant.Xq7Lm2Zv9Bn4Rt8Yw3Kp.example", M},
    {"https://hooks.example.it/in/T0AB/Zx8vQ2mL9pR4tW7yK3nB6hJ1", "https://hooks.example.it/in/T0AB/" + M},
};

// Ordinary lines of several languages.
const std::string tenuti[] = {
    // Names made of words, in every way they are joined.
    "func (s *Server) handleIncomingConnectionRequest(ctx context.Context) error {",
    "    def validate_configuration_settings(self, strict_mode=False):",
    "const XMLHttpRequestUploadHandler = require('./upload_handler');",
    "my $configurationFilePath = File::Spec->catfile($baseDirectory, 'settings.conf');",
    "#define PTHREAD_MUTEX_INITIALIZER_NP { { 0, 0, 0, 0, 0, 0, { 0, 0 } } }",
    "#define V4L2_PIX_FMT_SBGGR10ALAW8 v4l2_fourcc('a', 'B', 'A', '8')",
    "$this->assertInstanceOf(InvalidArgumentException::class, $exception);",
    "OpAMD64CVTSQ2SS HasAVX512VBMI2 AI32TruncSatF64U",
    "v4l2_ctrl_h264_pps snd_emu10k1_fx8010_pcm_rec",
    "  spring.datasource.hikari.maximumPoolSize: 10",
    // Paths, URLs without a password, versions, colours, numbers, dates.
    "/usr/lib/x86_64-linux-gnu/libQt6Widgets.so.6.4.2",
    "https://docs.example.com/guide/getting-started/installation.html#linux-packages",
    "\"version\": \"12.4.0-beta.3+build.20240115\"",
    "color: #1f3a5f; background: #FFEEDD;",
    "MAX_SAFE_INTEGER = 9007199254740991; 6.02214076e23; 1_000_000_000",
    "\treturn 34359738369*a + b*34359738370 - 8207351403619448057*c",
    "2024-03-01T12:34:56.789Z 192.168.100.254:8080",
    // An alphabet and a ruler.
    "LETTERE = 'abcdefghijklmnopqrstuvwxyz'; CIFRE = '0123456789ABCDEFabcdef'",
    // Words of other languages, and prose.
    "Petropavlovsk-Kamtsjatskij, Krasnojarskij, Ikinyahongiriya",
    "Il deploy di stanotte ha aggiornato le dipendenze dell'applicazione.",
};

} // namespace

TEST(Casuale, NascostoDovunqueStia) {
    for (const auto& c : nascosti) {
        SCOPED_TRACE(c.testo);
        EXPECT_EQ(Segreti::copri(c.testo), c.atteso);
    }
}

TEST(Casuale, ParoleNomiPercorsiVersioniRestano) {
    for (const auto& t : tenuti) {
        SCOPED_TRACE(t);
        EXPECT_EQ(Segreti::copri(t), t);
    }
}
