#pragma once
// The brand check's records, colour and font helpers, files and finding texts.
#include "marchio/colori.h"
#include "marchio/controllo.h"
#include "marchio/corrispondenze.h"
#include "marchio/font.h"
#include "marchio/lettura.h"
#include "marchio/record.h"
#include "marchio/scansione.h"
#include "marchio/stato.h"
#include "marchio/testi.h"
