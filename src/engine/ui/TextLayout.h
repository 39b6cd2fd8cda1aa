#pragma once
// Fitting a label into its box: lines that run past the box's width are broken between words, and
// when the text still does not fit (too tall, or one word too wide) the font shrinks step by step
// until it does, down to a smallest size. The measure comes from whoever draws (the window's
// fonts); the rule is the same everywhere.
#include <functional>
#include <string>

/// The text as it is drawn, and the pixel size it is drawn at.
struct FittedText {
    std::string text; ///< with "\n" where lines break
    int pixelSize = 0;
};

/// Breaks `text` (its own "\n" kept) to fit `width` x `height` pixels at `pixelSize`, shrinking
/// the size while it does not fit (never below `smallest`, nor below 1). `lineWidth` measures one
/// line at a size, `lineHeight` gives the distance between lines at a size.
FittedText fitText(const std::string& text, int pixelSize, float width, float height,
                   const std::function<int(const std::string& line, int pixelSize)>& lineWidth,
                   const std::function<int(int pixelSize)>& lineHeight, int smallest = 8);
