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

// Null while the game speaks English, which is read where it was built rather than copied; a
// language set in its place is kept by setLanguageStore.
const Language* chosenLanguage = nullptr;
Language& setLanguageStore() {
    static Language language;
    return language;
}

const Language& current() { return chosenLanguage ? *chosenLanguage : englishLanguage(); }

// Bytes of the UTF-8 character that starts with c; 1 for a byte that cannot start one.
size_t utf8Length(unsigned char c) {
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

const Language& currentLanguage() { return current(); }

void setLanguage(Language language) {
    setLanguageStore() = std::move(language);
    chosenLanguage = &setLanguageStore();
}

std::string text(const std::string& key) {
    for (const auto& [k, t] : current().texts) {
        if (k == key) return t;
    }
    return key;
}

std::string textWith(const std::string& key, const std::vector<std::string>& args) {
    std::string out = text(key);
    size_t from = 0;
    for (const std::string& arg : args) {
        const size_t at = out.find("{}", from);
        if (at == std::string::npos) break;
        out.replace(at, 2, arg);
        from = at + arg.size();
    }
    return out;
}

const std::vector<AlphabetLetter>& alphabet() { return current().alphabet; }

const AlphabetLetter* findLetter(const std::string& s) {
    for (const AlphabetLetter& a : alphabet()) {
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
                if (form->size() > length && word.compare(at, form->size(), *form) == 0) {
                    length = form->size();
                }
            }
        }
        if (length == 0) {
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
        const AlphabetLetter* a = findLetter(piece);
        out += a ? a->capital : piece;
    }
    return out;
}
