// What typed input becomes, without a window: a four-byte address as people
// write it, a device text's limits taking or refusing whole characters as
// they come key by key or in one paste, a refusal that names the character
// actually at fault (invisible ones by name or code), and a range notice
// that names the range only for a number outside it.

#include "core/editfields.h"
#include "core/rangenotice.h"
#include "core/typedtext.h"
#include "link/dottedaddress.h"

#include <QtTest>

using TypedText::Limits;
using TypedText::Misfit;

namespace {

// The pieces of a row's typing, "|" between two keys, "^" for a paste of
// what follows it up to the next "|", "<" for Backspace.
struct Step {
    // Key and Paste differ only in how a script spells them: typeInto inserts both in the same
    // way, and a paste is simply one step holding more text. A Backspace step carries an empty
    // text.
    enum Kind { Key, Paste, Backspace } kind;
    QString text;
};

// Splits at every "|", with no escape, so a typed "|" cannot be written in a script. "<" counts as
// Backspace only when it is the whole piece, and "^" marks a paste only as the first character:
// "^abcdef" is one Paste of six letters, while "e|b" is two Keys.
QVector<Step> steps(const QString &script)
{
    QVector<Step> out;
    for (const QString &piece : script.split(QLatin1Char('|'))) {
        if (piece == QLatin1String("<"))
            out.append({Step::Backspace, QString()});
        else if (piece.startsWith(QLatin1Char('^')))
            out.append({Step::Paste, piece.mid(1)});
        else
            out.append({Step::Key, piece});
    }
    return out;
}

// An edit's text and cursor, changed as a line edit changes them.
QString typeInto(const QString &start, const QString &script, const Limits &limits)
{
    TypedText::WholeCharacters typing;
    // The start text is handed over before the first key, so that it counts as older text and not
    // as something typed now. The rows that expect an old letter to stay when its accent is
    // refused rely on this.
    typing.sync(start);
    QString text = start;
    // The cursor counts UTF-16 units, as QString does, and starts at the end. No step moves it
    // sideways, so scripts type at the end of the held text.
    int cursor = text.size();
    for (const Step &s : steps(script)) {
        QString proposed = text;
        int after = cursor;
        if (s.kind == Step::Backspace) {
            // At the very start there is nothing to delete: the step is skipped without a call to
            // change(), since the cursor would otherwise become -1.
            if (cursor == 0)
                continue;
            // One UTF-16 unit goes, which is a whole character for the plain letter that the
            // Backspace row deletes. Behind an emoji it would leave half a surrogate pair, so a
            // row of that kind would need more here.
            proposed.remove(cursor - 1, 1);
            after = cursor - 1;
        } else {
            // The piece goes in whole, so an emoji of two UTF-16 units arrives in one change and
            // the limits are not asked about half of it.
            proposed.insert(cursor, s.text);
            after = cursor + s.text.size();
        }
        // The limits judge the whole proposed text and not the new piece. With 29 letters held, a
        // pump gives 32 bytes and fits; the accent after it gives 34 and does not.
        const bool fits = TypedText::check(proposed, limits).misfit == Misfit::None;
        // A text that does not fit is still passed on, because a refusal may reach further back
        // than the last key. When the accent on a new pump does not fit, the rows expect the pump
        // to go too, and that shorter text can reach the edit only through the outcome.
        const TypedText::WholeCharacters::Outcome o = typing.change(proposed, after, fits);
        // An outcome that is not taken leaves text and cursor as they were, and the next step then
        // builds on the held text, not on the refused proposal.
        if (o.taken) {
            text = o.text;
            cursor = o.cursor;
        }
    }
    return text;
}

// U+0301 takes two bytes in UTF-8 and has no place in Latin-1. It attaches to the character before
// it, so letter and accent make one character as a reader sees it.
const QString kAccent = QString(QChar(0x0301));
const QString kPump = QString::fromUtf8("\u6cf5");                    // 3 bytes
// Each of these lies outside the 16-bit range, so QString holds it as a surrogate pair: size() is
// 2, and left(1) gives a lone half, which textLimits_data uses as its broken character.
const QString kMan = QString::fromUtf8("\U0001F468");                 // 4 bytes each
const QString kWoman = QString::fromUtf8("\U0001F469");
const QString kGirl = QString::fromUtf8("\U0001F467");
const QString kBoy = QString::fromUtf8("\U0001F466");
// The zero-width joiner binds the emoji on either side into one visible character, which is why a
// family typed in seven keys stands or falls as a whole.
const QString kJoiner = QString(QChar(0x200D));                        // 3 bytes
// Two regional indicators in a row form one flag; one alone is half of it. Typing a flag therefore
// takes two keys of four bytes each.
const QString kFlagD = QString::fromUtf8("\U0001F1E9");               // regional indicators, 4 bytes each
const QString kFlagE = QString::fromUtf8("\U0001F1EA");

// Joins with the same sign that steps() splits on. A piece must not contain "|", and one that is
// "<" or begins with "^" would be read as a Backspace or a paste.
QString keys(const QStringList &pieces)
{
    return pieces.join(QLatin1Char('|'));
}

} // namespace

// Qt Test pairs each slot with the slot of the same name plus "_data", which fills the table, and
// then runs the test once per row. Renaming one of a pair without the other leaves QFETCH without
// its columns. The class holds no fields, so rows and tests do not depend on one another or on
// their order.
class TestTypedInput : public QObject
{
    Q_OBJECT

private slots:
    void addressesAsPeopleWriteThem_data();
    void addressesAsPeopleWriteThem();
    void textLimits_data();
    void textLimits();
    void wholeCharacters_data();
    void wholeCharacters();
    void charactersNamed_data();
    void charactersNamed();
    void ruleRefusalNamesTheCulprit_data();
    void ruleRefusalNamesTheCulprit();
    void rangeNoticeSaysWhatIsWrong_data();
    void rangeNoticeSaysWhatIsWrong();
    void describedNumbersSayWhatIsWrong_data();
    void describedNumbersSayWhatIsWrong();
    void enteredPasswordBytes_data();
    void enteredPasswordBytes();
};

