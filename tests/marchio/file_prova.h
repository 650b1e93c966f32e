#pragma once
// File attributes for the scan and check tests: whether a file was replaced, and putting a
// modification time back so that a file rewritten with the same size keeps its signature.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <string>
#include <sys/stat.h>

namespace velmora::prove {

inline struct stat statDi(const std::string& p) {
    struct stat st {};
    ::stat(p.c_str(), &st);
    return st;
}

// A file replaced atomically gets a new inode; one left alone keeps its own.
inline ino_t inode(const std::string& p) { return statDi(p).st_ino; }

// Puts back the modification time that `prima` holds.
inline void rimettiOra(const std::string& p, const struct stat& prima) {
    struct timespec t[2] = {prima.st_atim, prima.st_mtim};
    ASSERT_EQ(::utimensat(AT_FDCWD, p.c_str(), t, 0), 0) << p;
}

} // namespace velmora::prove
