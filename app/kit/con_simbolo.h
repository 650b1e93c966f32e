#pragma once
// A window's content in a simple frame: the application's symbol at the top left and,
// beside it, views one under the other; room to spare stays below.

#include <QWidget>

#include <vector>

namespace velmora {

// Lays out `finestra` (which has no layout yet) and takes the views as its children.
void conSimbolo(QWidget* finestra, const std::vector<QWidget*>& colonna);

} // namespace velmora
