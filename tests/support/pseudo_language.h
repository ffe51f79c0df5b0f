// A language for tests only, made from English: every text bracketed, about 40 % longer and
// spelt in accented letters, the vocabulary in the same letters, and an alphabet of 26 accented
// letters with English's clips and pictures. A screen drawn in it shows at once a text that
// overflows its button or page, or one that bypasses the language's tables (it keeps plain
// ASCII letters).
//
//   setLanguage(pseudoLanguage());
//   ...
//   EXPECT_TRUE(isPseudoText(label->string()));
//   setLanguage(englishLanguage());
#pragma once

#include <string>

#include "app/texts.h"

Language pseudoLanguage();
// English spelt in the pseudo-language's letters, nothing added ("Yes" -> "Ýéš").
std::string pseudoSpelling(const std::string& english);
// True when s holds no ASCII letter: every text, word and letter of the pseudo-language passes,
// an English text that did not come from its tables does not.
bool isPseudoText(const std::string& s);

// Sets the pseudo-language for the life of the guard, English again after it.
class PseudoLanguageGuard {
public:
    PseudoLanguageGuard() { setLanguage(pseudoLanguage()); }
    ~PseudoLanguageGuard() { setLanguage(englishLanguage()); }
    PseudoLanguageGuard(const PseudoLanguageGuard&) = delete;
    PseudoLanguageGuard& operator=(const PseudoLanguageGuard&) = delete;
};
