// The game's vocabulary: 325 pictured words in a fixed order. An entry's position is its picture
// number: entry N is drawn by "small_N.png" and "big_N.png". Words are stored in lower case and
// shown in capitals (capitals() of app/texts.h). The short form (Fill the Blank) drops the
// "uniform"/"color" part of entries 240 to 251; every other entry is the same in both forms.
//
// Callers pass picture numbers 0..324. Anything else gives an empty word, so a bad number can
// never read past the table.
#pragma once

#include <string>
#include <vector>

struct PictureWords {
    static constexpr int count = 325;
    // The standard-form text of entry n, as stored (lower case).
    static std::string word(int n);
    // The short-form text of entry n (equal to word(n) outside 240..251).
    static std::string shortWord(int n);
    // "small_%d.png" / "big_%d.png" formatted with n.
    static std::string smallPicture(int n);
    static std::string bigPicture(int n);
    // The alphabet letter word(n) begins with ("" for none), and the picture the alphabet gives
    // that letter ("alp_a.png").
    static std::string firstLetter(int n);
    static std::string letterPicture(int n);
    // Appends "small_N.png" for the `entries` entries from `first` on that are in the catalogue.
    static void addSmallPictures(int first, int entries, std::vector<std::string>& out);
};
