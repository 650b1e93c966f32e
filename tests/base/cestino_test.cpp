// The Trash as file managers read it: each item beside an entry that says, escaped as a
// URI's path, where it was.

#include "piattaforma/cestino.h"

#include "piattaforma/piattaforma.h"
#include "support/prove.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <regex>
#include <sys/stat.h>

using namespace velmora;
namespace fs = std::filesystem;

#if !defined(__APPLE__)
TEST(Cestino, PercorsoEscapato) {
    const struct {
        std::string percorso, atteso;
    } casi[] = {
        {"/home/a/My Programs/bin/Velmora", "/home/a/My%20Programs/bin/Velmora"},
        {"/a/b-c_d.e~f/G9", "/a/b-c_d.e~f/G9"},
        // UTF-8 byte by byte, upper-case digits; "%" itself too.
        {"/tmp/perché 100%", "/tmp/perch%C3%A9%20100%25"},
        // What a URI reserves or a line would break.
        {"/x/a#b?c&d=e;f+g,h'i(j)k!l*m@n:o$p", "/x/a%23b%3Fc%26d%3De%3Bf%2Bg%2Ch%27i%28j%29k%21l%2Am%40n%3Ao%24p"},
        {"/x/a\nb\\c\"d", "/x/a%0Ab%5Cc%22d"},
    };
    for (const auto& c : casi)
        EXPECT_EQ(Piattaforma::percorsoNelCestino(c.percorso), c.atteso) << c.percorso;
}

// Into the home's Trash: the item under "files", its entry under "info" naming where it
// was; a second item of the same name gets a name of its own; an item that is not there
// leaves no entry.
TEST(Cestino, NelCestinoDiCasa) {
    prove::AmbienteProva amb;
    const std::string cestino = Piattaforma::supporto() + "/Trash";
    const std::string cartella = amb.radice() + "/My Programs";
    prove::scrivi(cartella + "/bin/Velmora", "uno");
    prove::scrivi(cartella + "/altro/bin/Velmora", "due");

    ASSERT_TRUE(Piattaforma::nelCestino(cartella + "/bin/Velmora"));
    ASSERT_TRUE(Piattaforma::nelCestino(cartella + "/altro/bin"));
    ASSERT_TRUE(fs::create_directories(cartella + "/bin/Velmora"));
    ASSERT_TRUE(Piattaforma::nelCestino(cartella + "/bin/Velmora"));
    EXPECT_FALSE(Piattaforma::nelCestino(cartella + "/andato"));
    EXPECT_FALSE(fs::exists(cartella + "/bin/Velmora"));
    EXPECT_FALSE(fs::exists(cartella + "/altro/bin"));

    EXPECT_EQ(prove::leggi(cestino + "/files/Velmora"), "uno");
    EXPECT_EQ(prove::leggi(cestino + "/files/bin/Velmora"), "due");
    EXPECT_TRUE(fs::is_directory(cestino + "/files/Velmora 2"));
    const std::regex voce("\\[Trash Info\\]\nPath=(.*)\nDeletionDate=\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d\n");
    const std::string escapata = Piattaforma::percorsoNelCestino(cartella);
    const std::pair<const char*, std::string> voci[] = {
        {"Velmora", escapata + "/bin/Velmora"},
        {"bin", escapata + "/altro/bin"},
        {"Velmora 2", escapata + "/bin/Velmora"},
    };
    for (const auto& [nome, percorso] : voci) {
        const std::string info = cestino + "/info/" + nome + ".trashinfo";
        std::smatch m;
        const std::string testo = prove::leggi(info);
        ASSERT_TRUE(std::regex_match(testo, m, voce)) << testo;
        EXPECT_EQ(m[1], percorso);
        EXPECT_NE(m[1].str().find("My%20Programs"), std::string::npos);
        struct stat st {};
        ASSERT_EQ(::stat(info.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0600u) << nome;
    }
    EXPECT_EQ(std::distance(fs::directory_iterator(cestino + "/info"), fs::directory_iterator()), 3);
}
#endif