void TestTypedInput::addressesAsPeopleWriteThem_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("address");  // empty: no address
    QTest::newRow("plain") << "192.168.1.10" << "192.168.1.10";
    QTest::newRow("leading zeros") << "192.168.001.010" << "192.168.1.10";
    // Part by part, 010 is ten. A parser that follows C's notation would read it as octal and give
    // 8.8.8.8.
    QTest::newRow("every part with zeros, decimal not octal") << "010.010.010.010" << "10.10.10.10";
    // The value of a part decides, not its number of digits: 0192 is 192 and passes, while 1921
    // further down has as many digits and is refused for being above 255.
    QTest::newRow("four digits with a leading zero") << "0192.168.1.10" << "192.168.1.10";
    QTest::newRow("many leading zeros") << "00000255.0.0.000" << "255.0.0.0";
    // Blanks beside a dot or at the ends are dropped, but one between two digits is not: "19 2"
    // below must not turn into 192.
    QTest::newRow("blanks around the dots") << " 192 . 168 . 1 . 10 " << "192.168.1.10";
    QTest::newRow("trailing blank") << "192.168.1.10 " << "192.168.1.10";
    QTest::newRow("a pasted line") << "192.168.1.10\n" << "192.168.1.10";
    // All zeros is a valid address, so a refusal has to be told by the empty result and not by
    // four zero bytes.
    QTest::newRow("none") << "0.0.0.0" << "0.0.0.0";
    QTest::newRow("five parts") << "192.168.1.1.1" << "";
    QTest::newRow("three parts") << "192.168.1" << "";
    QTest::newRow("trailing dot") << "192.168.1." << "";
    QTest::newRow("empty part") << "192..168.1" << "";
    QTest::newRow("256") << "192.168.1.256" << "";
    QTest::newRow("1921") << "1921.168.1.1" << "";
    QTest::newRow("blank between digits") << "19 2.168.1.1" << "";
    // The sign is refused although the part's value, 1, would be in range; number parsers that
    // accept a leading plus are not enough here.
    QTest::newRow("sign") << "+1.2.3.4" << "";
    QTest::newRow("letters") << "192.168.1.1a" << "";
    QTest::newRow("host name") << "dtu.example.net" << "";
    QTest::newRow("empty") << "" << "";
}

void TestTypedInput::addressesAsPeopleWriteThem()
{
    QFETCH(QString, text);
    QFETCH(QString, address);
    // Three entry points must agree on each row: the canonical text, the parsed value and the
    // device field. An empty expected address means that all three refuse, so a rule changed in
    // one of them fails here unless the others follow.
    QCOMPARE(DottedAddress::canonical(text), address);
    QCOMPARE(DottedAddress::parse(text).has_value(), !address.isEmpty());
    // What the device is sent is its four bytes.
    QCOMPARE(DeviceField::address4().accepts(text), !address.isEmpty());
}

void TestTypedInput::textLimits_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("maxBytes");
    // Zero stands for no limit on characters: the rows with 0 here hold up to 32 of them and still
    // fit. The "form's characters" row sets a real limit.
    QTest::addColumn<int>("maxChars");
    QTest::addColumn<bool>("latin1");
    QTest::addColumn<bool>("address");
    // The enum travels as an int, which the test's table can hold and print without registering
    // the enum as a metatype.
    QTest::addColumn<int>("misfit");
    QTest::addColumn<QString>("notice");

    const QString bytes32 = QStringLiteral("The text is too long: the device keeps at most 32 bytes.");
    // This row and the next stand on either side of the limit: 32 bytes fit, 33 do not.
    QTest::newRow("32 letters") << QString(32, 'a') << 32 << 0 << false << false << int(Misfit::None) << "";
    QTest::newRow("33 letters") << QString(33, 'a') << 32 << 0 << false << false << int(Misfit::Bytes) << bytes32;
    QTest::newRow("ten pumps and a letter, 31 bytes") << kPump.repeated(10) + "a" << 32 << 0 << false << false
                                                      << int(Misfit::None) << "";
    // Eleven characters are far fewer than 32, but at three bytes each they make 33. The limit has
    // to be counted in encoded bytes and not in QString's length.
    QTest::newRow("eleven pumps, 33 bytes") << kPump.repeated(11) << 32 << 0 << false << false << int(Misfit::Bytes)
                                            << bytes32;
    // 28 letters and four bytes are exactly 32. Counted as two surrogates of three bytes each, the
    // emoji would come to 34 and be refused.
    QTest::newRow("an emoji is four bytes") << QString(28, 'a') + kMan << 32 << 0 << false << false
                                            << int(Misfit::None) << "";
    QTest::newRow("lone half of an emoji") << QString("a") + kMan.left(1) << 32 << 0 << false << false
                                           << int(Misfit::BrokenCharacter) << "The text holds a broken character.";
    // The zero is added as a QChar, since a C string literal would end at it and the text would be
    // a plain "a".
    QTest::newRow("zero character") << QString("a") + QChar(0) << 32 << 0 << false << false
                                    << int(Misfit::ZeroCharacter) << "The device cannot store a zero character.";
    QTest::newRow("Latin-1 e acute") << QString(QChar(0xe9)) << 8 << 0 << true << false << int(Misfit::None) << "";
    QTest::newRow("Latin-1 pump") << kPump << 8 << 0 << true << false << int(Misfit::Character)
                                  << QString("The device cannot store the character \"%1\".").arg(kPump);
    // The pair looks like the single character in the row for e acute, but the accent is a code
    // point of its own. The check does not compose the two first, so the accent is what the
    // encoding lacks.
    QTest::newRow("Latin-1 combining accent") << "e" + kAccent << 8 << 0 << true << false << int(Misfit::Character)
                                              << "The device cannot store the combining mark U+0301.";
    // Seven letters fit easily in 32 bytes, so the limit on characters alone refuses them, with a
    // notice of its own.
    QTest::newRow("form's characters") << QString(7, 'a') << 32 << 6 << false << false << int(Misfit::Characters)
                                       << "The text is too long: the field takes at most 6 characters.";
    // These rows set the address rule, under which a blank passes while a tab, a control character
    // and a Chinese one are refused, though UTF-8 could encode them all and 63 bytes are far from
    // full.
    QTest::newRow("address blank kept") << "a b" << 63 << 0 << false << true << int(Misfit::None) << "";
    QTest::newRow("address Chinese") << kPump << 63 << 0 << false << true << int(Misfit::Character)
                                     << QString("The device cannot store the character \"%1\".").arg(kPump);
    QTest::newRow("address tab") << "a\tb" << 63 << 0 << false << true << int(Misfit::Character)
                                 << "The device cannot store the tab character.";
    QTest::newRow("address BEL") << "a\ab" << 63 << 0 << false << true << int(Misfit::Character)
                                 << "The device cannot store the control character U+0007.";
}

