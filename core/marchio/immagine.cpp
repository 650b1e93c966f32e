#include "marchio/immagine.h"

#include "base/file.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <new>

#include <jpeglib.h>
#include <png.h>

// Both libraries report errors through a callback that must not return. We leave it with
// longjmp back to a setjmp in a small decoding step. A longjmp skips destructors, so the
// steps that call setjmp hold no C++ object with a destructor: everything they fill (the
// row buffer, the reducer) is made by their caller, whose frame the jump never crosses,
// and the library handles are released there too.

namespace velmora::Immagine {

namespace {

// The size of the reduced copy: the larger side becomes `lato`, the other keeps the
// proportion (at least one pixel); nothing is ever enlarged.
std::pair<uint32_t, uint32_t> lati(uint32_t larghezza, uint32_t altezza, uint32_t lato) {
    if (std::max(larghezza, altezza) <= lato) return {larghezza, altezza};
    auto proporzione = [lato](uint64_t minore, uint64_t maggiore) {
        return static_cast<uint32_t>(std::max<uint64_t>(1, (minore * lato + maggiore / 2) / maggiore));
    };
    if (larghezza >= altezza) return {lato, proporzione(altezza, larghezza)};
    return {proporzione(larghezza, altezza), lato};
}

// Area averaging (a box filter with exact fractional coverage). Along one axis, source
// pixel s covers [s·n, (s+1)·n) and target pixel t covers [t·N, (t+1)·N), with N source
// and n target pixels (n ≤ N); a source pixel overlaps one or two targets, and the
// overlaps are its integer weights. Every target's weights add up to N, so a target
// pixel's sum divided by N·M (times 255 for the colours) is the exact average of the
// premultiplied values it covers. Rows may arrive in any order and with gaps between
// their pixels, as the passes of an interlaced PNG give them.
class Riduttore {
public:
    Riduttore(uint32_t larghezza, uint32_t altezza, uint32_t lato)
        : larghezza_(larghezza), altezza_(altezza) {
        auto [w, h] = lati(larghezza, altezza, lato);
        w_ = w;
        h_ = h;
        pesiX_ = pesi(larghezza, w);
        pesiY_ = pesi(altezza, h);
        somme_.assign(size_t{w} * h * 4, 0);
        riga_.assign(size_t{w} * 4, 0);
    }

    // One source row `y`: `n` pixels of straight (not premultiplied) RGBA, the first at
    // column `x0`, the next ones `passo` columns apart. Allocates nothing and cannot fail.
    void riga(uint32_t y, const uint8_t* px, uint32_t n, uint32_t x0, uint32_t passo) noexcept {
        std::fill(riga_.begin(), riga_.end(), 0);
        for (uint32_t i = 0; i < n; ++i, px += 4) {
            uint64_t a = px[3];
            if (a == 0) continue;
            uint64_t v[4] = {px[0] * a, px[1] * a, px[2] * a, a};
            const Peso& p = pesiX_[x0 + size_t{i} * passo];
            for (int c = 0; c < 4; ++c) {
                riga_[size_t{p.t} * 4 + c] += v[c] * p.primo;
                if (p.secondo) riga_[size_t{p.t + 1} * 4 + c] += v[c] * p.secondo;
            }
        }
        const Peso& p = pesiY_[y];
        aggiungi(p.t, p.primo);
        if (p.secondo) aggiungi(p.t + 1, p.secondo);
    }

    Miniatura risultato() const {
        Miniatura m;
        m.larghezza = static_cast<int>(w_);
        m.altezza = static_cast<int>(h_);
        m.rgba.resize(somme_.size());
        const uint64_t area = uint64_t{larghezza_} * altezza_;
        for (size_t i = 0; i < somme_.size(); ++i) {
            uint64_t d = i % 4 == 3 ? area : area * 255;
            m.rgba[i] = static_cast<uint8_t>((somme_[i] + d / 2) / d);
        }
        return m;
    }

private:
    struct Peso {
        uint32_t t = 0;       // the first target pixel
        uint32_t primo = 0;   // weight on t
        uint32_t secondo = 0; // weight on t + 1
    };

