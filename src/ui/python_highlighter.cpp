/*
 * Colours a Python document in short time slices, so that a long text does not block the event
 * loop. An edit or a palette change marks a range of blocks; work() scans them downwards, hands
 * each line's end state to the next through the block's user state, and goes on past the range for
 * as long as end states keep changing. The spans found in a line become layout formats, and one
 * relayout request per slice covers what changed. Visible blocks below the pass are coloured ahead
 * of it. Between slices the pass lives in m_next (-1 when idle), m_force_until and m_carry.
 */
#include "ui/python_highlighter.h"

#include <QElapsedTimer>
#include <QTextBlock>
#include <QTextDocument>

#include <algorithm>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace {

using Syntax = PythonHighlighter::Syntax;

// A pass slice short enough to keep the event loop at frame rate; the part done at once on an edit
// is shorter still, as the keystroke itself and its repaint share the frame.
constexpr qint64 slice_ns = 4'000'000;
constexpr qint64 edit_ns = 2'000'000;

// The state a line ends in: inside a string that runs on to the next line, or not.
enum LineState : int {
    // The order of the values matters: scan() takes 1 to 4 as an open string, and
    // finish_open_string() takes those up to InTripleDouble as triple-quoted. A block not scanned
    // yet has Qt's default user state of -1, which readers raise to this 0.
    Normal = 0,
    InTripleSingle = 1,
    InTripleDouble = 2,
    InSingle = 3, // a one-line string continued by a backslash at the end of the line
    InDouble = 4,
};

// An Introducer has the keyword colour too, but makes the next word a definition. A SoftKeyword
// depends on its place in the line, a Builtin on the character before it.
enum class Word { Keyword, Introducer, SoftKeyword, Builtin, Self };

// Built on first use and shared by later calls. The keys are views of string literals, which last
// as long as the program, so they cannot dangle.
const std::unordered_map<std::u16string_view, Word>& words() {
    static const std::unordered_map<std::u16string_view, Word> table = [] {
        std::unordered_map<std::u16string_view, Word> map;
        for (const char16_t* word :
             {u"False",   u"None",   u"True",     u"and",    u"as",   u"assert", u"async",
              u"await",   u"break",  u"continue", u"del",    u"elif", u"else",   u"except",
              u"finally", u"for",    u"from",     u"global", u"if",   u"import", u"in",
              u"is",      u"lambda", u"nonlocal", u"not",    u"or",   u"pass",   u"raise",
              u"return",  u"try",    u"while",    u"with",   u"yield"})
            map.emplace(word, Word::Keyword);
        map.emplace(u"def", Word::Introducer);
        map.emplace(u"class", Word::Introducer);
        map.emplace(u"match", Word::SoftKeyword);
        map.emplace(u"case", Word::SoftKeyword);
        map.emplace(u"self", Word::Self);
        map.emplace(u"cls", Word::Self);
        for (const char16_t* word : {u"abs",
                                     u"all",
                                     u"any",
                                     u"ascii",
                                     u"bin",
                                     u"bool",
                                     u"breakpoint",
                                     u"bytearray",
                                     u"bytes",
                                     u"callable",
                                     u"chr",
                                     u"classmethod",
                                     u"compile",
                                     u"complex",
                                     u"delattr",
                                     u"dict",
                                     u"dir",
                                     u"divmod",
                                     u"enumerate",
                                     u"eval",
                                     u"exec",
                                     u"filter",
                                     u"float",
                                     u"format",
                                     u"frozenset",
                                     u"getattr",
                                     u"globals",
                                     u"hasattr",
                                     u"hash",
                                     u"help",
                                     u"hex",
                                     u"id",
                                     u"input",
                                     u"int",
                                     u"isinstance",
                                     u"issubclass",
                                     u"iter",
                                     u"len",
                                     u"list",
                                     u"locals",
                                     u"map",
                                     u"max",
                                     u"memoryview",
                                     u"min",
                                     u"next",
                                     u"object",
                                     u"oct",
                                     u"open",
                                     u"ord",
                                     u"pow",
                                     u"print",
                                     u"property",
                                     u"range",
                                     u"repr",
                                     u"reversed",
                                     u"round",
                                     u"set",
                                     u"setattr",
                                     u"slice",
                                     u"sorted",
                                     u"staticmethod",
                                     u"str",
                                     u"sum",
                                     u"super",
                                     u"tuple",
                                     u"type",
                                     u"vars",
                                     u"zip",
                                     u"__import__",
                                     u"__name__",
                                     u"__file__",
                                     u"NotImplemented",
                                     u"Ellipsis",
                                     u"BaseException",
                                     u"Exception",
                                     u"ArithmeticError",
                                     u"AssertionError",
                                     u"AttributeError",
                                     u"EOFError",
                                     u"FileExistsError",
                                     u"FileNotFoundError",
                                     u"ImportError",
                                     u"IndexError",
                                     u"KeyError",
                                     u"KeyboardInterrupt",
                                     u"LookupError",
                                     u"ModuleNotFoundError",
                                     u"NameError",
                                     u"NotImplementedError",
                                     u"OSError",
                                     u"OverflowError",
                                     u"PermissionError",
                                     u"RecursionError",
                                     u"RuntimeError",
                                     u"StopIteration",
                                     u"SyntaxError",
                                     u"SystemExit",
                                     u"TimeoutError",
                                     u"TypeError",
                                     u"UnicodeDecodeError",
                                     u"UnicodeEncodeError",
                                     u"ValueError",
                                     u"ZeroDivisionError",
                                     u"DeprecationWarning",
                                     u"UserWarning",
                                     u"Warning"})
            map.emplace(word, Word::Builtin);
        return map;
    }();
    return table;
}

