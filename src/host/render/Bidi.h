#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace host::bidi {

// The parts of the Unicode bidirectional algorithm a game's texts need: no
// explicit embeddings or isolates, one paragraph at a time. Levels are 0
// (left to right) to 2; an odd level runs right to left.

// Right-to-left letters (Arabic script, Hebrew).
bool IsRightToLeftLetter(char32_t c);

// 1 when most words of the paragraph run right to left (on a tie: its first
// letter does), else 0, also for a paragraph with no letters. So a name in
// Latin letters at the start of an Arabic sentence leaves it right to left.
int ParagraphLevel(std::u32string_view paragraph);

// The level of each character of one line of a paragraph: digits and number
// punctuation keep their left-to-right order inside right-to-left text,
// spaces and punctuation take the direction of the text on both sides (else
// the paragraph's), and spaces at the end of the line the paragraph's.
std::vector<int> Levels(std::u32string_view line, int paragraphLevel);

// The order in which items with these levels are shown, left to right, as
// indices into `levels` (reversing every stretch at each odd level and up).
std::vector<size_t> VisualOrder(const std::vector<int>& levels);

}  // namespace host::bidi
