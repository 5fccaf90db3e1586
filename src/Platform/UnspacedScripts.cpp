/*
 * Sorts code points by their Unicode script, using Qt's character tables, for handling text
 * written without spaces. isUnspacedLetter accepts only letters and digits, while
 * isChineseOrJapanese also accepts CJK punctuation and full-width forms. endsSentencesWithSpaces
 * singles out Thai and Lao. All three fall back to fixed ranges where the script lookup alone does
 * not cover a character.
 */
#include "Platform/UnspacedScripts.h"

#include <QChar>

namespace vantory::UnspacedScripts {

namespace {

bool isKana(char32_t c)
{
    return c >= 0x3040 && c <= 0x30FF; // with marks the script tables file under Common
}

} // namespace

bool isUnspacedLetter(char32_t c)
{
    // Punctuation and symbols are rejected here before the script is checked, unlike in
    // isChineseOrJapanese.
    if (!QChar::isLetterOrNumber(c))
        return false;
    switch (QChar::script(c)) {
    case QChar::Script_Han:
    case QChar::Script_Hiragana:
    case QChar::Script_Katakana:
    case QChar::Script_Bopomofo:
    case QChar::Script_Thai:
    case QChar::Script_Lao:
    case QChar::Script_Khmer:
    case QChar::Script_Myanmar: return true;
    default: return isKana(c);
    }
}

bool isChineseOrJapanese(char32_t c)
{
    switch (QChar::script(c)) {
    case QChar::Script_Han:
    case QChar::Script_Hiragana:
    case QChar::Script_Katakana:
    case QChar::Script_Bopomofo: return true;
    default:
        return isKana(c) || (c >= 0x3001 && c <= 0x303F) // CJK punctuation, less the ideographic space
               || (c >= 0xFF01 && c <= 0xFFEF); // full-width and half-width forms
    }
}

bool endsSentencesWithSpaces(char32_t c)
{
    const QChar::Script script = QChar::script(c);
    // Khmer and Myanmar count as unspaced letters but are not included here.
    return script == QChar::Script_Thai || script == QChar::Script_Lao;
}

} // namespace vantory::UnspacedScripts
