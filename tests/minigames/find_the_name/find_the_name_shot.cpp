// Renders docs/screens/find_the_name.png from the real game with the real assets:
//   tw_find_the_name_shot OUT.png
// The first level's picture with its three names, one wrong name in mid-shake. Same seed and
// assets: the same bytes.
#include <cstdio>

#include "find_the_name.h"
#include "game_harness.h"
#include "png_writer.h"
#include "software_rasterizer.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: tw_find_the_name_shot OUT.png\n");
        return 2;
    }
    HarnessOptions options;
    options.storeJson = R"({"Launch": true, "MusicOnOff": true, "SFXOnOff": true})";
    GameHarness h(options);
    if (!h.launch()) return 1;
    h.show(FindTheName::createScene());
    h.runSeconds(0.5);
    auto* game = h.screen<FindTheName>();
    if (!game) return 1;
    h.tapNode(game->answerButtons[1]);
    h.runSeconds(0.5);

    tw::RenderList list;
    h.director().render(list);
    const tw::Size frame = h.director().frameSize();
    tw::Framebuffer fb(static_cast<int>(frame.width), static_cast<int>(frame.height));
    tw::rasterize(list, fb);
    if (!tw::writePng(argv[1], fb)) {
        std::fprintf(stderr, "tw_find_the_name_shot: cannot write %s\n", argv[1]);
        return 1;
    }
    std::printf("%s\n", argv[1]);
    return 0;
}
