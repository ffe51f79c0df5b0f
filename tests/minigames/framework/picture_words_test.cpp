// The catalogue against the facts the game relies on, written out here.
#include "minigames/framework/picture_words.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>

#include "app/texts.h"

// Checks the lookup of picture words by number: exact texts at chosen numbers, then rules for the
// whole table, the names built from a number, and the answer outside the range. The tests share no
// state, so their order does not matter. The picture file names carry the same numbers, so a word
// inserted in the middle shifts later entries away from their pictures, and the fixed numbers here
// then fail.
TEST(PictureWords, NamedEntries) {
    struct Case {
        int n;
        const char* word;
    };
    const Case cases[] = {
        {0, "apple"},
        {1, "bee"},
        {4, "diamond"},
        {17, "helicopter"},
        {28, "blueberry"},
        {76, "ice cream"},
        // A spelling game must not teach a misspelling: these three are spelt as in a dictionary.
        {131, "aquarium"},
        {234, "penguin"},
        {236, "raspberry"},
        {180, "jug"},
        {207, "cd"},
        {240, "chef uniform"},
        {251, "blue color"},
        {252, "tshirt"},
        {317, "binder clip "},
        {323, "swimming goggles"},
        {324, "umbrella beach"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.n);
        EXPECT_EQ(PictureWords::word(c.n), c.word);
    }
    EXPECT_EQ(PictureWords::count, 325);
    // The trailing space is part of the entry: 6 + 1 + 4 + 1 = 12, so trimming it fails here.
    EXPECT_EQ(PictureWords::word(317).size(), 12u);
}

// The catalogue is made from the vocabulary table at build time; an edit there that shifts,
// respells or drops a word changes what a child sees and hears, so the whole catalogue, both
// forms, is pinned by its FNV-1a fingerprint (5020 bytes of "word<TAB>short<LF>" per entry).
TEST(PictureWords, WholeCatalogueIsUnchanged) {
    std::string text;
    for (int n = 0; n < PictureWords::count; ++n) {
        text += PictureWords::word(n) + '\t' + PictureWords::shortWord(n) + '\n';
    }
    EXPECT_EQ(text.size(), 5020u);
    std::uint64_t hash = 0xcbf29ce484222325u;
    for (unsigned char c : text) hash = (hash ^ c) * 0x100000001b3u;
    EXPECT_EQ(hash, 0xfb24b0e160985e02u);
}

TEST(PictureWords, ShortFormDiffersInTwelveEntries) {
    const char* shortForms[] = {"chef",   "doctor", "police", "worker", "waiter", "fire",
                                "orange", "red",    "green",  "pink",   "purple", "blue"};
    int differing = 0;
    for (int n = 0; n < PictureWords::count; ++n) {
        if (PictureWords::shortWord(n) != PictureWords::word(n)) ++differing;
    }
    EXPECT_EQ(differing, 12);
    for (int i = 0; i < 12; ++i) EXPECT_EQ(PictureWords::shortWord(240 + i), shortForms[i]);
    // In the short form two texts stand twice, under different pictures.
    EXPECT_EQ(PictureWords::shortWord(245), PictureWords::shortWord(90));
    // A short text therefore does not identify an entry; only the number does.
    EXPECT_EQ(PictureWords::shortWord(246), PictureWords::shortWord(209));
    EXPECT_EQ(PictureWords::shortWord(239), "diary");
    EXPECT_EQ(PictureWords::shortWord(252), "tshirt");
}

TEST(PictureWords, EveryWordIsWellFormed) {
    std::set<std::string> seen;
    std::set<char> firstLetters;
    int withSpace = 0;
    size_t shortest = 100, longest = 0;
    for (int n = 0; n < PictureWords::count; ++n) {
        const std::string w = PictureWords::word(n);
        SCOPED_TRACE(w);
        EXPECT_TRUE(seen.insert(w).second) << "duplicate";
        for (char c : w) EXPECT_TRUE((c >= 'a' && c <= 'z') || c == ' ');
        // Fatal, unlike the checks around it: an empty word would otherwise put a null character
        // into firstLetters.
        ASSERT_FALSE(w.empty());
        EXPECT_NE(w[0], ' ');
        firstLetters.insert(w[0]);
        const size_t inner = w.find(' ');
        // A space counts only with text after it: "ice cream" has it at 3 and 4 < 9, while a
        // single word with just a trailing space is left out.
        if (inner != std::string::npos && inner + 1 < w.size()) ++withSpace;
        shortest = std::min(shortest, w.size());
        longest = std::max(longest, w.size());
    }
    EXPECT_EQ(withSpace, 66);
    EXPECT_EQ(shortest, 2u);
    EXPECT_EQ(longest, 16u);
    EXPECT_EQ(firstLetters.count('q'), 0u);
    EXPECT_EQ(firstLetters.size(), 25u);  // every other letter begins a word
}

TEST(PictureWords, FileNamesAndCapitals) {
    EXPECT_EQ(PictureWords::smallPicture(0), "small_0.png");
    EXPECT_EQ(PictureWords::bigPicture(324), "big_324.png");
    EXPECT_EQ(PictureWords::smallPicture(76), "small_76.png");
    EXPECT_EQ(PictureWords::letterPicture(0), "alp_a.png");
    EXPECT_EQ(PictureWords::letterPicture(76), "alp_i.png");
    EXPECT_EQ(PictureWords::letterPicture(180), "alp_j.png");
    EXPECT_EQ(capitals("ice cream"), "ICE CREAM");
    EXPECT_EQ(capitals("binder clip "), "BINDER CLIP ");
    EXPECT_EQ(capitals("Ab-z9"), "AB-Z9");
}

TEST(PictureWords, NumbersOutsideTheCatalogueGiveNothing) {
    // -1 and 325 are the nearest numbers outside 0 to 324.
    for (int n : {-1, 325, 100000, -100000}) {
        EXPECT_EQ(PictureWords::word(n), "");
        EXPECT_EQ(PictureWords::shortWord(n), "");
    }
}
