#pragma once
// Whether a segment of a run looks random, by what its characters measure, with the
// thresholds measured on ordinary code (bench/segreti/cifre.md says how):
// - at least `minimoCasuale` letters and digits; a number (10_000, 8105e+4), a hexadecimal
//   literal (0x…), a name of one letter case joined by "_" (V4L2_PIX_FMT_NV12), and
//   letters or digits mostly in order or repeated ("abcdef…", "0123456789ABCDEF") are not;
// - hexadecimal digits where digits and letters take turns four times or more (a digest,
//   a key) are;
// - otherwise, over its runs of six letters and digits or more (the words of a name are
//   shorter), with at most six digits in ten: how often the characters change class
//   (capital, small letter, digit; a capital that starts a word is no change), and what the
//   letters cost as words (coppie.h, bits per letter). Words of two letters or more
//   that cost less than `bitParole` are words, whatever joins them (OpWasmI64TruncSatF64S). A long
//   segment (`lungoCasuale` letters and digits or more) is random from `cambiLungo` changes
//   per character, or from `cambiConBit` with letters that cost `bitCasuali`; a shorter one
//   needs `cambiCorto` and a word (as names are split) every two characters, `pezziCorto`,
//   since names of twelve to twenty characters made of abbreviations come near
//   (OpAMD64CVTSQ2SS).

#include <cstddef>
#include <string_view>

namespace velmora::Segreti::interno {

inline constexpr size_t minimoCasuale = 12;
inline constexpr size_t lungoCasuale = 20;
inline constexpr double cambiLungo = 0.30;
inline constexpr double cambiConBit = 0.20;
inline constexpr double bitCasuali = 5.5;
inline constexpr double bitParole = 4.2;
inline constexpr double cambiCorto = 0.45;
inline constexpr double pezziCorto = 0.50;

bool casuale(std::string_view segmento);

} // namespace velmora::Segreti::interno
