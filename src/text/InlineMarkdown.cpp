/*
 * Parses inline Markdown into FormattedText with one left-to-right scan, a pairing step and a
 * final flattening. Plain characters gather in `pending`, which must be flushed before another
 * node is added so that the text keeps its order. Delimiter runs and opening brackets first become
 * ordinary text nodes, with an iterator to each kept aside. When a pair is found, the nodes
 * between its ends move into a wrapper node; whatever finds no partner simply stays as literal
 * text. The resulting tree is then walked to produce runs whose formatting is inherited from the
 * enclosing nodes.
 */
#include "InlineMarkdown.h"

#include <list>
#include <vector>

namespace {

// Nodes live in a std::list because delimiters and brackets hold iterators to them. Inserting,
// splicing or erasing other nodes leaves those iterators valid, which a vector would not
// guarantee.
struct Node {
    enum class Kind { text, emphasis, strong, strikethrough, code, link };
    Kind kind = Kind::text;
    QString text;        // text and code
    QString destination; // link
    std::list<Node> children;
};
using NodeList = std::list<Node>;

// A run of one delimiter character that may open or close formatting. `count` is what is still
// unused and shrinks together with the node's text; `originalCount` keeps the length as written,
// which matches() needs.
struct Delimiter {
    NodeList::iterator node;
    QChar character;
    qsizetype count;
    qsizetype originalCount;
    bool canOpen;
    bool canClose;
};

// An opening bracket waiting for its partner. `delimiterBottom` is the number of delimiters that
// existed when it was met, so those from that index on lie inside the brackets.
struct Bracket {
    NodeList::iterator node;
    size_t delimiterBottom;
    bool active;
};

// Deeper nesting in a bare link destination makes linkTail fail, and the brackets stay text.
constexpr int maximumParenthesisDepth = 32;

bool isAsciiPunctuation(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= '!' && u <= '/') || (u >= ':' && u <= '@') || (u >= '[' && u <= '`') || (u >= '{' && u <= '~');
}

// A backslash before ASCII punctuation: the punctuation stands for itself.
bool isEscape(const QString &text, qsizetype at)
{
    return text[at] == QLatin1Char('\\') && at + 1 < text.size() && isAsciiPunctuation(text[at + 1]);
}

bool isPunctuation(QChar c)
{
    // Symbols count as well, so a currency sign next to a delimiter run acts like a full stop.
    return isAsciiPunctuation(c) || c.isPunct() || c.isSymbol();
}

bool isWhitespace(QChar c)
{
    return c.isSpace();
}

// Character references: the few named ones a change log needs, and numeric ones.
std::optional<std::pair<QString, qsizetype>> characterReference(const QString &s, qsizetype at)
{
    const qsizetype semicolon = s.indexOf(QLatin1Char(';'), at + 1);
    // Even the longest numeric form, U+10FFFF in hex, has its semicolon 9 places after the
    // ampersand, so a farther one belongs to other text.
    if (semicolon < 0 || semicolon - at > 10)
        return std::nullopt;
    const QString body = s.mid(at + 1, semicolon - at - 1);
    const qsizetype length = semicolon - at + 1;
    static const std::pair<const char *, char16_t> named[] = {
        {"amp", u'&'}, {"lt", u'<'}, {"gt", u'>'}, {"quot", u'"'}, {"apos", u'\''}, {"nbsp", u'\u00a0'},
    };
    for (const auto &[name, character] : named) {
        if (body == QLatin1String(name))
            return std::pair{QString(QChar(character)), length};
    }
    if (body.size() < 2 || body[0] != QLatin1Char('#'))
        return std::nullopt;
    const bool hex = body[1] == QLatin1Char('x') || body[1] == QLatin1Char('X');
    const QString digits = body.mid(hex ? 2 : 1);
    if (digits.isEmpty() || digits.size() > (hex ? 6 : 7))
        return std::nullopt;
    bool ok = false;
    uint code = digits.toUInt(&ok, hex ? 16 : 10);
    // toUInt accepts a leading sign, which a character reference may not have.
    if (!ok || digits.startsWith(QLatin1Char('+')) || digits.startsWith(QLatin1Char('-')))
        return std::nullopt;
    // Zero, surrogates and values past the last code point become the replacement character
    // U+FFFD.
    if (code == 0 || code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff))
        code = 0xfffd;
    const char32_t c32 = code;
    // A code point above U+FFFF takes two code units, hence a string as the result and not a
    // single QChar.
    return std::pair{QString::fromUcs4(&c32, 1), length};
}

