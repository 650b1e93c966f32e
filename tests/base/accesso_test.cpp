// The desktop entries, of the login item and of the menu: what is written, and which program
// an entry that is on starts.

#include "piattaforma/accesso.h"

#include "support/prove.h"

#include <gtest/gtest.h>

using namespace velmora;

#if !defined(__APPLE__)
TEST(Accesso, VoceScrittaERiletta) {
    prove::AmbienteProva amb;
    EXPECT_EQ(Piattaforma::voceAccesso(), amb.casa() + "/.config/autostart/velmora.desktop");

    // Paths with the characters the format reserves come back as they were.
    for (const std::string p : {"/usr/local/bin/Velmora", "/opt/le mie app/bin/Velmora", "/opt/100%/bin/Velmora",
                                "/opt/a\"b$c`d\\e'f/bin/Velmora", "/opt/a\tb/Velmora"}) {
        const std::string testo = Piattaforma::testoVoceAccesso(p);
        EXPECT_EQ(Piattaforma::programmaVoce(testo), p) << testo;
        EXPECT_EQ(Piattaforma::programmaVoce(Piattaforma::testoVoceApplicazione(p)), p);
        EXPECT_NE(testo.find("[Desktop Entry]\n"), std::string::npos);
    }
    EXPECT_NE(Piattaforma::testoVoceAccesso("/opt/le mie app/bin/Velmora").find("Exec=\"/opt/le mie app/bin/Velmora\"\n"),
              std::string::npos);
    EXPECT_NE(Piattaforma::testoVoceAccesso("/usr/bin/Velmora").find("Exec=/usr/bin/Velmora\n"), std::string::npos);
}

TEST(Accesso, VociAccese) {
    const std::string p = "/usr/bin/Velmora";
    const struct {
        const char* testo;
        bool attiva;
    } casi[] = {
        {"[Desktop Entry]\nType=Application\nExec=/usr/bin/Velmora\n", true},
        {"[Desktop Entry]\r\nExec = /usr/bin/Velmora --tray\r\n", true},
        {"[Desktop Entry]\nExec=\"/usr/bin/Velmora\" %U\n", true},
        {"# comment\n[Desktop Entry]\nExec=/usr/bin/Velmora\n", true},
        {"[Desktop Entry]\nExec=/usr/bin/Velmora\nHidden=true\n", false},
        {"[Desktop Entry]\nExec=/usr/bin/Velmora\nX-GNOME-Autostart-enabled=false\n", false},
        {"[Desktop Entry]\nExec=/usr/bin/Velmora\nHidden=false\nX-GNOME-Autostart-enabled=true\n", true},
        {"[Desktop Entry]\nExec=Velmora\n", false},            // no absolute path: not known to be ours
        {"[Desktop Entry]\nExec=/opt/Velmora\n", false},       // another copy
        {"[Desktop Entry]\nExec=/usr/bin/Velmora2\n", false},
        {"[Desktop Action x]\nExec=/usr/bin/Velmora\n", false}, // not the entry's own group
        {"[Desktop Entry]\nType=Application\n", false},
        {"", false},
    };
    for (const auto& c : casi) EXPECT_EQ(Piattaforma::programmaVoce(c.testo) == p, c.attiva) << c.testo;
}

#endif
