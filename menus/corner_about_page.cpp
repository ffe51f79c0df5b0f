/*
 * Turns the credits and the licence file into pages of text and steps through them. Text passes
 * from blocksOf(), which joins wrapped lines into paragraphs, through wordsOf() to paginateText(),
 * which fills each page by measuring candidates on a label. loadPages() does this at the first
 * build and keeps the result in pages_; showPage() then puts one entry on the labels that build()
 * made, so build() has to come first.
 */
#include "menus/corner_about_page.h"

#include <cctype>

#include "app/button_feel.h"
#include "app/texts.h"
#include "engine/core/file_read.h"
#include "tarnwick_version.h"

namespace {
using namespace corner;

constexpr const char* kLicencesFile = "licences.txt";
constexpr float kAboutTop = 930;
constexpr int kAboutLines = 18;

// Lines that stand alone in the licence texts: headings, list items, numbered conditions and
// the capitalised section names of the font licence.
bool standsAlone(const std::string& line) {
    if (line.empty()) return false;
    if (line[0] == '-' || line[0] == '*') return true;
    if (line.size() > 1 && std::isdigit(static_cast<unsigned char>(line[0])) &&
        (line[1] == ')' || line[1] == '.')) {
        return true;
    }
    // What remains is the capitals test: at least one upper-case letter, no lower-case one, fewer
    // than 40 characters. "TERMS AND CONDITIONS" stands alone, while a long paragraph in capitals
    // flows like other text.
    bool letters = false;
    for (char c : line) {
        if (std::islower(static_cast<unsigned char>(c))) return false;
        letters = letters || std::isupper(static_cast<unsigned char>(c));
    }
    return letters && line.size() < 40;
}

struct Block {
    std::string text;
    const char* before;  // "\n" or "\n\n"
};

// Split by hand rather than through a string stream: streams bring the whole of the C++
// locale machinery into the browser's program, about an eighth of its compressed size.
std::vector<Block> blocksOf(const std::string& text) {
    // A line starts a new block after a blank line, when it stands alone, or when the line before
    // it did; otherwise it joins the last block. "TERMS", "You may", "use it", a blank line and
    // "End" give three blocks: "TERMS", "You may use it" after one newline, and "End" after two.
    std::vector<Block> blocks;
    bool blank = true, lastAlone = true;
    for (size_t start = 0; start < text.size();) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        start = end + 1;
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
        if (line.empty()) {
            blank = true;
            continue;
        }
        const bool alone = standsAlone(line);
        if (blank || alone || lastAlone || blocks.empty()) {
            blocks.push_back({line, blank ? "\n\n" : "\n"});
        } else {
            blocks.back().text += " " + line;
        }
        blank = false;
        lastAlone = alone;
    }
    return blocks;
}

// Runs of white space collapse, leading ones included, so indents inside a block are lost;
// joinWords() puts single spaces back.
std::vector<std::string> wordsOf(const std::string& s) {
    std::vector<std::string> out;
    auto space = [&s](size_t i) { return std::isspace(static_cast<unsigned char>(s[i])) != 0; };
    for (size_t i = 0; i < s.size();) {
        while (i < s.size() && space(i)) ++i;
        size_t end = i;
        while (end < s.size() && !space(end)) ++end;
        if (end > i) out.push_back(s.substr(i, end - i));
        i = end;
    }
    return out;
}

std::string joinWords(const std::vector<std::string>& words, size_t from, size_t to) {
    std::string s;
    for (size_t i = from; i < to; ++i) {
        if (i > from) s += ' ';
        s += words[i];
    }
    return s;
}

}  // namespace

std::string cornerCreditsText() { return textWith("corner.credits", {kTarnwickVersion}); }

