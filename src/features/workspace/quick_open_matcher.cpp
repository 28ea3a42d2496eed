#include "features/workspace/quick_open_matcher.h"

#include <algorithm>
#include <bit>
#include <limits>
#include <numeric>
#include <thread>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#endif

namespace {

constexpr int noMatch = std::numeric_limits<int>::min();
// Below this many files one thread is faster than starting helpers.
constexpr int parallelThreshold = 50000;
// Separates the packed relative paths: a path never contains it, and lower-casing keeps it.
constexpr char16_t packSeparator = u'\0';

// A set of 64 buckets of characters: a candidate can match only when it has
// every bucket of the query, which rejects most candidates without reading them.
quint64 characterMask(const char16_t *text, int length)
{
    quint64 mask = 0;
    for (int i = 0; i < length; ++i)
        mask |= quint64(1) << (text[i] & 63);
    return mask;
}

void collectInto(const QList<ProjectFile> &nodes, QList<ProjectFile> &out)
{
    for (const ProjectFile &node : nodes) {
        if (node.isDirectory)
            collectInto(node.children, out);
        else
            out.append(node);
    }
}

// The position of the first c in [from, end), or end.
const char16_t *findChar(const char16_t *from, const char16_t *end, char16_t c)
{
#if defined(__SSE2__) || defined(_M_X64)
    // Eight code units at a time: paths are short, but every keystroke scans them all.
    const __m128i wanted = _mm_set1_epi16(static_cast<short>(c));
    for (; end - from >= 8; from += 8) {
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i *>(from));
        const int hits = _mm_movemask_epi8(_mm_cmpeq_epi16(chunk, wanted));
        if (hits != 0)
            return from + std::countr_zero(static_cast<unsigned>(hits)) / 2;
    }
#endif
    for (; from != end; ++from) {
        if (*from == c)
            return from;
    }
    return end;
}

// The score of the greedy walk, or the substring score when the query occurs
// contiguously; noMatch when the query is not a subsequence. The walk runs
// first because a candidate without the query as a subsequence cannot contain
// it as a substring either, which rejects most candidates in one pass. Each
// step of the walk jumps to the next occurrence of the wanted character, which
// is the character the one-by-one walk would stop at.
int scoreOf(const char16_t *candidate, int length, const char16_t *query, int queryLength)
{
    if (queryLength == 0)
        return 0;
    const char16_t *end = candidate + length;
    const char16_t *from = candidate;
    int lastMatched = -1;
    int firstMatched = -1;
    int sum = 0;
    for (int j = 0; j < queryLength; ++j) {
        const char16_t *hit = findChar(from, end, query[j]);
        if (hit == end)
            return noMatch;
        const int i = int(hit - candidate);
        sum += (lastMatched == -1 || i - lastMatched == 1) ? 2 : 1;
        if (lastMatched == -1)
            firstMatched = i;
        lastMatched = i;
        from = hit + 1;
    }
    // No occurrence can begin before the first character of the query is seen.
    const char16_t *lastStart = end - queryLength;
    for (const char16_t *start = candidate + firstMatched; start <= lastStart; ++start) {
        start = findChar(start, lastStart + 1, query[0]);
        if (start > lastStart)
            break;
        if (std::equal(query + 1, query + queryLength, start + 1))
            return 1000 - int(start - candidate);
    }
    return sum;
}

// Orders by score, highest first, keeping the incoming (relative-path) order
// among equal scores. Scores span a small range in practice, so a counting
// sort does it in linear time.
void sortByScore(std::vector<QuickOpenMatcher::Match> &matches)
{
    if (matches.size() < 2)
        return;
    const auto [low, high] = std::minmax_element(matches.begin(), matches.end(),
                                                 [](const auto &a, const auto &b) { return a.score < b.score; });
    const long long range = static_cast<long long>(high->score) - low->score + 1;
    if (range > 65536) {
        std::stable_sort(matches.begin(), matches.end(), [](const auto &a, const auto &b) { return a.score > b.score; });
        return;
    }
    const int top = high->score;
    std::vector<int> bucketStarts(static_cast<size_t>(range) + 1, 0);
    for (const auto &match : matches)
        ++bucketStarts[static_cast<size_t>(top - match.score) + 1];
    std::partial_sum(bucketStarts.begin(), bucketStarts.end(), bucketStarts.begin());
    std::vector<QuickOpenMatcher::Match> sorted(matches.size());
    for (const auto &match : matches)
        sorted[static_cast<size_t>(bucketStarts[static_cast<size_t>(top - match.score)]++)] = match;
    matches.swap(sorted);
}

} // namespace

