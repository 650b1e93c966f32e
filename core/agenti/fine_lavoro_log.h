#pragma once
// The end-of-work log "fine-lavoro.log" in the data folder: one line per event, the local
// date and time, a blank and the event text. Written by the hook and by the application.

#include <string>

namespace velmora::FineLavoro {

// "<data folder>/fine-lavoro.log".
std::string fileLog();

// Appends "yyyy-MM-dd HH:mm:ss <testo>" as one line. Never throws; false when the line
// could not be written.
bool registra(const std::string& testo) noexcept;

// The display name of a hook agent id (FineLavoro::nomi), or the id itself.
std::string nome(const std::string& id);

} // namespace velmora::FineLavoro