bool is_ascii_letter(char16_t c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

bool is_digit(char16_t c) {
    return c >= u'0' && c <= u'9';
}

bool is_identifier_start(QChar c) {
    const char16_t u = c.unicode();
    if (u < 0x80) return is_ascii_letter(u) || u == u'_';
    return c.isLetter();
}

bool is_identifier_char(QChar c) {
    const char16_t u = c.unicode();
    if (u < 0x80) return is_ascii_letter(u) || is_digit(u) || u == u'_';
    // Non-spacing marks count inside a name, so a letter followed by a combining accent stays in
    // one word.
    return c.isLetterOrNumber() || c.category() == QChar::Mark_NonSpacing;
}

// r, u, f, b, t and the two-letter mixes with r: the letters that may stand before a string's quote.
bool is_string_prefix(QStringView word) {
    if (word.size() > 2) return false;
    // At most one r and one other letter, in either case, and u stands alone: "Rb" and "f" pass,
    // "bb", "rr" and "ur" do not.
    bool raw = false;
    bool other = false;
    for (QChar c : word) {
        switch (c.toLower().unicode()) {
        case u'r':
            if (raw) return false;
            raw = true;
            break;
        case u'u':
            if (word.size() == 2) return false;
            [[fallthrough]];
        case u'f':
        case u'b':
        case u't':
            if (other) return false;
            other = true;
            break;
        default:
            return false;
        }
    }
    return true;
}

// Counted in UTF-16 units from the start of the line, as QTextLayout counts its format ranges. A
// line's spans are added left to right and do not overlap.
struct Span {
    int start;
    int length;
    Syntax syntax;
};

// Where a string that opened before `from` closes: the index after its closing quote, or -1 when it
// runs past the end of the line; `continued` tells whether a final backslash carries it to the next.
int string_end(QStringView text, int from, QChar quote, bool triple, bool& continued) {
    const int n = int(text.size());
    int i = from;
    while (i < n) {
        const QChar c = text[i];
        if (c == u'\\') {
            i += 2;
            continue;
        }
        if (c == quote) {
            if (!triple) return i + 1;
            // One or two quotes inside a triple-quoted string are ordinary text, so the scan moves
            // on by one.
            if (i + 2 < n && text[i + 1] == quote && text[i + 2] == quote) return i + 3;
        }
        ++i;
    }
    // A backslash in the last place steps past the end: in a line of 4 characters, one at index 3
    // moves i to 5, so the string continues. A line of 5 ending in two backslashes brings i to
    // exactly 5: that pair is an escaped backslash, and nothing continues.
    continued = i > n;
    return -1;
}

// A `match` or `case` is a keyword only at the head of a statement ending in a colon.
bool ends_with_colon(QStringView text) {
    // Text from the first "#" on is left out, so "case 1:  # one" counts and "match = 3" does not.
    qsizetype end = text.indexOf(u'#');
    if (end < 0) end = text.size();
    while (end > 0 && text[end - 1].isSpace())
        --end;
    return end > 0 && text[end - 1] == u':';
}

// One line's scan: the spans found so far and what the next token needs to know of the ones before.
// Each step takes one token at `at` and moves past it.
class LineScanner {
  public:
    // Lies outside the LineState values, so one int can tell either that the string closed here or
    // which state the line ends in.
    static constexpr int STRING_CLOSED = -1;

    LineScanner(QStringView text, std::vector<Span>& spans)
        : m_text(text), m_n(int(text.size())), m_spans(spans) {}

    // Splits the line into coloured spans and returns the state the line ends in.
    int scan(int state) {
        if (state >= InTripleSingle && state <= InDouble) {
            const int end_state = finish_open_string(state);
            if (end_state != STRING_CLOSED) return end_state;
        }
        // After a carried-over string has closed, m_at is past 0 and the line counts as begun: an
        // "@" or a match behind it is no longer at the head of a statement.
        m_first_token = m_at == 0;
        // Local copies: the compiler cannot tell that adding a span leaves them alone.
        const QStringView text = m_text;
        const int n = m_n;
        while (m_at < n) {
            const QChar c = text[m_at];
            const char16_t u = c.unicode();
            // White space leaves the token fields alone, so an indented token is still the first
            // one, and "x . print" still reads as an attribute.
            if (u == u' ' || u == u'\t' || (u > 0x80 && c.isSpace())) {
                ++m_at;
            } else if (u == u'#') {
                // Strings are taken whole elsewhere, so a "#" met here starts a comment that fills
                // the rest of the line.
                m_spans.push_back({m_at, n - m_at, Syntax::Comment});
                break;
            } else if (is_identifier_start(c)) {
                const int end_state = take_word();
                if (end_state != STRING_CLOSED) return end_state;
            } else if (is_digit(u) || (u == u'.' && m_at + 1 < n && is_digit(text[m_at + 1].unicode()))) {
                take_number();
            } else if (u == u'\'' || u == u'"') {
                const int end_state = take_string(m_at, m_at);
                if (end_state != STRING_CLOSED) return end_state;
            } else if (u == u'@' && m_first_token) {
                take_decorator();
            } else {
                // Operators and brackets get no span, but the character is remembered: after a "."
                // the next word is not coloured as a builtin.
                m_previous = c;
                m_first_token = false;
                m_expect_name = false;
                ++m_at;
            }
        }
        return Normal;
    }

  private:
    // The rest of a string carried over from the line before; the line's end state when it runs on.
    int finish_open_string(int state) {
        const QChar quote = state == InTripleSingle || state == InSingle ? u'\'' : u'"';
        const bool triple = state <= InTripleDouble;
        bool continued = false;
        const int end = string_end(m_text, 0, quote, triple, continued);
        if (end < 0) {
            m_spans.push_back({0, m_n, Syntax::String});
            // A triple-quoted string runs on even through an empty line. A one-line string needs
            // another final backslash; without one the next line starts as Normal.
            return triple || continued ? state : Normal;
        }
        m_spans.push_back({0, end, Syntax::String});
        m_at = end;
        return STRING_CLOSED;
    }

    // Returns the line's end state when the string runs on, or STRING_CLOSED when it closes on this line.
    int take_string(int start, int quote_at) {
        // The span begins at start, the search at quote_at. They differ when prefix letters come
        // first: for rb"x" at the head of a line, start is 0 and quote_at 2.
        const QChar quote = m_text[quote_at];
        const bool triple =
            quote_at + 2 < m_n && m_text[quote_at + 1] == quote && m_text[quote_at + 2] == quote;
        bool continued = false;
        const int end = string_end(m_text, quote_at + (triple ? 3 : 1), quote, triple, continued);
        if (end < 0) {
            m_spans.push_back({start, m_n - start, Syntax::String});
            if (triple) return quote == u'\'' ? InTripleSingle : InTripleDouble;
            if (continued) return quote == u'\'' ? InSingle : InDouble;
            // An unclosed one-line string is coloured to the end of its line but does not spill
            // over, so a half-typed quote leaves the lines below as they were.
            return Normal;
        }
        m_spans.push_back({start, end - start, Syntax::String});
        m_at = end;
        m_previous = quote;
        m_first_token = false;
        m_expect_name = false;
        return STRING_CLOSED;
    }

    // A name, a keyword or a string's prefix letters; STRING_CLOSED unless a prefixed string runs on.
    int take_word() {
        int j = m_at + 1;
        while (j < m_n && is_identifier_char(m_text[j]))
            ++j;
        const QStringView word = m_text.sliced(m_at, j - m_at);
        // Tested before the word is looked up, so that the prefix joins the string's span instead
        // of being coloured as a name.
        if (j < m_n && (m_text[j] == u'\'' || m_text[j] == u'"') && is_string_prefix(word))
            return take_string(m_at, j);
        colour_word(word, j);
        // Set after colour_word(), which still needs the character that came before this word.
        m_previous = m_text[j - 1];
        m_first_token = false;
        m_at = j;
        return STRING_CLOSED;
    }

    void colour_word(QStringView word, int end) {
        const int length = end - m_at;
        // Comes before the table lookup, so in "def print" the second word is coloured as the name
        // being defined and not as a builtin.
        if (m_expect_name) {
            m_spans.push_back({m_at, length, Syntax::Definition});
            m_expect_name = false;
            return;
        }
        const auto& table = words();
        // The lookup uses a view of the line's own characters, so no string is built for each
        // word.
        const auto found =
            table.find(std::u16string_view(reinterpret_cast<const char16_t*>(word.utf16()), word.size()));
        if (found == table.end()) return;
        switch (found->second) {
        case Word::Keyword:
            m_spans.push_back({m_at, length, Syntax::Keyword});
            break;
        case Word::Introducer:
            m_spans.push_back({m_at, length, Syntax::Keyword});
            m_expect_name = true;
            break;
        case Word::SoftKeyword:
            // "match x:" is coloured, while "match = 3" and a match further along the line stay
            // plain.
            if (m_first_token && ends_with_colon(m_text)) m_spans.push_back({m_at, length, Syntax::Keyword});
            break;
        case Word::Builtin:
            // "list(x)" gets the colour and "a.list" does not, as the last non-blank character
            // before it is a dot.
            if (m_previous != u'.') m_spans.push_back({m_at, length, Syntax::Builtin});
            break;
        case Word::Self:
            m_spans.push_back({m_at, length, Syntax::Self});
            break;
        }
    }

    // Takes digits, letters, "_" and "." in one run, which covers 0xFF, 1_000 and 2.5j; it does
    // not check that the literal is valid.
    void take_number() {
        const char16_t u = m_text[m_at].unicode();
        // A sign after e belongs to the number, so "1e-5" is one span. In a hexadecimal number e
        // is a digit, so "0x1e-5" ends before the minus.
        const bool hex =
            u == u'0' && m_at + 1 < m_n && (m_text[m_at + 1] == u'x' || m_text[m_at + 1] == u'X');
        int j = m_at + 1;
        while (j < m_n) {
            const char16_t d = m_text[j].unicode();
            if (is_digit(d) || is_ascii_letter(d) || d == u'_' || d == u'.')
                ++j;
            else if ((d == u'+' || d == u'-') && !hex && (m_text[j - 1] == u'e' || m_text[j - 1] == u'E'))
                ++j;
            else
                break;
        }
        m_spans.push_back({m_at, j - m_at, Syntax::Number});
        m_previous = m_text[j - 1];
        m_first_token = false;
        m_expect_name = false;
        m_at = j;
    }

    void take_decorator() {
        // Dots belong to the name, so "@a.b(c)" is coloured up to the bracket; an "@" with no name
        // after it gives a span of one character.
        int j = m_at + 1;
        while (j < m_n && (is_identifier_char(m_text[j]) || m_text[j] == u'.'))
            ++j;
        m_spans.push_back({m_at, j - m_at, Syntax::Decorator});
        m_previous = m_text[j - 1];
        m_first_token = false;
        m_at = j;
    }

    QStringView m_text;
    int m_n;
    // The caller's vector: spans are appended here, and colour_block() empties it before each
    // line.
    std::vector<Span>& m_spans;
    int m_at = 0;
    bool m_first_token = false;
    // Set by def or class for the word that follows; a number, string or symbol in between clears
    // it.
    bool m_expect_name = false;
    QChar m_previous = u' ';
};

// Uses a new scanner for each line, so the state passed in and the one returned are the sole link
// between lines.
int scan_line(QStringView text, int state, std::vector<Span>& spans) {
    return LineScanner(text, spans).scan(state);
}

// Sets the foreground and, on request, italics; font family, size and background are left to the
// editor.
QTextCharFormat make_format(const char* colour, bool italic = false) {
    QTextCharFormat format;
    format.setForeground(QColor(QLatin1String(colour)));
    if (italic) format.setFontItalic(true);
    return format;
}

} // namespace

