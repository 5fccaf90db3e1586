#include "Platform/ExtractiveSummary.h"

#include "Platform/UnspacedScripts.h"

#include <QRegularExpression>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTextBoundaryFinder>

#include <algorithm>
#include <cmath>
#include <map>
#include <numeric>
#include <optional>
#include <set>
#include <utility>

namespace vantory::ExtractiveSummary {

namespace {

// Sentences shorter than this say too little to summarise anything; longer ones would
// eat the word budget (both limits are in words).
constexpr double shortestSentence = 6;
constexpr double longestSentence = 45;
constexpr int mostSections = 4;
constexpr int fewestSections = 2;
constexpr int mostSentencesPerSection = 3;
constexpr double damping = 0.85;
constexpr int rankIterations = 40;
// The ranking compares every sentence with every other: past this many candidates it
// ranks an even sample of them, so that its work stays bounded whatever the text.
constexpr std::size_t mostRankedSentences = 1000;
// In scripts written without spaces a character counts as this much of a word.
constexpr double wordsPerUnspacedLetter = 0.5;

struct Sentence {
    QString text;
    double words = 0;
    std::vector<std::pair<int, double>> weights; // TF-IDF of its terms, by term number, ascending
    double squaredNorm = 0;
    double rank = 0;
};

// The code points just before and at position `at`; 0 past either end.
char32_t codePointBefore(const QString& text, qsizetype at)
{
    if (at >= 2 && text[at - 1].isLowSurrogate() && text[at - 2].isHighSurrogate())
        return QChar::surrogateToUcs4(text[at - 2], text[at - 1]);
    return at <= 0 ? 0 : text[at - 1].unicode();
}

char32_t codePointAt(const QString& text, qsizetype at)
{
    if (at + 1 < text.size() && text[at].isHighSurrogate() && text[at + 1].isLowSurrogate())
        return QChar::surrogateToUcs4(text[at], text[at + 1]);
    return at >= text.size() ? 0 : text[at].unicode();
}

bool isQuotationMark(char32_t c)
{
    const QChar::Category category = QChar::category(c);
    return category == QChar::Punctuation_InitialQuote || category == QChar::Punctuation_FinalQuote;
}

// Whether `before` ends and `after` starts in Chinese or Japanese, quotation marks aside
// (those text shares with other scripts): such neighbours have no space between them.
bool meetWithoutSpace(const QString& before, const QString& after)
{
    qsizetype end = before.size();
    while (end > 0 && isQuotationMark(codePointBefore(before, end)))
        end -= codePointBefore(before, end) > 0xFFFF ? 2 : 1;
    qsizetype start = 0;
    while (start < after.size() && isQuotationMark(codePointAt(after, start)))
        start += codePointAt(after, start) > 0xFFFF ? 2 : 1;
    return UnspacedScripts::isChineseOrJapanese(codePointBefore(before, end))
           && UnspacedScripts::isChineseOrJapanese(codePointAt(after, start));
}

// Two stretches of text joined as the reader expects: with a space between them, but
// none between Chinese or Japanese, which have none between words.
void append(QString& text, const QString& more)
{
    if (!text.isEmpty() && !meetWithoutSpace(text, more))
        text += QLatin1Char(' ');
    text += more;
}

const QSet<QString>& stopWords()
{
    static const QSet<QString> words = [] {
        const QString list = QStringLiteral(
            "about above after again against all also although among and another any are aren't as at be because been "
            "before being below between both but by can cannot could did does doing done down during each either else "
            "even ever every few for from further had has have having he her here hers herself him himself his how "
            "however i if in into is it its itself just least less let like made make makes many may me might more most "
            "much must my myself neither no nor not now of off on once one only or other others otherwise our ours "
            "ourselves out over own per rather same shall she should since so some such than that the their theirs them "
            "themselves then there therefore these they this those though through thus to too under unless until up "
            "upon us use used using very via was we were what whatever when where whether which while who whom whose "
            "why will with within without would yet you your yours yourself");
        const QStringList split = list.split(QLatin1Char(' '));
        return QSet<QString>(split.begin(), split.end());
    }();
    return words;
}

// The glyphs that mark list items.
const QString& bullets()
{
    static const QString glyphs =
        QStringLiteral("\u2022\u25E6\u25AA\u25AB\u2023\u2043\u25CF\u25CB\u25A0\u25A1\u25BA\u25B8\u27A2\uF0B7");
    return glyphs;
}

// A list item's marker at the start of a line: a bullet; or a dash, a star or a number
// with "." or ")" followed by a space.
const QRegularExpression& listMarker()
{
    static const QRegularExpression marker(
        QStringLiteral("^\\s*(?:[%1]\\s*|[\u2013\u2014\u00B7*-]\\s+|\\(?\\d{1,3}[.)]\\s+)").arg(bullets()));
    return marker;
}

// Bullets also stand inside a line, where text taken from slides often puts them: each
// starts an item.
const QRegularExpression& beforeBullet()
{
    static const QRegularExpression before(QStringLiteral("(?=[%1])").arg(bullets()));
    return before;
}

// A full stop, a question or an exclamation mark that ends a sentence: followed by white
// space, except in Chinese and Japanese, which put none after them.
bool holdsSentenceEnds(const QString& text)
{
    static const QRegularExpression end(QStringLiteral(
        "[.!?\u2026\u0964\u0965\u061F\u06D4\u1362][\"'\u201D\u2019)\\]]*(?:\\s|$)|[\u3002\uFF01\uFF1F\uFF61]"));
    return text.contains(end);
}

// The stretches of text that hold whole sentences. In prose, hard-wrapped lines are
// joined and a blank line ends a stretch; a line that starts a list item starts one too.
// Text with no sentence ends at all (slides, bullet lists) has one stretch per line and
// per bullet. List markers are left out.
QStringList passages(const QString& text)
{
    static const QRegularExpression blankLine(QStringLiteral("\\n[ \\t]*\\n"));
    QString unified = text;
    unified.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QStringList result;
    for (const QString& block : unified.split(blankLine, Qt::SkipEmptyParts)) {
        const bool prose = holdsSentenceEnds(block);
        QString current;
        const auto flush = [&] {
            if (!current.isEmpty())
                result.append(std::exchange(current, QString()));
        };
        for (const QString& line : block.split(QLatin1Char('\n')))
            for (QString item : line.split(beforeBullet())) {
                const bool startsItem = item.contains(listMarker());
                item = item.remove(listMarker()).simplified();
                if (item.isEmpty())
                    continue;
                if (!prose || startsItem)
                    flush();
                append(current, item);
            }
        flush();
    }
    return result;
}

// Thai and Lao end a sentence with a space: one between two of their characters splits.
QStringList splitAtSentenceSpaces(const QString& sentence)
{
    QStringList result;
    qsizetype start = 0;
    for (qsizetype at = sentence.indexOf(QLatin1Char(' ')); at != -1; at = sentence.indexOf(QLatin1Char(' '), at + 1)) {
        if (UnspacedScripts::endsSentencesWithSpaces(codePointBefore(sentence, at))
            && UnspacedScripts::endsSentencesWithSpaces(codePointAt(sentence, at + 1))) {
            result.append(sentence.mid(start, at - start));
            start = at + 1;
        }
    }
    result.append(sentence.mid(start));
    return result;
}

bool opensQuoteOrBracket(QChar c)
{
    return c.category() == QChar::Punctuation_InitialQuote || c.category() == QChar::Punctuation_Open;
}

QStringList sentencesOf(const QString& passage)
{
    QStringList result;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Sentence, passage);
    qsizetype start = 0;
    while (finder.toNextBoundary() != -1) {
        qsizetype end = finder.position();
        // Without a space after a full stop, as in Chinese, the next sentence's opening
        // quotation mark ends up before the boundary: it belongs after it.
        while (end > start + 1 && opensQuoteOrBracket(passage[end - 1]))
            --end;
        if (end > start && opensQuoteOrBracket(passage[end - 1]))
            end = finder.position();
        for (const QString& part : splitAtSentenceSpaces(passage.mid(start, end - start).trimmed()))
            if (!part.isEmpty())
                result.append(part);
        start = end;
    }
    if (start < passage.size())
        for (const QString& part : splitAtSentenceSpaces(passage.mid(start).trimmed()))
            if (!part.isEmpty())
                result.append(part);
    return result;
}

// Words as a reader counts them, and as the length limit is meant: what stands between spaces.
QStringList tokensOf(const QString& text)
{
    return text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

// A piece of text as its length is counted: a token between spaces is one word, except
// that in scripts written without spaces each letter counts on its own, for part of a
// word, and the punctuation beside them for nothing.
struct Unit {
    QString text;
    double words;
    bool followsSpace;
};

bool hasLetterOrNumber(const QString& text)
{
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c.isLetterOrNumber(); });
}