void TestTypedInput::textLimits()
{
    QFETCH(QString, text);
    QFETCH(int, maxBytes);
    QFETCH(int, maxChars);
    QFETCH(bool, latin1);
    QFETCH(bool, address);
    QFETCH(int, misfit);
    QFETCH(QString, notice);
    Limits limits;
    limits.maxBytes = maxBytes;
    limits.maxChars = maxChars;
    limits.encoding = latin1 ? DeviceField::Encoding::Latin1 : DeviceField::Encoding::Utf8;
    limits.address = address;
    const TypedText::Check check = TypedText::check(text, limits);
    QCOMPARE(int(check.misfit), misfit);
    // A text that fits gives an empty notice. The masked check that follows is skipped when no
    // character is at fault, because every string contains the empty string and the check would
    // then fail.
    QCOMPARE(TypedText::notice(check, limits), notice);
    // A password's notice names none of its characters.
    if (!check.character.isEmpty())
        QVERIFY(!TypedText::notice(check, limits, true).contains(check.character));
}

void TestTypedInput::wholeCharacters_data()
{
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("script");
    QTest::addColumn<bool>("latin1");
    QTest::addColumn<QString>("held");

    // A 32-byte text with 1 to 25 bytes left.
    auto room = [](int free) { return QString(32 - free, QLatin1Char('a')); };
    // Four people of four bytes and three joiners of three: 16 + 9 = 25.
    const QString family = kMan + kJoiner + kWoman + kJoiner + kGirl + kJoiner + kBoy;  // 25 bytes
    const QString familyKeys = keys({kMan, kJoiner, kWoman, kJoiner, kGirl, kJoiner, kBoy});

    // 27 letters, three bytes of pump and two of accent make exactly 32.
    QTest::newRow("pump then accent, room for both") << room(5) << keys({kPump, kAccent}) << false
                                                     << room(5) + kPump + kAccent;
    // The pump alone fills the text to 32 bytes and is held for a moment; the accent would make
    // 34. Both go, because a pump left without its accent would be a different character from the
    // one being typed.
    QTest::newRow("pump then accent, room for the pump only") << room(3) << keys({kPump, kAccent}) << false
                                                              << room(3);
    // The pump would make 33 bytes and is refused. The accent's two bytes would then fit exactly,
    // but taking it would put it on the last "a", a letter it was not typed for.
    QTest::newRow("pump then accent, room for the accent only") << room(2) << keys({kPump, kAccent}) << false
                                                                << room(2);
    QTest::newRow("e then accent, room for both") << room(3) << keys({"e", kAccent}) << false
                                                  << room(3) + "e" + kAccent;
    QTest::newRow("e then accent, room for the e only") << room(1) << keys({"e", kAccent}) << false << room(1);
    QTest::newRow("flag, room for both letters") << room(8) << keys({kFlagD, kFlagE}) << false
                                                 << room(8) + kFlagD + kFlagE;
    // The first indicator fits at 32 bytes, the second would make 36. Half a flag must not stay
    // behind, so the first is withdrawn as well.
    QTest::newRow("flag, room for one letter") << room(4) << keys({kFlagD, kFlagE}) << false << room(4);
    // The refusal ends with the flag: "b" is a character of its own, and the text has its four
    // bytes free again, so it is taken.
    QTest::newRow("flag, then a letter that fits") << room(4) << keys({kFlagD, kFlagE, "b"}) << false
                                                   << room(4) + "b";
    QTest::newRow("family, room for all") << room(25) << familyKeys << false << room(25) + family;
    // Man, joiner and woman take 4 + 3 + 4 = 11 bytes and just fit; the next joiner does not. All
    // that was typed of the family goes, and the girl and the boy that follow are kept out
    // although each would fit the freed space.
    QTest::newRow("family, room for two people") << room(11) << familyKeys << false << room(11);
    // The man fits at 31 bytes and his joiner would make 34. The woman typed next continues the
    // refused family, so she is not taken as a new character even with five bytes free.
    QTest::newRow("family, room for one person") << room(5) << familyKeys << false << room(5);
    QTest::newRow("family, room for three people") << room(18) << familyKeys << false << room(18);
    // Pasted: one piece, taken or refused whole.
    QTest::newRow("pasted pump and accent, room for the pump") << room(4) << "^" + kPump + kAccent << false << room(4);
    // The paste needs three bytes and has two. Keeping the "e", which would fit, would silently
    // change what was pasted.
    QTest::newRow("pasted e and accent, room for the e") << room(2) << "^e" + kAccent << false << room(2);
    QTest::newRow("pasted family, room for two") << room(11) << "^" + family << false << room(11);
    QTest::newRow("pasted flag, room for one letter") << room(4) << "^" + kFlagD + kFlagE << false << room(4);
    // Six bytes into five: the paste is not cut to "abcde", as a plain length limit on an edit
    // would do.
    QTest::newRow("pasted text, a byte too long") << room(5) << "^abcdef" << false << room(5);
    QTest::newRow("pasted text that fits") << room(6) << "^abcdef" << false << room(6) + "abcdef";
    // An accent typed after an older letter that was not typed now: the
    // letter stays, the accent that does not fit does not.
    QTest::newRow("accent on an old letter, no room") << room(1) << kAccent << false << room(1);
    // After a refusal, a character of its own is taken; a deletion starts afresh.
    QTest::newRow("a new letter after a refused pump") << room(2) << keys({kPump, kAccent, "b"}) << false
                                                       << room(2) + "b";
    // The Backspace deletes an old "a" and leaves 29 letters. With it the refused pump is
    // forgotten, so the accent, at 31 bytes, is taken on the letter now at the end.
    QTest::newRow("Backspace after a refused pump") << room(2) << keys({kPump, "<", kAccent}) << false
                                                    << room(3) + kAccent;
    // Latin-1: an accent the encoding lacks takes its letter with it.
    QTest::newRow("Latin-1 e then combining accent") << QString("pass") << keys({"e", kAccent}) << true
                                                     << QString("pass");
    // Composed, the character is one Latin-1 byte and makes five of the eight, so the encoding
    // takes it where it refused the two-part form in the row above.
    QTest::newRow("Latin-1 e acute in one character") << QString("pass") << QString(QChar(0xe9)) << true
                                                      << QString("pass") + QChar(0xe9);
}

