#pragma once

// The two text helpers of the main window that other pages share: the
// duration of a command in the unit its combo shows, and the comparison of
// two dotted version strings.

#include <QString>

namespace ShellFormat {

// The time-unit combos list "s", "ms", "min" in this order.
enum TimeUnit {
    UnitSeconds = 0,
    UnitMilliseconds = 1,
    UnitMinutes = 2,
};

// Whole milliseconds in a unit of factor milliseconds, with the fewest
// decimals that read back as the same milliseconds, none trailing, so a time
// shown in a unit and saved again is the time it was.
QString exactFigure(qint64 ms, qint64 factor);

// ms is a duration in milliseconds as decimal text. Below 1 (or not a whole
// number) it comes back unchanged; otherwise it is shown in the unit with as
// many decimals as its whole milliseconds need (9876543 ms is "9876.543" s,
// 1 ms "0.00002" min), so the figure times the unit gives ms again. An
// unknown unit gives "".
QString formatTime(const QString &ms, int unit);

// Compares a with b by their first two dot-separated numbers: ">", "=", "<",
// or "false" when either has fewer than two parts. A part that is not a number
// counts as 0.
QString swVerJudge(const QString &a, const QString &b);

} // namespace ShellFormat
