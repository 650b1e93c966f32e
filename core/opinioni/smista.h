#pragma once
// The triage: the question that asks an agent which differences between a project and its
// reference are problems, doubts or normal customisations, file by file, and the answer's
// customisations turned into intended choices that the user still has to confirm.

#include "base/scelta.h"
#include "riferimento/esito_confronto.h"

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace velmora::Smista {

// The most Unicode scalars of one file's difference, and of all differences together.
inline constexpr int64_t limiteDiff = 6000;
inline constexpr int64_t limiteTotale = 120000;

inline constexpr std::string_view manca = "(il file manca nel progetto)";
inline constexpr std::string_view troppo = "(differenza non mandata: troppo testo in tutto)";
inline constexpr std::string_view persi = "Aggiornamenti del riferimento forse non ricevuti: ";

struct Domanda {
    std::string testo;
    std::vector<std::string> file; // the problem files that got a section, in question order
};

// The question for the problem files of the comparison's judgement: for each, the reference
// updates it may have missed and the masked difference from the reference file, within
// `limiteDiff` per file and `limiteTotale` in all; the updates' subjects masked too.
// Secret files get no section, and a file that a question may not read (a secret file
// reached through a link, a link out of its folder or into a never-open one) is read as
// empty. Never fails.
Domanda domanda(const EsitoConfronto& esito);

// The file of the question that an answer names, spelled as the question spelled it (an
// answer may write a name in the other Unicode form, or as "./css/a.css"); absent when the
// answer's path is not one of `file` or could lead outside the project.
std::optional<std::string> fileChiesto(std::string_view risposta, const std::vector<std::string>& file);

// The same for many of an answer's paths: the question's files are keyed once, so an
// answer of any length costs one look-up per path.
class FileChiesti {
  public:
    explicit FileChiesti(const std::vector<std::string>& file);
    std::optional<std::string> operator()(std::string_view risposta) const;

  private:
    std::unordered_map<std::string, std::string> perChiave_; // the first file of each key
};

// The customisations of a triage answer as intended choices proposed by `nomeAI` on the
// day `oggi`, in answer order. Only an item whose "file" is among `file` (the files the
// question was about) gives a choice, written as the question wrote it. Never fails.
std::vector<Scelta> proposte(const nlohmann::json& risposta, const std::string& nomeAI, const std::string& oggi,
                             const std::vector<std::string>& file);

} // namespace velmora::Smista
