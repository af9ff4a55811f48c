/*
 * Walks the text in UTF-16 units while adding up UTF-8 bytes, and cuts it before the first
 * character that would pass the limit; the encoded form is made from that same cut.
 */
#include "link/devicetext.h"

namespace DeviceText {

QString within(const QString &text, int maxBytes)
{
    int bytes = 0;
    int end = 0;
    while (end < text.size()) {
        const QChar c = text.at(end);
        int length = 1;
        int size = 0;
        if (c.isHighSurrogate() && end + 1 < text.size() && text.at(end + 1).isLowSurrogate()) {
            length = 2;
            size = 4;
        } else if (c.unicode() < 0x80) {
            size = 1;
        } else if (c.unicode() < 0x800) {
            size = 2;
        } else {
            // A lone surrogate is written as the replacement character, 3 bytes.
            size = 3;
        }
        // Tested before end moves: with maxBytes 4, "abcé" stops at "abc", since 3 + 2 is over.
        if (bytes + size > maxBytes)
            break;
        bytes += size;
        end += length;
    }
    return text.left(end);
}

QByteArray utf8Within(const QString &text, int maxBytes)
{
    return within(text, maxBytes).toUtf8();
}

int utf8Size(const QString &text)
{
    return text.toUtf8().size();
}

} // namespace DeviceText