void TestTypedInput::wholeCharacters()
{
    QFETCH(QString, start);
    QFETCH(QString, script);
    QFETCH(bool, latin1);
    QFETCH(QString, held);
    Limits limits;
    // The rows are built around these numbers: room() counts from 32, and the Latin-1 rows stay
    // well below 8 so that the encoding and not the length decides.
    limits.maxBytes = latin1 ? 8 : 32;
    limits.encoding = latin1 ? DeviceField::Encoding::Latin1 : DeviceField::Encoding::Utf8;
    const QString text = typeInto(start, script, limits);
    // Compared as spaced hex, since accents, joiners and half flags are hard to tell apart, or
    // invisible, in a failure message.
    QCOMPARE(text.toUtf8().toHex(' '), held.toUtf8().toHex(' '));
}

void TestTypedInput::charactersNamed_data()
{
    QTest::addColumn<QString>("character");
    QTest::addColumn<QString>("name");
    QTest::newRow("letter") << "e" << "the character \"e\"";
    QTest::newRow("point") << "." << "the character \".\"";
    QTest::newRow("emoji, a surrogate pair") << QString::fromUtf8("\U0001F600")
                                             << QString::fromUtf8("the character \"\U0001F600\"");
    // The ordinary blank needs no code. The other blanks look just like it, so their names carry
    // the code that tells them apart.
    QTest::newRow("blank") << " " << "the blank";
    QTest::newRow("no-break blank") << QString(QChar(0x00a0)) << "the blank U+00A0";
    QTest::newRow("ideographic blank") << QString(QChar(0x3000)) << "the blank U+3000";
    QTest::newRow("tab") << "\t" << "the tab character";
    QTest::newRow("line feed") << "\n" << "the line break";
    QTest::newRow("carriage return") << "\r" << "the carriage return character";
    QTest::newRow("BEL") << "\a" << "the control character U+0007";
    QTest::newRow("escape") << "\x1b" << "the control character U+001B";
    QTest::newRow("delete") << QString(QChar(0x7f)) << "the control character U+007F";
    QTest::newRow("zero") << QString(QChar(0)) << "the zero character";
    // Printed between quotes, this character would show as nothing at all, so its code stands in
    // place of the character.
    QTest::newRow("zero-width blank") << QString(QChar(0x200b)) << "the invisible character U+200B";
    QTest::newRow("byte order mark") << QString(QChar(0xfeff)) << "the invisible character U+FEFF";
    QTest::newRow("line separator") << QString(QChar(0x2028)) << "the line break U+2028";
    QTest::newRow("combining accent") << kAccent << "the combining mark U+0301";
    // Full-width, Arabic-Indic and Devanagari digits are digits to Unicode and look like numbers
    // to the user. The name says why they are refused; the ASCII 5 below is named like any other
    // character.
    QTest::newRow("full-width digit") << QString::fromUtf8("\uff11")
                                      << QString::fromUtf8("the digit \"\uff11\" of another script");
    QTest::newRow("Arabic-Indic digit") << QString::fromUtf8("\u0665")
                                        << QString::fromUtf8("the digit \"\u0665\" of another script");
    QTest::newRow("Devanagari digit") << QString::fromUtf8("\u0967")
                                      << QString::fromUtf8("the digit \"\u0967\" of another script");
    QTest::newRow("ASCII digit") << "5" << "the character \"5\"";
    QTest::newRow("lone half of an emoji") << QString(QChar(0xd83d)) << "a broken character";
}

void TestTypedInput::charactersNamed()
{
    QFETCH(QString, character);
    QFETCH(QString, name);
    QCOMPARE(TypedText::characterName(character), name);
    // The refusal is the same name set into a fixed sentence, so a change to a name shows in both
    // comparisons.
    QCOMPARE(TypedText::notTaken(character), QString("The field does not take %1.").arg(name));
}

