#pragma once
// Every text of the triage sheet, from the request and the installed agents alone, in the
// interface language.

#include "finestre/smistamento.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace velmora::TestiSmistamento {

std::string titolo();
std::string chiudi();

// The agents the sheet offers: those of "claude", "codex", "gemini", "cursor", in this
// order, whose program was found.
std::vector<std::string> offerte(const std::map<std::string, std::string>& installate);

// The ready screen.
std::string spiega(size_t parti);
std::string aiDaUsare();
std::string consumo(int64_t token);
// "Chiedi a <name>", with nothing after it for an agent the table does not name.
std::string chiediA(const std::string& ai);

// The running screen.
std::string staLeggendo(const std::string& ai);
std::string diSolito();

// The error screen.
std::string puoiProvare();

// The done screen: a group's header, the mark-all button (its time line is the opinion
// window's, TestiGiudizio::tempoEConsumo).
struct Gruppo {
    std::string tipo;
    std::string titolo;
};
// "problema", "dubbio", "personalizzazione", in this order, with their titles.
std::vector<Gruppo> gruppi();
std::string testaGruppo(const Gruppo& gruppo, size_t voci);
// Above the customisations that name no file of the question, which the button leaves.
std::string nonChieste();
std::string segnaTutte(size_t quante);

} // namespace velmora::TestiSmistamento
