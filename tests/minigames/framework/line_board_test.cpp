// The line board: random columns, the line's geometry, the drop test by the finger marker,
// right and wrong drops, in all four line games.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "app/game_state.h"
#include "minigames/abc/abc.h"
#include "minigames/match_the_shape/match_the_shape.h"
#include "minigames/match_the_spelling/match_the_spelling.h"
#include "minigames/maths/maths.h"
#include "tests/minigames/framework/board_driver.h"
#include "tests/minigames/framework/line_games.h"

namespace {

const float kRowYs[] = {930, 738, 546, 354, 162};

std::multiset<float> rowsOf(const LineBoard* board, int side) {
    std::multiset<float> ys;
    for (int k = 0; k < board->rowCount; ++k) {
        const tw::Sprite* item =
            side == LineBoard::kSideLeft ? board->leftItems[k] : board->rightItems[k];
        ys.insert(item->position().y);
    }
    return ys;
}

}  // namespace

// Each column holds its five items in the five rows, in an order of its own.
TEST(LineBoard, ColumnsAreIndependentRandomPermutationsOfTheRows) {
    const std::multiset<float> allRows(std::begin(kRowYs), std::end(kRowYs));
    std::set<std::pair<int, float>> leftPlaces;
    int samePartnerRows = 0;
    GameHarness h(gameOptions(0, 0));
    for (int level = 0; level < 60; ++level) {
        const LineGameCase& game = kLineGames[level % 4];
        LineBoard* board = enterGame(h, game.createScene);
        ASSERT_NE(board, nullptr);
        ASSERT_EQ(board->rowCount, 5);
        EXPECT_EQ(rowsOf(board, LineBoard::kSideLeft), allRows);
        EXPECT_EQ(rowsOf(board, LineBoard::kSideRight), allRows);
        for (int k = 0; k < 5; ++k) {
            EXPECT_EQ(board->leftItems[k]->position().x, game.leftX);
            EXPECT_EQ(board->rightItems[k]->position().x, 648);
            leftPlaces.insert({k, board->leftItems[k]->position().y});
            if (board->leftItems[k]->position().y == board->rightItems[k]->position().y)
                ++samePartnerRows;
        }
    }
    // Every item reached every row, and partners share a row only by chance (1 in 5).
    EXPECT_EQ(leftPlaces.size(), 25u);
    EXPECT_GT(samePartnerRows, 20);
    EXPECT_LT(samePartnerRows, 100);
}

TEST(LineBoard, ItemsLinesStarsAndMarkerAreSetUp) {
    for (const LineGameCase& game : kLineGames) {
        SCOPED_TRACE(game.name);
        GameHarness h(gameOptions(game.gameIndex, 0));
        LineBoard* board = enterGame(h, game.createScene);
        ASSERT_NE(board, nullptr);
        const bool maths = game.gameIndex == 6;
        for (int k = 0; k < 5; ++k) {
            EXPECT_EQ(board->leftItems[k]->localZOrder(), maths ? 0 : 1);
            EXPECT_EQ(board->leftItems[k]->tag(), maths ? -1 : k);
            EXPECT_EQ(board->rightItems[k]->tag(), maths ? -1 : k);
            EXPECT_EQ(board->leftImages[k]->parent(), board->leftItems[k]);
            EXPECT_EQ(board->rightImages[k]->parent(), board->rightItems[k]);
            EXPECT_EQ(board->lines[k]->textureName(), "v1_line_" + std::to_string(k + 1) + ".png");
            EXPECT_EQ(board->lines[k]->anchorPoint(), tw::Vec2(0.5f, 1.0f));
            EXPECT_EQ(board->lines[k]->scaleX(), 0);
            EXPECT_EQ(board->lines[k]->localZOrder(), 10);
        }
        EXPECT_EQ(board->fingerMarker->localZOrder(), -100);
        EXPECT_FLOAT_EQ(board->fingerMarker->scaleX(), 0.8f);
        EXPECT_EQ(board->fingerMarker->position(), tw::Vec2(10000, 10000));
        for (auto* stars : board->starParticles) {
            EXPECT_EQ(stars->fileName(), "white_star.plist");
            EXPECT_EQ(stars->localZOrder(), 250);
            EXPECT_FALSE(stars->isActive());
        }
        EXPECT_EQ(board->selectedIndex, -1);
        EXPECT_EQ(board->selectedSide, 0);
        EXPECT_EQ(board->matchedCount, 0);
    }
}