void TestTypedInput::ruleRefusalNamesTheCulprit_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("masked");
    QTest::addColumn<QString>("refusal");

    const QString decimal = QStringLiteral("^[0-9]+([.]{1}[0-9]+){0,1}$");
    const QString digits = QStringLiteral("^[0-9]+$");
    const QString fourDigits = QStringLiteral("^[0-9]{1,4}$");
    const QString names = QStringLiteral("^[0-9a-zA-Z_ -]*$");
    const QString emoji = QString::fromUtf8("\U0001F600");

    // The character named is where the text stopped being one the field takes.
    QTest::newRow("frequency, trailing blank") << decimal << "868.1 " << false << "The field does not take the blank.";
    // Each prefix up to "868.1" can still grow into a number the pattern takes, while "868.1e"
    // cannot. The last character of the first hopeless prefix is the one named.
    QTest::newRow("frequency, exponent") << decimal << "868.1e0" << false
                                         << "The field does not take the character \"e\".";
    QTest::newRow("frequency, leading blank") << decimal << " 868.1" << false << "The field does not take the blank.";
    QTest::newRow("frequency, comma") << decimal << "868,1" << false << "The field does not take the character \",\".";
    QTest::newRow("digits, BEL") << digits << "\a" << false
                                 << "The field does not take the control character U+0007.";
    QTest::newRow("digits, tab") << digits << "\t" << false << "The field does not take the tab character.";
    // The paste ends in two characters the field refuses; the carriage return comes first and is
    // the one named.
    QTest::newRow("digits, a pasted line") << digits << "15\r\n" << false
                                           << "The field does not take the carriage return character.";
    // The culprit is two UTF-16 units long. It has to be named as a whole, or the message would
    // show a broken half.
    QTest::newRow("digits, emoji after a number") << digits << "540" + emoji << false
                                                  << QString("The field does not take the character \"%1\".").arg(emoji);
    QTest::newRow("digits, full-width") << digits << QString::fromUtf8("\uff11\uff15") << false
                                        << QString::fromUtf8("The field does not take the digit \"\uff11\" of another script.");
    QTest::newRow("digits, Arabic-Indic") << digits << QString::fromUtf8("\u0661\u0665") << false
                                          << QString::fromUtf8("The field does not take the digit \"\u0661\" of another script.");
    QTest::newRow("digits, sign") << digits << "+866" << false << "The field does not take the character \"+\".";
    QTest::newRow("name, hash") << names << "Pump#1" << false << "The field does not take the character \"#\".";
    QTest::newRow("name, zero-width blank") << names << QString("Pump") + QChar(0x200b) + "1" << false
                                            << "The field does not take the invisible character U+200B.";
    // A character the field takes at another place: its place or its count
    // is the fault, and the refusal says which.
    const QString pastTheField = QStringLiteral("The number is past what the field takes.");
    // The point is welcome once, so "does not take the point" would mislead. The prefix "868.1."
    // fails because a point is already there.
    QTest::newRow("frequency, second point") << decimal << "868.1.5" << false << "The number has a second point.";
    QTest::newRow("frequency, point first") << decimal << ".5" << false
                                            << "The field does not take the point there.";
    // The 5 would be fine among the first four digits, so the count is at fault and not the
    // character.
    QTest::newRow("four digits, a fifth") << fourDigits << "12345" << false << pastTheField;
    QTest::newRow("four digits, a fifth not yet typed") << fourDigits << "12349" << false << pastTheField;
    // "12.34" still passes and "12.345" does not, so two decimals is the limit. The row below
    // finds a limit of one and expects the singular "decimal".
    QTest::newRow("two decimals, a third") << QStringLiteral("^-?[0-9]+([.][0-9]{0,2})?$") << "12.345" << false
                                           << "The field takes at most 2 decimals.";
    QTest::newRow("one decimal, a second") << QStringLiteral("^-?[0-9]+([.][0-9])?$") << "-1.25" << false
                                           << "The field takes at most 1 decimal.";
    QTest::newRow("signed, minus after a digit") << QStringLiteral("^-?[0-9]+$") << "12-" << false
                                                 << "The field takes the sign \"-\" only before the number.";
    QTest::newRow("name, hyphen first") << QStringLiteral("^[a-z][a-z-]*$") << "-a" << false
                                        << "The field does not take the character \"-\" there.";
    // A long paste is searched by halving and still names its culprit.
    QTest::newRow("digits, long paste with a letter at the end") << digits << QString(3000, '7') + "x" << false
                                                                 << "The field does not take the character \"x\".";
    // Halving works because a prefix that can no longer become a valid text stays hopeless however
    // much follows. The blank sits at index 1000, with 2000 good digits behind it that must not
    // hide it.
    QTest::newRow("digits, long paste with a blank inside") << digits << QString(1000, '7') + " " + QString(2000, '7')
                                                            << false << "The field does not take the blank.";
    // A password's refusal names none of the characters it shows as dots;
    // one it shows nothing of (a line break pasted with it) is named.
    QTest::newRow("masked, blank") << QStringLiteral("^[^ ]*$") << "new pass" << true
                                   << "The field does not take a character of this text.";
    // The letter would normally be named, but the edit shows it as a dot, and naming it would put
    // part of the password on the screen.
    QTest::newRow("masked, letter") << QStringLiteral("^[0-9]*$") << "12a4" << true
                                    << "The field does not take a character of this text.";
    QTest::newRow("masked, pasted over two lines") << QStringLiteral("[!-~]*") << "abc\n123" << true
                                                      << "The field does not take the line break.";
    QTest::newRow("masked, tab") << QStringLiteral("^[!-~]*$") << "ab\tc" << true
                                 << "The field does not take the tab character.";
    // The first character past the limit of six is "g", which may not be named. The line break
    // further on shows nothing of the password and is named instead, so a masked search looks
    // beyond the first culprit.
    QTest::newRow("masked, past its length and a line end") << QStringLiteral("[!-~]{0,6}") << "abcdefgh\n" << true
                                                            << "The field does not take the line break.";
}

void TestTypedInput::ruleRefusalNamesTheCulprit()
{
    QFETCH(QString, pattern);
    QFETCH(QString, text);
    QFETCH(bool, masked);
    QFETCH(QString, refusal);
    // A pattern's partial match, as a validator of the pattern judges a
    // text it may still become.
    const QRegularExpression rule(QRegularExpression::anchoredPattern(pattern));
    // ruleRefusal gets this question and not the pattern, so whatever it says about points,
    // decimals or signs it must learn by trying texts on it.
    const TypedText::MayBecome mayBecome = [&rule](const QString &prefix) {
        // A partial match means that the text ran out while the pattern could still go on. "868."
        // does not match the decimal pattern, but a digit may follow, so it counts as a text in
        // progress.
        const QRegularExpressionMatch m = rule.match(prefix, 0, QRegularExpression::PartialPreferCompleteMatch);
        // The empty prefix passes whatever the expression reports, which gives the search a good
        // text to start from.
        return m.hasMatch() || m.hasPartialMatch() || prefix.isEmpty();
    };
    QCOMPARE(TypedText::ruleRefusal(text, mayBecome, masked), refusal);
}

