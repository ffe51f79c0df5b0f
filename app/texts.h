// The words of one language: every text a child or parent sees, by key, and the alphabet the
// games draw letters from. English, made from vocabulary/texts_en.tsv and alphabet_en.tsv, is
// the language the game ships with; tests set others to see every screen in them.
//
//   label->setString(text("gate.title"));             // "Grown-ups only"
//   textWith("corner.level_of", {"3", "65"});         // "level 3 of 65"
//   capitals("apple");                                // "APPLE", by the alphabet's capitals
#pragma once

#include <string>
#include <utility>
#include <vector>

// One letter as a game shows and says it: the small and the capital form (UTF-8, either may be
// more than one byte), its spoken clip in the voice folder and the picture ABC draws for it.
struct AlphabetLetter {
    std::string letter;
    std::string capital;
    std::string clip;
    std::string picture;
};

struct Language {
    std::string code;
    // Key and text; a few dozen, looked up by text() one after another (a tree or a hash of
    // them would cost the browser more program than the lookups ever cost).
    std::vector<std::pair<std::string, std::string>> texts;
    // In the order the games draw letters from.
    std::vector<AlphabetLetter> alphabet;
    // The catalogue's words by number as this language shows them, the standard and the short
    // form (an empty short form: the word itself); both empty for the vocabulary the catalogue
    // was built from. The pictures and the numbers stay the catalogue's.
    std::vector<std::string> words;
    std::vector<std::string> shortWords;
};

const Language& englishLanguage();
// The language set in English's place; nullptr while the game speaks English, whose texts are
// read from the tables it was built from.
const Language* chosenLanguage();
// English until set otherwise; the screens read it as they are made, so a screen already shown
// keeps its words.
void setLanguage(Language language);

// The text under key; the key itself where the language has none, so that a text missing from a
// table shows up as what it is rather than as nothing.
std::string text(const std::string& key);
// The text under key with its "{}" places filled by args in order (a language may put them
// anywhere in its sentence).
std::string textWith(const std::string& key, const std::vector<std::string>& args);

const std::vector<AlphabetLetter>& alphabet();
// The alphabet letter whose small or capital form is s; nullptr for none.
const AlphabetLetter* findLetter(const std::string& s);
// The word cut into letters: the longest alphabet letter (small or capital) where one starts,
// else one UTF-8 character (a space, a hyphen, a byte that is not UTF-8).
std::vector<std::string> splitLetters(const std::string& word);
// Each alphabet letter of text in its capital form; anything else as it stands.
std::string capitals(const std::string& text);
