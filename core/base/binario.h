#pragma once
// Binary records private to this program, kept in its data folder: numbers as the machine
// keeps them (the file never leaves it), texts after their 32-bit length, and at the end
// a check of all that comes before. A reader never reads past the end: a short or damaged
// record reads as false.

#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

namespace velmora::Base::Binario {

class Lettore {
  public:
    explicit Lettore(std::string_view t, size_t da = 0) : t_(t), p_(da) {}
    template <class T> bool numero(T& v) {
        if (t_.size() - p_ < sizeof(T)) return false;
        std::memcpy(&v, t_.data() + p_, sizeof(T));
        p_ += sizeof(T);
        return true;
    }
    bool testo(std::string_view& s) {
        uint32_t n = 0;
        if (!numero(n) || t_.size() - p_ < n) return false;
        s = t_.substr(p_, n);
        p_ += n;
        return true;
    }
    // A count of items each taking at least `minimo` bytes: a damaged count cannot ask
    // for more room than the record could describe.
    template <class T> bool quanti(T& n, size_t minimo) { return numero(n) && n <= resto() / minimo; }
    size_t dove() const { return p_; }
    size_t resto() const { return t_.size() - p_; }
    bool finito() const { return p_ == t_.size(); }

  private:
    std::string_view t_;
    size_t p_;
};

template <class T> void numero(std::string& o, T v) { o.append(reinterpret_cast<const char*>(&v), sizeof(T)); }
inline void testo(std::string& o, std::string_view s) {
    numero(o, static_cast<uint32_t>(s.size()));
    o.append(s);
}

// A check of a whole record against damage (not against tampering: the data folder is
// private to its user).
// Taken a part at a time, for a record written in pieces: `totale` is the length of all.
class Somma {
  public:
    explicit Somma(size_t totale) : h_(0x9E3779B97F4A7C15ull ^ totale) {}
    void aggiungi(std::string_view t) {
        size_t i = 0;
        while (n_ > 0 && n_ < 8 && i < t.size()) resto_[n_++] = t[i++];
        if (n_ == 8) {
            parola(resto_);
            n_ = 0;
        }
        for (; i + 8 <= t.size(); i += 8) parola(t.data() + i);
        for (; i < t.size(); ++i) resto_[n_++] = t[i];
    }
    uint64_t fine() const {
        uint64_t h = h_;
        for (size_t i = 0; i < n_; ++i) h = (h ^ static_cast<unsigned char>(resto_[i])) * primo;
        return h;
    }

  private:
    static constexpr uint64_t primo = 0x100000001B3ull;
    void parola(const char* p) {
        uint64_t w = 0;
        std::memcpy(&w, p, 8);
        h_ = (h_ ^ w) * primo;
        h_ ^= h_ >> 29;
    }
    uint64_t h_;
    char resto_[8] = {};
    size_t n_ = 0;
};

inline uint64_t somma(std::string_view t) {
    Somma s(t.size());
    s.aggiungi(t);
    return s.fine();
}

// Ends a record with the check of all it holds.
inline void chiudi(std::string& o) { numero(o, somma(o)); }

// The record `t` without its check, when it starts with `formato` and the check holds.
inline std::optional<std::string_view> controllato(std::string_view t, std::string_view formato) {
    if (t.size() < formato.size() + sizeof(uint64_t) || !t.starts_with(formato)) return std::nullopt;
    const size_t fine = t.size() - sizeof(uint64_t);
    uint64_t attesa = 0;
    std::memcpy(&attesa, t.data() + fine, sizeof attesa);
    if (somma(t.substr(0, fine)) != attesa) return std::nullopt;
    return t.substr(0, fine);
}

} // namespace velmora::Base::Binario
