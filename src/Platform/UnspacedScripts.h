#pragma once

// Scripts written without spaces between words: Chinese, Japanese, Thai, Lao, Khmer and
// Burmese. Text in them cannot be measured or joined by its spaces.
namespace vantory::UnspacedScripts {

// A letter or digit of one of these scripts (kana's prolonged sound mark included).
bool isUnspacedLetter(char32_t c);

// A character of Chinese or Japanese text, its punctuation and full-width forms
// included: two of them side by side never have a space between them.
bool isChineseOrJapanese(char32_t c);

// A character of Thai or Lao, which end a sentence with a space rather than a mark.
bool endsSentencesWithSpaces(char32_t c);

} // namespace vantory::UnspacedScripts
