// Who plays, chosen without reading: on the main menu of a device with two or more children,
// the playing child's animal sits in the top left corner; a tap on it opens a row of every
// child's animal over the menu. A finger down on an animal says the child's name (its clip when
// the game has one, else the animal's word); lifted on the same animal it makes that child the
// player and closes the row. A tap beside the animals or the Back key (routed here by the menu)
// closes it with nothing changed. With one child there is no corner animal and no row.
//
//   chooser = ChildChooser::create();          // nullptr with fewer than two children
//   if (chooser) addChild(chooser, kChooserZ);
#pragma once

#include <functional>
#include <vector>

#include "engine/core/tarnwick_engine.h"

class ChildChooser : public tw::Layer {
public:
    static tw::RefPtr<ChildChooser> create();
    bool init() override;
    std::string className() const override { return "ChildChooser"; }

    bool isOpen() const { return isOpen_; }
    void open();
    void close();
    // Called after a child was chosen (the menu shows that child's sound setting).
    void setOnChosen(std::function<void()> onChosen) { onChosen_ = std::move(onChosen); }

    bool onTouchBegan(const tw::Touch& touch);
    void onTouchEnded(const tw::Touch& touch);

    // The playing child's animal in the corner (the button), the row's backdrop and animals
    // (in slot order, as listChildren gives them; the playing child's a little larger) with the
    // slot each stands for.
    tw::Sprite* cornerAnimal = nullptr;
    tw::Sprite* backdrop = nullptr;
    std::vector<tw::Sprite*> animals;
    std::vector<int> slots;

    // What an animal of the row says: "names/<name>.mp3" when the game has that clip,
    // else the animal's own word.
    static std::string clipFor(int animal, const std::string& name);
    // The picture of an animal (an index into kAnimals).
    static std::string pictureOf(int animal);

private:
    void showPlayer();
    int animalAt(tw::Vec2 p) const;

    bool isOpen_ = false;
    float rowScale_ = 1.0f;
    int pressed_ = -1;  // index into animals of the finger's animal
    std::function<void()> onChosen_;
};
