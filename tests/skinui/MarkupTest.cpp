// The skin XML dialect: what it accepts, how it decodes, and each error text.
#include "platform/Text.h"
#include "skinui/markup/SkinMarkup.h"

#include <gtest/gtest.h>

#include <string>

using namespace SkinUI;

namespace {

TEST(Markup, ParsesTreeAttributesAndText)
{
    CSkinMarkup doc;
    ASSERT_TRUE(
        doc.Load(L"<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                 L"<!-- leading comment -->\n"
                 L"<Window size=\"600,400\" caption = \"0,0,0,30\">\n"
                 L"  <Font id=\"0\" name=\"微软雅黑\"/>\n"
                 L"  <!-- between elements -->\n"
                 L"  <VerticalLayout><Label text=\"a\">hello</Label></VerticalLayout>\n"
                 L"</Window>\n"))
        << doc.GetLastErrorMessage();
    CSkinMarkupNode root = doc.GetRoot();
    ASSERT_TRUE(root.IsValid());
    EXPECT_STREQ(root.GetName(), L"Window");
    // Spaces around "=" are accepted, and the attributes keep their source order.
    ASSERT_EQ(root.GetAttributeCount(), 2);
    EXPECT_STREQ(root.GetAttributeName(0), L"size");
    EXPECT_STREQ(root.GetAttributeValue(0), L"600,400");
    EXPECT_STREQ(root.GetAttributeValue(L"caption"), L"0,0,0,30");
    // A missing attribute, or an out-of-range index as below, gives an empty text rather than
    // null.
    EXPECT_STREQ(root.GetAttributeValue(L"missing"), L"");
    EXPECT_STREQ(root.GetAttributeName(7), L"") << "out of range gives an empty text";

    // Comments are skipped, so the first child is the Font element.
    CSkinMarkupNode font = root.GetChild();
    EXPECT_STREQ(font.GetName(), L"Font");
    EXPECT_STREQ(font.GetAttributeValue(L"name"), L"微软雅黑");
    EXPECT_FALSE(font.HasChildren());
    CSkinMarkupNode layout = font.GetSibling();
    EXPECT_STREQ(layout.GetName(), L"VerticalLayout");
    EXPECT_FALSE(layout.HasSiblings());
    CSkinMarkupNode label = layout.GetChild();
    EXPECT_STREQ(label.GetName(), L"Label");
    EXPECT_STREQ(label.GetValue(), L"hello");
    EXPECT_STREQ(label.GetParent().GetName(), L"VerticalLayout");
    EXPECT_FALSE(root.GetParent().IsValid());

    std::wstring copy;
    // With a maximum of 4, only 3 characters are copied. A missing attribute returns false.
    EXPECT_TRUE(root.GetAttributeValue(L"size", copy, 4));
    EXPECT_EQ(copy, L"600") << "copies at most max - 1 characters";
    EXPECT_FALSE(root.GetAttributeValue(L"nope", copy, 10));
}

TEST(Markup, EntitiesDecodeAndNumericReferencesStay)
{
    CSkinMarkup doc;
    ASSERT_TRUE(
        doc.Load(L"<a v=\"x &amp; y &lt;z&gt; &quot;q&quot; &apos;s&apos; &#38; &bogus; &\" w=\"next\">"
                 L"t &amp; u</a>"));
    CSkinMarkupNode a = doc.GetRoot();
    // Named entities are decoded. The numeric reference, the unknown entity and the lone ampersand
    // are kept as written.
    EXPECT_STREQ(a.GetAttributeValue(L"v"), L"x & y <z> \"q\" 's' &#38; &bogus; &");
    // Decoding makes "v" shorter than its source text, and "w" after it must still be found.
    EXPECT_STREQ(a.GetAttributeValue(L"w"), L"next") << "attributes after a shortened value are still found";
    EXPECT_STREQ(a.GetValue(), L"t & u");
}

TEST(Markup, WhitespaceAndSingleQuotesInsideValuesStay)
{
    CSkinMarkup doc;
    // Inner spaces and single quotes are kept as written, and an empty value still counts as
    // present.
    ASSERT_TRUE(doc.Load(L"<a bk=\"file='x.png'  corner='1,2,3,4'\" e=\"\">  two  spaces </a>"));
    EXPECT_STREQ(doc.GetRoot().GetAttributeValue(L"bk"), L"file='x.png'  corner='1,2,3,4'");
    EXPECT_STREQ(doc.GetRoot().GetAttributeValue(L"e"), L"");
    EXPECT_TRUE(doc.GetRoot().HasAttribute(L"e"));
    EXPECT_STREQ(doc.GetRoot().GetValue(), L"  two  spaces ");
}

TEST(Markup, KeepsOnlyTheFirst64Attributes)
{
    std::wstring xml = L"<a";
    // Writes 65 attributes, k0 to k64.
    for (int i = 0; i < 65; ++i) xml += L" k" + std::to_wstring(i) + L"=\"" + std::to_wstring(i) + L"\"";
    xml += L"/>";
    CSkinMarkup doc;
    ASSERT_TRUE(doc.Load(xml));
    CSkinMarkupNode a = doc.GetRoot();
    // The 65th attribute is dropped silently; the load still succeeds.
    ASSERT_EQ(a.GetAttributeCount(), 64);
    EXPECT_STREQ(a.GetAttributeName(63), L"k63");
    EXPECT_FALSE(a.HasAttribute(L"k64"));
}

TEST(Markup, ErrorTextsAndLocations)
{
    struct Case {
        const wchar_t* xml;
        const wchar_t* message;
        const wchar_t* locationStart;
    };
    // Only double-quoted values are accepted. Where the input ends early, the location is empty.
    const Case cases[] = {
        {L"hello", L"Expected start tag", L"hello"},
        {L"<a x='1'/>", L"Expected attribute value", L"'1'/>"},
        {L"<a x=1/>", L"Expected attribute value", L"1/>"},
        {L"<a x \"1\"/>", L"Error while parsing attributes", L"\"1\"/>"},
        {L"<a =\"1\"/>", L"Error while parsing attributes", L"=\"1\"/>"},
        {L"<a x=\"1", L"Error while parsing attribute string", L""},
        {L"<a x=\"1\" ?>", L"Error while parsing attributes", L"?>"},
        {L"<a x=\"1\"/ >", L"Expected start-tag closing", L"/ >"},
        {L"<a>text", L"Expected end-tag start", L""},
        {L"<a><b></a>", L"Unmatched closing tag", L"a>"},
        {L"<a></b>", L"Unmatched closing tag", L"b>"},
        {L"<a></a", L"Unmatched closing tag", L""},
        {L"<>", L"Error parsing element name", L">"},
        {L"<a><b/>", L"Expected start tag", L""},
        {L"<", L"Error parsing element name", L""},
    };
    for (const Case& c : cases) {
        CSkinMarkup doc;
        EXPECT_FALSE(doc.Load(c.xml)) << platform::WideToUtf8(c.xml);
        EXPECT_EQ(doc.GetLastErrorMessage(), c.message) << platform::WideToUtf8(c.xml);
        // The location is the rest of the input from the error, cut short, so only its start is
        // compared.
        EXPECT_TRUE(doc.GetLastErrorLocation().starts_with(c.locationStart))
            << platform::WideToUtf8(c.xml) << " -> location \"" << platform::WideToUtf8(doc.GetLastErrorLocation())
            << "\"";
        // Each failed load leaves no root, even on a fresh document.
        EXPECT_FALSE(doc.GetRoot().IsValid()) << "a failed load leaves an empty document";
    }
}

TEST(Markup, LocationIsCutTo49Characters)
{
    CSkinMarkup doc;
    EXPECT_FALSE(doc.Load(L"<a x='" + std::wstring(200, L'z') + L"'/>"));
    // 200 characters remain after the error point, but only 49 are kept.
    EXPECT_EQ(doc.GetLastErrorLocation().size(), 49u);
}

TEST(Markup, DeepNestingIsAnErrorNotACrash)
{
    std::wstring xml;
    const int depth = 100000;
    // 100000 nested elements must be rejected with an error message, not overflow the stack.
    for (int i = 0; i < depth; ++i) xml += L"<a>";
    for (int i = 0; i < depth; ++i) xml += L"</a>";
    CSkinMarkup doc;
    EXPECT_FALSE(doc.Load(xml));
    EXPECT_EQ(doc.GetLastErrorMessage(), L"Elements nested too deeply");

    std::wstring fine;
    for (int i = 0; i < 100; ++i) fine += L"<a>";
    for (int i = 0; i < 100; ++i) fine += L"</a>";
    // The same document object loads normally after a failed load.
    EXPECT_TRUE(doc.Load(fine)) << "ordinary depths parse";
}

TEST(Markup, LoadFromMemoryEncodings)
{
    const std::string utf8 = "\xEF\xBB\xBF<a t=\"\xE5\xAE\x89\xE8\xA3\x85\"/>";  // BOM + 安装
    CSkinMarkup doc;
    ASSERT_TRUE(doc.LoadFromMem({reinterpret_cast<const uint8_t*>(utf8.data()), utf8.size()}, CSkinMarkup::kUtf8));
    EXPECT_STREQ(doc.GetRoot().GetAttributeValue(L"t"), L"安装");

    // Builds UTF-16 bytes: a two-byte order mark for the chosen byte order, then each code unit's
    // low and high byte in that order.
    auto utf16 = [](bool little) {
        std::u16string text = u"<a t=\"安装\"/>";
        std::vector<uint8_t> bytes = little ? std::vector<uint8_t>{0xFF, 0xFE} : std::vector<uint8_t>{0xFE, 0xFF};
        for (char16_t c : text) {
            const uint8_t lo = c & 0xFF, hi = c >> 8;
            bytes.push_back(little ? lo : hi);
            bytes.push_back(little ? hi : lo);
        }
        return bytes;
    };
    for (bool little : {true, false}) {
        const auto bytes = utf16(little);
        ASSERT_TRUE(doc.LoadFromMem(bytes, CSkinMarkup::kUnicode)) << (little ? "LE" : "BE");
        EXPECT_STREQ(doc.GetRoot().GetAttributeValue(L"t"), L"安装");
        // Dropping the first two bytes removes only the mark, which makes the load fail and leaves
        // no root.
        std::vector<uint8_t> noMark(bytes.begin() + 2, bytes.end());
        EXPECT_FALSE(doc.LoadFromMem(noMark, CSkinMarkup::kUnicode)) << "UTF-16 without a mark is refused";
        EXPECT_FALSE(doc.GetRoot().IsValid());
    }
}

// Loading succeeds with no root, and the last error explains why.
TEST(Markup, EmptyDocumentHasNoRootAndSaysSo)
{
    // The dialect accepts a text without elements, but a build finds no tree
    // in it; the last error says why, so the failed build can.
    struct Case {
        std::string bytes;
        const wchar_t* message;
    };
    const Case cases[] = {
        {"  <?xml version=\"1.0\"?> <!-- only a comment --> ", L"No element in the document"},
        {"", L"No element in the document"},
        {" \r\n\t", L"No element in the document"},
        {std::string("\0\0\0\x01<Window/>", 13), L"No element before a null character (not a text file?)"},
    };
    for (const Case& c : cases) {
        CSkinMarkup doc;
        // No encoding argument is passed, so the default one is used.
        EXPECT_TRUE(doc.LoadFromMem({reinterpret_cast<const uint8_t*>(c.bytes.data()), c.bytes.size()}));
        EXPECT_FALSE(doc.GetRoot().IsValid());
        EXPECT_EQ(doc.GetLastErrorMessage(), c.message) << c.bytes.size() << " bytes";
    }
    // A fresh document that does find a root reports an empty error text.
    CSkinMarkup doc;
    ASSERT_TRUE(doc.Load(L"<a/>"));
    EXPECT_EQ(doc.GetLastErrorMessage(), L"") << "a document with a root has no error";
}

}  // namespace