PythonHighlighter::PythonHighlighter(QTextDocument* document, QObject* parent)
    : QObject(parent), m_document(document) {
    // With an interval of zero a slice runs when the event loop next gets round to it. The timer
    // is single-shot because work() starts it again while blocks remain.
    m_timer.setSingleShot(true);
    m_timer.setInterval(0);
    connect(&m_timer, &QTimer::timeout, this, [this] { work(slice_ns); });
    connect(m_document, &QTextDocument::contentsChange, this, &PythonHighlighter::on_contents_change);
    // If the document goes first, the pass is dropped; the null pointer then makes work(),
    // restart_all() and mark_dirty() return at once.
    connect(m_document, &QObject::destroyed, this, [this] {
        m_document = nullptr;
        m_next = -1;
        m_timer.stop();
    });
    // The baseline from which the first on_contents_change() tells how many blocks were added or
    // removed.
    m_block_count = m_document->blockCount();
    set_night(false);
}

void PythonHighlighter::set_night(bool night) {
    // An empty first format means that no colours have been loaded yet, so the constructor's call
    // gets through even when m_night already has the value asked for.
    if (night == m_night && !m_formats[0].isEmpty()) return;
    m_night = night;
    auto set = [this](Syntax syntax, const QTextCharFormat& format) { m_formats[size_t(syntax)] = format; };
    if (night) {
        set(Syntax::Keyword, make_format("#c678dd"));
        set(Syntax::Builtin, make_format("#56b6c2"));
        set(Syntax::String, make_format("#98c379"));
        set(Syntax::Comment, make_format("#7f8896", true));
        set(Syntax::Number, make_format("#d19a66"));
        set(Syntax::Decorator, make_format("#e5c07b"));
        set(Syntax::Definition, make_format("#61afef"));
        set(Syntax::Self, make_format("#e06c75"));
    } else {
        set(Syntax::Keyword, make_format("#a626a4"));
        set(Syntax::Builtin, make_format("#0184bc"));
        set(Syntax::String, make_format("#50a14f"));
        set(Syntax::Comment, make_format("#6e7781", true));
        set(Syntax::Number, make_format("#986801"));
        set(Syntax::Decorator, make_format("#c4491d"));
        set(Syntax::Definition, make_format("#4078f2"));
        set(Syntax::Self, make_format("#ca1243"));
    }
    // The colours are stored in the blocks' layouts, so the new ones do not show until the blocks
    // are coloured again.
    restart_all();
}

