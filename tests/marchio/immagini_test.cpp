#include "marchio/colori.h"
#include "marchio/colori_immagine.h"
#include "marchio/immagine.h"
#include "support/prove.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <set>

#include <jpeglib.h>
#include <png.h>

using namespace velmora;
using prove::CartellaTemporanea;

namespace {

// 0xRRGGBBAA, straight alpha; for CMYK JPEGs the four bytes are C, M, Y, K.
using Pixel = uint32_t;
using Disegno = std::function<Pixel(int x, int y)>;

uint8_t canale(Pixel p, int i) { return static_cast<uint8_t>(p >> (24 - 8 * i)); }

Disegno tinta(Pixel p) {
    return [p](int, int) { return p; };
}

// The first `quanti` pixels in row order get `primo`, the others `resto`.
Disegno primi(int larghezza, int quanti, Pixel primo, Pixel resto) {
    return [=](int x, int y) { return y * larghezza + x < quanti ? primo : resto; };
}

// ---- PNG files written with libpng

struct OpzioniPng {
    int bit = 8;
    int tipo = PNG_COLOR_TYPE_RGBA;
    bool interlacciato = false;
    std::optional<double> gamma; // a gAMA chunk
};

struct DatiPng {
    int larghezza, altezza;
    const OpzioniPng* o;
    png_bytep* righe;
};

// No C++ object lives in here, so libpng's longjmp on an error skips no destructor.
bool scriviPngC(std::FILE* f, const DatiPng* d) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, f);
    png_set_IHDR(png, info, static_cast<png_uint_32>(d->larghezza), static_cast<png_uint_32>(d->altezza),
                 d->o->bit, d->o->tipo, d->o->interlacciato ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (d->o->gamma) png_set_gAMA(png, info, *d->o->gamma);
    png_write_info(png, info);
    png_write_image(png, d->righe); // interlaces by itself
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

void scriviPng(const std::string& percorso, int larghezza, int altezza, const Disegno& disegno,
               const OpzioniPng& o = {}) {
    std::vector<int> canali;
    switch (o.tipo) {
    case PNG_COLOR_TYPE_RGBA: canali = {0, 1, 2, 3}; break;
    case PNG_COLOR_TYPE_RGB: canali = {0, 1, 2}; break;
    case PNG_COLOR_TYPE_GRAY: canali = {0}; break;
    case PNG_COLOR_TYPE_GRAY_ALPHA: canali = {0, 3}; break;
    default: FAIL() << "tipo PNG non previsto";
    }
    const size_t byteRiga = size_t(larghezza) * canali.size() * (o.bit / 8);
    std::vector<png_byte> dati(byteRiga * size_t(altezza));
    std::vector<png_bytep> righe;
    for (int y = 0; y < altezza; ++y) {
        png_bytep r = dati.data() + byteRiga * size_t(y);
        righe.push_back(r);
        for (int x = 0; x < larghezza; ++x) {
            Pixel p = disegno(x, y);
            for (int c : canali) {
                *r++ = canale(p, c);
                if (o.bit == 16) *r++ = canale(p, c); // v × 257: the same colour at 16 bits
            }
        }
    }
    std::FILE* f = std::fopen(percorso.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    DatiPng d{larghezza, altezza, &o, righe.data()};
    bool fatto = scriviPngC(f, &d);
    std::fclose(f);
    ASSERT_TRUE(fatto);
}

// ---- JPEG files written with libjpeg

struct OpzioniJpeg {
    J_COLOR_SPACE spazio = JCS_RGB; // JCS_RGB, JCS_GRAYSCALE or JCS_CMYK
    int qualita = 100;
    bool progressivo = false;
};

struct ErroriScrittura {
    jpeg_error_mgr base;
    std::jmp_buf salto;
};

[[noreturn]] void esci(j_common_ptr c) { std::longjmp(reinterpret_cast<ErroriScrittura*>(c->err)->salto, 1); }

struct DatiJpeg {
    int larghezza, altezza, componenti;
    const OpzioniJpeg* o;
    JSAMPROW* righe;
    unsigned char** uscita;
    unsigned long* dimensione;
};

bool scriviJpegC(jpeg_compress_struct* c, ErroriScrittura* e, const DatiJpeg* d) {
    if (setjmp(e->salto)) return false;
    jpeg_create_compress(c);
    jpeg_mem_dest(c, d->uscita, d->dimensione);
    c->image_width = static_cast<JDIMENSION>(d->larghezza);
    c->image_height = static_cast<JDIMENSION>(d->altezza);
    c->input_components = d->componenti;
    c->in_color_space = d->o->spazio;
    jpeg_set_defaults(c);
    jpeg_set_quality(c, d->o->qualita, TRUE);
    if (d->o->progressivo) jpeg_simple_progression(c);
    jpeg_start_compress(c, TRUE);
    while (c->next_scanline < c->image_height) jpeg_write_scanlines(c, d->righe + c->next_scanline, 1);
    jpeg_finish_compress(c);
    return true;
}

std::string jpeg(int larghezza, int altezza, const Disegno& disegno, const OpzioniJpeg& o = {}) {
    int componenti = o.spazio == JCS_GRAYSCALE ? 1 : o.spazio == JCS_CMYK ? 4 : 3;
    std::vector<JSAMPLE> dati(size_t(larghezza) * size_t(altezza) * size_t(componenti));
    std::vector<JSAMPROW> righe;
    for (int y = 0; y < altezza; ++y) {
        JSAMPROW r = dati.data() + size_t(y) * size_t(larghezza) * size_t(componenti);
        righe.push_back(r);
        for (int x = 0; x < larghezza; ++x)
            for (int i = 0; i < componenti; ++i) *r++ = canale(disegno(x, y), i);
    }
    jpeg_compress_struct c{};
    ErroriScrittura e{};
    c.err = jpeg_std_error(&e.base);
    e.base.error_exit = esci;
    unsigned char* uscita = nullptr;
    unsigned long dimensione = 0;
    DatiJpeg d{larghezza, altezza, componenti, &o, righe.data(), &uscita, &dimensione};
    bool fatto = scriviJpegC(&c, &e, &d);
    jpeg_destroy_compress(&c);
    std::string r = fatto ? std::string(reinterpret_cast<char*>(uscita), dimensione) : std::string();
    std::free(uscita);
    return r;
}

// ---- checks

Pixel premoltiplicato(Pixel p) {
    uint32_t a = canale(p, 3);
    auto v = [&](int i) { return (canale(p, i) * a + 127) / 255; };
    return (v(0) << 24) | (v(1) << 16) | (v(2) << 8) | a;
}

Pixel pixel(const Immagine::Miniatura& m, int x, int y) {
    const uint8_t* p = m.rgba.data() + (size_t(y) * size_t(m.larghezza) + size_t(x)) * 4;
    return (Pixel(p[0]) << 24) | (Pixel(p[1]) << 16) | (Pixel(p[2]) << 8) | p[3];
}

// Every pixel of the copy equals `atteso`, each channel within `scarto`.
::testing::AssertionResult tutti(const Immagine::Miniatura& m, Pixel atteso, int scarto = 0) {
    if (m.rgba.size() != size_t(m.larghezza) * size_t(m.altezza) * 4)
        return ::testing::AssertionFailure() << "buffer di " << m.rgba.size() << " byte";
    for (int y = 0; y < m.altezza; ++y)
        for (int x = 0; x < m.larghezza; ++x)
            for (int i = 0; i < 4; ++i)
                if (std::abs(canale(pixel(m, x, y), i) - canale(atteso, i)) > scarto)
                    return ::testing::AssertionFailure() << std::hex << "pixel " << std::dec << x << "," << y
                                                         << " = " << std::hex << pixel(m, x, y);
    return ::testing::AssertionSuccess();
}

// One normalised colour near another, channel by channel (JPEG is lossy).
::testing::AssertionResult vicino(const std::string& colore, const std::string& atteso, int scarto) {
    auto c = std::stoul(colore.substr(1), nullptr, 16), a = std::stoul(atteso.substr(1), nullptr, 16);
    for (int s = 0; s < 24; s += 8)
        if (std::abs(int((c >> s) & 0xff) - int((a >> s) & 0xff)) > scarto)
            return ::testing::AssertionFailure() << colore << " invece di " << atteso;
    return ::testing::AssertionSuccess();
}

// A file of the machine's own (installed by the packages the build needs), found by
// content among a few known places.
std::optional<std::string> fileDelSistema(Immagine::Formato formato, const std::set<std::string>& estensioni) {
    namespace fs = std::filesystem;
    const char* cartelle[] = {"/usr/share/icons/hicolor", "/usr/share/gitweb/static", "/usr/share/pixmaps",
                              "/usr/share/qt6/doc", "/usr/share/icons", "/usr/share/doc"};
    for (const char* c : cartelle) {
        std::error_code ec;
        fs::recursive_directory_iterator it(c, fs::directory_options::skip_permission_denied, ec), fine;
        for (int visti = 0; !ec && it != fine && visti < 50000; it.increment(ec), ++visti) {
            if (!it->is_regular_file(ec) || !estensioni.count(it->path().extension().string())) continue;
            auto inizio = prove::leggi(it->path().string()).substr(0, 16);
            if (Immagine::formato(inizio) == formato) return it->path().string();
        }
    }
    return std::nullopt;
}

} // namespace

TEST(ColoriImmagine, UnSoloColoreDiQualsiasiMisura) {
    CartellaTemporanea t;
    struct Caso {
        int larghezza, altezza;
    } casi[] = {{1, 1}, {10, 10}, {64, 64}, {65, 3}, {3, 65}, {300, 200}, {1000, 1}, {1500, 1000}};
    for (const auto& c : casi) {
        std::string f = t / "tinta.png";
        scriviPng(f, c.larghezza, c.altezza, tinta(0x3366ccff));
        EXPECT_EQ(Marchio::coloriImmagine(f), std::vector<std::string>{"#3366cc"}) << c.larghezza << "x" << c.altezza;
    }
}

TEST(ColoriImmagine, QuotaBucketEAlpha) {
    CartellaTemporanea t;
    using V = std::vector<std::string>;
    struct Caso {
        const char* nome;
        Disegno disegno;
        V attesi;
    } casi[] = {
        // 5 % is enough, 4 % is not
        {"95/5", primi(10, 5, 0xff0000ff, 0xffffffff), V{"#ffffff", "#ff0000"}},
        {"96/4", primi(10, 4, 0xff0000ff, 0xffffffff), V{"#ffffff"}},
        // same bucket: averaged, the remainder dropped (28.5 gives 28); different buckets apart
        {"1a/1f", primi(10, 50, 0x1a1a1aff, 0x1f1f1fff), V{"#1c1c1c"}},
        {"1f/2a", primi(10, 40, 0x2a2a2aff, 0x1f1f1fff), V{"#1f1f1f", "#2a2a2a"}},
        // alpha 200 or less is ignored, 201 counts, its colour premultiplied (255 × 201/255)
        {"trasparente", tinta(0x3366cc00), V{}},
        {"alpha 200", tinta(0x3366ccc8), V{}},
        {"alpha 201", primi(10, 1, 0xffffffc9, 0x000000c8), V{"#c9c9c9"}},
        {"alpha 201 ovunque", tinta(0xffffffc9), V{"#c9c9c9"}},
    };
    for (const auto& c : casi) {
        std::string f = t / "prova.png";
        scriviPng(f, 10, 10, c.disegno);
        EXPECT_EQ(Marchio::coloriImmagine(f), c.attesi) << c.nome;
    }
}

TEST(ColoriImmagine, CinqueColoriAlVentiPerCentoNeDannoTre) {
    CartellaTemporanea t;
    const Pixel cinque[] = {0xff0000ff, 0x00ff00ff, 0x0000ffff, 0xffff00ff, 0x00ffffff};
    scriviPng(t / "cinque.png", 10, 10, [&](int x, int) { return cinque[x / 2]; });
    auto colori = Marchio::coloriImmagine(t / "cinque.png");
    ASSERT_EQ(colori.size(), 3u);
    std::set<std::string> ammessi{"#ff0000", "#00ff00", "#0000ff", "#ffff00", "#00ffff"};
    for (const auto& c : colori) EXPECT_TRUE(ammessi.count(c)) << c;
    EXPECT_EQ(std::set<std::string>(colori.begin(), colori.end()).size(), 3u);
}

TEST(ColoriImmagine, FormatiPng) {
    CartellaTemporanea t;
    struct Caso {
        const char* nome;
        OpzioniPng o;
        Pixel colore;
        std::vector<std::string> attesi;
    } casi[] = {
        // 16 bits without a profile are sRGB: no gamma or linear reading shifts the colour
        {"16 bit RGBA", {.bit = 16}, 0x3366ccff, {"#3366cc"}},
        {"16 bit RGB", {.bit = 16, .tipo = PNG_COLOR_TYPE_RGB}, 0x3366ccff, {"#3366cc"}},
        {"RGB", {.tipo = PNG_COLOR_TYPE_RGB}, 0x3366ccff, {"#3366cc"}},
        {"grigio", {.tipo = PNG_COLOR_TYPE_GRAY}, 0x77777700, {"#777777"}},
        {"grigio 16 bit", {.bit = 16, .tipo = PNG_COLOR_TYPE_GRAY}, 0x77777700, {"#777777"}},
        {"grigio e alpha", {.tipo = PNG_COLOR_TYPE_GRAY_ALPHA}, 0x777777ff, {"#777777"}},
        {"grigio e alpha 200", {.tipo = PNG_COLOR_TYPE_GRAY_ALPHA}, 0x777777c8, {}},
        {"interlacciato", {.interlacciato = true}, 0x3366ccff, {"#3366cc"}},
        // sRGB's own gamma changes nothing; a linear file's middle grey is lighter in sRGB
        {"gamma sRGB", {.gamma = 1 / 2.2}, 0x808080ff, {"#808080"}},
        {"gamma lineare", {.gamma = 1.0}, 0x808080ff, {"#bababa"}},
    };
    for (const auto& c : casi) {
        std::string f = t / "formato.png";
        scriviPng(f, 20, 12, tinta(c.colore), c.o);
        EXPECT_EQ(Marchio::coloriImmagine(f), c.attesi) << c.nome;
    }
}

TEST(ColoriImmagine, CioCheNonEUnaFotoNonDaNulla) {
    CartellaTemporanea t;
    scriviPng(t / "vera.png", 40, 40, tinta(0x3366ccff));
    std::string png = prove::leggi(t / "vera.png");
    std::string jpg = jpeg(40, 40, tinta(0x3366ccff));
    ASSERT_GT(png.size(), 60u);
    ASSERT_GT(jpg.size(), 200u);
    struct Caso {
        const char* nome;
        std::string contenuto;
    } casi[] = {
        {"logo.png", "questo non è un logo\n"},
        {"vuoto.png", ""},
        {"solo-firma.png", png.substr(0, 8)},
        {"troncato.png", png.substr(0, png.size() / 2)},
        {"rovinato.png", png.substr(0, 33) + std::string(png.size() - 33, 'x')},
        // libjpeg's own error handling would end the process here
        {"rovinato.jpg", jpg.substr(0, 3) + std::string(200, 'x')},
        {"solo-inizio.jpg", "\xff\xd8\xff"},
        {"testo.jpg", "<svg xmlns=\"http://www.w3.org/2000/svg\"/>"},
    };
    for (const auto& c : casi) {
        prove::scrivi(t / c.nome, c.contenuto);
        EXPECT_EQ(Marchio::coloriImmagine(t / c.nome), std::vector<std::string>{}) << c.nome;
        EXPECT_FALSE(Immagine::miniatura(t / c.nome)) << c.nome;
    }
    EXPECT_TRUE(Marchio::coloriImmagine(t / "manca.png").empty());
    std::filesystem::create_directory(t / "cartella.png");
    EXPECT_TRUE(Marchio::coloriImmagine(t / "cartella.png").empty());
    // named for what it is not: the content decides
    prove::scrivi(t / "foto.txt", jpg);
    EXPECT_EQ(Marchio::coloriImmagine(t / "foto.txt").size(), 1u);
}

TEST(ColoriImmagine, Jpeg) {
    CartellaTemporanea t;
    struct Caso {
        const char* nome;
        int larghezza, altezza;
        Disegno disegno;
        OpzioniJpeg o;
        std::vector<std::string> attesi;
    } casi[] = {
        {"piccolo", 30, 20, tinta(0x3366cc00), {}, {"#3366cc"}},
        // decoded at a reduced scale, then averaged
        {"grande", 2400, 1600, tinta(0x3366cc00), {}, {"#3366cc"}},
        {"progressivo", 900, 700, tinta(0x3366cc00), {.progressivo = true}, {"#3366cc"}},
        {"grigio", 200, 100, tinta(0x77777700), {.spazio = JCS_GRAYSCALE}, {"#777777"}},
        // Adobe CMYK, stored inverted: 0x33 0x66 0xcc with no black is #3366cc
        {"CMYK", 200, 100, tinta(0x3366ccff), {.spazio = JCS_CMYK}, {"#3366cc"}},
        {"tre quarti", 1600, 800, [](int x, int) { return x < 1200 ? 0xffffff00u : 0xff000000u; }, {},
         {"#ffffff", "#ff0000"}},
    };
    for (const auto& c : casi) {
        std::string f = t / "foto.jpg";
        prove::scrivi(f, jpeg(c.larghezza, c.altezza, c.disegno, c.o));
        auto colori = Marchio::coloriImmagine(f);
        ASSERT_EQ(colori.size(), c.attesi.size()) << c.nome;
        for (size_t i = 0; i < colori.size(); ++i) EXPECT_TRUE(vicino(colori[i], c.attesi[i], 3)) << c.nome;
    }
}

TEST(Immagine, Formato) {
    using F = Immagine::Formato;
    struct Caso {
        std::string inizio;
        F atteso;
    } casi[] = {
        {std::string("\x89PNG\r\n\x1a\n", 8), F::png},
        {std::string("\x89PNG\r\n\x1a", 7), F::nessuno},
        {"\x89PNG\n", F::nessuno},
        {"\xff\xd8\xff\xe0", F::jpeg},
        {"\xff\xd8\xff", F::jpeg},
        {"\xff\xd8", F::nessuno},
        {"GIF89a", F::nessuno},
        {"", F::nessuno},
    };
    for (const auto& c : casi) EXPECT_EQ(Immagine::formato(c.inizio), c.atteso);
}

TEST(Immagine, MisuraDellaCopia) {
    CartellaTemporanea t;
    struct Caso {
        int larghezza, altezza, lato, w, h;
    } casi[] = {
        {200, 100, 64, 64, 32}, {100, 200, 64, 32, 64}, {64, 64, 64, 64, 64}, {65, 65, 64, 64, 64},
        {30, 20, 64, 30, 20}, // never enlarged
        {1000, 10, 64, 64, 1}, {10, 1000, 64, 1, 64}, {99, 66, 64, 64, 43}, {300, 200, 16, 16, 11},
    };
    for (const auto& c : casi) {
        std::string f = t / "misura.png";
        scriviPng(f, c.larghezza, c.altezza, tinta(0x3366ccff));
        auto m = Immagine::miniatura(f, c.lato);
        ASSERT_TRUE(m) << c.larghezza << "x" << c.altezza;
        EXPECT_EQ(m->larghezza, c.w) << c.larghezza << "x" << c.altezza;
        EXPECT_EQ(m->altezza, c.h) << c.larghezza << "x" << c.altezza;
        EXPECT_TRUE(tutti(*m, 0x3366ccff));
    }
    // a big JPEG decoded at a reduced scale still gives the full proportions
    prove::scrivi(t / "grande.jpg", jpeg(3000, 2000, tinta(0x3366cc00)));
    auto m = Immagine::miniatura(t / "grande.jpg");
    ASSERT_TRUE(m);
    EXPECT_EQ(m->larghezza, 64);
    EXPECT_EQ(m->altezza, 43);
    EXPECT_TRUE(tutti(*m, 0x3366ccff, 2));
    EXPECT_FALSE(Immagine::miniatura(t / "grande.jpg", 0));
}

TEST(Immagine, MediaPerArea) {
    CartellaTemporanea t;
    struct Caso {
        const char* nome;
        int larghezza, altezza;
        Disegno disegno;
        Pixel atteso;
    } casi[] = {
        // two columns into one: the average, not one of them
        {"colonne alterne", 128, 2, [](int x, int) { return x % 2 ? 0x000000ffu : 0xffffffffu; }, 0x808080ff},
        // three columns into two: each target covers one and a half source pixels
        // ((255 + 0 × 0.5) / 1.5 = 170); sampling or whole-pixel bins would give stripes
        {"tre in due", 96, 1, [](int x, int) { return x % 3 == 1 ? 0x000000ffu : 0xffffffffu; }, 0xaaaaaaff},
        {"righe alterne", 2, 128, [](int, int y) { return y % 2 ? 0x000000ffu : 0xffffffffu; }, 0x808080ff},
        // averaged premultiplied: the colour of a transparent pixel does not leak in
        {"alpha alterno", 128, 1, [](int x, int) { return x % 2 ? 0x00ff0000u : 0xff0000ffu; }, 0x80000080},
    };
    for (const auto& c : casi) {
        std::string f = t / "media.png";
        scriviPng(f, c.larghezza, c.altezza, c.disegno);
        auto m = Immagine::miniatura(f);
        ASSERT_TRUE(m) << c.nome;
        EXPECT_TRUE(tutti(*m, c.atteso)) << c.nome;
    }
}

TEST(Immagine, InterlacciatoComeNonInterlacciato) {
    CartellaTemporanea t;
    auto casuale = [](int x, int y) {
        uint32_t v = uint32_t(x) * 2654435761u ^ uint32_t(y) * 40503u;
        v ^= v >> 13;
        return v * 2246822519u;
    };
    // reduced, and at full size where each pixel must be its own premultiplied value
    for (auto [w, h] : {std::pair{100, 70}, std::pair{13, 9}, std::pair{1, 1}}) {
        scriviPng(t / "piano.png", w, h, casuale);
        scriviPng(t / "interlacciato.png", w, h, casuale, {.interlacciato = true});
        auto a = Immagine::miniatura(t / "piano.png"), b = Immagine::miniatura(t / "interlacciato.png");
        ASSERT_TRUE(a && b);
        EXPECT_EQ(a->rgba, b->rgba) << w << "x" << h;
        if (w > 64) continue;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) ASSERT_EQ(pixel(*b, x, y), premoltiplicato(casuale(x, y))) << x << "," << y;
    }
}