std::vector<Unit> unitsOf(const QString& text)
{
    std::vector<Unit> units;
    for (const QString& token : tokensOf(text)) {
        const QList<uint> codePoints = token.toUcs4();
        if (std::none_of(codePoints.begin(), codePoints.end(), [](uint c) { return UnspacedScripts::isUnspacedLetter(c); })) {
            units.push_back({token, 1, true});
            continue;
        }
        const std::size_t firstOfToken = units.size();
        QString other;
        const auto endOther = [&] {
            if (!other.isEmpty())
                units.push_back({std::exchange(other, QString()), hasLetterOrNumber(other) ? 1.0 : 0.0, false});
        };
        for (const uint c : codePoints) {
            const QString character = QString::fromUcs4(reinterpret_cast<const char32_t*>(&c), 1);
            if (UnspacedScripts::isUnspacedLetter(c)) {
                endOther();
                units.push_back({character, wordsPerUnspacedLetter, false});
            } else if (QChar::isMark(c) && other.isEmpty() && units.size() > firstOfToken) {
                units.back().text += character; // a vowel sign or tone mark belongs to its letter
            } else {
                other += character;
            }
        }
        endOther();
        units[firstOfToken].followsSpace = true;
    }
    return units;
}

double lengthInWords(const QString& text)
{
    double words = 0;
    for (const Unit& unit : unitsOf(text))
        words += unit.words;
    return words;
}