// The line hangs from its start and turns by (clockwise angle - 90): right -> -90, up -> 180,
// down -> 0; its vertical scale is the distance to the finger.
TEST(LineBoard, LineFollowsTheFinger) {
    struct Case {
        int side;
        tw::Vec2 offset;
        float rotation;
        float angle;
    };
    const Case cases[] = {
        {LineBoard::kSideLeft, {200, 0}, -90, 0},
        {LineBoard::kSideLeft, {0, 150}, 180, 270},
        {LineBoard::kSideLeft, {0, -150}, 0, 90},
        {LineBoard::kSideRight, {-300, 0}, 90, 180},
        {LineBoard::kSideLeft, {100, 100}, 225, 315},
        {LineBoard::kSideLeft, {100, -100}, -45, 45},
        {LineBoard::kSideRight, {-100, 100}, 135, 225},
        {LineBoard::kSideRight, {-100, -100}, 45, 135},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.offset.x) + "," + std::to_string(c.offset.y));
        GameHarness h(gameOptions(4, 0));
        LineBoard* board = enterGame(h, &ABC::createScene);
        ASSERT_NE(board, nullptr);
        BoardDriver driver(h);
        // The item in the middle row, so the finger stays on the board.
        int k = 0;
        while (driver.item(c.side, k)->position().y != 546) ++k;
        const tw::Vec2 start = driver.item(c.side, k)->position();
        auto m = h.mark();
        h.down(board, start);
        EXPECT_EQ(h.effectsSince(m), std::vector<std::string>{"tap button.mp3"});
        EXPECT_EQ(board->selectedSide, c.side);
        EXPECT_EQ(board->selectedIndex, k);
        tw::Sprite* line = board->lines[k];
        EXPECT_EQ(line->position(), start);
        EXPECT_EQ(line->scaleY(), 1.0f);
        h.move(board, start + c.offset);
        EXPECT_NEAR(board->lineAngle, c.angle, 0.01f);
        EXPECT_NEAR(line->rotation(), c.rotation, 0.01f);
        EXPECT_NEAR(line->scaleY(), std::hypot(c.offset.x, c.offset.y), 0.01f);
        EXPECT_EQ(line->scaleX(), 1.0f);
        EXPECT_NEAR(board->fingerMarker->position().x, start.x + c.offset.x, 0.01f);
        EXPECT_NEAR(board->fingerMarker->position().y, start.y + c.offset.y, 0.01f);
    }
}