void TestTypedInput::rangeNoticeSaysWhatIsWrong_data()
{
    QTest::addColumn<QString>("notice");
    QTest::addColumn<QString>("text");
    // How many steps make one unit: 1 allows whole numbers, 2 halves, 10 tenths and 1000
    // thousandths. A number is on a step when its product with this is whole.
    QTest::addColumn<qlonglong>("steps");
    QTest::addColumn<QString>("explained");

    const QString report = QString::fromUtf8("Valid Range\uff1a1-1080.");
    // The first hyphen is a minus and the second separates the bounds: the range runs from -100 to
    // 100. The colon in several notices is the full-width one, so both kinds must be understood.
    const QString humidity = QString::fromUtf8("Humidity Valid Range\uff1a-100-100.");
    const QString lora = QStringLiteral("The value you entered is out of the valid range.Valid Range: 0 - 4294967295.");
    // This notice ends without a full stop, and so must its explanations; words are added before a
    // stop where there is one.
    const QString rx2 = QStringLiteral("The value you entered is out of the valid range.Valid Range: 863 - 870");
    const QString pair = QString::fromUtf8(
        "Valid Range\uff1a-20-80 \u00b0C. And the first input value could not be equal to the second input value.");
    const QString percent = QString::fromUtf8(
        "Valid Range\uff1a0-100%. And The first input value could not be equal to the second input value.");

    QTest::newRow("report 1.25") << report << "1.25" << 1LL << QString::fromUtf8("Valid Range\uff1a1-1080, whole numbers only.");
    QTest::newRow("report 1.5") << report << "1.5" << 1LL << QString::fromUtf8("Valid Range\uff1a1-1080, whole numbers only.");
    // Whole, and inside: what the page refused is the point.
    QTest::newRow("report 1.0, the point") << report << "1.0" << 1LL << "The field does not take the character \".\".";
    QTest::newRow("report 12., the point") << report << "12." << 1LL << "The field does not take the character \".\".";
    // 0.0 is written with a point like the row above, but it lies below 1. Being outside comes
    // first, and the notice stays as it is.
    QTest::newRow("report 1.0 outside") << report << "0.0" << 1LL << report;
    // In steps of a half a point is legitimate, and 2.0 is inside and on a step, so there is
    // nothing better to say than the page's own notice.
    QTest::newRow("humidity 2.0 on a step") << humidity << "2.0" << 2LL << humidity;
    QTest::newRow("pair 1.0, the other rule") << pair << "1.0" << 1LL << pair;
    const QString regular = QStringLiteral("Failed to save. Valid value: 1 - 1400.");
    QTest::newRow("regular report 29.5") << regular << "29.5" << 1LL
                                         << "Failed to save. Valid value: 1 - 1400, whole numbers only.";
    QTest::newRow("regular report 29.0") << regular << "29.0" << 1LL << "The field does not take the character \".\".";
    QTest::newRow("regular report 2000") << regular << "2000" << 1LL << regular;
    // 0.5 is both outside and not whole. The range is the more useful thing to say, so it wins.
    QTest::newRow("report 0.5 lies outside") << report << "0.5" << 1LL << report;
    QTest::newRow("report 2000 lies outside") << report << "2000" << 1LL << report;
    QTest::newRow("report not a number") << report << "1.2.3" << 1LL << report;
    QTest::newRow("report empty") << report << "" << 1LL << report;
    // 1.3 x 2 = 2.6 is not whole, so 1.3 is off the steps of a half; -1.5 below gives -3 and is on
    // one.
    QTest::newRow("humidity 1.3") << humidity << "1.3" << 2LL
                                  << QString::fromUtf8("Humidity Valid Range\uff1a-100-100, in steps of 0.5.");
    QTest::newRow("humidity -1.25") << humidity << "-1.25" << 2LL
                                    << QString::fromUtf8("Humidity Valid Range\uff1a-100-100, in steps of 0.5.");
    QTest::newRow("humidity -1.5 is a step") << humidity << "-1.5" << 2LL << humidity;
    QTest::newRow("humidity 100.5 lies outside") << humidity << "100.5" << 2LL << humidity;
    // The range is not what is wrong with 1.5, so the opening sentence that says it is gets
    // dropped. "Failed to save." in the regular notice stays, being true either way.
    QTest::newRow("duty cycle 1.5") << lora << "1.5" << 1LL << "Valid Range: 0 - 4294967295, whole numbers only.";
    // Five thousand million does not fit in 32 bits; cut down to them it would wrap to 705032704
    // and seem to be inside.
    QTest::newRow("duty cycle 5000000000 lies outside") << lora << "5000000000" << 1LL << lora;
    // Read with the comma as a decimal point, this is 869.525 and inside the range, so the hint is
    // about the point. 871,5 in the next row is outside either way and gets the range.
    QTest::newRow("RX2 869,525") << rx2 << "869,525" << 1LL << "Valid Range: 863 - 870, with a point before the decimals";
    QTest::newRow("RX2 871,5 lies outside") << rx2 << "871,5" << 1LL << rx2;
    QTest::newRow("RX2 two commas") << rx2 << "869,5,25" << 1LL << "The field does not take the character \",\".";
    // 20.05 x 10 = 200.5 is off the steps, and one step is 1/10 = 0.1. The added words go behind
    // the unit but before the first stop, so the sentence about the two values stays intact.
    QTest::newRow("temperature pair 20.05") << pair << "20.05" << 10LL
                                            << QString::fromUtf8("Valid Range\uff1a-20-80 \u00b0C, in steps of 0.1. And "
                                                                 "the first input value could not be equal to the "
                                                                 "second input value.");
    QTest::newRow("percent pair 50.25") << percent << "50.25" << 2LL
                                        << QString::fromUtf8("Valid Range\uff1a0-100%, in steps of 0.5. And The first "
                                                             "input value could not be equal to the second input "
                                                             "value.");
    QTest::newRow("distance 1.2345 m") << QString::fromUtf8("Valid Range\uff1a0.3-5 m.") << "1.2345" << 1000LL
                                       << QString::fromUtf8("Valid Range\uff1a0.3-5 m, in steps of 0.001.");
    // 1.01 x 60 = 60.6 is off the steps, but 1/60 has no finite decimal. A rounded step would be
    // wrong, so the notice stays as it came.
    QTest::newRow("steps no decimal writes") << QString::fromUtf8("Valid Range\uff1a1-30.") << "1.01" << 60LL
                                             << QString::fromUtf8("Valid Range\uff1a1-30.");
    QTest::newRow("no range named") << "Invalid value." << "1.5" << 1LL << "Invalid value.";

    // A character no number holds is named, wherever the number lies; the
    // range is not.
    const QString keepAlive = QString::fromUtf8("Valid Range\uff1a1-30.");
    const QString emoji = QString::fromUtf8("\U0001F600");
    const QString fullWidth = QString::fromUtf8("The field does not take the digit \"\uff11\" of another script.");
    QTest::newRow("keep-alive full-width 15") << keepAlive << QString::fromUtf8("\uff11\uff15") << 1LL << fullWidth;
    // Read as 150 this would lie outside 1-30, yet the digits themselves are refused, and a
    // smaller number in the same digits would fare no better.
    QTest::newRow("keep-alive full-width 150") << keepAlive << QString::fromUtf8("\uff11\uff15\uff10") << 1LL
                                               << fullWidth;
    QTest::newRow("keep-alive Arabic-Indic 15")
        << keepAlive << QString::fromUtf8("\u0661\u0665") << 1LL
        << QString::fromUtf8("The field does not take the digit \"\u0661\" of another script.");
    QTest::newRow("keep-alive 1 and a full-width 5")
        << keepAlive << QString::fromUtf8("1\uff15") << 1LL
        << QString::fromUtf8("The field does not take the digit \"\uff15\" of another script.");
    QTest::newRow("report 540 and an emoji") << report << "540" + emoji << 1LL
                                             << QString("The field does not take the character \"%1\".").arg(emoji);
    QTest::newRow("report 5400 and an emoji") << report << "5400" + emoji << 1LL
                                              << QString("The field does not take the character \"%1\".").arg(emoji);
    QTest::newRow("RX2 exponent") << rx2 << "868.1e0" << 1LL << "The field does not take the character \"e\".";
    QTest::newRow("report blank inside") << report << "5 40" << 1LL << "The field does not take the blank.";
    QTest::newRow("report tab inside") << report << "5\t40" << 1LL << "The field does not take the tab character.";
    QTest::newRow("report BEL after") << report << "540\a" << 1LL
                                      << "The field does not take the control character U+0007.";
    QTest::newRow("report BEL alone") << report << "\a" << 1LL
                                      << "The field does not take the control character U+0007.";
    QTest::newRow("report zero-width blank") << report << QString("540") + QChar(0x200b) << 1LL
                                             << "The field does not take the invisible character U+200B.";
    QTest::newRow("report sign inside") << report << "1+2" << 1LL << "The field does not take the character \"+\".";
    QTest::newRow("report two commas") << report << "1,0,0" << 1LL << "The field does not take the character \",\".";
    // A number on a step inside the range, refused all the same: its sign,
    // or what stands around it.
    QTest::newRow("RX2 +866") << rx2 << "+866" << 1LL << "The field does not take the sign \"+\".";
    QTest::newRow("RX2 +866.5, tenths") << rx2 << "+866.5" << 10LL << "The field does not take the sign \"+\".";
    QTest::newRow("RX2 +871 lies outside") << rx2 << "+871" << 1LL << rx2;
    QTest::newRow("RX2 +866.5 not whole") << rx2 << "+866.5" << 1LL
                                         << "Valid Range: 863 - 870, whole numbers only";
    // Minus zero equals 0, which is inside, so the sign is at fault; -5 in the next row is really
    // below the range.
    QTest::newRow("duty cycle -0") << lora << "-0" << 1LL << "The field does not take the sign \"-\".";
    QTest::newRow("duty cycle -5 lies outside") << lora << "-5" << 1LL << lora;
    // The range begins at -100, so the minus belongs to the number and is not blamed.
    QTest::newRow("humidity -5 takes its sign") << humidity << "-5" << 2LL << humidity;
    QTest::newRow("keep-alive trailing blank") << keepAlive << "15 " << 1LL << "The field does not take the blank.";
    QTest::newRow("keep-alive leading blank") << keepAlive << " 15" << 1LL << "The field does not take the blank.";
    QTest::newRow("keep-alive trailing tab") << keepAlive << "15\t" << 1LL
                                             << "The field does not take the tab character.";
    QTest::newRow("keep-alive pasted line") << keepAlive << "15\r\n" << 1LL
                                            << "The field does not take the carriage return character.";
    QTest::newRow("keep-alive 45 and a blank lies outside") << keepAlive << "45 " << 1LL << keepAlive;
    QTest::newRow("report 1.5 and a blank, not whole") << report << "1.5 " << 1LL
                                                       << QString::fromUtf8("Valid Range\uff1a1-1080, whole numbers only.");
    // A range with the setting's name before it, and one with a gap.
    QTest::newRow("report interval full-width 60")
        << QString::fromUtf8("Report Interval Range\uff1a1-86400.") << QString::fromUtf8("\uff16\uff10") << 1LL
        << QString::fromUtf8("The field does not take the digit \"\uff16\" of another script.");
    QTest::newRow("acknowledgement timeout 10.5") << QString::fromUtf8("Range\uff1a5-30.") << "10.5" << 1LL
                                                  << QString::fromUtf8("Range\uff1a5-30, whole numbers only.");
    // 50.5 lies in the first of two spans and is only not whole. 85 below falls in the gap between
    // 84 and 86 and counts as outside, though it is between the lowest and the highest bound.
    QTest::newRow("bridge port 50.5") << "Port Range: 2-84,86-223." << "50.5" << 1LL
                                      << "Port Range: 2-84,86-223, whole numbers only.";
    QTest::newRow("bridge port 85 lies outside") << "Port Range: 2-84,86-223." << "85" << 1LL
                                                 << "Port Range: 2-84,86-223.";
    // A notice that names another rule too: that rule is the one broken.
    QTest::newRow("temperature pair 20 and a blank") << pair << "20 " << 10LL << pair;
    // 50 is inside and on a step, as with the RX2 sign, but this notice also forbids two equal
    // values. The plus is therefore not blamed, whereas the full-width digits in the next row
    // still are.
    QTest::newRow("percent pair +50") << percent << "+50" << 2LL << percent;
    QTest::newRow("percent pair full-width 50")
        << percent << QString::fromUtf8("\uff15\uff10") << 2LL
        << QString::fromUtf8("The field does not take the digit \"\uff15\" of another script.");
}

