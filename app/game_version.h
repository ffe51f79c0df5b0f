// The game's version, as the grown-ups' corner shows it.
#pragma once

constexpr const char* kGameVersion = "1.0.0";
