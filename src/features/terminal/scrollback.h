#pragma once

#include <QList>
#include <QRgb>
#include <QString>
#include <QStringView>

#include <deque>
#include <vector>

// How a stretch of output is drawn.
struct TextStyle
{
    QRgb color = 0;
    bool bold = false;

    friend bool operator==(const TextStyle &, const TextStyle &) = default;
};

// A style that holds from start (a position in its line) to the next span.
struct StyleSpan
{
    qsizetype start = 0;
    TextStyle style;

    friend bool operator==(const StyleSpan &, const StyleSpan &) = default;
};

// A line of text with its styles: the style at its start, then every change.
struct StyledText
{
    QString text;
    QList<StyleSpan> spans;
};

// Lines of program output, oldest first, kept within a bound so that a
// program printing forever costs flat memory: beyond the last `lines` lines or
// `characters` characters the oldest lines are dropped, and counted. A line
// longer than `lineLength` is cut there and marked as cut. Lines are packed
// into large text blocks that are never reallocated, a line costs 4 bytes
// besides its text, and a style is stored once per run of text in it, so
// millions of lines cost no allocation per line.
class Scrollback
{
public:
    struct Limits
    {
        qsizetype lines;
        qsizetype characters;
        qsizetype lineLength;
    };
    // The last 100,000 lines or 16 Mi characters (32 MB of text), whichever
    // is less; lines cut at 10,000 characters.
    static constexpr Limits defaultLimits{100000, qsizetype(1) << 24, 10000};

    // Shown after a cut line, and the grey line that stands for the dropped ones.
    static QString cutMarker();
    static QString droppedNotice(qsizetype droppedLines);

    explicit Scrollback(Limits limits = defaultLimits);

    Limits limits() const { return m_limits; }
    // Kept lines; index 0 is the oldest kept line.
    qsizetype count() const { return static_cast<qsizetype>(m_starts.size()) - m_head; }
    // Lines dropped from the front since the last clear().
    qsizetype dropped() const { return m_dropped; }
    // Lines ever appended since the last clear(): the number the next line gets.
    qsizetype end() const { return m_dropped + count(); }
    bool isEmpty() const { return end() == 0; }
    qsizetype characters() const { return m_characters; }
    // The length of the longest line kept since the last clear(), in code units.
    qsizetype longestLineLength() const { return m_longest; }

    QStringView text(qsizetype index) const;
    bool isCut(qsizetype index) const;
    // The style at the start of the line.
    TextStyle style(qsizetype index) const;
    // The style at the start of the line, then every change within it.
    QList<StyleSpan> spans(qsizetype index) const;
    // The line as shown and copied: cut lines end with the marker.
    QString shownText(qsizetype index) const;

    void append(QStringView text, TextStyle style);
    // Many lines in one style, as a program's plain output arrives.
    void append(const QList<QStringView> &texts, TextStyle style);
    // spans must be sorted by start; a span at or past the line's end sets
    // the style of the lines that follow.
    void append(QStringView text, const QList<StyleSpan> &spans);
    // Adds text to the last line (one still being written), in its last style.
    void extendLast(QStringView text);
    // Records that `breaks` line breaks followed whose lines would all be
    // dropped again: every kept line is dropped with them and an empty line
    // starts.
    void skipLines(qsizetype breaks);
    void clear();

private:
    static constexpr qsizetype blockSize = qsizetype(1) << 17;
    // The top bit of a line's start marks it as cut.
    static constexpr quint32 cutFlag = 0x80000000u;

    struct Block
    {
        QString text;
        qsizetype firstLine;   // absolute line number
    };
    struct StyleRun
    {
        qsizetype line;   // absolute line number
        qsizetype column;
        TextStyle style;
    };

    std::deque<Block>::const_iterator blockOf(qsizetype line) const;
    quint32 &startEntry(qsizetype index) { return m_starts[size_t(m_head + index)]; }
    quint32 startEntry(qsizetype index) const { return m_starts[size_t(m_head + index)]; }
    qsizetype startOf(qsizetype index) const { return qsizetype(startEntry(index) & ~cutFlag); }
    qsizetype lengthOf(qsizetype index) const;
    void store(QStringView text);
    void appendText(QStringView text);
    void storeLine(QStringView text);
    void setStyleAt(qsizetype line, qsizetype column, TextStyle style);
    void dropFront(qsizetype lines);
    void enforceLimits();

    Limits m_limits;
    std::deque<Block> m_blocks;
    QString m_spare;
    // Where each line starts in its block, from m_head on; dropped lines'
    // entries go in bulk, once they are half of the list.
    std::vector<quint32> m_starts;
    qsizetype m_head = 0;
    std::deque<StyleRun> m_styles;
    qsizetype m_dropped = 0;
    qsizetype m_characters = 0;
    qsizetype m_longest = 0;
};
