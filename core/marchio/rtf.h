#pragma once
// RTF texts: the colour table and the font table, searched as text.

#include "marchio/record.h"

#include <string_view>

namespace velmora::Marchio {

// Every \redN\greenN\blueN entry of the first colour table (to its first "}"), and every
// font name of the first font table (to the "}" that closes it) that counts as a font.
void leggiRTF(std::string_view testo, LettoMarchio& letto);

} // namespace velmora::Marchio
