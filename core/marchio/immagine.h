#pragma once
// A small image layer over libpng and libjpeg-turbo: it recognises a picture by its
// content (never by its name), decodes it and reduces it by area averaging to a copy
// whose larger side is at most a given number of pixels, drawn as 8-bit premultiplied
// sRGB RGBA. A damaged or hostile file gives nothing; the libraries' errors never reach
// the caller, let alone end the process.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmora::Immagine {

enum class Formato { nessuno, png, jpeg };

// The format of a file from its first bytes (the PNG signature, or a JPEG start-of-image
// marker followed by another marker).
Formato formato(std::string_view inizio);

// A reduced copy: `rgba` holds larghezza × altezza pixels, row by row, four bytes each
// (red, green, blue, alpha), the colours premultiplied by alpha.
struct Miniatura {
    int larghezza = 0;
    int altezza = 0;
    std::vector<uint8_t> rgba;
};

// Files larger than this are not read.
inline constexpr uint64_t limiteByte = uint64_t{256} << 20;
// Pictures with more pixels than this are not decoded (about 16384 × 16384): a small,
// highly compressed file could otherwise keep a check busy for minutes.
inline constexpr uint64_t limitePixel = uint64_t{1} << 28;

// The picture in the regular file at `percorso`, reduced so that its larger side is at
// most `lato` pixels; a smaller picture keeps its size. Only the first image counts.
// Colour profiles are not applied (the pixels are taken as sRGB); a PNG gamma other than
// sRGB's is converted. Nothing when the file is not a PNG or JPEG that decodes.
std::optional<Miniatura> miniatura(const std::string& percorso, int lato = 64);
// The same, from the file's bytes.
std::optional<Miniatura> miniaturaDa(std::string_view byte, int lato = 64);

} // namespace velmora::Immagine