QString unescaped(const QString &raw)
{
    QString result;
    for (qsizetype i = 0; i < raw.size(); ++i) {
        if (isEscape(raw, i)) {
            result += raw[++i];
        } else if (raw[i] == QLatin1Char('&')) {
            if (const auto reference = characterReference(raw, i)) {
                result += reference->first;
                // The loop's own increment covers the last character: a reference of length 5
                // advances by 4 here.
                i += reference->second - 1;
            } else {
                result += raw[i];
            }
        } else {
            result += raw[i];
        }
    }
    return result;
}

class InlineParser
{
public:
    // Only a reference is kept, so the text must outlive the parser.
    explicit InlineParser(const QString &text) : s(text) {}

    FormattedText parse()
    {
        qsizetype i = 0;
        // Each handler takes the index of its first character and returns the next index to read,
        // which is at least one further, so the loop ends.
        while (i < s.size()) {
            const QChar c = s[i];
            // Escapes are tested first, so an escaped delimiter, bracket or backtick is added as
            // text before its own branch could see it.
            if (isEscape(s, i)) {
                pending += s[i + 1];
                i += 2;
            } else if (c == QLatin1Char('`')) {
                i = codeSpan(i);
            } else if (c == QLatin1Char('*') || c == QLatin1Char('_') || c == QLatin1Char('~')) {
                i = delimiterRun(i);
            } else if (c == QLatin1Char('[')) {
                flush();
                // The bracket gets a node of its own, so that closeBracket can put a link exactly
                // in its place.
                brackets.push_back({appendText(QStringLiteral("[")), delimiters.size(), true});
                ++i;
            } else if (c == QLatin1Char(']')) {
                i = closeBracket(i);
            } else if (c == QLatin1Char('<')) {
                i = autolink(i);
            } else if (c == QLatin1Char('&')) {
                if (const auto reference = characterReference(s, i)) {
                    pending += reference->first;
                    i += reference->second;
                } else {
                    pending += c;
                    ++i;
                }
            } else {
                pending += c;
                ++i;
            }
        }
        // The order matters: the last text must be in the list before delimiters are paired, and
        // pairing must be done before the tree is flattened. Delimiters inside finished links are
        // already gone by now.
        flush();
        processEmphasis(0);

        FormattedText result;
        flatten(nodes, FormattedText::Run{}, result);
        return result;
    }

private:
    const QString &s;
    NodeList nodes;
    std::vector<Delimiter> delimiters;
    std::vector<Bracket> brackets;
    QString pending;

    NodeList::iterator appendText(const QString &text)
    {
        nodes.push_back(Node{Node::Kind::text, text, {}, {}});
        return std::prev(nodes.end());
    }

    void flush()
    {
        if (pending.isEmpty())
            return;
        appendText(pending);
        pending.clear();
    }

    qsizetype runLength(qsizetype at) const
    {
        qsizetype end = at;
        while (end < s.size() && s[end] == s[at])
            ++end;
        return end - at;
    }

    // Only a backtick run of the same length closes the span: after an opening run of two, a
    // single backtick belongs to the content. Backslashes inside have no special meaning, as the
    // content is copied unchanged.
    qsizetype codeSpan(qsizetype at)
    {
        const qsizetype length = runLength(at);
        qsizetype search = at + length;
        while (search < s.size()) {
            const qsizetype close = s.indexOf(QLatin1Char('`'), search);
            if (close < 0)
                break;
            const qsizetype closeLength = runLength(close);
            if (closeLength == length) {
                QString content = s.mid(at + length, close - at - length);
                // One space is removed from each side, which lets the content begin or end with a
                // backtick. Content made only of spaces is kept whole.
                const bool onlySpaces = content.count(QLatin1Char(' ')) == content.size();
                if (content.size() >= 2 && content.front() == QLatin1Char(' ') && content.back() == QLatin1Char(' ')
                    && !onlySpaces)
                    content = content.mid(1, content.size() - 2);
                flush();
                nodes.push_back(Node{Node::Kind::code, content, {}, {}});
                return close + closeLength;
            }
            search = close + closeLength;
        }
        // Without a closer the whole run becomes text. Stepping past all of it keeps its tail from
        // being tried as a shorter opener.
        pending += s.mid(at, length);
        return at + length;
    }