TEST(Immagine, JpegTroncatoNonFermaNulla) {
    CartellaTemporanea t;
    std::string j = jpeg(400, 300, tinta(0x3366cc00));
    prove::scrivi(t / "troncato.jpg", j.substr(0, j.size() / 2));
    // libjpeg completes a cut file with grey and a warning; the copy has its full size
    auto m = Immagine::miniatura(t / "troncato.jpg");
    ASSERT_TRUE(m);
    EXPECT_EQ(m->larghezza, 64);
    EXPECT_EQ(m->altezza, 48);
}

TEST(Immagine, FileDelSistema) {
    struct Caso {
        Immagine::Formato formato;
        std::set<std::string> estensioni;
    } casi[] = {{Immagine::Formato::png, {".png"}}, {Immagine::Formato::jpeg, {".jpg", ".jpeg"}}};
    for (const auto& c : casi) {
        auto f = fileDelSistema(c.formato, c.estensioni);
        if (!f) GTEST_SKIP() << "nessuna immagine " << *c.estensioni.begin() << " installata";
        auto m = Immagine::miniatura(*f);
        ASSERT_TRUE(m) << *f;
        EXPECT_GE(std::min(m->larghezza, m->altezza), 1) << *f;
        EXPECT_LE(std::max(m->larghezza, m->altezza), 64) << *f;
        auto colori = Marchio::coloriImmagine(*f);
        EXPECT_FALSE(colori.empty()) << *f;
        EXPECT_LE(colori.size(), 3u) << *f;
        for (const auto& colore : colori) EXPECT_TRUE(Marchio::normalizza(colore) == colore) << *f << " " << colore;
    }
}