// Where the finger lets go counts: anywhere inside the partner's box as drawn joins, a point
// just outside it or on another item never does (the item above the partner included).
TEST(LineBoard, ADropCountsAnywhereOnThePartnersPictureAndNowhereElse) {
    enum Where {
        Centre,
        CornerLL,
        CornerLR,
        CornerUL,
        CornerUR,
        OutL,
        OutR,
        OutB,
        OutT,
        Above,
        Below,
        SameColumn,
        MovedOnPartnerReleasedAway
    };
    struct Case {
        const char* what;
        Where where;
        bool counts;
    };
    const Case cases[] = {
        {"centre", Centre, true},
        {"lower left corner, 5 in", CornerLL, true},
        {"lower right corner, 5 in", CornerLR, true},
        {"upper left corner, 5 in", CornerUL, true},
        {"upper right corner, 5 in", CornerUR, true},
        {"just left of the box", OutL, false},
        {"just right of the box", OutR, false},
        {"just below the box", OutB, false},
        {"just above the box", OutT, false},
        {"lower part of the item above", Above, false},
        {"upper part of the item below", Below, false},
        {"an item of the same column", SameColumn, false},
        {"moved over the partner, released on the empty board", MovedOnPartnerReleasedAway, false},
    };
    for (const LineGameCase& game : kLineGames) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(game.name) + ": " + c.what);
            GameHarness h(gameOptions(game.gameIndex, 3));
            LineBoard* board = enterGame(h, game.createScene);
            ASSERT_NE(board, nullptr);
            BoardDriver driver(h);
            const int partner = driver.partnerOf(LineBoard::kSideLeft, 0);
            const tw::Rect box = board->rightItems[partner]->boundingBox();
            const float midX = box.midX(), midY = box.midY();
            // The right-column items in the rows above and below the partner, if any.
            auto neighbour = [&](float dy) -> const tw::Sprite* {
                for (int k = 0; k < board->rowCount; ++k) {
                    if (board->rightItems[k]->position().y ==
                        board->rightItems[partner]->position().y + dy)
                        return board->rightItems[k];
                }
                return nullptr;
            };
            tw::Vec2 at;
            switch (c.where) {
                case Centre:
                    at = {midX, midY};
                    break;
                case CornerLL:
                    at = {box.minX() + 5, box.minY() + 5};
                    break;
                case CornerLR:
                    at = {box.maxX() - 5, box.minY() + 5};
                    break;
                case CornerUL:
                    at = {box.minX() + 5, box.maxY() - 5};
                    break;
                case CornerUR:
                    at = {box.maxX() - 5, box.maxY() - 5};
                    break;
                case OutL:
                    at = {box.minX() - 2, midY};
                    break;
                case OutR:
                    at = {box.maxX() + 2, midY};
                    break;
                case OutB:
                    at = {midX, box.minY() - 2};
                    break;
                case OutT:
                    at = {midX, box.maxY() + 2};
                    break;
                case Above:
                case Below: {
                    const tw::Sprite* n = neighbour(c.where == Above ? 192 : -192);
                    if (!n) n = neighbour(c.where == Above ? -192 : 192);
                    ASSERT_NE(n, nullptr);
                    const tw::Rect nb = n->boundingBox();
                    const bool lower = n->position().y > board->rightItems[partner]->position().y;
                    at = {nb.midX(), lower ? nb.minY() + 5 : nb.maxY() - 5};
                    break;
                }
                case SameColumn:
                    at = board->leftItems[1]->position();
                    break;
                case MovedOnPartnerReleasedAway:
                    at = {400, 600};
                    break;
            }
            auto m = h.mark();
            h.down(board, board->leftItems[0]->position());
            h.runFrames(1);
            h.move(board, c.where == MovedOnPartnerReleasedAway
                              ? box.origin + tw::Vec2(box.size.width / 2, box.size.height / 2)
                              : at);
            h.runFrames(1);
            if (c.where == MovedOnPartnerReleasedAway) h.move(board, at);
            h.up(board, at);
            const auto effects = h.effectsSince(m);
            EXPECT_EQ(board->matchedCount, c.counts ? 1 : 0);
            EXPECT_EQ(std::count(effects.begin(), effects.end(), "particle 2.mp3"),
                      c.counts ? 1 : 0);
            EXPECT_EQ(board->leftItems[0]->opacity(), c.counts ? 200 : 255);
            EXPECT_EQ(board->rightItems[partner]->opacity(), c.counts ? 200 : 255);
            EXPECT_EQ(board->lines[0]->scaleX(), c.counts ? 1.0f : 0.0f);
            EXPECT_EQ(board->selectedSide, 0);
            EXPECT_EQ(board->selectedIndex, -1);
            EXPECT_EQ(board->fingerMarker->position(), tw::Vec2(10000, 10000));
        }
    }
}