    qsizetype delimiterRun(qsizetype at)
    {
        const QChar c = s[at];
        const qsizetype length = runLength(at);
        // The start and end of the text count as whitespace.
        const QChar before = at > 0 ? s[at - 1] : QChar(u' ');
        const QChar after = at + length < s.size() ? s[at + length] : QChar(u' ');
        // A run can open when it leans on the text after it and close when it leans on the text
        // before it. In "a * b" it does neither, so the asterisk stays as written.
        const bool leftFlanking =
            !isWhitespace(after) && (!isPunctuation(after) || isWhitespace(before) || isPunctuation(before));
        const bool rightFlanking =
            !isWhitespace(before) && (!isPunctuation(before) || isWhitespace(after) || isPunctuation(after));
        bool canOpen = leftFlanking;
        bool canClose = rightFlanking;
        // Underscores inside a word do nothing: in "snake_case" the run leans both ways with no
        // punctuation beside it, so it can neither open nor close. An asterisk there could do
        // both.
        if (c == QLatin1Char('_')) {
            canOpen = leftFlanking && (!rightFlanking || isPunctuation(before));
            canClose = rightFlanking && (!leftFlanking || isPunctuation(after));
        } else if (c == QLatin1Char('~') && length > 2) {
            canOpen = canClose = false; // longer tilde runs are plain text
        }
        flush();
        // The run gets its own node, because pairing later trims characters from exactly this
        // text.
        const auto node = appendText(s.mid(at, length));
        if (canOpen || canClose)
            delimiters.push_back({node, c, length, length, canOpen, canClose});
        return at + length;
    }

    qsizetype autolink(qsizetype at)
    {
        const qsizetype close = s.indexOf(QLatin1Char('>'), at + 1);
        if (close > at) {
            const QString content = s.mid(at + 1, close - at - 1);
            // The content serves as both destination and visible text, taken literally: escapes
            // and character references in it are not resolved.
            if (isAbsoluteURI(content)) {
                flush();
                Node link{Node::Kind::link, {}, content, {}};
                link.children.push_back(Node{Node::Kind::text, content, {}, {}});
                nodes.push_back(std::move(link));
                return close + 1;
            }
        }
        // Only the "<" becomes text; scanning goes on right after it, so Markdown further on still
        // counts.
        pending += s[at];
        return at + 1;
    }

