#pragma once
// Path texts. Paths are compared after resolving links; a path lies inside a folder when
// it equals it or begins with the folder's path and "/".

#include <string>
#include <string_view>

namespace velmora::Base {

// Every link resolved (realpath); the standardised path when that fails.
std::string reale(const std::string& percorso);
// Absolute and standardised, links not resolved.
std::string assoluto(const std::string& percorso);
// The path relative to the base after resolving both; "." when they are the same.
std::string relativo(const std::string& percorso, const std::string& base);
// The same on the texts alone; a base of "" or "." gives the path unchanged.
std::string relativoTesto(const std::string& percorso, const std::string& base);

} // namespace velmora::Base

namespace velmora::Percorso {

// "~" alone or before "/" is home; "~name" that user's home.
std::string espandiTilde(const std::string& p);
// Tilde expanded, "//" and "." removed, ".." applied in absolute paths, no trailing "/".
std::string standardizza(const std::string& p);
// a + "/" + b, without doubling a "/".
std::string unisci(std::string_view a, std::string_view b);
// `p` taken from the folder `base` unless it is absolute; ".." and links left in it, for the
// kernel to resolve as it opens the path (a link before a ".." after it).
std::string sotto(std::string_view base, std::string_view p);
// Last component ("" for "/"), and the parent folder.
std::string nome(std::string_view p);
std::string cartella(std::string_view p);
// The path equals the folder or lies below it. The folder "/" holds every absolute path.
bool dentro(std::string_view percorso, std::string_view cartella);

} // namespace velmora::Percorso