    static std::vector<Peso> pesi(uint32_t sorgente, uint32_t bersaglio) {
        std::vector<Peso> r(sorgente);
        for (uint32_t s = 0; s < sorgente; ++s) {
            uint64_t inizio = uint64_t{s} * bersaglio, fine = inizio + bersaglio;
            auto t = static_cast<uint32_t>(inizio / sorgente);
            uint64_t confine = uint64_t{t + 1} * sorgente;
            r[s].t = t;
            if (fine <= confine) {
                r[s].primo = bersaglio;
            } else {
                r[s].primo = static_cast<uint32_t>(confine - inizio);
                r[s].secondo = static_cast<uint32_t>(fine - confine);
            }
        }
        return r;
    }

    void aggiungi(uint32_t t, uint64_t peso) noexcept {
        uint64_t* dest = somme_.data() + size_t{t} * w_ * 4;
        for (size_t i = 0; i < riga_.size(); ++i) dest[i] += riga_[i] * peso;
    }

    uint32_t larghezza_, altezza_, w_ = 0, h_ = 0;
    std::vector<Peso> pesiX_, pesiY_;
    std::vector<uint64_t> somme_; // premultiplied sums, w × h × 4
    std::vector<uint64_t> riga_;  // the current source row, reduced across
};

// ---------------------------------------------------------------- PNG

struct SorgentePng {
    const unsigned char* dati;
    size_t n;
    size_t letti;
};

void leggiPng(png_structp png, png_bytep dest, size_t quanti) {
    auto* s = static_cast<SorgentePng*>(png_get_io_ptr(png));
    if (quanti > s->n - s->letti) png_error(png, "dati finiti");
    std::memcpy(dest, s->dati + s->letti, quanti);
    s->letti += quanti;
}

[[noreturn]] void errorePng(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void avvisoPng(png_structp, png_const_charp) {}

struct IntestazionePng {
    uint32_t larghezza;
    uint32_t altezza;
    bool interlacciato;
};

// Reads the header and sets the conversions to 8-bit straight RGBA.
bool apriPng(png_structp png, png_infop info, IntestazionePng* t) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_read_info(png, info);
    t->larghezza = png_get_image_width(png, info);
    t->altezza = png_get_image_height(png, info);
    if (t->larghezza == 0 || t->altezza == 0 || uint64_t{t->larghezza} * t->altezza > limitePixel)
        return false;
    t->interlacciato = png_get_interlace_type(png, info) != PNG_INTERLACE_NONE;
    int tipo = png_get_color_type(png, info);
    // Palettes, low bit depths and a transparent colour (tRNS) become RGB(A); 16-bit
    // channels are scaled exactly to 8 bits, so an untagged 16-bit #3366cc stays #3366cc.
    png_set_expand(png);
    png_set_scale_16(png);
    if ((tipo & PNG_COLOR_MASK_COLOR) == 0) png_set_gray_to_rgb(png);
    if ((tipo & PNG_COLOR_MASK_ALPHA) == 0 && !png_get_valid(png, info, PNG_INFO_tRNS))
        png_set_filler(png, 0xff, PNG_FILLER_AFTER);
    // Untagged pixels, and those tagged sRGB or with a profile, are taken as sRGB; a bare
    // gamma is converted to sRGB's (libpng skips a conversion that changes nothing).
    double gamma = 0;
    if (!png_get_valid(png, info, PNG_INFO_sRGB) && !png_get_valid(png, info, PNG_INFO_iCCP) &&
        png_get_gAMA(png, info, &gamma) && gamma > 0)
        png_set_gamma(png, PNG_DEFAULT_sRGB, gamma);
    png_read_update_info(png, info);
    return png_get_channels(png, info) == 4 && png_get_bit_depth(png, info) == 8 &&
           png_get_rowbytes(png, info) == size_t{t->larghezza} * 4;
}

// Feeds every row to the reducer. An interlaced image is read pass by pass, without
// libpng's de-interlacing, which would need the whole image in memory: each pass's
// pixels go straight to their places.
bool righePng(png_structp png, const IntestazionePng* t, uint8_t* riga, Riduttore* r) {
    if (setjmp(png_jmpbuf(png))) return false;
    const int passi = t->interlacciato ? PNG_INTERLACE_ADAM7_PASSES : 1;
    for (int p = 0; p < passi; ++p) {
        uint32_t colonne = t->interlacciato ? PNG_PASS_COLS(t->larghezza, p) : t->larghezza;
        uint32_t righe = t->interlacciato ? PNG_PASS_ROWS(t->altezza, p) : t->altezza;
        if (colonne == 0 || righe == 0) continue; // libpng skips empty passes too
        uint32_t x0 = t->interlacciato ? PNG_PASS_START_COL(p) : 0;
        uint32_t passo = t->interlacciato ? 1u << PNG_PASS_COL_SHIFT(p) : 1;
        for (uint32_t i = 0; i < righe; ++i) {
            png_read_row(png, riga, nullptr);
            uint32_t y = t->interlacciato ? PNG_ROW_FROM_PASS_ROW(i, p) : i;
            r->riga(y, riga, colonne, x0, passo);
        }
    }
    return true;
}

std::optional<Miniatura> miniaturaPng(std::string_view byte, uint32_t lato) {
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, errorePng, avvisoPng);
    if (!png) return std::nullopt;
    png_infop info = png_create_info_struct(png);
    struct Chiudi {
        png_structp* png;
        png_infop* info;
        ~Chiudi() { png_destroy_read_struct(png, *info ? info : nullptr, nullptr); }
    } chiudi{&png, &info};
    if (!info) return std::nullopt;