// A tap on a free item without a move, released where it began, joins nothing.
TEST(LineBoard, ATapWithoutAMoveJoinsNothing) {
    GameHarness h(gameOptions(0, 3));
    LineBoard* board = enterGame(h, &MatchTheSpelling::createScene);
    ASSERT_NE(board, nullptr);
    auto m = h.mark();
    h.tapAt(board, board->leftItems[0]->position());
    EXPECT_EQ(h.effectsSince(m), std::vector<std::string>{"tap button.mp3"});
    EXPECT_EQ(board->matchedCount, 0);
    EXPECT_EQ(board->lines[0]->scaleX(), 0);
}

TEST(LineBoard, RightDropJoinsTheCentresAndBurstsStars) {
    for (int side : {LineBoard::kSideLeft, LineBoard::kSideRight}) {
        SCOPED_TRACE(side);
        GameHarness h(gameOptions(4, 0));
        LineBoard* board = enterGame(h, &ABC::createScene);
        ASSERT_NE(board, nullptr);
        BoardDriver driver(h);
        const int k = 2;
        const int partner = driver.partnerOf(side, k);
        tw::Sprite* start = driver.item(side, k);
        const int other =
            side == LineBoard::kSideLeft ? LineBoard::kSideRight : LineBoard::kSideLeft;
        tw::Sprite* target = driver.item(other, partner);
        driver.join(side, k, partner);
        EXPECT_EQ(board->matchedCount, 1);
        EXPECT_EQ(start->opacity(), 200);
        EXPECT_EQ(target->opacity(), 200);
        // With tags the pair's own line is used, whichever column the drag began in.
        tw::Sprite* line = board->lines[start->tag()];
        EXPECT_EQ(line->position(), start->position());
        const tw::Vec2 d = target->position() - start->position();
        EXPECT_NEAR(line->scaleY(), std::hypot(d.x, d.y), 0.01f);
        // The middle of the line's lower edge, its far end, lies on the target's centre (the
        // picture is one point tall in the real assets; a stand-in picture is taller).
        const float tall = line->contentSize().height;
        const tw::Vec2 end =
            line->nodeToParentTransform().apply({line->contentSize().width / 2, 0});
        EXPECT_NEAR((end.x - start->position().x) / tall, d.x, 0.5f);
        EXPECT_NEAR((end.y - start->position().y) / tall, d.y, 0.5f);
        EXPECT_EQ(board->starParticles[0]->position(), start->position());
        EXPECT_EQ(board->starParticles[1]->position(), target->position());
        EXPECT_TRUE(board->starParticles[0]->isActive());
        EXPECT_TRUE(board->starParticles[1]->isActive());
        h.runSeconds(3.0);
        EXPECT_NEAR(line->scaleY(), std::hypot(d.x, d.y), 0.01f);  // the line stays
    }
}

TEST(LineBoard, AJoinedItemStartsNothing) {
    GameHarness h(gameOptions(0, 0));
    LineBoard* board = enterGame(h, &MatchTheSpelling::createScene);
    ASSERT_NE(board, nullptr);
    BoardDriver driver(h);
    const int partner = driver.partnerOf(LineBoard::kSideLeft, 0);
    driver.join(LineBoard::kSideLeft, 0, partner);
    ASSERT_EQ(board->matchedCount, 1);
    for (tw::Sprite* joined : {board->leftItems[0], board->rightItems[partner]}) {
        auto m = h.mark();
        h.down(board, joined->position());
        EXPECT_EQ(board->selectedSide, 0);
        EXPECT_TRUE(h.effectsSince(m).empty());
        h.move(board, board->rightItems[(partner + 1) % 5]->position());
        h.up(board, board->rightItems[(partner + 1) % 5]->position());
        EXPECT_EQ(board->matchedCount, 1);
    }
}