bool isUnspacedWord(const QString& word)
{
    return !word.isEmpty() && UnspacedScripts::isUnspacedLetter(codePointAt(word, 0));
}

// Runs of letters and numbers, lower-cased; a change between a script written without
// spaces and any other also ends a word.
QStringList wordsOf(const QString& sentence)
{
    QStringList words;
    QString current;
    bool currentIsUnspaced = false;
    for (const uint c : sentence.toUcs4()) {
        const char32_t lower = QChar::toLower(c);
        const bool unspaced = UnspacedScripts::isUnspacedLetter(c);
        const bool partOfWord = QChar::isLetterOrNumber(c) || (!current.isEmpty() && (c == '\'' || QChar::isMark(c)));
        if (partOfWord && !current.isEmpty() && unspaced != currentIsUnspaced && !QChar::isMark(c))
            words.append(std::exchange(current, QString()));
        if (partOfWord) {
            if (current.isEmpty())
                currentIsUnspaced = unspaced;
            current.append(QString::fromUcs4(&lower, 1));
        } else if (!current.isEmpty()) {
            words.append(std::exchange(current, QString()));
        }
    }
    if (!current.isEmpty())
        words.append(current);
    return words;
}

bool isTerm(const QString& word)
{
    return word.size() >= 3 && !stopWords().contains(word) && word.front().isLetter();
}

qsizetype unspacedLetterCount(const QString& text)
{
    const QList<uint> codePoints = text.toUcs4();
    return std::count_if(codePoints.begin(), codePoints.end(), [](uint c) { return UnspacedScripts::isUnspacedLetter(c); });
}

