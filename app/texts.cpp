/*
 * Looks up the texts and letters of the language in force and cuts words into that language's
 * letters. While chosen is null, text() and alphabet() work from the built-in English tables;
 * setLanguage switches both to its stored copy. splitLetters and findLetter go through alphabet(),
 * and capitals builds on those two, so they follow the same switch.
 */
#include "app/texts.h"

#include <algorithm>

namespace {

struct TextEntry {
    const char* key;
    const char* text;
};
struct LetterEntry {
    const char* letter;
    const char* capital;
    const char* clip;
    const char* picture;
};

namespace en {
#include "vocabulary/texts_en.inc"
}  // namespace en

// Null while the game speaks English, which is read from its tables as built (the browser's
// program stays smaller without a copy of them); a language set in its place is kept here.
const Language* chosen = nullptr;
Language& setLanguageStore() {
    static Language language;
    return language;
}

// Bytes of the UTF-8 character that starts with c; 1 for a byte that cannot start one.
size_t utf8Length(unsigned char c) {
    // 0xF0 to 0xF7 return here, so in the next test only 0xF8 and above fall to 1.
    if (c >= 0xF0 && c < 0xF8) return 4;
    if (c >= 0xE0) return c < 0xF0 ? 3 : 1;
    if (c >= 0xC0) return 2;
    return 1;
}

}  // namespace

const Language& englishLanguage() {
    static const Language english = [] {
        Language language;
        language.code = "en";
        for (const TextEntry& e : en::kTexts) language.texts.emplace_back(e.key, e.text);
        for (const LetterEntry& e : en::kAlphabet) {
            language.alphabet.push_back({e.letter, e.capital, e.clip, e.picture});
        }
        return language;
    }();
    return english;
}

const Language* chosenLanguage() { return chosen; }

void setLanguage(Language language) {
    // Overwrites the stored language in place, so letters and texts pointed to in the former one
    // do not outlast this call.
    setLanguageStore() = std::move(language);
    chosen = &setLanguageStore();
}

std::string text(const std::string& key) {
    if (chosen) {
        for (const auto& [k, t] : chosen->texts) {
            if (k == key) return t;
        }
    } else {
        for (const TextEntry& e : en::kTexts) {
            if (key == e.key) return e.text;
        }
    }
    return key;
}

std::string textWith(const std::string& key, const std::vector<std::string>& args) {
    const std::string pattern = text(key);
    std::string out;
    size_t next = 0;
    for (size_t i = 0; i < pattern.size(); ++i) {
        // "level {} of {}" with "3" and "65" gives "level 3 of 65". Filled-in text is not scanned
        // again, so a "{}" inside an argument stays. Places beyond the last argument stay as "{}",
        // and spare arguments are ignored.
        if (pattern.compare(i, 2, "{}") == 0 && next < args.size()) {
            out += args[next++];
            ++i;
        } else {
            out += pattern[i];
        }
    }
    return out;
}

const std::vector<AlphabetLetter>& alphabet() {
    if (chosen) return chosen->alphabet;
    // Built once, and without the texts that englishLanguage() would copy as well.
    static const std::vector<AlphabetLetter> english = [] {
        std::vector<AlphabetLetter> letters;
        for (const LetterEntry& e : en::kAlphabet) {
            letters.push_back({e.letter, e.capital, e.clip, e.picture});
        }
        return letters;
    }();
    return english;
}

const AlphabetLetter* findLetter(const std::string& s) {
    for (const AlphabetLetter& a : alphabet()) {
        // The first match in alphabet order wins if two letters share a form.
        if (a.letter == s || a.capital == s) return &a;
    }
    return nullptr;
}

std::vector<std::string> splitLetters(const std::string& word) {
    std::vector<std::string> out;
    size_t at = 0;
    while (at < word.size()) {
        size_t length = 0;
        for (const AlphabetLetter& a : alphabet()) {
            for (const std::string* form : {&a.letter, &a.capital}) {
                // Strictly longer, so an empty form never matches and the longest wins: in an
                // alphabet with both "c" and "ch", "chat" starts with "ch".
                if (form->size() > length && word.compare(at, form->size(), *form) == 0) {
                    length = form->size();
                }
            }
        }
        if (length == 0) {
            // The cap keeps a character cut off at the word's end inside the word. The length is
            // at least 1, so the loop moves on.
            length = std::min(utf8Length(static_cast<unsigned char>(word[at])), word.size() - at);
        }
        out.push_back(word.substr(at, length));
        at += length;
    }
    return out;
}

std::string capitals(const std::string& text) {
    std::string out;
    for (const std::string& piece : splitLetters(text)) {
        // With a and b in the alphabet, "a-b" gives "A-B": the hyphen finds no letter and is
        // copied.
        const AlphabetLetter* a = findLetter(piece);
        out += a ? a->capital : piece;
    }
    return out;
}
