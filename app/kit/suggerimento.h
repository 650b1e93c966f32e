#pragma once
// Tool tips that show data (a project's name, a path, an error, an agent's text). Qt reads
// a tool tip that looks like markup as rich text, so a folder named "<b>x</b>" would be
// drawn bold, or a crafted one as a picture: the text goes in escaped, as plain text.

#include <QString>

#include <string>

class QWidget;

namespace velmora {

// The tool tip that shows `testo` exactly as it is, its line feeds kept; empty for an empty
// text (no tool tip at all).
QString suggerimento(const QString& testo);

// Sets `w`'s tool tip to `testo` as plain text.
void impostaSuggerimento(QWidget* w, const std::string& testo);

} // namespace velmora