// A run of text in a script written without spaces: the words the platform's word breaker
// finds in it (it knows Thai words), and where it tells only letters apart (Chinese,
// Japanese, Lao...), every pair of neighbouring letters.
void appendUnspacedTerms(const QString& run, QStringList& terms)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Word, run);
    QString previousLetter;
    qsizetype start = 0;
    while (finder.toNextBoundary() != -1) {
        const QString segment = run.mid(start, finder.position() - start);
        start = finder.position();
        if (unspacedLetterCount(segment) >= 2) {
            terms.append(segment);
            previousLetter.clear();
            continue;
        }
        if (!previousLetter.isEmpty())
            terms.append(previousLetter + segment);
        previousLetter = segment;
    }
}

// What sentences are compared by: the words that say something, and the words or letter
// pairs of scripts written without spaces.
QStringList termsOf(const QString& sentence)
{
    QStringList terms;
    for (const QString& word : wordsOf(sentence)) {
        if (isUnspacedWord(word))
            appendUnspacedTerms(word, terms);
        else if (isTerm(word))
            terms.append(word);
    }
    return terms;
}

// Pieces of at most `longestSentence` words.
std::vector<Sentence> cutToLength(const Sentence& sentence)
{
    std::vector<Sentence> pieces;
    Sentence piece;
    for (const Unit& unit : unitsOf(sentence.text)) {
        if (!piece.text.isEmpty() && piece.words + unit.words > longestSentence)
            pieces.push_back(std::exchange(piece, Sentence()));
        if (!piece.text.isEmpty() && unit.followsSpace)
            piece.text += QLatin1Char(' ');
        piece.text += unit.text;
        piece.words += unit.words;
    }
    if (!piece.text.isEmpty())
        pieces.push_back(std::move(piece));
    return pieces;
}

// At most `count` of the sentences, spread evenly over the text, in its order.
std::vector<Sentence> evenSample(std::vector<Sentence> sentences, std::size_t count)
{
    if (sentences.size() <= count)
        return sentences;
    std::vector<Sentence> sample;
    for (std::size_t i = 0; i < count; ++i)
        sample.push_back(std::move(sentences[i * sentences.size() / count]));
    return sample;
}

// The text's sentences fit for a summary, in document order. When none is of a fitting
// length, every sentence with a word in it, the long ones cut into pieces that fit.
std::vector<Sentence> candidateSentences(const QString& text)
{
    std::vector<Sentence> all;
    for (const QString& passage : passages(text))
        for (const QString& sentence : sentencesOf(passage))
            if (!wordsOf(sentence).isEmpty())
                all.push_back({sentence, lengthInWords(sentence), {}, 0, 0});
    std::vector<Sentence> fitting;
    std::copy_if(all.begin(), all.end(), std::back_inserter(fitting),
                 [](const Sentence& s) { return s.words >= shortestSentence && s.words <= longestSentence; });
    if (!fitting.empty())
        return fitting;
    for (const Sentence& sentence : all) {
        const auto pieces = cutToLength(sentence);
        fitting.insert(fitting.end(), pieces.begin(), pieces.end());
    }
    return fitting;
}

// Weighs each sentence's terms and returns the terms by number, in ascending order.
std::vector<QString> weighTerms(std::vector<Sentence>& sentences)
{
    std::map<QString, int> documentFrequency;
    std::vector<std::map<QString, int>> counts(sentences.size());
    for (std::size_t i = 0; i < sentences.size(); ++i) {
        for (const QString& term : termsOf(sentences[i].text))
            ++counts[i][term];
        for (const auto& [term, count] : counts[i])
            ++documentFrequency[term];
    }
    std::vector<QString> terms;
    std::map<QString, int> numberOf;
    for (const auto& [term, frequency] : documentFrequency) {
        numberOf.emplace(term, static_cast<int>(terms.size()));
        terms.push_back(term);
    }
    const double total = static_cast<double>(sentences.size());
    for (std::size_t i = 0; i < sentences.size(); ++i)
        for (const auto& [term, count] : counts[i]) {
            const double weight = count * (std::log((1 + total) / (1 + documentFrequency[term])) + 1);
            sentences[i].weights.emplace_back(numberOf[term], weight);
            sentences[i].squaredNorm += weight * weight;
        }
    return terms;
}