    static bool isAbsoluteURI(const QString &text)
    {
        const qsizetype colon = text.indexOf(QLatin1Char(':'));
        // The colon's index is the length of the scheme, so 2 to 32 characters are allowed and a
        // missing colon (-1) fails as well.
        if (colon < 2 || colon > 32)
            return false;
        for (qsizetype i = 0; i < colon; ++i) {
            const QChar c = text[i];
            const bool letter =
                (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'));
            const bool digit = c >= QLatin1Char('0') && c <= QLatin1Char('9');
            if (i == 0 ? !letter
                       : !(letter || digit || c == QLatin1Char('+') || c == QLatin1Char('.') || c == QLatin1Char('-')))
                return false;
        }
        for (qsizetype i = colon + 1; i < text.size(); ++i) {
            const QChar c = text[i];
            if (c.unicode() <= 0x20 || c == QLatin1Char('<') || c == QLatin1Char('>') || c.unicode() == 0x7f)
                return false;
        }
        return true;
    }

    // The "(destination "title")" after a link's text; the destination and the index after ")".
    std::optional<std::pair<QString, qsizetype>> linkTail(qsizetype at) const
    {
        if (at >= s.size() || s[at] != QLatin1Char('('))
            return std::nullopt;
        qsizetype j = skipWhitespace(at + 1);
        QString raw;
        // In angle brackets the destination may contain spaces and unbalanced parentheses, but no
        // line break and no unescaped "<".
        if (j < s.size() && s[j] == QLatin1Char('<')) {
            qsizetype k = j + 1;
            while (k < s.size() && s[k] != QLatin1Char('>')) {
                if (s[k] == QLatin1Char('<') || s[k] == QLatin1Char('\n'))
                    return std::nullopt;
                k += isEscape(s, k) ? 2 : 1;
            }
            if (k >= s.size())
                return std::nullopt;
            raw = s.mid(j + 1, k - j - 1);
            j = k + 1;
        } else {
            // A bare destination ends at whitespace, at a control character or at the first ")"
            // without a partner: in "(a(b)c)" it is "a(b)c", and the last ")" is left for the
            // check at the end.
            int depth = 0;
            qsizetype k = j;
            while (k < s.size()) {
                const QChar c = s[k];
                if (isEscape(s, k)) {
                    k += 2;
                    continue;
                }
                if (c.unicode() <= 0x20 || c.unicode() == 0x7f)
                    break;
                if (c == QLatin1Char('(')) {
                    if (++depth > maximumParenthesisDepth)
                        return std::nullopt;
                } else if (c == QLatin1Char(')')) {
                    if (depth == 0)
                        break;
                    --depth;
                }
                ++k;
            }
            if (depth != 0)
                return std::nullopt;
            raw = s.mid(j, k - j);
            j = k;
        }
        const qsizetype afterDestination = j;
        j = skipWhitespace(j);
        // A title counts only when whitespace separates it from the destination. It is checked for
        // a proper end and then skipped; its text is not returned.
        if (j < s.size() && j > afterDestination
            && (s[j] == QLatin1Char('"') || s[j] == QLatin1Char('\'') || s[j] == QLatin1Char('('))) {
            const QChar closing = s[j] == QLatin1Char('(') ? QLatin1Char(')') : s[j];
            qsizetype k = j + 1;
            while (k < s.size() && s[k] != closing) {
                // A title in parentheses may not contain another unescaped "(".
                if (closing == QLatin1Char(')') && s[k] == QLatin1Char('('))
                    return std::nullopt;
                k += isEscape(s, k) ? 2 : 1;
            }
            if (k >= s.size())
                return std::nullopt;
            j = skipWhitespace(k + 1);
        }
        if (j >= s.size() || s[j] != QLatin1Char(')'))
            return std::nullopt;
        // Escapes are resolved only after the limits are found, so an escaped parenthesis cannot
        // end the destination. An empty destination still makes a link.
        return std::pair{unescaped(raw), j + 1};
    }

    qsizetype skipWhitespace(qsizetype at) const
    {
        while (at < s.size() && (s[at] == QLatin1Char(' ') || s[at] == QLatin1Char('\t') || s[at] == QLatin1Char('\n')))
            ++at;
        return at;
    }

    qsizetype closeBracket(qsizetype at)
    {
        if (brackets.empty()) {
            pending += s[at];
            return at + 1;
        }
        // The opener is taken off even when no link results, so the next "]" pairs with the
        // bracket before it. Its node then remains as a literal "[".
        const Bracket opener = brackets.back();
        brackets.pop_back();
        const auto tail = opener.active ? linkTail(at + 1) : std::nullopt;
        if (!tail) {
            pending += s[at];
            return at + 1;
        }
        // The pending text belongs to the link, so it has to be a node before the children are
        // moved.
        flush();
        // Pairs the delimiters inside the brackets and forgets the rest of them. Otherwise a later
        // closer could pair with an opener whose node has moved into the link.
        processEmphasis(opener.delimiterBottom);
        Node link{Node::Kind::link, {}, tail->first, {}};
        // Everything after the "[" node becomes the link's content; the link is then inserted
        // before that node, and the node is removed.
        link.children.splice(link.children.end(), nodes, std::next(opener.node), nodes.end());
        nodes.insert(opener.node, std::move(link));
        nodes.erase(opener.node);
        for (Bracket &earlier : brackets)
            earlier.active = false; // no links inside links
        return tail->second;
    }

    // Example for the length rule: in "*foo**bar*" the middle run can both open and close, and 1 +
    // 2 is divisible by 3, so it pairs with neither end. The outer asterisks pair, and the inner
    // two stay text.
    bool matches(const Delimiter &opener, const Delimiter &closer) const
    {
        if (opener.character != closer.character || !opener.canOpen)
            return false;
        // Tildes pair only with a run of the same remaining length, so one tilde does not close
        // two.
        if (closer.character == QLatin1Char('~'))
            return opener.count == closer.count;
        // Delimiters that can both open and close only pair when their lengths allow it.
        if ((opener.canClose || closer.canOpen) && (opener.originalCount + closer.originalCount) % 3 == 0
            && !(opener.originalCount % 3 == 0 && closer.originalCount % 3 == 0))
            return false;
        return true;
    }

    // Pairs closers with the nearest fitting opener, working only on delimiters from index
    // `bottom` up, and removes all of those at the end. Entries below `bottom` belong outside the
    // current link and stay untouched.
    void processEmphasis(size_t bottom)
    {
        size_t closerIndex = bottom;
        while (closerIndex < delimiters.size()) {
            Delimiter &closer = delimiters[closerIndex];
            if (!closer.canClose) {
                ++closerIndex;
                continue;
            }
            std::optional<size_t> openerIndex;
            // `o` is one above the index examined, because an unsigned index could not count down
            // past 0.
            for (size_t o = closerIndex; o > bottom; --o) {
                if (matches(delimiters[o - 1], closer)) {
                    openerIndex = o - 1;
                    break;
                }
            }
            if (!openerIndex) {
                // A closer that cannot open has no further use. Erasing it brings the next
                // delimiter to the same index, so the index stays; its node remains as text.
                if (!closer.canOpen)
                    delimiters.erase(delimiters.begin() + qsizetype(closerIndex));
                else
                    ++closerIndex;
                continue;
            }
            Delimiter &opener = delimiters[*openerIndex];
            // Two characters are used when both sides have them: "***a***" first becomes strong,
            // and the one left on each side then wraps that in emphasis. Tildes are used up at
            // once.
            const qsizetype used =
                closer.character == QLatin1Char('~') ? opener.count : (opener.count >= 2 && closer.count >= 2 ? 2 : 1);
            const Node::Kind kind = closer.character == QLatin1Char('~') ? Node::Kind::strikethrough
                                    : used == 2                          ? Node::Kind::strong
                                                                         : Node::Kind::emphasis;
            opener.count -= used;
            closer.count -= used;
            // The characters next to the content are used, so what is left of either run stays
            // outside the new wrapper.
            opener.node->text.chop(used);
            closer.node->text.remove(0, used);

            Node wrapper{kind, {}, {}, {}};
            wrapper.children.splice(wrapper.children.end(), nodes, std::next(opener.node), closer.node);
            nodes.insert(std::next(opener.node), std::move(wrapper));

            // Delimiters between the pair now have their nodes inside the wrapper and must not
            // pair across its edge. Erasing here invalidates the `opener` and `closer` references,
            // so the code goes on with indices.
            delimiters.erase(delimiters.begin() + qsizetype(*openerIndex) + 1,
                             delimiters.begin() + qsizetype(closerIndex));
            // The closer now follows the opener directly. If it has characters left, the loop
            // visits it again to look for another opener.
            closerIndex = *openerIndex + 1;
            if (delimiters[*openerIndex].count == 0) {
                nodes.erase(delimiters[*openerIndex].node);
                delimiters.erase(delimiters.begin() + qsizetype(*openerIndex));
                // Removing the opener moves the closer down by one.
                --closerIndex;
            }
            if (delimiters[closerIndex].count == 0) {
                nodes.erase(delimiters[closerIndex].node);
                delimiters.erase(delimiters.begin() + qsizetype(closerIndex));
            }
        }
        delimiters.erase(delimiters.begin() + qsizetype(std::min(bottom, delimiters.size())), delimiters.end());
    }

    // Hands the formatting down the tree. Each node starts from its own copy of the parent's
    // style, so nothing leaks to its siblings, and append joins neighbouring text nodes that look
    // the same.
    static void flatten(const NodeList &list, const FormattedText::Run &style, FormattedText &out)
    {
        for (const Node &node : list) {
            FormattedText::Run run = style;
            switch (node.kind) {
            case Node::Kind::text:
                run.text = node.text;
                out.append(run);
                break;
            case Node::Kind::code:
                run.text = node.text;
                run.code = true;
                out.append(run);
                break;
            case Node::Kind::emphasis:
                run.emphasized = true;
                flatten(node.children, run, out);
                break;
            case Node::Kind::strong:
                run.strong = true;
                flatten(node.children, run, out);
                break;
            case Node::Kind::strikethrough:
                run.strikethrough = true;
                flatten(node.children, run, out);
                break;
            case Node::Kind::link:
                run.link = node.destination;
                flatten(node.children, run, out);
                break;
            }
        }
    }
};

} // namespace

FormattedText parseInlineMarkdown(const QString &text)
{
    // The parser lives only for this expression, so its reference to `text` stays valid.
    return InlineParser(text).parse();
}