QTextCharFormat PythonHighlighter::format(Syntax syntax) const {
    return m_formats[size_t(syntax)];
}

// Both ends are inclusive. With no pass pending the blocks have their colours already, so the
// range is just kept for the next pass.
void PythonHighlighter::set_visible_blocks(int first, int last) {
    m_visible_first = first;
    m_visible_last = last;
    if (m_next < 0 || m_held) return;
    DirtyRange dirty;
    colour_visible(dirty);
    mark_dirty(dirty);
}

// Edits made while held leave no record of where they were, so letting go starts again from the
// first block.
void PythonHighlighter::set_held(bool held) {
    if (held == m_held) return;
    m_held = held;
    if (held)
        m_timer.stop();
    else
        restart_all();
}

void PythonHighlighter::restart_all() {
    if (!m_document) return;
    m_next = 0;
    // Takes in the whole document, so the pass does not stop early where end states are the same
    // as before.
    m_force_until = m_document->blockCount();
    m_carry = false;
    m_ahead_first = m_ahead_last = -1;
    m_timer.start();
}

void PythonHighlighter::on_contents_change(int position, int /*removed*/, int added) {
    const int count = m_document->blockCount();
    const int delta = count - m_block_count;
    // Kept up to date even while held; otherwise the first change after release would also count
    // the blocks of earlier ones.
    m_block_count = count;
    if (m_held) return;
    // The count includes the final paragraph separator, so the last valid position is one less.
    // Beyond it findBlock() gives an invalid block, whose number is -1.
    const int last_position = std::max(0, m_document->characterCount() - 1);
    const int first = m_document->findBlock(std::clamp(position, 0, last_position)).blockNumber();
    const int last = m_document->findBlock(std::clamp(position + added, 0, last_position)).blockNumber();
    if (m_next < 0) {
        m_next = first;
        // One past the last block touched; the pass goes further if end states change.
        m_force_until = last + 1;
        m_carry = false;
    } else {
        // Block numbers past the change moved by the change in the block count.
        auto moved = [&](int number) { return number <= first ? number : std::max(first, number + delta); };
        // With m_next 50 and m_force_until 100, adding two lines at block 10 gives 52 and 102, and
        // the pass goes back to 10. When lines are removed, a number that would fall above the
        // edit is held at first.
        const int next = moved(m_next);
        // The last term matters when the pass had gone past its range because of m_carry. Going
        // back to first could then end as soon as states match, so the range is stretched to take
        // in the block the old pass was about to scan.
        m_force_until = std::max({moved(m_force_until), last + 1, next > first ? next + 1 : 0});
        m_next = std::min(next, first);
    }
    // The text or the block numbers have changed, so what was coloured ahead no longer counts as
    // done.
    m_ahead_first = m_ahead_last = -1;
    work(edit_ns);
}

