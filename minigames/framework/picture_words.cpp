// The picture-word catalogue, its words generated from the vocabulary table.
#include "minigames/framework/picture_words.h"

#include <algorithm>
#include <cstdio>

#include "app/texts.h"

namespace {

struct Entry {
    const char* word;
    // The short form, or empty where it is the word itself.
    const char* shortWord;
};

// Generated at build time from vocabulary/en.tsv, one entry per line in number order.
const Entry kEntries[] = {
#include "vocabulary/catalogue.inc"
};
static_assert(sizeof(kEntries) / sizeof(kEntries[0]) == PictureWords::count,
              "the vocabulary table must hold exactly PictureWords::count entries");

// Both bounds matter, as n is signed: 0 and 324 pass, -1 and 325 fail.
bool inCatalogue(int n) { return n >= 0 && n < PictureWords::count; }

// `format` must hold exactly one %d, because the single int is all that is passed. The number is
// not checked against the catalogue.
std::string numbered(const char* format, int n) {
    // Even the longest int, with its sign 11 characters, gives "small_" + 11 + ".png" = 21
    // characters plus the terminator. A longer format needs this size checked again, as snprintf
    // cuts whatever does not fit.
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, format, n);
    // The return type copies the characters into a string before the local buffer goes away.
    return buffer;
}

// A language with a vocabulary of its own holds every word of the catalogue.
bool ownWords(const Language& language) {
    return language.words.size() == static_cast<size_t>(PictureWords::count) &&
           language.shortWords.size() == language.words.size();
}

}  // namespace

std::string PictureWords::word(int n) {
    if (!inCatalogue(n)) return "";
    const Language* language = chosenLanguage();
    return language && ownWords(*language) ? language->words[static_cast<size_t>(n)]
                                           : kEntries[n].word;
}

std::string PictureWords::shortWord(int n) {
    if (!inCatalogue(n)) return "";
    const Language* language = chosenLanguage();
    const std::string own = language && ownWords(*language)
                                ? language->shortWords[static_cast<size_t>(n)]
                                : kEntries[n].shortWord;
    return own.empty() ? word(n) : own;
}

// Formats any number, in the catalogue or not, so the caller keeps it in range. MemoryView does so
// through storedLevelFits, which leaves room for all pairs of the board.
std::string PictureWords::smallPicture(int n) { return numbered("small_%d.png", n); }

std::string PictureWords::bigPicture(int n) { return numbered("big_%d.png", n); }

// Names are appended and `out` is never cleared, so one list can collect several ranges.
void PictureWords::addSmallPictures(int first, int entries, std::vector<std::string>& out) {
    // A negative `first` starts at 0 but does not move the end: first -2 with 5 entries gives 0, 1
    // and 2. At the top the catalogue cuts the range: first 320 with 8 entries gives 320..324.
    // Zero entries add nothing.
    for (int n = std::max(first, 0); n < first + entries && n < count; ++n) {
        out.push_back(smallPicture(n));
    }
}

std::string PictureWords::firstLetter(int n) {
    const std::vector<std::string> letters = splitLetters(word(n));
    return letters.empty() ? std::string() : letters.front();
}

std::string PictureWords::letterPicture(int n) {
    const AlphabetLetter* a = findLetter(firstLetter(n));
    return a ? a->picture : std::string();
}
