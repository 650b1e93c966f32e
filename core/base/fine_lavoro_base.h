#pragma once
// The reference registry as stored, and the project key that names a project's own files
// in the data folder. The rest of FineLavoro (the end-of-work check) reopens the
// namespace higher up.

#include "base/info_riferimento.h"
#include "base/record.h"

#include <map>
#include <string>

namespace velmora::FineLavoro {

// "riferimenti.json" in the data folder.
std::string fileRiferimenti();

using Registro = std::map<std::string, InfoRiferimento>;
// The registry as read, afresh at every call, with whether it is missing, damaged (any
// part of it does not decode; left where it is, to be kept aside when it is replaced) or
// cannot be read.
Record::Lettura<Registro> registro();
// The registry, keyed by each reference's resolved path. Empty when the file is missing,
// unreadable, or any part of it does not decode.
Registro riferimenti();

// The first 16 lower-case hex digits of the SHA-256 of the path text as given (callers
// resolve it first).
std::string chiave(const std::string& percorso);

} // namespace velmora::FineLavoro
