// Velmora, the desktop application: a tray icon with its panel, and the windows it opens.

#include "applicazione/velmora_app.h"

int main(int argc, char** argv) { return velmora::programma(argc, argv); }