void TestTypedInput::rangeNoticeSaysWhatIsWrong()
{
    QFETCH(QString, notice);
    QFETCH(QString, text);
    QFETCH(qlonglong, steps);
    QFETCH(QString, explained);
    QCOMPARE(RangeNotice::explained(notice, text, steps), explained);
}

void TestTypedInput::describedNumbersSayWhatIsWrong_data()
{
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("notice");  // empty: the device takes it
    QTest::newRow("duty cycle 1.5") << "dutyCycle_lineedit" << "1.5"
                                    << "Valid Range: 0 - 4294967295, whole numbers only.";
    // 1.0 is a whole number and the device field takes it, although the page's notice in the test
    // above blames the point for it.
    QTest::newRow("duty cycle 1.0") << "dutyCycle_lineedit" << "1.0" << "";
    // One more than 4294967295, the largest value of 32 bits. Here the full notice is kept, since
    // the range really is what is wrong.
    QTest::newRow("duty cycle past its register")
        << "dutyCycle_lineedit" << "4294967296"
        << "The value you entered is out of the valid range.Valid Range: 0 - 4294967295.";
    QTest::newRow("TX power 2.5") << "txPower_lineedit" << "2.5" << "Valid Range: 0 - 255, whole numbers only.";
    QTest::newRow("TX power full-width 5") << "txPower_lineedit" << QString::fromUtf8("\uff15")
                                           << QString::fromUtf8("The field does not take the digit \"\uff15\" of another script.");
    QTest::newRow("TX power +5, the device reads the sign") << "txPower_lineedit" << "+5" << "";
    // A float and hex digits: what is wrong, never a bare "Invalid value.".
    QTest::newRow("scale no number") << "osh_lineEdit" << "1,5" << "Invalid value: \"1,5\" is not a number.";
    // The largest float is about 3.4028e38, so 1e39 is a proper number that the type cannot hold,
    // and -3.4e38 in the next row just fits.
    QTest::newRow("scale past a float") << "osh_lineEdit" << "1e39"
                                        << "Invalid value: 1e39 is past what the device holds.";
    QTest::newRow("scale a float") << "osh_lineEdit" << "-3.4e38" << "";
    // The text has the right 16 characters, so the "g" is the only fault. The next row has good
    // digits but eight of them, and the count is named instead.
    QTest::newRow("EUI with a g") << "deviceEUI_lineedit" << "0011223344556g77"
                                  << "The field does not take the character \"g\".";
    QTest::newRow("EUI short") << "deviceEUI_lineedit" << "00112233"
                               << "Invalid value: the field takes 16 hex digits.";
    QTest::newRow("EUI whole") << "deviceEUI_lineedit" << "00112233445566Ff" << "";
    // A text: the character the device cannot store, named, never taken
    // for a text too long.
    QTest::newRow("password with an emoji") << "newPwd_lineEdit" << QString::fromUtf8("pass\U0001F600")
                                            << QString::fromUtf8("The device cannot store the character \"\U0001F600\".");
}