void PythonHighlighter::work(qint64 budget_ns) {
    if (!m_document || m_next < 0 || m_held) return;
    QElapsedTimer clock;
    clock.start();
    DirtyRange dirty;
    // Done first and outside the time check, so the blocks on screen need not wait for the pass to
    // reach them.
    colour_visible(dirty);

    QTextBlock block = m_document->findBlockByNumber(m_next);
    const QTextBlock before = block.previous();
    int state = before.isValid() ? std::max(0, before.userState()) : Normal;
    while (block.isValid() && (m_next < m_force_until || m_carry)) {
        const int old_state = block.userState();
        state = colour_block(block, state, dirty);
        block.setUserState(state);
        // Opening a triple quote changes this line's end state from 0 to 1 or 2, so the next line
        // must be scanned even beyond the range. The pass can stop at a line that ends as it did
        // before. An unscanned block's -1 counts as a change.
        m_carry = state != old_state;
        block = block.next();
        ++m_next;
        // Checked after the block is done, so even a slice that is over its budget moves the pass
        // on by at least one.
        if (clock.nsecsElapsed() >= budget_ns) break;
    }
    // Finished at the end of the document, or once the range is done and the last end state was
    // unchanged.
    if (!block.isValid() || (m_next >= m_force_until && !m_carry)) m_next = -1;
    mark_dirty(dirty);
    if (m_next >= 0)
        m_timer.start();
    else
        m_timer.stop();
}

