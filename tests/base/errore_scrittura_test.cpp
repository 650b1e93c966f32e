// What a failed write tells the user: the path and the system's reason, in the interface
// language, whatever language the C library speaks.
#include "base/errore.h"
#include "base/file.h"
#include "support/prove.h"

#include <cerrno>
#include <gtest/gtest.h>

using namespace velmora;

namespace {

// What a write under a file (where a folder should be) tells.
std::string scritturaSottoUnFile(const prove::AmbienteProva& amb) {
    prove::scrivi(amb.radice() + "/file", "x");
    try {
        File::scriviAtomico(amb.radice() + "/file/sotto/f.json", "{}");
    } catch (const Base::ErroreScrittura& e) {
        return e.what();
    }
    return "written";
}

} // namespace

TEST(ErroreScrittura, InInglese) {
    prove::AmbienteProva amb("en");
    EXPECT_EQ(scritturaSottoUnFile(amb),
              "the folder " + amb.radice() + "/file/sotto can't be created: part of the path is not a folder.");
    EXPECT_EQ(Base::motivo(EACCES), "permission denied");
    EXPECT_EQ(
        std::string(Base::ErroreScrittura::di(Base::ErroreScrittura::Cosa::copia, "/a", ENOSPC, "/b").what()),
        "the file /a can't be copied to /b: the disk is full.");
    EXPECT_EQ(std::string(Base::Errore::riferimentoIlleggibile("/rif").what()),
              "Velmora can't read the reference: /rif");
    // Italian only, as given.
    EXPECT_EQ(std::string(Base::Errore::cartellaVietata("/x").what()),
              "Velmora non apre mai questa cartella: /x");
}

TEST(ErroreScrittura, InItaliano) {
    prove::AmbienteProva amb("it");
    EXPECT_EQ(scritturaSottoUnFile(amb), "la cartella " + amb.radice() +
                                             "/file/sotto non si può creare: una parte del percorso non è una "
                                             "cartella.");
    EXPECT_EQ(Base::motivo(EACCES), "permesso negato");
    EXPECT_EQ(std::string(Base::Errore::riferimentoIlleggibile("/rif").what()),
              "Velmora non riesce a leggere il riferimento: /rif");
}