    SorgentePng sorgente{reinterpret_cast<const unsigned char*>(byte.data()), byte.size(), 0};
    png_set_read_fn(png, &sorgente, leggiPng);
    IntestazionePng t{};
    if (!apriPng(png, info, &t)) return std::nullopt;

    Riduttore riduttore(t.larghezza, t.altezza, lato);
    std::vector<uint8_t> riga(size_t{t.larghezza} * 4);
    if (!righePng(png, &t, riga.data(), &riduttore)) return std::nullopt;
    return riduttore.risultato();
}

// ---------------------------------------------------------------- JPEG

struct ErroriJpeg {
    jpeg_error_mgr base; // first, so the library's pointer to it is also a pointer to us
    std::jmp_buf salto;
};

[[noreturn]] void esciJpeg(j_common_ptr c) { std::longjmp(reinterpret_cast<ErroriJpeg*>(c->err)->salto, 1); }
void messaggioJpeg(j_common_ptr) {}

// A progressive file can hold any number of scans, each one a full pass over the image;
// past this many the file is refused, as libjpeg-turbo advises for files from outside.
constexpr int limiteScansioni = 500;

void progressoJpeg(j_common_ptr c) {
    if (c->is_decompressor && reinterpret_cast<j_decompress_ptr>(c)->input_scan_number > limiteScansioni)
        c->err->error_exit(c);
}

// Reads the header, picks the smallest scaled decoding (1/8 to 8/8) whose larger side
// still reaches the reduced size, and starts decoding to RGBA (or to CMYK, converted by
// hand, which the library cannot do).
bool apriJpeg(jpeg_decompress_struct* c, ErroriJpeg* e, jpeg_progress_mgr* progresso,
              std::string_view byte, uint32_t lato) {
    if (setjmp(e->salto)) return false;
    jpeg_create_decompress(c);
    // Coefficient buffers of multi-scan files are the only large allocations.
    c->mem->max_memory_to_use = 1L << 30;
    c->progress = progresso;
    jpeg_mem_src(c, reinterpret_cast<const unsigned char*>(byte.data()), static_cast<unsigned long>(byte.size()));
    if (jpeg_read_header(c, TRUE) != JPEG_HEADER_OK) return false;
    if (c->image_width == 0 || c->image_height == 0 ||
        uint64_t{c->image_width} * c->image_height > limitePixel)
        return false;
    bool cmyk = c->jpeg_color_space == JCS_CMYK || c->jpeg_color_space == JCS_YCCK;
    c->out_color_space = cmyk ? JCS_CMYK : JCS_EXT_RGBA;
    const uint32_t serve = std::min(lato, std::max<uint32_t>(c->image_width, c->image_height));
    for (unsigned int num = 1; num <= 8; ++num) {
        c->scale_num = num;
        c->scale_denom = 8;
        jpeg_calc_output_dimensions(c);
        if (std::max<uint32_t>(c->output_width, c->output_height) >= serve) break;
    }
    if (!jpeg_start_decompress(c)) return false;
    return c->output_components == 4 && c->output_width > 0 && c->output_height > 0;
}

bool righeJpeg(jpeg_decompress_struct* c, ErroriJpeg* e, uint8_t* riga, Riduttore* r) {
    if (setjmp(e->salto)) return false;
    const bool cmyk = c->out_color_space == JCS_CMYK;
    // Adobe's files (those with its APP14 marker) store CMYK inverted.
    const bool invertito = c->saw_Adobe_marker;
    while (c->output_scanline < c->output_height) {
        JDIMENSION y = c->output_scanline;
        JSAMPROW righe[1] = {riga};
        if (jpeg_read_scanlines(c, righe, 1) != 1) return false;
        if (cmyk) {
            for (JDIMENSION x = 0; x < c->output_width; ++x) {
                uint8_t* p = riga + size_t{x} * 4;
                unsigned k = invertito ? p[3] : 255u - p[3];
                for (int i = 0; i < 3; ++i) {
                    unsigned v = invertito ? p[i] : 255u - p[i];
                    p[i] = static_cast<uint8_t>((v * k + 127) / 255);
                }
                p[3] = 255;
            }
        }
        r->riga(y, riga, c->output_width, 0, 1);
    }
    return true;
}

std::optional<Miniatura> miniaturaJpeg(std::string_view byte, uint32_t lato) {
    jpeg_decompress_struct c{};
    ErroriJpeg e{};
    jpeg_std_error(&e.base);
    e.base.error_exit = esciJpeg;
    e.base.output_message = messaggioJpeg;
    c.err = &e.base;
    jpeg_progress_mgr progresso{};
    progresso.progress_monitor = progressoJpeg;
    struct Chiudi {
        jpeg_decompress_struct* c;
        ~Chiudi() { jpeg_destroy_decompress(c); } // also after a failed start: it checks
    } chiudi{&c};

    if (!apriJpeg(&c, &e, &progresso, byte, lato)) return std::nullopt;
    Riduttore riduttore(c.output_width, c.output_height, lato);
    std::vector<uint8_t> riga(size_t{c.output_width} * 4);
    if (!righeJpeg(&c, &e, riga.data(), &riduttore)) return std::nullopt;
    return riduttore.risultato();
}

} // namespace