// Colours the visible blocks the pass has not reached yet, from the state the block above them had
// before: usually right already, and put right when the pass gets there.
void PythonHighlighter::colour_visible(DirtyRange& dirty) {
    // Blocks above m_next have been dealt with by the pass, so the start moves down with it.
    const int from = std::max(m_visible_first, m_next);
    const int to = std::min(m_visible_last, m_document->blockCount() - 1);
    // Spares the visible blocks a second scan in each slice; as from moves down, the rest stays
    // inside the range noted below.
    if (from > to || (m_ahead_first <= from && to <= m_ahead_last)) return;
    QTextBlock block = m_document->findBlockByNumber(from);
    const QTextBlock before = block.previous();
    int state = before.isValid() ? std::max(0, before.userState()) : Normal;
    for (int number = from; number <= to && block.isValid(); ++number) {
        // The end state is passed along but not stored with setUserState(). The pass compares with
        // the stored state to see whether a change runs on, and a guess left there could hide one.
        state = colour_block(block, state, dirty);
        block = block.next();
    }
    m_ahead_first = from;
    m_ahead_last = to;
}

int PythonHighlighter::colour_block(const QTextBlock& block, int start_state, DirtyRange& dirty) {
    // Kept between calls so that its memory is reused from line to line; it must be emptied before
    // each scan.
    static thread_local std::vector<Span> spans;
    spans.clear();
    const QString text = block.text();
    const int end_state = scan_line(text, start_state, spans);

    QList<QTextLayout::FormatRange> ranges;
    ranges.reserve(qsizetype(spans.size()));
    for (const Span& span : spans)
        ranges.append({span.start, span.length, m_formats[size_t(span.syntax)]});
    QTextLayout* layout = block.layout();
    // Unchanged blocks are left out of the dirty range, so a pass that finds the same colours
    // again asks for no relayout.
    if (layout->formats() != ranges) {
        layout->setFormats(ranges);
        const int begin = block.position();
        const int end = begin + block.length();
        // A negative start means that no block has been added yet. The range grows to span the
        // changed blocks, including unchanged ones between them.
        dirty.from = dirty.from < 0 ? begin : std::min(dirty.from, begin);
        dirty.to = std::max(dirty.to, end);
    }
    return end_state;
}

// One relayout request for all blocks whose colours changed; it also settles the change that
// QTextLayout::setFormats records with the document, which must not wait for the next edit.
void PythonHighlighter::mark_dirty(const DirtyRange& dirty) {
    if (dirty.from < 0 || !m_document) return;
    // Keeps the request within the document's length.
    const int end = std::min(dirty.to, m_document->characterCount());
    m_document->markContentsDirty(dirty.from, end - dirty.from);
}
