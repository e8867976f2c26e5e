// Every case of a parameterised test carries a readable name: a failure report or a
// --gtest_filter then says which link, bank or reply word it was, not "/3".
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

bool NumberOnly(const std::string& s) {
    return !s.empty() && s.find_first_not_of("0123456789") == std::string::npos;
}

TEST(TestNames, ParameterisedCasesHaveReadableNames) {
    const ::testing::UnitTest& unit = *::testing::UnitTest::GetInstance();
    std::vector<std::string> unnamed;
    for (int s = 0; s < unit.total_test_suite_count(); ++s) {
        const ::testing::TestSuite& suite = *unit.GetTestSuite(s);
        for (int t = 0; t < suite.total_test_count(); ++t) {
            const ::testing::TestInfo& info = *suite.GetTestInfo(t);
            if (!info.value_param()) continue;
            const std::string name = info.name();
            const std::size_t slash = name.rfind('/');
            if (slash != std::string::npos && NumberOnly(name.substr(slash + 1)))
                unnamed.push_back(std::string(suite.name()) + '.' + name);
        }
    }
    std::string list;
    for (const std::string& n : unnamed) list += ' ' + n;
    EXPECT_TRUE(unnamed.empty()) << "cases named only by their number:" << list;
}

} // namespace
