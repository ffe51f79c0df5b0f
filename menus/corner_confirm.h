// The corner's question before "Start over": a veil over the page, "Start <game> over from its
// first level?", Yes and No. While it is open it takes every touch; the corner acts on the
// answer.
#pragma once

#include "menus/corner_page.h"

class CornerConfirm {
public:
    enum class Answer { None, Yes, No };

    // Opens the question about `game` over everything else of `layer`.
    void open(tw::Node* layer, int game);
    void close();
    bool isOpen() const { return game_ >= 0; }
    // The game asked about, or -1 when the question is closed.
    int game() const { return game_; }
    // What a touch at `location` answered.
    Answer touchBegan() const;

    tw::Node* node = nullptr;
    tw::Sprite* yesButton = nullptr;
    tw::Sprite* noButton = nullptr;

private:
    int game_ = -1;
};