Formato formato(std::string_view inizio) {
    static constexpr std::string_view firmaPng("\x89PNG\r\n\x1a\n", 8);
    if (inizio.substr(0, firmaPng.size()) == firmaPng) return Formato::png;
    if (inizio.size() >= 3 && static_cast<unsigned char>(inizio[0]) == 0xff &&
        static_cast<unsigned char>(inizio[1]) == 0xd8 && static_cast<unsigned char>(inizio[2]) == 0xff)
        return Formato::jpeg;
    return Formato::nessuno;
}

std::optional<Miniatura> miniaturaDa(std::string_view byte, int lato) {
    if (lato < 1) return std::nullopt;
    try {
        switch (formato(byte)) {
        case Formato::png: return miniaturaPng(byte, static_cast<uint32_t>(lato));
        case Formato::jpeg: return miniaturaJpeg(byte, static_cast<uint32_t>(lato));
        case Formato::nessuno: break;
        }
    } catch (const std::bad_alloc&) {
        // a picture too large for the memory left is one we cannot read
    }
    return std::nullopt;
}

std::optional<Miniatura> miniatura(const std::string& percorso, int lato) {
    auto byte = File::leggi(percorso, limiteByte);
    if (!byte) return std::nullopt;
    return miniaturaDa(*byte, lato);
}

} // namespace velmora::Immagine