TEST(LineBoard, ASecondFingerCannotStartASecondDrag) {
    GameHarness h(gameOptions(4, 0));
    LineBoard* board = enterGame(h, &ABC::createScene);
    ASSERT_NE(board, nullptr);
    h.down(board, board->leftItems[0]->position(), 0);
    h.move(board, {400, 600}, 0);
    tw::Sprite* line = board->lines[0];
    const float length = line->scaleY();
    const float rotation = line->rotation();
    ASSERT_GT(length, 100);
    auto m = h.mark();
    h.down(board, board->leftItems[1]->position(), 1);
    EXPECT_TRUE(h.effectsSince(m).empty());
    EXPECT_EQ(board->selectedIndex, 0);
    // The running line keeps its length and turn; it is not started again at the touched item.
    EXPECT_EQ(line->scaleY(), length);
    EXPECT_EQ(line->rotation(), rotation);
    EXPECT_EQ(line->position(), board->leftItems[0]->position());
    // A touch no item takes goes on to the frame's buttons, drag or not.
    ASSERT_TRUE(SFX);
    h.down(board, board->soundButton->position(), 2);
    EXPECT_FALSE(SFX);
    // Another finger's release leaves the running drag alone.
    h.up(board, board->soundButton->position(), 2);
    EXPECT_EQ(board->selectedIndex, 0);
    EXPECT_EQ(line->scaleY(), length);
    EXPECT_EQ(board->matchedCount, 0);
}

// A drag follows only the finger that started it: a second finger moving over the board, or
// lifted over the partner, neither steers the line nor ends or joins the drag; the first
// finger's own release joins.
TEST(LineBoard, ADragFollowsOnlyItsOwnFinger) {
    GameHarness h(gameOptions(4, 0));
    LineBoard* board = enterGame(h, &ABC::createScene);
    ASSERT_NE(board, nullptr);
    BoardDriver driver(h);
    const int partner = driver.partnerOf(LineBoard::kSideLeft, 0);
    const tw::Vec2 target = board->rightItems[partner]->position();
    h.down(board, board->leftItems[0]->position(), 0);
    h.runFrames(1);
    h.move(board, {400, 600}, 0);
    h.runFrames(1);
    tw::Sprite* line = board->lines[0];
    const float length = line->scaleY();
    const float rotation = line->rotation();
    const tw::Vec2 marker = board->fingerMarker->position();

    h.down(board, {380, 100}, 3);
    h.move(board, target, 3);
    h.runFrames(1);
    EXPECT_EQ(line->scaleY(), length);
    EXPECT_EQ(line->rotation(), rotation);
    EXPECT_EQ(board->fingerMarker->position(), marker);
    h.up(board, target, 3);
    EXPECT_EQ(board->matchedCount, 0);
    EXPECT_EQ(board->selectedIndex, 0);
    h.cancel(board, target, 3);
    EXPECT_EQ(board->selectedIndex, 0);

    h.move(board, target, 0);
    h.runFrames(1);
    h.up(board, target, 0);
    EXPECT_EQ(board->matchedCount, 1);
    EXPECT_EQ(board->leftItems[0]->opacity(), 200);
}

