#pragma once
// How the kit has Qt's Fusion style draw the controls. Fusion outlines a control in a shade
// of the window colour, which nearly vanishes on a dark window (an unchecked check box,
// #1e1e1f on #262628) and is faint on a light one; here every frame of a check box, a
// bordered button, a picker, a text field, a framed list and a progress bar is drawn in
// Stile::bordo(), at least 3:1 against what surrounds it in either theme, and in
// Stile::fuoco() while it has the keyboard's focus. A scroll bar's handle stands 3:1 from
// its groove, and a disabled control's text as a tertiary text does. A bordered button
// also gets the room around its text that desktop styles give it, where Fusion leaves
// 4 pixels.

class QStyle;

namespace velmora::Stile {

// A style that draws as `base` does, with those changes; it takes `base` over.
QStyle* stileControlli(QStyle* base);
// `stile` is one that stileControlli() made.
bool eStileControlli(const QStyle* stile);

} // namespace velmora::Stile
