#pragma once
// The keyboard of the application's windows, as on any desktop. In a window it governs:
// - Return and Enter press the focused button; from any other control they press the
//   window's default button (one marked with principale(), or a default QPushButton) where
//   it has one, unless that control uses them itself (a multi-line field). Only a button
//   that writes nothing and spends nothing is made the default, so that Return on a check
//   box, a field or a list does nothing beyond that control anywhere else;
// - Tab and Shift+Tab go through the controls in the order the page shows them, from top
//   to bottom, whatever order they were made in (rows are made again as the state
//   changes), and scroll the one they reach into view; a window that comes up with no
//   focus of its own gives it to the first of them;
// - Escape and the desktop's close keys (Ctrl+W) close a window that is not modal.

#include <vector>

class QAbstractButton;
class QWidget;

namespace velmora::Tastiera {

// `finestra` is a top-level window; `chiudibile`: the close keys close it.
void governa(QWidget* finestra, bool chiudibile = true);

// The default button of the window or of the step it stands in (`si`), or no longer. The
// first one shown and enabled is the one Return presses.
void principale(QAbstractButton* pulsante, bool si = true);

// The focus on the first control of the page, scrolled into view: where a window starts.
void inCima(QWidget* finestra);

// The controls that Tab reaches in `radice`, in the order of the page: its layouts' items
// in their order, depth first; a control that takes the focus stands for what it holds.
std::vector<QWidget*> ordine(const QWidget* radice);

} // namespace velmora::Tastiera