// The system may take a touch away (the mouse left the page, the page hid, the window went to
// the background): the drag ends like a release that joins nothing, even over the partner, and
// the next drag works as ever.
TEST(LineBoard, ACancelledDragEndsLikeAReleaseThatJoinsNothing) {
    for (const LineGameCase& game : kLineGames) {
        SCOPED_TRACE(game.name);
        GameHarness h(gameOptions(game.gameIndex, 0));
        LineBoard* board = enterGame(h, game.createScene);
        ASSERT_NE(board, nullptr);
        BoardDriver driver(h);
        const int partner = driver.partnerOf(LineBoard::kSideLeft, 0);
        const tw::Vec2 target = board->rightItems[partner]->position();
        auto m = h.mark();
        h.down(board, board->leftItems[0]->position());
        h.runFrames(1);
        h.move(board, target);
        h.runFrames(1);
        h.cancel(board, target);
        h.runFrames(1);
        EXPECT_EQ(h.effectsSince(m), std::vector<std::string>{"tap button.mp3"});
        EXPECT_EQ(board->matchedCount, 0);
        EXPECT_EQ(board->selectedSide, 0);
        EXPECT_EQ(board->selectedIndex, -1);
        EXPECT_EQ(board->lines[0]->scaleX(), 0);
        EXPECT_EQ(board->lines[0]->position(), tw::Vec2(10000, 10000));
        EXPECT_EQ(board->fingerMarker->position(), tw::Vec2(10000, 10000));
        EXPECT_EQ(board->rightItems[partner]->opacity(), 255);
        // A later tap on the partner joins nothing.
        h.tapAt(board, target);
        EXPECT_EQ(board->matchedCount, 0);
        // The next drag is not swallowed.
        driver.joinWithPartner(LineBoard::kSideLeft, 0);
        EXPECT_EQ(board->matchedCount, 1);
        EXPECT_EQ(board->leftItems[0]->opacity(), 200);
    }
}

// Wrong partner, same column, empty board: nothing counted, nothing played after the tap.
TEST(LineBoard, WrongDropsCountNothingAndPlayNothing) {
    for (const LineGameCase& game : kLineGames) {
        SCOPED_TRACE(game.name);
        GameHarness h(gameOptions(game.gameIndex, 0));
        LineBoard* board = enterGame(h, game.createScene);
        ASSERT_NE(board, nullptr);
        BoardDriver driver(h);
        const int partner = driver.partnerOf(LineBoard::kSideLeft, 0);
        const tw::Vec2 targets[] = {
            board->rightItems[(partner + 1) % 5]->position(),  // another word's item
            board->rightItems[(partner + 3) % 5]->position(),
            board->leftItems[1]->position(),  // the same column
            {400, 600},                       // the empty middle
        };
        for (tw::Vec2 to : targets) {
            auto m = h.mark();
            driver.dragTo(board->leftItems[0], to);
            EXPECT_EQ(h.effectsSince(m), std::vector<std::string>{"tap button.mp3"});
            EXPECT_EQ(board->matchedCount, 0);
            EXPECT_EQ(board->lines[0]->scaleX(), 0);
            EXPECT_EQ(board->lines[0]->position(), tw::Vec2(10000, 10000));
            for (int k = 0; k < 5; ++k) {
                EXPECT_EQ(board->leftItems[k]->opacity(), 255);
                EXPECT_EQ(board->rightItems[k]->opacity(), 255);
            }
        }
        // From the right column onto a wrong left item, too.
        auto m = h.mark();
        driver.join(LineBoard::kSideRight, 0, (driver.partnerOf(LineBoard::kSideRight, 0) + 2) % 5);
        EXPECT_EQ(h.effectsSince(m), std::vector<std::string>{"tap button.mp3"});
        EXPECT_EQ(board->matchedCount, 0);
        EXPECT_EQ(isPushScene, false);
    }
}

// The canvas is stretched over any window; touches in window pixels still land on the items.
TEST(LineBoard, ALevelPlaysOnAWindowOfAnotherShape) {
    for (tw::Size window : {tw::Size(1080, 1920), tw::Size(600, 600)}) {
        SCOPED_TRACE(window.width);
        HarnessOptions options = gameOptions(0, 0);
        options.frameSize = window;
        GameHarness h(options);
        LineBoard* board = enterGame(h, &MatchTheSpelling::createScene);
        ASSERT_NE(board, nullptr);
        EXPECT_EQ(board->rightItems[0]->position().x, 648);  // design units, as ever
        auto m = h.mark();
        BoardDriver(h).playLevel();
        EXPECT_EQ(board->matchedCount, 5);
        const auto writes = h.storeRecordsSince(m);
        ASSERT_FALSE(writes.empty());
        EXPECT_EQ(writes.front(), "set GlobleLevel_0 1");
    }
}
