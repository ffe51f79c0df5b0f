// The language's texts and alphabet: letters of more than one byte and of more than one
// character cut and capitalised whole, texts filled in order, and a key without a text shown as
// itself.
#include "app/texts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// An alphabet where ASCII rules would go wrong: a two-letter letter, two-byte and three-byte
// letters, and a capital longer than its small form.
Language strangeLanguage() {
    Language language;
    language.code = "x-test";
    language.texts = {{"two", "{} of {}"}, {"plain", "no places"}};
    language.alphabet = {{"a", "A", "letter_a", "alp_a.png"},
                         {"ch", "CH", "letter_ch", "alp_ch.png"},
                         {"c", "C", "letter_c", "alp_c.png"},
                         {"é", "É", "letter_e", "alp_e.png"},
                         {"ß", "ẞ", "letter_ss", "alp_ss.png"}};
    return language;
}

class Texts : public testing::Test {
protected:
    void SetUp() override { setLanguage(strangeLanguage()); }
    void TearDown() override { setLanguage(englishLanguage()); }
};

TEST_F(Texts, WordsAreCutIntoTheAlphabetsLetters) {
    struct Case {
        std::string word;
        std::vector<std::string> letters;
        std::string capitals;
    };
    const Case cases[] = {
        {"chéaß", {"ch", "é", "a", "ß"}, "CHÉAẞ"},
        {"cach", {"c", "a", "ch"}, "CACH"},
        {"CHé x-1", {"CH", "é", " ", "x", "-", "1"}, "CHÉ x-1"},
        {"ü\xff", {"ü", "\xff"}, "ü\xff"},  // outside the alphabet, or not UTF-8: as it stands
        {"\xc3", {"\xc3"}, "\xc3"},         // a character cut short stays one byte
        {"", {}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word);
        EXPECT_EQ(splitLetters(c.word), c.letters);
        EXPECT_EQ(capitals(c.word), c.capitals);
    }
    ASSERT_NE(findLetter("ẞ"), nullptr);
    EXPECT_EQ(findLetter("ẞ")->clip, "letter_ss");
    EXPECT_EQ(findLetter("b"), nullptr);
}

TEST_F(Texts, PlacesAreFilledInOrderAndAMissingKeyShowsItself) {
    EXPECT_EQ(textWith("two", {"3", "65"}), "3 of 65");
    EXPECT_EQ(textWith("two", {"3"}), "3 of {}");
    EXPECT_EQ(textWith("two", {"{}", "x"}), "{} of x");  // an argument is never filled in again
    EXPECT_EQ(textWith("plain", {"x"}), "no places");
    EXPECT_EQ(text("not.a.key"), "not.a.key");
    setLanguage(englishLanguage());
    EXPECT_EQ(text("gate.title"), "Grown-ups only");
    EXPECT_EQ(textWith("corner.level_of", {"18", "65"}), "level 18 of 65");
    EXPECT_EQ(alphabet().size(), 26u);
    EXPECT_EQ(capitals("ice cream"), "ICE CREAM");
}

}  // namespace
