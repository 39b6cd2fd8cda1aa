#include "engine/ui/TextLayout.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {
// Greedy breaking between words; a word wider than the box stands on a line of its own.
std::vector<std::string> breakLines(const std::string& text, int px, float width,
                                    const std::function<int(const std::string&, int)>& lineWidth) {
    std::vector<std::string> out;
    size_t start = 0;
    while (start <= text.size()) {
        size_t nl = text.find('\n', start);
        std::string para = text.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
        start = nl == std::string::npos ? text.size() + 1 : nl + 1;
        if (static_cast<float>(lineWidth(para, px)) <= width) {
            out.push_back(para);
            continue;
        }
        std::string line;
        size_t i = 0;
        while (i < para.size()) {
            size_t sp = para.find(' ', i);
            std::string word = para.substr(i, sp == std::string::npos ? std::string::npos : sp - i);
            i = sp == std::string::npos ? para.size() : sp + 1;
            if (word.empty()) continue;
            std::string joined = line.empty() ? word : line + " " + word;
            if (line.empty() || static_cast<float>(lineWidth(joined, px)) <= width) {
                line = joined;
            } else {
                out.push_back(line);
                line = word;
            }
        }
        out.push_back(line);
    }
    return out;
}
} // namespace

FittedText fitText(const std::string& text, int pixelSize, float width, float height,
                   const std::function<int(const std::string&, int)>& lineWidth,
                   const std::function<int(int)>& lineHeight, int smallest) {
    smallest = std::max(1, std::min(smallest, pixelSize));
    FittedText best{text, pixelSize};
    if (text.empty() || pixelSize <= 0) return best;
    for (int px = pixelSize;; px = std::max(smallest, static_cast<int>(std::floor(px * 0.9)))) {
        std::vector<std::string> lines = breakLines(text, px, width, lineWidth);
        int widest = 0;
        std::string joined;
        for (auto& l : lines) {
            widest = std::max(widest, lineWidth(l, px));
            joined += (joined.empty() && &l == &lines.front() ? "" : "\n") + l;
        }
        float tall = static_cast<float>(lineHeight(px)) * static_cast<float>(lines.size());
        best = {joined, px};
        if ((static_cast<float>(widest) <= width && tall <= height) || px == smallest) return best;
    }
}
