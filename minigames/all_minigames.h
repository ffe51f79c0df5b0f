// Registers every minigame's scene factory under its game index, so the picker and the
// level-complete layer can open a game without depending on it.
#pragma once

void registerAllMinigames();
