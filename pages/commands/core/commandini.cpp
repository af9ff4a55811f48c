/*
 * Turns the bytes of an INI text into a hash of "section/key" to text in one forward pass. The
 * main loop asks for one logical line at a time, keeps the section prefix between lines, and hands
 * the key part and the value part of each line to their own unescapers. Those work on offsets into
 * the same byte array, so the line splitter and the value reader must agree on what quotes and
 * backslashes hide. The first bad line ends the pass with an error.
 */
#include "pages/commands/core/commandini.h"

#include <QStringList>

namespace CommandIni {

namespace {

// Line ends count as blanks here, so empty lines vanish while the start of the next line is
// sought. The value reader skips only spaces and tabs.
bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

struct Line {
    int start = 0;
    int length = 0;
    int equals = -1;  // position of the first '=' outside quotes, or -1
};

// The next logical line from pos on: leading blanks skipped, whole comment
// lines skipped, a quoted part may span line ends, a backslash escapes the
// next character (a CR LF pair counts as one), and an unquoted ';' ends it.
bool nextLine(const QByteArray &d, int &pos, Line &line)
{
    const int size = d.size();
    bool quoted = false;
    line.equals = -1;
    line.start = pos;
    while (line.start < size && isBlank(d.at(line.start)))
        ++line.start;

    int i = line.start;
    while (i < size) {
        const char c = d.at(i++);
        if (c == '=') {
            // Only the first unquoted '=' splits the line: "a=b=c" gives key "a" and value "b=c".
            // The index has already moved on, hence the minus one.
            if (!quoted && line.equals == -1)
                line.equals = i - 1;
        } else if (c == '\n' || c == '\r') {
            // After a skipped comment the start sits on its line end; moving past it keeps that
            // byte out of the next line.
            if (i == line.start + 1) {
                ++line.start;
            } else if (!quoted) {
                // The line end is left unread; the next call skips it as a leading blank.
                --i;
                break;
            }
        } else if (c == '\\') {
            // The escaped byte is passed over unseen, so an escaped quote, ';' or line end neither
            // toggles quoting nor ends the line.
            if (i < size) {
                const char escaped = d.at(i++);
                if (i < size) {
                    const char next = d.at(i);
                    if ((escaped == '\n' && next == '\r') || (escaped == '\r' && next == '\n'))
                        ++i;
                }
            }
        } else if (c == '"') {
            quoted = !quoted;
        } else if (c == ';') {
            if (i == line.start + 1) {
                // A comment line: skip to its end, then go on with the next.
                while (i < size && d.at(i) != '\n')
                    ++i;
                line.start = i;
            } else if (!quoted) {
                // Stepping back leaves pos on the ';', so the next call starts there and skips the
                // rest as a comment line.
                --i;
                break;
            }
        }
    }
    pos = i;
    line.length = i - line.start;
    // The length is zero only at the end of the data, which is what stops the loop in parse.
    return line.length > 0;
}

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    // Callers test the sign to tell a digit from any other character.
    return -1;
}

// A key as the file spells it: '\' separates groups, %XX and %UXXXX stand
// for characters that are not plain letters or digits.
QString unescapeKey(const QByteArray &d, int from, int to)
{
    QString key;
    int i = from;
    while (i < to) {
        const char c = d.at(i);
        if (c == '\\') {
            key += QLatin1Char('/');
            ++i;
            continue;
        }
        // A '%' in last place has nothing to decode and stays as it is; this test also keeps the
        // look at the following byte inside the key.
        if (c != '%' || i == to - 1) {
            key += QLatin1Char(c);
            ++i;
            continue;
        }
        int first = i + 1;
        int digits = 2;
        if (d.at(i + 1) == 'U') {
            ++first;
            digits = 4;
        }
        int code = 0;
        // The digits must lie wholly before the end of the key. "%20" gives 0x20, a space;
        // "%U00e9" gives the single character 0xe9.
        bool ok = first + digits <= to;
        for (int k = 0; ok && k < digits; ++k) {
            const int v = hexValue(d.at(first + k));
            ok = v >= 0;
            code = code * 16 + v;
        }
        // A malformed sequence keeps its '%', and the characters after it are then read as
        // ordinary ones.
        if (!ok) {
            key += QLatin1Char('%');
            ++i;
            continue;
        }
        key += QChar(ushort(code));
        i = first + digits;
    }
    return key;
}

void chopTrailingBlanks(QString &s)
{
    int n = s.size();
    while (n > 0 && (s.at(n - 1) == QLatin1Char(' ') || s.at(n - 1) == QLatin1Char('\t')))
        --n;
    s.truncate(n);
}

// A value: quotes group, backslash escapes (\n, \t, \xHH..., octal ...),
// an unquoted comma separates list items, and blanks around unquoted items
// are dropped. Bytes stand for themselves (Latin-1), as no codec is set.
Value unescapeValue(const QByteArray &d, int from, int to, QStringList *items)
{
    static const char escapes[][2] = {{'a', '\a'}, {'b', '\b'}, {'f', '\f'}, {'n', '\n'},   {'r', '\r'}, {'t', '\t'},
                                      {'v', '\v'}, {'"', '"'},  {'?', '?'},  {'\'', '\''}, {'\\', '\\'}};
    Value value;
    QString current;
    bool inQuotes = false;
    // Set once an item has had any quotes; its trailing blanks are then kept.
    bool currentQuoted = false;
    int i = from;

    auto skipBlanks = [&] {
        while (i < to && (d.at(i) == ' ' || d.at(i) == '\t'))
            ++i;
    };
    // Digits of a numeric escape: as many as follow, each shifting the code;
    // the character is the code's low 16 bits, however many digits came.
    auto numeric = [&](unsigned base, unsigned code) {
        for (;;) {
            if (i >= to)
                break;
            const int v = hexValue(d.at(i));
            if (v < 0 || unsigned(v) >= base)
                break;
            // Masking at each step keeps the code from overflowing on long digit runs: \x12345
            // ends as 0x2345.
            code = (code * base + unsigned(v)) & 0xffffu;
            ++i;
        }
        current += QChar(ushort(code));
    };

    skipBlanks();
    while (i < to) {
        const char c = d.at(i);
        if (c == '\\') {
            ++i;
            if (i >= to)
                break;
            const char e = d.at(i++);
            bool known = false;
            for (const auto &pair : escapes) {
                if (e == pair[0]) {
                    current += QLatin1Char(pair[1]);
                    known = true;
                    break;
                }
            }
            if (known)
                continue;
            if (e == 'x') {
                if (i < to && hexValue(d.at(i)) >= 0)
                    numeric(16, 0);
            } else if (e >= '0' && e <= '7') {
                // The first octal digit is already consumed, so it seeds the code: \101 goes 1, 8,
                // 65, which is "A".
                numeric(8, unsigned(e - '0'));
            } else if (e == '\n' || e == '\r') {
                // An escaped line end adds no character, so the value continues on the next line;
                // the other half of a CR LF pair is dropped with it.
                if (i < to) {
                    const char next = d.at(i);
                    if ((next == '\n' || next == '\r') && next != e)
                        ++i;
                }
            }
            // Any other escaped character is dropped.
        } else if (c == '"') {
            ++i;
            currentQuoted = true;
            inQuotes = !inQuotes;
            // Blanks after a closing quote are dropped, so "a" "b" reads as ab.
            if (!inQuotes)
                skipBlanks();
        } else if (c == ',' && !inQuotes) {
            if (!currentQuoted)
                chopTrailingBlanks(current);
            value.list = true;
            items->append(current);
            current.clear();
            currentQuoted = false;
            ++i;
            skipBlanks();
        } else {
            // Copies a run of plain characters at once. Starting one past i guarantees progress,
            // and inside quotes a comma belongs to the run.
            int j = i + 1;
            while (j < to && d.at(j) != '\\' && d.at(j) != '"' && (d.at(j) != ',' || inQuotes))
                ++j;
            current += QString::fromLatin1(d.constData() + i, j - i);
            i = j;
        }
    }
    if (!currentQuoted)
        chopTrailingBlanks(current);
    // The last item has no comma after it, so it is added here. For a list, text holds just this
    // item until parse joins them all.
    if (value.list)
        items->append(current);
    value.text = current;
    return value;
}

// A text the settings library reads as a value of another type.
bool isTypedValue(const QString &s)
{
    // A doubled "@" is the escape for a literal one, so it must be ruled out before the type names
    // are compared.
    if (!s.startsWith(QLatin1Char('@')) || s.startsWith(QLatin1String("@@")))
        return false;
    if (s == QLatin1String("@Invalid()"))
        return true;
    if (!s.endsWith(QLatin1Char(')')))
        return false;
    static const char *const types[] = {"@ByteArray(", "@Variant(", "@DateTime(", "@Rect(", "@Size(", "@Point("};
    for (const char *type : types)
        if (s.startsWith(QLatin1String(type)))
            return true;
    return false;
}

// "@@" stands for a text that starts with "@".
QString plainText(const QString &s)
{
    return s.startsWith(QLatin1String("@@")) ? s.mid(1) : s;
}

} // namespace

