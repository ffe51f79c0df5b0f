// The one list of the game's minigames, in game-index order. Everything that names the games
// comes from it: the game indices and kGameCount (game_state.h), the registry
// (minigames/all_minigames.cpp), the build (the top-level CMakeLists.txt reads the folders from
// the TW_GAME lines) and so the picker's icons "lel_<index + 1>.png".
//
// TW_GAME(index, constant, folder, Class):
//   index     the game index, counting from 0 in the order of the lines;
//   constant  its name in code (kGameMaths);
//   folder    its folder below minigames/, which builds tw_game_<folder> and has <folder>.h;
//   Class     its layer class, whose static gameRecord() is what the app reads about the game
//             (name, levels, factories; app/game_record.h).
//
// Define TW_GAME before including this file; it is included once per use, so it has no include
// guard, and it undefines TW_GAME at its end. Keep each entry on one line: CMake reads them.
TW_GAME(0, kGameMatchTheSpelling, match_the_spelling, MatchTheSpelling)
TW_GAME(1, kGameFillTheBlank, fill_the_blank, FillTheBlank)
TW_GAME(2, kGameMatchTheShape, match_the_shape, MatchTheShape)
TW_GAME(3, kGameFindTheName, find_the_name, FindTheName)
TW_GAME(4, kGameABC, abc, ABC)
TW_GAME(5, kGameMatchThePair, match_the_pair, MemoryView)
TW_GAME(6, kGameMaths, maths, Maths)
#undef TW_GAME
