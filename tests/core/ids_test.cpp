/*
 * Checks the id types. It covers taking the platform from an experiment name, ordering text ids by
 * unsigned byte value, the escaping done by quoted, textForm output for ids and a SpotGeneIds
 * record, and field-by-field ordering of records.
 */
#include <gtest/gtest.h>

#include "core/ids.hpp"

namespace core {
namespace {

TEST(PlatformFromExp, TakesTheNameUpToTheFirstUnderscore) {
    const struct {
        std::string exp, platform;
    } cases[] = {{"P1_siteA_2005", "P1"}, {"P1", "P1"}, {"_siteA", ""}, {"", ""}, {"HGU95Av2_siteB", "HGU95Av2"}};
    for (const auto& c : cases) EXPECT_EQ(platformFromExp(Exp(c.exp)).text(), c.platform) << c.exp;
}

TEST(TextIds, CompareByUnsignedCharacterCode) {
    // Comparison is by character, not by number: '1' sorts before '9', so r10 comes first; B (66)
    // sorts before a (97).
    EXPECT_LT(RefSeq("r10"), RefSeq("r9"));
    EXPECT_LT(Exp("B"), Exp("a"));
    EXPECT_LT(Exp("ab"), Exp("abc"));
    EXPECT_LT(Exp("z"), Exp("\xe9"));  // 233 sorts after every ASCII code
    EXPECT_EQ(Exp(""), Exp(""));
}

// Bytes from 128 up become decimal escapes, and \& separates an escape from a following character
// that would extend it: a digit after a number, or H after SO, which would read as SOH.
TEST(QuotedForm, EscapesAsTheTextFormRequires) {
    const struct {
        std::string text, form;
    } cases[] = {
        {"P1_a", "\"P1_a\""},
        {"", "\"\""},
        {"a\"b\\c", "\"a\\\"b\\\\c\""},
        {"\t\n\r\a\b\v\f", "\"\\t\\n\\r\\a\\b\\v\\f\""},
        {std::string("\0\x01\x06", 3), "\"\\NUL\\SOH\\ACK\""},
        {"\x0e\x0f\x1b\x1f\x7f", "\"\\SO\\SI\\ESC\\US\\DEL\""},
        {"\xe9", "\"\\233\""},
        {"\xe9"
         "1",
         "\"\\233\\&1\""},
        {"\xe9"
         "a",
         "\"\\233a\""},
        {"\x0eH", "\"\\SO\\&H\""},
        {"\x0eI", "\"\\SOI\""},
        {"\x80\xff", "\"\\128\\255\""},
        {"\x01"
         "1",
         "\"\\SOH1\""},
    };
    for (const auto& c : cases) EXPECT_EQ(core::quoted(c.text), c.form) << c.form;
}

TEST(TextForms, NameTheTypeAndQuoteTheText) {
    EXPECT_EQ(textForm(Exp("P1_a")), "Exp \"P1_a\"");
    EXPECT_EQ(textForm(Exp("")), "Exp \"\"");
    EXPECT_EQ(textForm(NormMethod("rma")), "NormMethod \"rma\"");
    EXPECT_EQ(textForm(Exp("a\"\t\xe9")), "Exp \"a\\\"\\t\\233\"");
    EXPECT_EQ(textForm(SpotId(17)), "SpotId 17");
    // Negative spot ids are wrapped in parentheses.
    EXPECT_EQ(textForm(SpotId(-3)), "SpotId (-3)");
    const SpotGeneIds ids{SpotId(5), Platform("P1"), "A1", MfrGeneId("g1"), "n1", ""};
    EXPECT_EQ(textForm(ids),
              "SpotGeneIds {spotId = SpotId 5, platformId = Platform \"P1\", genBankAcc = \"A1\", "
              "geneIdMfr = MfrGeneId \"g1\", geneName = \"n1\", cloneId = \"\"}");
}

TEST(SpotGeneIds, OrderFieldByField) {
    const SpotGeneIds a{SpotId(9), Platform("P"), "x", MfrGeneId("g"), "n1", "c"};
    SpotGeneIds b = a;
    b.geneName = "n2";
    EXPECT_NE(a, b);
    EXPECT_LT(a, b);
    // Even with geneName now smaller, a < b holds, because spotId is compared before geneName.
    b.spotId = SpotId(10);
    b.geneName = "a";
    EXPECT_LT(a, b);  // spot id first, numerically
}

}  // namespace
}  // namespace core
