#include "tests/support/pseudo_language.h"

#include "minigames/framework/picture_words.h"

namespace {

// a..z, small and capital, all in the game's font (Latin-1, Latin Extended and Additional).
const char* const kSmall[26] = {"á", "ḃ", "ç", "ď", "é", "ḟ", "ĝ", "ĥ", "í", "ĵ", "ķ", "ĺ", "ḿ",
                                "ñ", "ö", "ṗ", "ǫ", "ŕ", "š", "ť", "ü", "ṽ", "ŵ", "ẋ", "ý", "ž"};
const char* const kCapital[26] = {"Á", "Ḃ", "Ç", "Ď", "É", "Ḟ", "Ĝ", "Ĥ", "Í", "Ĵ", "Ķ", "Ĺ", "Ḿ",
                                  "Ñ", "Ö", "Ṗ", "Ǫ", "Ŕ", "Š", "Ť", "Ü", "Ṽ", "Ŵ", "Ẋ", "Ý", "Ž"};

bool isAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// Spelt in accented letters, each word longer by 40 % of its letters (rounded up) with its own
// first letters again, and the whole bracketed; "{}" and "\n" stay as they are.
std::string pseudoText(const std::string& english) {
    std::string out = "[";
    std::string word;
    int letters = 0;
    const auto endWord = [&] {
        std::string padding;
        const int extra = (letters * 2 + 4) / 5;
        for (int i = 0, taken = 0; taken < extra; ++i) {
            const char c = word[static_cast<size_t>(i) % word.size()];
            if (!isAsciiLetter(c)) continue;
            padding += c;
            ++taken;
        }
        // Before the word's closing marks, so that "order:" stays a word and its colon.
        size_t end = word.size();
        while (end > 0 && !isAsciiLetter(word[end - 1])) --end;
        out += pseudoSpelling(word.substr(0, end) + padding + word.substr(end));
        word.clear();
        letters = 0;
    };
    for (char c : english) {
        if (c == ' ' || c == '\n') {
            endWord();
            out += c;
            continue;
        }
        word += c;
        letters += isAsciiLetter(c) ? 1 : 0;
    }
    endWord();
    return out + "]";
}

}  // namespace

std::string pseudoSpelling(const std::string& english) {
    std::string out;
    for (char c : english) {
        if (c >= 'a' && c <= 'z') {
            out += kSmall[c - 'a'];
        } else if (c >= 'A' && c <= 'Z') {
            out += kCapital[c - 'A'];
        } else {
            out += c;
        }
    }
    return out;
}

bool isPseudoText(const std::string& s) {
    for (char c : s) {
        if (isAsciiLetter(c)) return false;
    }
    return true;
}

Language pseudoLanguage() {
    const Language& english = englishLanguage();
    Language pseudo;
    pseudo.code = "x-pseudo";
    for (const auto& [key, text] : english.texts) pseudo.texts.emplace_back(key, pseudoText(text));
    for (int i = 0; i < 26; ++i) {
        const AlphabetLetter& a = english.alphabet[static_cast<size_t>(i)];
        pseudo.alphabet.push_back({kSmall[i], kCapital[i], a.clip, a.picture});
    }
    for (int n = 0; n < PictureWords::count; ++n) {
        const std::string word = PictureWords::word(n);
        const std::string shortWord = PictureWords::shortWord(n);
        pseudo.words.push_back(pseudoSpelling(word));
        pseudo.shortWords.push_back(shortWord == word ? "" : pseudoSpelling(shortWord));
    }
    return pseudo;
}
