#pragma once
// Binary records private to this program, kept in its data folder: numbers as the machine
// keeps them (the file never leaves it), texts after their 32-bit length. A reader never
// reads past the end: a short or damaged record reads as false.

#include <cstdint>
#include <cstring>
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

} // namespace velmora::Base::Binario