std::vector<std::string> paginateText(const std::string& text, const std::string& fontFile,
                                      float fontSize, float width, int maxLines) {
    // This label just measures and is added to no node. Its font, size and width must match those
    // of the label that shows the pages, or lines would wrap differently there.
    auto probe = tw::Label::createWithTTF("", fontFile, fontSize, tw::Size(width, 0));
    const auto fits = [&](const std::string& s) {
        probe->setString(s);
        return probe->lineCount() <= maxLines;
    };
    std::vector<std::string> pages;
    std::string page;
    for (const Block& block : blocksOf(text)) {
        const std::vector<std::string> words = wordsOf(block.text);
        size_t start = 0;
        while (start < words.size()) {
            const std::string sep = page.empty() ? "" : (start == 0 ? block.before : " ");
            const auto with = [&](size_t n) {
                return page + sep + joinWords(words, start, start + n);
            };
            const size_t rest = words.size() - start;
            if (fits(with(rest))) {
                page = with(rest);
                break;
            }
            // The most words of this block that still fit on the page.
            size_t lo = 0, hi = rest - 1;
            // Binary search; hi starts at rest - 1 because the whole rest has just failed to fit.
            // mid rounds up so that lo = mid makes progress: with lo 5 and hi 6, rounding down
            // would give 5 again without end. If 6 of 10 words fit, the range goes 0 to 9, 5 to 9,
            // 5 to 6, then 6.
            while (lo < hi) {
                const size_t mid = (lo + hi + 1) / 2;
                if (fits(with(mid))) {
                    lo = mid;
                } else {
                    hi = mid - 1;
                }
            }
            // Not one more word fits below the text already there, so the page is closed and the
            // same words are tried on an empty one.
            if (lo == 0 && !page.empty()) {
                pages.push_back(page);
                page.clear();
                continue;
            }
            const size_t n = lo == 0 ? 1 : lo;  // a word too long for a page still goes on one
            page = with(n);
            pages.push_back(page);
            page.clear();
            start += n;
        }
    }
    if (!page.empty()) pages.push_back(page);
    return pages;
}

void CornerAboutPage::loadPages() {
    if (!pages_.empty()) return;
    pages_ = paginateText(cornerCreditsText(), kFont, kTextSize, kTextWidth, kAboutLines);
    const std::string path = tw::engine().textures().assetsDir() + "/" + kLicencesFile;
    std::string text;
    if (tw::readRegularFile(path, tw::kTextAssetMaxBytes, text) != tw::ReadStatus::Ok) {
        tw::engine().log().warn(tw::Warning::MissingTextFile, kLicencesFile);
        // The leading :: is needed because the local string hides the function. The notice follows
        // the credits in pages_, so later builds do not try the file again.
        pages_.push_back(::text("corner.licences_missing"));
        return;
    }
    // Laid out apart from the credits, so the licences begin on a page of their own.
    for (std::string& page : paginateText(text, kFont, kTextSize, kTextWidth, kAboutLines)) {
        pages_.push_back(std::move(page));
    }
}

void CornerAboutPage::build(tw::Node* parent) {
    loadPages();
    textLabel =
        addText(parent, "", kTextSize, {kLeft, kAboutTop}, kTextWidth, tw::TextHAlignment::Left);
    // Held by its top left corner, the text starts at the same height however many lines a page
    // has.
    textLabel->setAnchorPoint({0.0f, 1.0f});
    pageLabel = addText(parent, "", kTextSize, {384, kFooterY}, 0, tw::TextHAlignment::Center);
    prevButton = addPicture(parent, "pre_btn.png", {80, kFooterY});
    nextButton = addPicture(parent, "next_btn.png", {688, kFooterY});
    showPage(0);
}

void CornerAboutPage::showPage(int index) {
    const int count = static_cast<int>(pages_.size());
    if (count == 0 || !textLabel) return;
    // Out-of-range indexes are clamped: with 9 pages, -1 shows the first and 12 the last, labelled
    // "9 / 9".
    index_ = index < 0 ? 0 : (index >= count ? count - 1 : index);
    textLabel->setString(pages_[static_cast<size_t>(index_)]);
    pageLabel->setString(std::to_string(index_ + 1) + " / " + std::to_string(count));
    // Opacity does not stop touches; touchBegan() checks the index itself and leaves a tap on a
    // dimmed arrow unclaimed.
    prevButton->setOpacity(index_ > 0 ? kOpacityFree : kOpacityDisabled);
    nextButton->setOpacity(index_ + 1 < count ? kOpacityFree : kOpacityDisabled);
}

bool CornerAboutPage::touchBegan() {
    if (hits(prevButton) && index_ > 0) {
        playTapSound();
        showPage(index_ - 1);
        return true;
    }
    if (hits(nextButton) && index_ + 1 < static_cast<int>(pages_.size())) {
        playTapSound();
        showPage(index_ + 1);
        return true;
    }
    return false;
}

std::vector<tw::Node*> CornerAboutPage::buttons() const { return {prevButton, nextButton}; }

void CornerAboutPage::forget() {
    // The nodes are not removed here, just no longer pointed to. pages_ stays, so the next build()
    // need not read or measure the text again.
    textLabel = pageLabel = nullptr;
    prevButton = nextButton = nullptr;
}
