#include "marchio/pdf.h"
#include "support/prove.h"

#include <algorithm>
#include <cstdio>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace velmora;
using prove::CartellaTemporanea;

namespace {

using Lista = std::vector<std::string>;

// A PDF file of these objects, numbered from 1 (object 1 is the catalogue), with a correct
// cross-reference table.
std::string pdf(const Lista& oggetti) {
    std::string s = "%PDF-1.4\n";
    std::vector<size_t> posizioni;
    for (size_t i = 0; i < oggetti.size(); ++i) {
        posizioni.push_back(s.size());
        s += std::to_string(i + 1) + " 0 obj\n" + oggetti[i] + "\nendobj\n";
    }
    size_t xref = s.size();
    s += "xref\n0 " + std::to_string(oggetti.size() + 1) + "\n0000000000 65535 f \n";
    for (size_t p : posizioni) {
        char riga[32];
        std::snprintf(riga, sizeof riga, "%010zu 00000 n \n", p);
        s += riga;
    }
    s += "trailer\n<< /Size " + std::to_string(oggetti.size() + 1) + " /Root 1 0 R >>\nstartxref\n" +
         std::to_string(xref) + "\n%%EOF\n";
    return s;
}

std::string font(const std::string& nome) {
    return "<< /Type /Font /Subtype /Type1 /BaseFont /" + nome + " >>";
}

std::string forma(const std::string& risorse) {
    return "<< /Type /XObject /Subtype /Form /BBox [0 0 1 1] /Resources " + risorse +
           " /Length 0 >>\nstream\n\nendstream";
}

Lista leggi(const CartellaTemporanea& c, const std::string& contenuto, bool completo = true) {
    std::string percorso = c / "f.pdf";
    prove::scrivi(percorso, contenuto);
    LettoMarchio letto;
    EXPECT_EQ(Marchio::leggiPDF(percorso, letto), completo);
    EXPECT_TRUE(letto.colori.empty() && letto.coppie.empty() && letto.principali.vuoto());
    return letto.caratteri;
}

} // namespace

TEST(PDF, RisorseEreditateSottoinsiemiEOrdine) {
    CartellaTemporanea c;
    // The fonts sit on the page-tree node, not on the page: they are the page's all the same.
    auto caratteri =
        leggi(c, pdf({"<< /Type /Catalog /Pages 2 0 R >>",
                      "<< /Type /Pages /Kids [3 0 R] /Count 1 /Resources << /Font << /F1 4 0 R /F2 5 0 R "
                      "/F3 6 0 R /F4 7 0 R /F5 8 0 R /F6 << /BaseFont (NonUnNome) >> /F7 9 0 R >> >> >>",
                      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 10 10] >>", font("ZZZZZZ+Zilla-Bold"),
                      font("ABCDEF+Inter-Bold"), font("Open#20Sans"), font("Helvetica"),
                      font("Helvetica-Oblique"), "42"}));
    // Sorted by the raw names, then each made a display name.
    EXPECT_EQ(caratteri, (Lista{"Inter", "Helvetica", "Helvetica", "Open Sans", "Zilla"}));
}

TEST(PDF, FormeFinoADueLivelli) {
    CartellaTemporanea c;
    auto caratteri = leggi(
        c,
        pdf({"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
             "<< /Type /Page /Parent 2 0 R /Resources << /Font << /F 4 0 R >> /XObject << /X 5 0 R >> >> >>",
             font("Pagina"), forma("<< /Font << /F 6 0 R >> /XObject << /X 7 0 R >> >>"), font("Uno"),
             forma("<< /Font << /F 8 0 R >> /XObject << /X 9 0 R >> >>"), font("Due"),
             forma("<< /Font << /F 10 0 R >> >>"), font("Tre")}));
    EXPECT_EQ(caratteri, (Lista{"Due", "Pagina", "Uno"}));
}

TEST(PDF, SoloLePrimeQuattrocentoPagine) {
    CartellaTemporanea c;
    // Objects: 1 catalogue, 2 page tree, 3 shared resources, 4 to 6 fonts, pages from 7.
    Lista oggetti = {"<< /Type /Catalog /Pages 2 0 R >>",
                     "",
                     "<< /Font << /F 4 0 R >> >>",
                     font("Comune"),
                     font("Quattrocento"),
                     font("Quattrocentouno")};
    std::string figli;
    for (int pagina = 1; pagina <= 500; ++pagina) {
        std::string risorse = pagina == 400   ? "<< /Font << /F 5 0 R >> >>"
                              : pagina == 401 ? "<< /Font << /F 6 0 R >> >>"
                                              : "3 0 R";
        figli += std::to_string(oggetti.size() + 1) + " 0 R ";
        oggetti.push_back("<< /Type /Page /Parent 2 0 R /Resources " + risorse + " >>");
    }
    oggetti[1] = "<< /Type /Pages /Kids [" + figli + "] /Count 500 >>";
    EXPECT_EQ(leggi(c, pdf(oggetti)), (Lista{"Comune", "Quattrocento"}));
}

TEST(PDF, FileCheNonSiAprono) {
    CartellaTemporanea c;
    EXPECT_EQ(leggi(c, "%PDF-1.4\nniente di buono", false), Lista{});
    EXPECT_EQ(leggi(c, "", false), Lista{});

    ASSERT_EQ(::mkfifo((c / "tubo.pdf").c_str(), 0600), 0);
    for (const char* nome : {"tubo.pdf", "manca.pdf"}) {
        LettoMarchio letto;
        EXPECT_FALSE(Marchio::leggiPDF(c / nome, letto)) << nome;
        EXPECT_EQ(letto, LettoMarchio{});
    }
}

TEST(PDF, DocumentoVero) {
    // The shared-mime-info document (a PDF) as Debian ships it.
    LettoMarchio letto;
    ASSERT_TRUE(Marchio::leggiPDF(VELMORA_FIXTURES "/marchio/shared-mime-info.pdf", letto));
    Lista distinti;
    for (const auto& n : letto.caratteri)
        if (std::find(distinti.begin(), distinti.end(), n) == distinti.end()) distinti.push_back(n);
    EXPECT_EQ(distinti, (Lista{"CMR6", "NimbusMonL", "NimbusRomNo9L", "NimbusSanL"}));
}