double cosine(const Sentence& a, const Sentence& b)
{
    if (a.squaredNorm <= 0 || b.squaredNorm <= 0)
        return 0;
    double dot = 0;
    auto x = a.weights.begin();
    auto y = b.weights.begin();
    while (x != a.weights.end() && y != b.weights.end()) {
        if (x->first < y->first) {
            ++x;
        } else if (y->first < x->first) {
            ++y;
        } else {
            dot += x++->second * y++->second;
        }
    }
    return dot / std::sqrt(a.squaredNorm * b.squaredNorm);
}

// TextRank: a sentence ranks high when it is like many sentences that rank high.
void rank(std::vector<Sentence>& sentences)
{
    const std::size_t n = sentences.size();
    std::vector<std::vector<double>> similarity(n, std::vector<double>(n, 0));
    std::vector<double> outgoing(n, 0);
    for (std::size_t i = 0; i < n; ++i)
        for (std::size_t j = i + 1; j < n; ++j) {
            similarity[i][j] = similarity[j][i] = cosine(sentences[i], sentences[j]);
            outgoing[i] += similarity[i][j];
            outgoing[j] += similarity[i][j];
        }
    std::vector<double> scores(n, 1.0);
    for (int iteration = 0; iteration < rankIterations; ++iteration) {
        std::vector<double> next(n, 1 - damping);
        for (std::size_t i = 0; i < n; ++i)
            for (std::size_t j = 0; j < n; ++j)
                if (similarity[j][i] > 0 && outgoing[j] > 0)
                    next[i] += damping * similarity[j][i] / outgoing[j] * scores[j];
        scores = std::move(next);
    }
    for (std::size_t i = 0; i < n; ++i)
        sentences[i].rank = scores[i];
}

// Indices of `sentences` in [first, last), best first; earlier wins a tie.
std::vector<std::size_t> byRank(const std::vector<Sentence>& sentences, std::size_t first, std::size_t last)
{
    std::vector<std::size_t> order(last - first);
    std::iota(order.begin(), order.end(), first);
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return sentences[a].rank > sentences[b].rank; });
    return order;
}

QString titleCase(const QString& word)
{
    return word.left(1).toUpper() + word.mid(1);
}