QuickOpenMatcher::QuickOpenMatcher(QList<ProjectFile> files, const QString &rootPath)
    : m_files(std::move(files))
{
    QStringList relative;
    relative.reserve(m_files.size());
    for (const ProjectFile &file : std::as_const(m_files))
        relative.append(relativePathOf(file.path, rootPath));

    m_fileOfRank.resize(static_cast<size_t>(m_files.size()));
    std::iota(m_fileOfRank.begin(), m_fileOfRank.end(), 0);
    std::stable_sort(m_fileOfRank.begin(), m_fileOfRank.end(),
                     [&relative](int a, int b) { return relative.at(a) < relative.at(b); });

    QString packed;
    qsizetype packedSize = 0;
    for (const QString &path : std::as_const(relative))
        packedSize += path.size() + 1;
    packed.reserve(packedSize);
    m_relativePaths.reserve(m_files.size());
    for (int index : m_fileOfRank) {
        m_relativePaths.append(relative.at(index));
        packed += relative.at(index);
        packed += QChar(packSeparator);
    }
    // One lower-casing of the whole text; lower-casing may change a path's
    // length, so the starts are found afterwards from the separators.
    m_lowerText = packed.toLower();
    m_lowerStarts.reserve(m_fileOfRank.size() + 1);
    m_lowerStarts.push_back(0);
    for (qsizetype i = 0; i < m_lowerText.size(); ++i) {
        if (m_lowerText.at(i).unicode() == packSeparator)
            m_lowerStarts.push_back(int(i + 1));
    }
    const auto *text = reinterpret_cast<const char16_t *>(m_lowerText.constData());
    m_masks.resize(m_fileOfRank.size());
    for (size_t rank = 0; rank < m_masks.size(); ++rank)
        m_masks[rank] = characterMask(text + m_lowerStarts[rank], m_lowerStarts[rank + 1] - m_lowerStarts[rank] - 1);
}

QList<ProjectFile> QuickOpenMatcher::collectFiles(const QList<ProjectFile> &nodes)
{
    QList<ProjectFile> out;
    collectInto(nodes, out);
    return out;
}

QString QuickOpenMatcher::relativePathOf(const QString &path, const QString &rootPath)
{
    QStringView rest = path;
    if (rest.size() >= rootPath.size())
        rest = rest.mid(rootPath.size());
    if (rest.startsWith(QLatin1Char('\\')) || rest.startsWith(QLatin1Char('/')))
        rest = rest.mid(1);
    return rest.toString();
}

std::optional<int> QuickOpenMatcher::fuzzyScore(QStringView candidate, QStringView query)
{
    const int score = scoreOf(candidate.utf16(), int(candidate.size()), query.utf16(), int(query.size()));
    if (score == noMatch)
        return std::nullopt;
    return score;
}

void QuickOpenMatcher::scoreRanks(const int *ranks, int first, int end, QStringView query,
                                  std::vector<Match> &out) const
{
    const auto *text = reinterpret_cast<const char16_t *>(m_lowerText.constData());
    const char16_t *q = query.utf16();
    const int queryLength = int(query.size());
    const quint64 needed = characterMask(q, queryLength);
    for (int k = first; k < end; ++k) {
        const int rank = ranks ? ranks[k] : k;
        if ((m_masks[static_cast<size_t>(rank)] & needed) != needed)
            continue;
        const int start = m_lowerStarts[static_cast<size_t>(rank)];
        const int length = m_lowerStarts[static_cast<size_t>(rank) + 1] - start - 1;
        const int score = scoreOf(text + start, length, q, queryLength);
        if (score != noMatch)
            out.push_back({rank, score});
    }
}

std::vector<QuickOpenMatcher::Match> QuickOpenMatcher::matchRanks(const QString &query)
{
    const QString lowerQuery = query.toLower();
    // Typing on can only narrow the result: a path that holds the longer
    // query as a subsequence holds every prefix of it too, so only the files
    // that matched the previous query need scoring.
    const bool narrowing = m_lastQuery && !m_lastQuery->isEmpty() && lowerQuery.startsWith(*m_lastQuery);
    const int *ranks = narrowing ? m_lastCandidates.data() : nullptr;
    const int count = narrowing ? int(m_lastCandidates.size()) : size();
    const int parts = count >= parallelThreshold ? int(std::clamp(std::thread::hardware_concurrency(), 1u, 8u)) : 1;

    // Contiguous stretches in rank order, so that joining the parts in order
    // keeps the relative-path order that the sort relies on for equal scores.
    std::vector<std::vector<Match>> found(static_cast<size_t>(parts));
    const auto boundary = [count, parts](int part) { return int(static_cast<long long>(count) * part / parts); };
    std::vector<std::thread> helpers;
    for (int part = 1; part < parts; ++part) {
        helpers.emplace_back([this, part, ranks, &found, &boundary, &lowerQuery] {
            scoreRanks(ranks, boundary(part), boundary(part + 1), lowerQuery, found[static_cast<size_t>(part)]);
        });
    }
    scoreRanks(ranks, 0, boundary(1), lowerQuery, found[0]);
    for (std::thread &helper : helpers)
        helper.join();

    std::vector<Match> result = std::move(found[0]);
    for (size_t part = 1; part < found.size(); ++part)
        result.insert(result.end(), found[part].begin(), found[part].end());
    m_lastQuery = lowerQuery;
    m_lastCandidates.resize(result.size());
    std::transform(result.begin(), result.end(), m_lastCandidates.begin(), [](const Match &m) { return m.rank; });
    sortByScore(result);
    return result;
}

QList<QuickOpenEntry> QuickOpenMatcher::matches(const QString &query)
{
    QList<QuickOpenEntry> entries;
    const std::vector<Match> ranks = matchRanks(query);
    entries.reserve(qsizetype(ranks.size()));
    for (const Match &match : ranks)
        entries.append({file(match.rank), relativePath(match.rank), match.score});
    return entries;
}
