// The corner's question before "Start over": a veil over the page, "Start <game> over from its
// first level?" (under the child's animal when several children share the device), Yes and No.
// While it is open it takes every touch; the corner acts on the answer.
#pragma once

#include <string>

#include "menus/corner_page.h"

class CornerConfirm {
public:
    enum class Answer { None, Yes, No };

    // Opens the question about `game` over everything else of `layer`; `childPicture`, when
    // not empty, shows whose game it is.
    void open(tw::Node* layer, int game, const std::string& childPicture = {});
    void close();
    bool isOpen() const { return game_ >= 0; }
    // The game asked about, or -1 when the question is closed.
    int game() const { return game_; }
    // What a touch at `location` answered.
    Answer touchBegan() const;

    tw::Node* node = nullptr;
    tw::Sprite* yesButton = nullptr;
    tw::Sprite* noButton = nullptr;
    tw::Sprite* childAnimal = nullptr;  // null with one child

private:
    int game_ = -1;
};