Parsed parse(const QByteArray &data)
{
    Parsed result;
    // Skips a UTF-8 byte order mark, which would otherwise become part of the first section or
    // key.
    int pos = data.startsWith("\xef\xbb\xbf") ? 3 : 0;
    QString section;
    Line line;
    while (nextLine(data, pos, line)) {
        const int end = line.start + line.length;
        const char first = data.at(line.start);
        if (first == '[') {
            const int close = data.indexOf(']', line.start);
            // A ']' found beyond this line's end belongs to later text and does not close the
            // section.
            if (close == -1 || close >= end) {
                result.error = QStringLiteral("unclosed section");
                return result;
            }
            const QByteArray name = data.mid(line.start + 1, close - line.start - 1).trimmed();
            // Keys under "general" get no prefix, like keys before any section; "%general" is how
            // a group really of that name is spelled, so it keeps its prefix without the '%'.
            if (name.compare("general", Qt::CaseInsensitive) == 0)
                section.clear();
            else if (name.compare("%general", Qt::CaseInsensitive) == 0)
                section = QString::fromLatin1(name.mid(1)) + QLatin1Char('/');
            else
                section = unescapeKey(name, 0, name.size()) + QLatin1Char('/');
            continue;
        }
        if (line.equals == -1) {
            if (first == ';')
                continue;
            result.error = QStringLiteral("line without a value");
            return result;
        }
        int keyEnd = line.equals;
        while (keyEnd > line.start && (data.at(keyEnd - 1) == ' ' || data.at(keyEnd - 1) == '\t'))
            --keyEnd;
        const QString key = section + unescapeKey(data, line.start, keyEnd);

        QStringList items;
        Value value = unescapeValue(data, line.equals + 1, end, &items);
        if (value.list) {
            for (const QString &item : items) {
                // Each item is checked before joining, because the type marker counts only at the
                // start of an item.
                if (isTypedValue(item)) {
                    result.error = QStringLiteral("typed value under %1").arg(key);
                    return result;
                }
            }
            value.text = plainText(items.join(QLatin1Char(',')));
        } else {
            // The check runs on the unescaped text, so a marker spelled with an escape, such as
            // \x40Variant(...), is refused too.
            if (isTypedValue(value.text)) {
                result.error = QStringLiteral("typed value under %1").arg(key);
                return result;
            }
            value.text = plainText(value.text);
        }
        // A key that occurs twice keeps its last value.
        result.values.insert(key, value);
    }
    // Set only after the whole text was read. A failed result may still hold the keys read before
    // the error, so callers must test ok first.
    result.ok = true;
    return result;
}

} // namespace CommandIni
