// Gives the values of a model's own configuration file other kinds (a text,
// true, a list, an object, a number past any width, a fraction, an empty
// text) and holds the import of it to its guarantees (filekinds.h): refused
// by a value's name, or written whole as the file holds it, and asked about
// only what the write sends. The first byte picks the model; every four
// after it change one value: two bytes of the value's position, its kind,
// and a byte that varies it.

#include "filekinds.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    const QList<FileKinds::Base> &bases = FileKinds::bases();
    const FileKinds::Base &base = bases.at(data[0] % bases.size());
    const QList<QStringList> leaves = FileKinds::leaves(base.file);
    QVariantMap file = base.file;
    QList<QStringList> changed;
    for (size_t at = 1; at + 4 <= size && changed.size() < 16; at += 4) {
        const QStringList &path = leaves.at((data[at] | data[at + 1] << 8) % leaves.size());
        const auto kind = FileKinds::Kind(data[at + 2] % int(FileKinds::Kind::KindCount));
        file = FileKinds::withValue(file, path, FileKinds::valueOf(kind, data[at + 3]));
        changed.append(path);
    }
    const QStringList problems = FileKinds::judge(file, changed, base.device);
    if (!problems.isEmpty()) {
        // What broke, for whoever reads the finding.
        std::fprintf(stderr, "%s: %s\n", base.name, qPrintable(problems.join(QStringLiteral("; "))));
        __builtin_trap();
    }
    return 0;
}
