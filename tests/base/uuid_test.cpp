// Random identifiers: the UUID text form, version 4 and its variant, and no two alike.
#include "base/uuid.h"

#include <gtest/gtest.h>
#include <set>

using namespace velmora;

TEST(Uuid, FormaECaso) {
    std::set<std::string> visti;
    for (int i = 0; i < 1000; ++i) {
        const std::string u = Base::uuid();
        ASSERT_EQ(u.size(), 36u) << u;
        for (size_t j = 0; j < u.size(); ++j) {
            if (j == 8 || j == 13 || j == 18 || j == 23)
                EXPECT_EQ(u[j], '-') << u;
            else
                EXPECT_NE(std::string_view("0123456789ABCDEF").find(u[j]), std::string_view::npos) << u;
        }
        EXPECT_EQ(u[14], '4') << u;
        EXPECT_NE(std::string_view("89AB").find(u[19]), std::string_view::npos) << u;
        visti.insert(u);
    }
    EXPECT_EQ(visti.size(), 1000u);
}
