#pragma once
// Assigning a published field of an observable state object and sending its change
// signal, which every assignment sends, changed or not.

#include <utility>

namespace velmora {

template <class Oggetto, class Campo, class Valore>
void pubblica(Oggetto* oggetto, Campo& campo, Valore&& valore, void (Oggetto::*cambiato)()) {
    campo = std::forward<Valore>(valore);
    (oggetto->*cambiato)();
}

} // namespace velmora
