#pragma once
// The foundations in one include.
#include "base/dati.h"
#include "base/elenco.h"
#include "base/errore.h"
#include "base/esegui.h"
#include "base/file.h"
#include "base/git.h"
#include "base/json.h"
#include "base/percorsi.h"
#include "base/regex.h"
#include "base/schemi.h"
#include "base/testo.h"
