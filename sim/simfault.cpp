/*
 * Turns the text form of a fault into a SimFault and tells whether a request falls under it. One
 * table ties each name to its kind, default value and help text, so parse() and help() work from
 * the same rows. parse() cuts the optional parts off the end of the text until the bare name is
 * left, then sets the request filter that suits the kind. matches() only compares: it changes
 * neither remaining nor skip, so counting occurrences is left to its caller.
 */
#include "simfault.h"

#include "simframe.h"

namespace {

struct FaultRow {
    const char *name;
    SimFault::Kind kind;
    int defaultValue;
    const char *help;
};

// The third column is the value used when the text gives none: "slow" alone means 1000, "slow=50"
// means 50. Names must differ by more than case, since parse() would take the last of two equal
// rows.
const FaultRow kFaults[] = {
    {"refuse-login", SimFault::RefuseLogin, 0, "answer every login with \"wrong password\""},
    {"refuse-get", SimFault::RefuseGet, 0, "answer GET (of @ID) with result 1"},
    {"refuse-set", SimFault::RefuseSet, 0, "answer SET (of @ID) with result 1"},
    {"ignore-set", SimFault::IgnoreSet, 0, "answer SET (of @ID) with result 0 and keep the value held before"},
    {"own-form", SimFault::OwnForm, 0,
     "take SET (of @ID) and keep its value in the device's own form: a text without its trailing blanks, a "
     "float's NaN in one form and -0.0 as 0.0"},
    {"silent", SimFault::Silent, 0, "answer nothing (to @request, or at all)"},
    {"split-reply", SimFault::SplitReply, 30, "send the answer in two writes, =MS apart (30)"},
    {"concat-replies", SimFault::ConcatReplies, 0, "send the answer twice in one write"},
    {"hold-reply", SimFault::HoldReply, 0, "hold the answer back and send it with the next one"},
    {"stray-byte", SimFault::StrayByte, 0, "add one stray byte after the answer"},
    {"reply-f6", SimFault::ReplyF6, 0, "send a 0xF6 frame instead of the answer"},
    {"slow", SimFault::Slow, 1000, "answer =MS late (1000)"},
    {"garbage", SimFault::Garbage, 0, "put noise on the line before the answer"},
    {"vanish", SimFault::Vanish, 0, "close the line instead of answering, back =MS later (0: never)"},
    {"reply-kind", SimFault::ReplyKind, 0x81,
     "leave the request undone and send a frame of type =T (0x81) with one 0 byte instead"},
    {"repeat", SimFault::Repeat, 1, "send the answer once more, =MS of silence after it (1)"},
    {"wander", SimFault::Wander, 300, "answer 0 to =MS late (300), at random from one request to the next"},
    {"reply-length", SimFault::ReplyLength, 0,
     "answer a GET (of @ID) with =N bytes, its value cut or padded with zeros (0: empty, as for an unknown id)"},
    {"off", SimFault::PowerOff, 0,
     "from @request on (after +SKIP of them) answer nothing at all, the line still there, until the faults are "
     "cleared: a device powered off with its adapter in"},
};

// Decimal unless the text starts with 0x, so "010" is 10 and "0x10" is 16. *value is written only
// on success.
bool parseNumber(const QString &text, int *value)
{
    bool ok = false;
    const int v = text.startsWith(QLatin1String("0x"), Qt::CaseInsensitive) ? text.mid(2).toInt(&ok, 16)
                                                                              : text.toInt(&ok, 10);
    if (ok)
        *value = v;
    return ok;
}

// Splits at the first colon: "get:0x1F" gives type Get and parameter 31, while "get" and "get:"
// leave paramId at -1. "login:5" fails because that row takes no id. f may already be changed when
// this returns false, so the caller has to discard it.
bool parseRequest(const QString &text, SimFault *f)
{
    const QString t = text.toLower();
    const QString head = t.section(QLatin1Char(':'), 0, 0);
    const QString arg = t.section(QLatin1Char(':'), 1);
    struct Row {
        const char *name;
        int type;
        bool takesId;
    };
    static const Row rows[] = {
        {"any", -1, false},
        {"login", SimFrame::Login, false},
        {"reboot", SimFrame::Reboot, false},
        {"image", SimFrame::Image, false},
        {"get", SimFrame::Get, true},
        {"set", SimFrame::Set, true},
        {"keepalive", SimFrame::KeepAlive, false},
        {"reset", SimFrame::FactoryReset, false},
    };
    for (const Row &r : rows) {
        if (head != QLatin1String(r.name))
            continue;
        f->requestType = r.type;
        if (arg.isEmpty())
            return true;
        return r.takesId && parseNumber(arg, &f->paramId) && f->paramId >= 0 && f->paramId <= 0xFF;
    }
    return false;
}

} // namespace