// The two terms that weigh most in a section and are not yet another section's header.
QString headerFor(const std::vector<Sentence>& sentences, const std::vector<QString>& termNames, std::size_t first,
                  std::size_t last, QSet<QString>& taken)
{
    std::map<int, double> weight;
    for (std::size_t i = first; i < last; ++i)
        for (const auto& [term, w] : sentences[i].weights)
            weight[term] += w;
    std::vector<std::pair<int, double>> terms(weight.begin(), weight.end());
    std::stable_sort(terms.begin(), terms.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
    QStringList chosen;
    bool unspaced = false;
    for (const auto& [number, w] : terms) {
        const QString& term = termNames[number];
        if (taken.contains(term))
            continue;
        taken.insert(term);
        chosen.append(titleCase(term));
        unspaced = unspaced || isUnspacedWord(term);
        if (chosen.size() == 2)
            break;
    }
    if (chosen.isEmpty())
        return QStringLiteral("Details");
    return chosen.join(unspaced ? QStringLiteral(" \u00B7 ") : QStringLiteral(" and "));
}



struct Section {
    QString header;
    std::vector<std::size_t> candidates; // best first
    std::vector<std::size_t> chosen;
};

class Writer {
public:
    Writer(std::vector<Sentence> sentences, std::vector<QString> termNames)
        : sentences_(std::move(sentences)), termNames_(std::move(termNames))
    {
    }

    std::vector<std::string> write()
    {
        const std::size_t n = sentences_.size();
        const auto overview = chooseOverview();
        used_.insert(overview);
        const auto takeaway = bestUnused(0, n);
        if (takeaway)
            used_.insert(*takeaway);
        double words = sentences_[overview].words + (takeaway ? sentences_[*takeaway].words + 1 : 0);
        auto sections = planSections();
        for (const auto& section : sections)
            words += lengthInWords(section.header);
        fillSections(sections, words);

        std::vector<std::string> pieces{sentences_[overview].text.toStdString()};
        for (const auto& section : sections) {
            if (section.chosen.empty())
                continue;
            std::vector<std::size_t> inOrder = section.chosen;
            std::sort(inOrder.begin(), inOrder.end());
            QString piece = QStringLiteral("\n\n**%1**\n").arg(section.header);
            for (std::size_t k = 0; k < inOrder.size(); ++k) {
                const QString& sentence = sentences_[inOrder[k]].text;
                if (k > 0 && !meetWithoutSpace(sentences_[inOrder[k - 1]].text, sentence))
                    piece += QLatin1Char(' ');
                piece += sentence;
                pieces.push_back(piece.toStdString());
                piece.clear();
            }
        }
        if (takeaway)
            pieces.push_back(QStringLiteral("\n\n**Takeaway**\n%1").arg(sentences_[*takeaway].text).toStdString());
        return pieces;
    }

private:
    // The best of the opening quarter: documents tend to say what they are about early.
    std::size_t chooseOverview() const
    {
        const std::size_t opening = std::max<std::size_t>(1, sentences_.size() / 4);
        return byRank(sentences_, 0, opening).front();
    }

    std::optional<std::size_t> bestUnused(std::size_t first, std::size_t last) const
    {
        for (const auto index : byRank(sentences_, first, last))
            if (!used_.contains(index))
                return index;
        return std::nullopt;
    }

    // Contiguous stretches of the text, one per section.
    std::vector<Section> planSections() const
    {
        const std::size_t n = sentences_.size();
        const std::size_t left = n - used_.size();
        const std::size_t count = std::clamp<std::size_t>(left / 6, fewestSections, mostSections);
        std::vector<Section> sections;
        QSet<QString> headerTerms;
        for (std::size_t s = 0; s < count; ++s) {
            const std::size_t first = n * s / count;
            const std::size_t last = n * (s + 1) / count;
            Section section;
            for (const auto index : byRank(sentences_, first, last))
                if (!used_.contains(index))
                    section.candidates.push_back(index);
            if (section.candidates.empty())
                continue;
            section.header = headerFor(sentences_, termNames_, first, last, headerTerms);
            sections.push_back(std::move(section));
        }
        return sections;
    }

    // Round by round, each section takes its next best sentence while the budget lasts.
    void fillSections(std::vector<Section>& sections, double words) const
    {
        for (int round = 0; round < mostSentencesPerSection; ++round) {
            for (auto& section : sections) {
                if (section.chosen.size() != static_cast<std::size_t>(round)
                    || section.candidates.size() <= section.chosen.size())
                    continue;
                const std::size_t next = section.candidates[section.chosen.size()];
                if (words + sentences_[next].words > wordLimit)
                    continue;
                words += sentences_[next].words;
                section.chosen.push_back(next);
            }
        }
    }

    std::vector<Sentence> sentences_;
    std::vector<QString> termNames_;
    std::set<std::size_t> used_;
};

} // namespace

std::vector<std::string> write(const std::string& text)
{
    auto sentences = evenSample(candidateSentences(QString::fromStdString(text)), mostRankedSentences);
    if (sentences.empty())
        return {};
    auto termNames = weighTerms(sentences);
    rank(sentences);
    return Writer(std::move(sentences), std::move(termNames)).write();
}

} // namespace vantory::ExtractiveSummary