void TestTypedInput::describedNumbersSayWhatIsWrong()
{
    QFETCH(QString, edit);
    QFETCH(QString, text);
    QFETCH(QString, notice);
    const DeviceField *field = EditFields::fieldOf(edit);
    // The lookup by edit name must succeed before the field is dereferenced below; a renamed edit
    // then fails the row instead of crashing the test.
    QVERIFY(field);
    // No refusal and an empty notice are treated alike here, so a row with an empty notice means
    // that the text is accepted.
    QCOMPARE(EditFields::refusal(*field, text).value_or(QString()), notice);
}

// A password entered where the device holds one of six bytes: its Latin-1
// bytes first, as the device's own protocol sends it, then its UTF-8 ones
// where they are other bytes that fit the six (another program stored it
// so). The held password's description writes the Latin-1 form.
void TestTypedInput::enteredPasswordBytes_data()
{
    QTest::addColumn<QString>("entered");
    QTest::addColumn<QList<QByteArray>>("forms");
    using F = QList<QByteArray>;
    // ASCII has the same bytes in both encodings, so the second form would repeat the first and is
    // left out.
    QTest::newRow("six ASCII") << "a!B#c$" << F{"a!B#c$"};
    // The Latin-1 form has six bytes and fits; the UTF-8 one is longer than six and is left out.
    // The literal is split because b, c and d are hex digits and would otherwise be read into the
    // \xe4 escape.
    QTest::newRow("six Latin-1, twelve of UTF-8") << QString::fromUtf8("\u00e4bcd\u00e9f") << F{"\xe4" "bcd\xe9" "f"};
    // Five bytes in Latin-1 and six in UTF-8, because the accented letter takes two: both fit and
    // differ, so both are listed, Latin-1 first.
    QTest::newRow("five, six of UTF-8") << QString::fromUtf8("ab\u00e9cd") << F{"ab\xe9" "cd", "ab\xc3\xa9" "cd"};
    QTest::newRow("four, six of UTF-8") << QString::fromUtf8("ab\u00e9\u00e9") << F{"ab\xe9\xe9", "ab\xc3\xa9\xc3\xa9"};
    QTest::newRow("three, six of UTF-8") << QString::fromUtf8("\u00e9\u00e9\u00e9")
                                         << F{"\xe9\xe9\xe9", "\xc3\xa9\xc3\xa9\xc3\xa9"};
    // The euro sign becomes "?" in the Latin-1 form. Its three UTF-8 bytes and three digits make
    // six, which just fits, so the exact form follows second.
    QTest::newRow("a sign Latin-1 lacks, six of UTF-8")
        << QString::fromUtf8("\u20ac" "123") << F{"?123", "\xe2\x82\xac" "123"};
    // Here the two Latin-1 characters happen to have the bytes of a UTF-8 e acute. The entered
    // text is taken as it stands: six Latin-1 bytes, while encoding both characters in UTF-8 would
    // need eight.
    QTest::newRow("the Latin-1 reading of UTF-8") << QString::fromLatin1("ab\xc3\xa9" "cd")
                                                  << F{"ab\xc3\xa9" "cd"};
    QTest::newRow("a line break") << "ab\ncd" << F{"ab\ncd"};
    QTest::newRow("five ASCII") << "12345" << F{"12345"};
    QTest::newRow("two, three of UTF-8") << QString::fromUtf8("a\u00e9") << F{"a\xe9", "a\xc3\xa9"};
    // 2 + 3 + 2 = 7 bytes are too many for the six, which leaves the form with the question mark
    // alone.
    QTest::newRow("a sign Latin-1 lacks, seven of UTF-8")
        << QString::fromUtf8("ab\u20accd") << F{"ab?cd"};
    // An empty password still has one form, the empty one. The list itself must not be empty,
    // because the test takes its first element.
    QTest::newRow("empty") << "" << F{QByteArray()};
}

void TestTypedInput::enteredPasswordBytes()
{
    QFETCH(QString, entered);
    QFETCH(QList<QByteArray>, forms);
    QCOMPARE(DeviceField::enteredForms(entered, 6).toList(), forms);
    const DeviceField held = DeviceField::text(6, DeviceField::Encoding::Latin1Entered);
    // The held field must write the first of the forms, which keeps the order of the list tied to
    // the field's description. "none" stands in for a refusal, so that it cannot pass for the
    // empty password's empty bytes.
    QCOMPARE(held.textBytes(entered).value_or(QByteArray("none")), forms.first());
}

// Runs the slots without creating an application object, which is enough for code that opens no
// window. The moc file is included below because the Q_OBJECT class is declared in this source and
// not in a header.
QTEST_APPLESS_MAIN(TestTypedInput)
#include "tst_typedinput.moc"