bool SimFault::matches(quint8 type, int id) const
{
    if (requestType >= 0 && requestType != type)
        return false;
    if (paramId >= 0 && paramId != id)
        return false;
    // -1 means no limit and a positive number means occurrences are left; at 0 the fault is spent.
    return remaining != 0;
}

bool SimFault::parse(const QString &input, SimFault *fault, QString *error)
{
    auto fail = [&](const QString &why) {
        if (error)
            *error = QStringLiteral("%1: %2").arg(input, why);
        return false;
    };
    QString rest = input.trimmed();
    // Filled locally and copied out at the very end, so *fault keeps its old content when a part
    // is refused.
    SimFault f;
    f.text = rest;

    // Parts come off in the reverse of their written order. "slow=500@get:0x10+2*3" gives
    // remaining 3, skip 2, request "get:0x10" and value 500, leaving "slow". In another order a
    // later part would stay attached to an earlier one, and its number would not parse.
    const int star = rest.lastIndexOf(QLatin1Char('*'));
    if (star >= 0) {
        // A count of 0 is refused because such a fault could never match.
        if (!parseNumber(rest.mid(star + 1), &f.remaining) || f.remaining <= 0)
            return fail(QStringLiteral("bad count"));
        rest.truncate(star);
    }
    const int plus = rest.lastIndexOf(QLatin1Char('+'));
    if (plus >= 0) {
        if (!parseNumber(rest.mid(plus + 1), &f.skip) || f.skip < 0)
            return fail(QStringLiteral("bad skip"));
        rest.truncate(plus);
    }
    QString request;
    const int at = rest.indexOf(QLatin1Char('@'));
    if (at >= 0) {
        request = rest.mid(at + 1);
        rest.truncate(at);
    }
    QString value;
    const int eq = rest.indexOf(QLatin1Char('='));
    if (eq >= 0) {
        value = rest.mid(eq + 1);
        rest.truncate(eq);
    }

    const FaultRow *row = nullptr;
    for (const FaultRow &r : kFaults) {
        if (rest.compare(QLatin1String(r.name), Qt::CaseInsensitive) == 0)
            row = &r;
    }
    if (!row)
        return fail(QStringLiteral("unknown fault"));
    f.kind = row->kind;
    f.value = row->defaultValue;
    // "slow=" counts as giving no value and keeps the default.
    if (!value.isEmpty() && (!parseNumber(value, &f.value) || f.value < 0))
        return fail(QStringLiteral("bad value"));
    // The type has to fit the single type byte of a frame.
    if (f.kind == ReplyKind && f.value > 0xFF)
        return fail(QStringLiteral("bad frame type"));
    // The longest payload a device's reply frame carries.
    if (f.kind == ReplyLength && f.value > 314)
        return fail(QStringLiteral("bad length"));

    // These kinds fix the request type themselves, so the request text only supplies an id.
    // Reading after the last colon accepts both "0x10" and "set:0x10". With no request text,
    // paramId stays -1 and the fault covers every id.
    if (f.kind == RefuseGet || f.kind == RefuseSet || f.kind == IgnoreSet || f.kind == OwnForm) {
        f.requestType = f.kind == RefuseGet ? SimFrame::Get : SimFrame::Set;
        if (!request.isEmpty()) {
            const QString id = request.section(QLatin1Char(':'), -1);
            if (!parseNumber(id, &f.paramId) || f.paramId < 0 || f.paramId > 0xFF)
                return fail(QStringLiteral("bad parameter id"));
        }
    } else if (f.kind == ReplyLength) {
        f.requestType = SimFrame::Get;
        if (!request.isEmpty()) {
            const QString id = request.section(QLatin1Char(':'), -1);
            if (!parseNumber(id, &f.paramId) || f.paramId < 0 || f.paramId > 0xFF)
                return fail(QStringLiteral("bad parameter id"));
        }
    } else if (f.kind == RefuseLogin) {
        f.requestType = SimFrame::Login;
    } else if (!request.isEmpty() && !parseRequest(request, &f)) {
        return fail(QStringLiteral("bad request"));
    }
    *fault = f;
    return true;
}

QStringList SimFault::help()
{
    QStringList lines;
    // The width of -16 pads names on the right, which lines up the help texts.
    for (const FaultRow &r : kFaults)
        lines.append(QStringLiteral("  %1  %2").arg(QLatin1String(r.name), -16).arg(QLatin1String(r.help)));
    return lines;
}
