#pragma once

// What the cloud firmware row says while an image arrives: how much of it
// has come, in the units a user reads sizes in, and how much that is of the
// whole when the service said how large the image is.

#include <QString>

namespace DownloadProgress {

// "3.2 MB of 8.0 MB (40 %)"; "3.2 MB" when the whole size is not known (0 or
// less). Sizes under a kilobyte are counted in bytes, the rest in kB, MB or
// GB of 1000 steps, with one decimal. The percentage is whole, never above
// 100, and says 100 only once every byte has come.
QString amount(qint64 received, qint64 total);

} // namespace DownloadProgress
