/*
 * Checks report's text helpers: sha256 against known digests, base64 and cspHash, JSON strings
 * that must stay data inside a script, HTML escaping and shell quoting. The json and html wrappers
 * append into an empty string, so each expected value is exactly what the append functions
 * produce.
 */
#include <gtest/gtest.h>

#include <string>

#include "report/escape.hpp"
#include "report/sha256.hpp"

namespace report {
namespace {

std::string hex(const std::array<std::uint8_t, 32>& digest) {
    // Lowercase hex digits, high nibble first, to match the digest strings below.
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text;
    for (const std::uint8_t byte : digest) {
        text += kDigits[byte >> 4];
        text += kDigits[byte & 15];
    }
    return text;
}

// FIPS 180-4's examples, and lengths either side of where the padding needs
// a second block (55/56) and of the block (63/64/65, 119/120).
TEST(Sha256, KnownVectors) {
    struct Case {
        std::string data;
        const char* digest;
    };
    // The million-byte case crosses many blocks in a single call.
    const Case cases[] = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {std::string(55, 'a'), "9f4390f8d30c2dd92ec9f095b65e2b9ae9b0a925a5258e241c9f1e910f734318"},
        {std::string(56, 'a'), "b35439a4ac6f0948b6d6f9e3c6af0f5f590ce20f1bde7090ef7970686ec6738a"},
        {std::string(63, 'a'), "7d3e74a05d7db15bce4ad9ec0658ea98e3f06eeecf16b4c6fff2da457ddc2f34"},
        {std::string(64, 'a'), "ffe054fe7ae0cb6dc65c3af9b61d5209f439851db43d0ba5997337df154668eb"},
        {std::string(65, 'a'), "635361c48bb9eab14198e76ea8ab7f1a41685d6ad62aa9146d301d4f17eb0ae0"},
        {std::string(119, 'a'), "31eba51c313a5c08226adf18d4a359cfdfd8d2e816b13f4af952f7ea6584dcfb"},
        {std::string(120, 'a'), "2f3d335432c70b580af0e8e1b3674a7c020d683aa5f73aaaedfdc55af904c21c"},
        {std::string(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
    };
    // Only the input's size is reported, since printing a million bytes would swamp the failure
    // message.
    for (const Case& c : cases) EXPECT_EQ(hex(sha256(c.data)), c.digest) << c.data.size() << " bytes";
}

TEST(Sha256, Base64AndThePolicysHash) {
    // Inputs of 1, 2 and 3 bytes show padding of two, one and no '='; the high bytes reach the
    // alphabet's last symbols.
    const std::pair<const char*, const char*> cases[] = {{"", ""},         {"f", "Zg=="},         {"fo", "Zm8="},
                                                         {"foo", "Zm9v"},  {"foob", "Zm9vYg=="},  {"fooba", "Zm9vYmE="},
                                                         {"foobar", "Zm9vYmFy"}, {"\xff\xfe\xfd", "//79"}};
    for (const auto& [bytes, text] : cases) EXPECT_EQ(base64(bytes), text) << bytes;
    // The expected value carries the "sha256-" prefix ahead of base64 text.
    EXPECT_EQ(cspHash(""), "sha256-47DEQpj8HBSa+/TImW+5JCeuQeRkm5NMpJWZG3hSuFU=");
}

std::string json(std::string_view text) {
    std::string out;
    appendJsonString(out, text);
    return out;
}

std::string html(std::string_view text) {
    std::string out;
    appendHtml(out, text);
    return out;
}

// Names that would end the page's data script, open markup or break a line
// in JavaScript stay data; bytes that are not UTF-8 become U+FFFD, each
// maximal ill-formed part once (as Python's "replace" and browsers do).
TEST(PageText, JsonStaysDataInsideAScript) {
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"plain name_1", "\"plain name_1\""},
        {"</script><script>alert(1)</script>", "\"\\u003c/script\\u003e\\u003cscript\\u003ealert(1)\\u003c/script\\u003e\""},
        {"<!-- a&amp;b -->", "\"\\u003c!-- a\\u0026amp;b --\\u003e\""},
        {"quote \" backslash \\", "\"quote \\\" backslash \\\\\""},
        {"\t\n\r\b\f\x01\x1f\x7f", "\"\\t\\n\\r\\b\\f\\u0001\\u001f\x7f\""},
        {"line\xE2\x80\xA8para\xE2\x80\xA9", "\"line\\u2028para\\u2029\""},
        {"caf\xC3\xA9 \xF0\x9F\x98\x80", "\"caf\xC3\xA9 \xF0\x9F\x98\x80\""},
        {"\xff", "\"\xEF\xBF\xBD\""},
        {"\xE2\x82x", "\"\xEF\xBF\xBDx\""},
        {"\xED\xA0\x80", "\"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\""},
        {"\xC0\xAF", "\"\xEF\xBF\xBD\xEF\xBF\xBD\""},
        {"a\xF0\x9F\x98", "\"a\xEF\xBF\xBD\""},
        {std::string_view("nul\0here", 8), "\"nul\\u0000here\""},
    };
    for (const auto& [text, expected] : cases) EXPECT_EQ(json(text), expected) << text;
}

TEST(PageText, HtmlEscapesMarkupAndQuotes) {
    // An existing "&amp;" has its ampersand escaped again, since input is treated as text, not
    // markup.
    EXPECT_EQ(html("P1_<b onmouseover=alert(1)>a&amp;"), "P1_&lt;b onmouseover=alert(1)&gt;a&amp;amp;");
    // Quotes become numeric references, so escaped text is safe inside attributes of either quote
    // style.
    EXPECT_EQ(html("\"it's\""), "&#34;it&#39;s&#34;");
    // Invalid bytes are replaced before '<' is escaped, and the two steps do not interfere.
    EXPECT_EQ(html("\xff<"), "\xEF\xBF\xBD&lt;");
}

TEST(PageText, ShellQuotingReadsBack) {
    // Tokens of plain characters stay bare, and anything else is single-quoted. An embedded '
    // closes the quote, appears inside double quotes, and reopens it. Empty input becomes ''.
    const std::pair<const char*, const char*> cases[] = {
        {"", "''"},          {"-compare_sites", "-compare_sites"}, {"x=1,y:2/@%+", "x=1,y:2/@%+"},
        {"a b", "'a b'"},    {"it's", "'it'\"'\"'s'"},              {"caf\xC3\xA9", "'caf\xC3\xA9'"},
        {"$(rm x)", "'$(rm x)'"}};
    for (const auto& [token, expected] : cases) EXPECT_EQ(shellQuoted(token), expected) << token;
}

}  // namespace
}  // namespace report
