// The picture-word catalogue, five entries to a row (the five words of one level).
#include "minigames/framework/picture_words.h"

#include <algorithm>
#include <cstdio>

namespace {

// clang-format off
const char* const kStandardWords[PictureWords::count] = {
    "apple", "bee", "car", "fox", "diamond",  // 0
    "ball", "axe", "fish", "giraffe", "tank",  // 5
    "bell", "cap", "duck", "cow", "book",  // 10
    "elephant", "camel", "helicopter", "bus", "cat",  // 15
    "shoes", "truck", "strawberry", "hair", "monkey",  // 20
    "bucket", "carrots", "butterfly", "blueberry", "mango",  // 25
    "candle", "ant", "belt", "lemon", "telephone",  // 30
    "yak", "train", "boy", "pencil", "chocolate",  // 35
    "leaf", "owl", "chair", "lipstick", "violin",  // 40
    "well", "corn", "pig", "lock", "ring",  // 45
    "guitar", "star", "sofa", "wallet", "trophy",  // 50
    "zebra", "yarn", "dog", "cookie", "lion",  // 55
    "unicorn", "crocodile", "bull", "banana", "ear",  // 60
    "hand", "leg", "nose", "turtle", "ambulance",  // 65
    "crane", "camera", "crow", "chilli", "coconut",  // 70
    "grape", "ice cream", "horse", "egg", "donut",  // 75
    "cabbage", "mushroom", "cherries", "papaya", "broccoli",  // 80
    "tiger", "cake", "cup cake", "glass", "flag",  // 85
    "fire", "fan", "fork", "horse shoes", "comb",  // 90
    "bed", "alarm clock", "dustbin", "spoon", "dolphin",  // 95
    "flower pot", "eye", "frog", "drum", "bike",  // 100
    "magnets", "sandwich", "sausage", "jelly", "hotdog",  // 105
    "pizza", "heart", "house", "teddy bear", "calculator",  // 110
    "rainbow", "piano", "robot", "sandal", "school bag",  // 115
    "shirt", "helmet", "basket", "coffee", "bicycle",  // 120
    "crown", "fountain", "hammer", "giftbox", "toilet",  // 125
    "radio", "aquarium", "balloon", "cupboard", "iron",  // 130
    "key", "knife", "lips", "milk bottle", "mouse",  // 135
    "onion", "peacock", "pen", "rose", "scissors",  // 140
    "seal", "ship", "snake", "television", "sun",  // 145
    "bench", "cheese", "dice", "eagle", "frame",  // 150
    "headphone", "ice cubes", "jar", "kite", "lamp",  // 155
    "lotus", "matchbox", "nail polish", "oven", "burger",  // 160
    "garlic", "green pepper", "potato", "pumpkin", "tomato",  // 165
    "bat", "fridge", "grass", "hen", "bulldozer",  // 170
    "kettle", "marker pen", "notepad", "paint brush", "palette",  // 175
    "jug", "whistle", "umbrella", "tie", "tooth brush",  // 180
    "speaker", "building", "lollipop", "baby bed", "dragon",  // 185
    "door", "genie", "hair brush", "foot", "panda",  // 190
    "pineapple", "plane", "potato chip", "rope", "pillow",  // 195
    "juice glass", "mustache", "tap", "wall clock", "soap",  // 200
    "tractor", "blackboard", "cd", "jeans pant", "orange",  // 205
    "xylophone", "broom", "cup", "earth", "hippopotamus",  // 210
    "kiwi", "pear", "sunflower", "tent", "tree",  // 215
    "ginger", "bathtub", "cucumber", "french fries", "pigeon",  // 220
    "pendrive", "ruler", "rocket", "snow man", "whale shark",  // 225
    "towel", "birdhouse", "gold medal", "palm tree", "penguin",  // 230
    "pomegranate", "raspberry", "castle", "toaster", "diary",  // 235
    "chef uniform", "doctor uniform", "police uniform", "worker uniform", "waiter uniform",  // 240
    "fire uniform", "orange color", "red color", "green color", "pink color",  // 245
    "purple color", "blue color", "tshirt", "water bottle", "scarf",  // 250
    "loud speaker", "paint roll", "spray bottle", "flip flop", "parrot",  // 255
    "sea horse", "shopping bag", "almond", "blower", "bulb",  // 260
    "dog house", "fishing rod", "hair dryer", "injection", "mail box",  // 265
    "paint bucket", "pot", "rake", "rooster", "saxophone",  // 270
    "screwdriver", "seashell", "sheep", "skateboard", "spaceship",  // 275
    "starfish", "stroller", "table", "thermometer", "tissue box",  // 280
    "toolbox", "tray", "vacuum cleaner", "vulture", "washing machine",  // 285
    "watermelon", "wheel", "eggplant", "bow", "builder",  // 290
    "cashew", "chef cap", "cutter", "hot air balloon", "microphone",  // 295
    "saw", "submarine", "stapler", "water gun", "pistachios",  // 300
    "printer", "skating shoes", "solar panel", "compass", "pacifier",  // 305
    "parsley", "space suit", "sun glasses", "tomato ketchup", "trolley bag",  // 310
    "water can", "basketball", "binder clip ", "binocular", "diving mask",  // 315
    "hazelnut", "pan", "parachute", "swimming goggles", "umbrella beach",  // 320
};
// clang-format on

// The short form names only the person or the colour for entries 240..251.
constexpr int kFirstShortEntry = 240;
// Indexed by entry number minus 240, so the order must follow the rows of kStandardWords: index 0
// "chef" stands for entry 240 "chef uniform", index 6 "orange" for 246 "orange color", index 11
// "blue" for 251 "blue color". Moving either table's entries alone would pair a picture with the
// wrong word.
const char* const kShortWords[] = {
    "chef",   "doctor", "police", "worker", "waiter", "fire",
    "orange", "red",    "green",  "pink",   "purple", "blue",
};
// Taken from the array itself, so the range test in shortWord follows when a word is added or
// removed.
constexpr int kShortCount = static_cast<int>(sizeof(kShortWords) / sizeof(kShortWords[0]));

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

}  // namespace

// The range test runs before the table is indexed. The table and `count` must grow together: with
// fewer initialisers than `count` the last entries would be null pointers, from which no
// std::string may be built.
std::string PictureWords::word(int n) { return inCatalogue(n) ? kStandardWords[n] : ""; }

std::string PictureWords::shortWord(int n) {
    // With twelve short words the range is 240..251: entry 247 reads index 7, "red", while 252
    // falls through to word and gives "tshirt".
    if (n >= kFirstShortEntry && n < kFirstShortEntry + kShortCount)
        return kShortWords[n - kFirstShortEntry];
    // Numbers outside the catalogue end here too, so they get the same empty result as in word.
    return word(n);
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

std::string PictureWords::letterPicture(int n) {
    const std::string w = word(n);
    // Entries with the same initial share a picture: 5 "ball" and 10 "bell" both give "alp_b.png".
    // substr at position 0 is valid on an empty word as well, which leaves nothing between "alp_"
    // and ".png".
    return "alp_" + w.substr(0, 1) + ".png";
}

std::string PictureWords::capitals(const std::string& text) {
    std::string out = text;
    // By reference, so the loop changes the copy in place and `text` stays as it was.
    for (char& c : out) {
        // Plain character arithmetic, independent of the locale: "ice cream" becomes "ICE CREAM".
        // The sum is computed as int, hence the cast back to char.
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return out;
}
