// Files written whole or not at all: a write that fails on the closing flush
// (a full disk) leaves the old file as it was and says so, an owner-only
// file is never readable by others, and a save dialog's name gets the
// chosen filter's extension.

#include "link/savedfile.h"
#include "link/settingsfile.h"
#include "tests/support/fullfilesystem.h"
#include "tests/support/nohardlinks.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

#include <sys/stat.h>
#include <unistd.h>

namespace {

QByteArray contents(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(unreadable)");
}

bool put(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

int modeOf(const QString &path)
{
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 0777) : -1;
}

bool isLink(const QString &path)
{
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISLNK(st.st_mode);
}

// Everything in a folder but its subfolders' content, sorted.
QStringList entries(const QString &folder)
{
    QStringList names = QDir(folder).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot | QDir::Hidden);
    names.sort();
    return names;
}

} // namespace

class TestSavedFile : public QObject
{
    Q_OBJECT

private slots:
    void failedFlushKeepsTheOldFile_data();
    void failedFlushKeepsTheOldFile();
    void settingsFileKeptOnFullDisk_data();
    void settingsFileKeptOnFullDisk();
    void ownerOnlyFromTheStart_data();
    void ownerOnlyFromTheStart();
    void filterSuffix_data();
    void filterSuffix();
    void pairReplacedBothOrNeither_data();
    void pairReplacedBothOrNeither();
    void pairWithoutHardLinks_data();
    void pairWithoutHardLinks();
    void pairTreatsWhatIsThereAsASingleSave_data();
    void pairTreatsWhatIsThereAsASingleSave();
};

void TestSavedFile::failedFlushKeepsTheOldFile_data()
{
    QTest::addColumn<bool>("realFileSystem");
    QTest::newRow("flush fails past a file size limit") << false;
    QTest::newRow("full tmpfs") << true;
}

void TestSavedFile::failedFlushKeepsTheOldFile()
{
    QFETCH(bool, realFileSystem);
    QTemporaryDir plain;
    SmallFileSystem fs;
    if (realFileSystem && !fs.mounted())
        QSKIP(qPrintable(fs.reason()));
    const QString folder = realFileSystem ? fs.path() : plain.path();
    const QString path = QDir(folder).filePath("backup.json");
    const QString unguarded = QDir(folder).filePath("unguarded.json");
    const QByteArray old("previous backup\n");
    QVERIFY(put(path, old));
    QVERIFY(put(unguarded, old));
    const QByteArray fresh(4000, 'n');

    bool written = true;
    bool committed = false;
    QString error;
    {
        std::unique_ptr<FileSizeLimit> limit;
        if (realFileSystem)
            QVERIFY(fs.fill());
        else
            limit.reset(new FileSizeLimit(64));
        QVERIFY(realFileSystem || limit->active());
        written = SavedFile::write(path, fresh, SavedFile::Shared, QIODevice::NotOpen, &error);
        // The fault this guards against: QSaveFile alone reports success and
        // puts a cut file in place of the old one.
        QSaveFile bare(unguarded);
        QVERIFY(bare.open(QIODevice::WriteOnly));
        QCOMPARE(bare.write(fresh), qint64(fresh.size()));
        committed = bare.commit();
    }
    QVERIFY(committed);
    QVERIFY(contents(unguarded) != fresh);
    QVERIFY(!written);
    QVERIFY(!error.isEmpty());
    QCOMPARE(contents(path), old);
    // No temporary file is left behind.
    QStringList left = QDir(folder).entryList(QDir::Files | QDir::Hidden);
    left.removeAll("filler");
    QCOMPARE(left, (QStringList{"backup.json", "unguarded.json"}));

    // With room again the same write goes through.
    if (realFileSystem)
        QVERIFY(QFile::remove(fs.filePath("filler")));
    QVERIFY(SavedFile::write(path, fresh));
    QCOMPARE(contents(path), fresh);
}

void TestSavedFile::settingsFileKeptOnFullDisk_data()
{
    failedFlushKeepsTheOldFile_data();
}

// config.ini is written through QSettings, whose own save has the same
// fault; a write on a full disk leaves the file as it was and says so.
void TestSavedFile::settingsFileKeptOnFullDisk()
{
    QFETCH(bool, realFileSystem);
    QTemporaryDir plain;
    SmallFileSystem fs;
    if (realFileSystem && !fs.mounted())
        QSKIP(qPrintable(fs.reason()));
    const QString path = QDir(realFileSystem ? fs.path() : plain.path()).filePath("config.ini");
    SettingsFile settings(path);
    settings.writeFirstRunQuestions();
    QVERIFY(settings.setCommandUnits(0, {{"outputDelayUnit1", 1}}));
    const QByteArray good = contents(path);
    QVERIFY(good.contains("TimeCbx0"));

    QVariantMap units;
    for (int i = 0; i < 200; ++i)
        units.insert(QStringLiteral("unit%1").arg(i), i);
    bool written = true;
    {
        std::unique_ptr<FileSizeLimit> limit;
        if (realFileSystem)
            QVERIFY(fs.fill());
        else
            limit.reset(new FileSizeLimit(good.size() + 16));
        written = settings.setCommandUnits(1, units);
    }
    QVERIFY(!written);
    QCOMPARE(contents(path), good);
    QCOMPARE(settings.commandUnit(0, "outputDelayUnit1").toInt(), 1);
    QVERIFY(!settings.commandUnit(1, "unit5").isValid());
}

void TestSavedFile::ownerOnlyFromTheStart_data()
{
    QTest::addColumn<bool>("existing");
    QTest::newRow("new file") << false;
    QTest::newRow("replacing a file others could read") << true;
}

void TestSavedFile::ownerOnlyFromTheStart()
{
    QFETCH(bool, existing);
    QTemporaryDir dir;
    const QString path = dir.filePath("cmd.txt");
    if (existing) {
        QVERIFY(put(path, "old"));
        QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup
                                                | QFile::ReadOther));
        QCOMPARE(modeOf(path), 0644);
    }
    QVERIFY(SavedFile::write(path, "123456;AAAA\n\n", SavedFile::OwnerOnly, QIODevice::Text));
    QCOMPARE(modeOf(path), 0600);
    QCOMPARE(contents(path), QByteArray("123456;AAAA\n\n"));
}

void TestSavedFile::filterSuffix_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("selected");
    QTest::addColumn<QString>("result");
    const QString filters = "File (*.json);; File (*.dat);; ALL (*.*)";
    QTest::newRow("suggested name, first filter") << "./RK44P4-EU868-0000-0001_2026-12-13" << QString()
                                                  << "./RK44P4-EU868-0000-0001_2026-12-13.json";
    QTest::newRow("binary filter chosen") << "/tmp/backup" << " File (*.dat)" << "/tmp/backup.dat";
    QTest::newRow("ALL adds nothing") << "/tmp/backup" << " ALL (*.*)" << "/tmp/backup";
    QTest::newRow("typed extension kept") << "/tmp/backup.json" << " File (*.dat)" << "/tmp/backup.json";
    QTest::newRow("other extension kept") << "/tmp/backup.DAT" << QString() << "/tmp/backup.DAT";
    QTest::newRow("dot in a folder only") << "/tmp/v1.2/backup" << QString() << "/tmp/v1.2/backup.json";
    QTest::newRow("cancelled") << QString() << QString() << QString();
}

void TestSavedFile::filterSuffix()
{
    QFETCH(QString, name);
    QFETCH(QString, selected);
    QFETCH(QString, result);
    QCOMPARE(SavedFile::withFilterSuffix(name, "File (*.json);; File (*.dat);; ALL (*.*)", selected), result);
}

void TestSavedFile::pairReplacedBothOrNeither_data()
{
    QTest::addColumn<bool>("oldFiles");   // both paths hold a file before
    QTest::addColumn<QString>("blocked"); // "": nothing in the way; "second name": a folder holds the second
                                          // path; "disk": no file may grow past 16 bytes
    QTest::addColumn<bool>("written");

    QTest::newRow("both new") << false << QString() << true;
    QTest::newRow("both replaced") << true << QString() << true;
    QTest::newRow("second name held by a folder, first new") << false << "second name" << false;
    QTest::newRow("second name held by a folder, first replaced") << true << "second name" << false;
    QTest::newRow("disk full, both replaced") << true << "disk" << false;
}

// Two files that belong together (a command file and its SMS form) are
// replaced both, or neither: a second file that cannot take its name puts
// the first one back as it was, and no temporary file is left behind.
void TestSavedFile::pairReplacedBothOrNeither()
{
    QFETCH(bool, oldFiles);
    QFETCH(QString, blocked);
    QFETCH(bool, written);
    QTemporaryDir dir;
    const QString first = dir.filePath("cmd.txt");
    const QString second = dir.filePath("cmd.dat");
    if (oldFiles) {
        QVERIFY(put(first, "old txt"));
        QVERIFY(blocked == "second name" || put(second, "old dat"));
    }
    if (blocked == "second name")
        QVERIFY(QDir(dir.path()).mkpath("cmd.dat/inside"));
    const QByteArray newFirst(64, 't');
    const QByteArray newSecond(64, 'd');
    QString error;
    bool ok = false;
    {
        std::unique_ptr<FileSizeLimit> limit;
        if (blocked == "disk")
            limit.reset(new FileSizeLimit(16));
        ok = SavedFile::writeTogether({{first, newFirst, SavedFile::OwnerOnly}, {second, newSecond, SavedFile::Shared}},
                                      &error);
    }
    QCOMPARE(ok, written);
    QCOMPARE(error.isEmpty(), written);
    if (written) {
        QCOMPARE(contents(first), newFirst);
        QCOMPARE(contents(second), newSecond);
        QCOMPARE(modeOf(first), 0600);
    } else if (oldFiles) {
        QCOMPARE(contents(first), QByteArray("old txt"));
        if (blocked != "second name")
            QCOMPARE(contents(second), QByteArray("old dat"));
    } else {
        QVERIFY(!QFile::exists(first));
    }
    QStringList left = QDir(dir.path()).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
    left.sort();
    QStringList expected;
    if (written || oldFiles)
        expected << "cmd.txt";
    if (written || oldFiles || blocked == "second name")
        expected << "cmd.dat";
    expected.sort();
    QCOMPARE(left, expected);
}

void TestSavedFile::pairWithoutHardLinks_data()
{
    QTest::addColumn<bool>("oldFiles");
    QTest::addColumn<bool>("secondCopyFails");  // the old second file cannot be set aside (no room)
    QTest::newRow("both new") << false << false;
    QTest::newRow("both replaced") << true << false;
    QTest::newRow("second old file not set aside: the first put back") << true << true;
}

// On a file system that refuses hard links the old files are set aside as
// copies: the pair is still replaced whole, or left as it was, with the old
// files' permissions.
void TestSavedFile::pairWithoutHardLinks()
{
    QFETCH(bool, oldFiles);
    QFETCH(bool, secondCopyFails);
    QTemporaryDir dir;
    const QString first = dir.filePath("cmd.txt");
    const QString second = dir.filePath("cmd.dat");
    const QByteArray oldSecond(secondCopyFails ? 200 : 7, 'o');
    if (oldFiles) {
        QVERIFY(put(first, "old txt"));
        QVERIFY(QFile::setPermissions(first, QFile::ReadOwner | QFile::WriteOwner));
        QVERIFY(put(second, oldSecond));
        QVERIFY(QFile::setPermissions(second, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
    }
    const QByteArray newFirst(16, 't');
    const QByteArray newSecond(16, 'd');
    QString error;
    bool ok = false;
    int linksRefused = 0;
    {
        NoHardLinks fat;
        // Files up to 32 bytes may be written: the new ones and the first
        // old one, but not a copy of the second old one.
        std::unique_ptr<FileSizeLimit> limit;
        if (secondCopyFails)
            limit.reset(new FileSizeLimit(32));
        QVERIFY(!secondCopyFails || limit->active());
        ok = SavedFile::writeTogether({{first, newFirst, SavedFile::OwnerOnly}, {second, newSecond, SavedFile::Shared}},
                                      &error);
        linksRefused = fat.refused();
    }
    // The old files were there to keep: the save met the refusal.
    QCOMPARE(linksRefused > 0, oldFiles);
    QCOMPARE(ok, !secondCopyFails);
    QCOMPARE(error.isEmpty(), !secondCopyFails);
    if (ok) {
        QCOMPARE(contents(first), newFirst);
        QCOMPARE(contents(second), newSecond);
        QCOMPARE(modeOf(first), 0600);
        QCOMPARE(modeOf(second), oldFiles ? 0640 : modeOf(second));
    } else {
        QCOMPARE(contents(first), QByteArray("old txt"));
        QCOMPARE(modeOf(first), 0600);
        QCOMPARE(contents(second), oldSecond);
        QCOMPARE(modeOf(second), 0640);
    }
    // Nothing set aside or half-written is left behind.
    QCOMPARE(entries(dir.path()), (QStringList{"cmd.dat", "cmd.txt"}));
}

void TestSavedFile::pairTreatsWhatIsThereAsASingleSave_data()
{
    QTest::addColumn<QString>("there");  // what is at the path before
    QTest::addColumn<int>("access");     // SavedFile::Access of the file at the path
    for (const int access : {int(SavedFile::Shared), int(SavedFile::OwnerOnly)}) {
        const char *a = access == SavedFile::Shared ? "shared" : "owner only";
        QTest::newRow(qPrintable(QString("a 0640 file, %1").arg(a))) << "0640" << access;
        QTest::newRow(qPrintable(QString("a read-only file, %1").arg(a))) << "read-only" << access;
        QTest::newRow(qPrintable(QString("a link to a file, %1").arg(a))) << "link" << access;
        QTest::newRow(qPrintable(QString("a link to nothing, %1").arg(a))) << "dangling link" << access;
        QTest::newRow(qPrintable(QString("a folder, %1").arg(a))) << "folder" << access;
    }
}

// What a single save does with the file there (SavedFile::write, the
// configuration export's), the pair does with each of its files: it writes
// or refuses as the single save does, a link stays a link with the file it
// leads to written, and the permissions end as the single save leaves them.
void TestSavedFile::pairTreatsWhatIsThereAsASingleSave()
{
    QFETCH(QString, there);
    QFETCH(int, access);
    QTemporaryDir single;
    QTemporaryDir pair;
    auto plant = [&there](const QString &folder) {
        const QString path = QDir(folder).filePath("cmd.dat");
        const QString target = QDir(folder).filePath("kept/target.dat");
        QDir(folder).mkpath("kept");
        if (there == "0640" || there == "read-only") {
            put(path, "old");
            QFile::setPermissions(path, there == "0640" ? QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup
                                                        : QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
        } else if (there == "link") {
            put(target, "old");
            QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
            QFile::link("kept/target.dat", path);
        } else if (there == "dangling link") {
            QFile::link("kept/target.dat", path);
        } else if (there == "folder") {
            QDir(folder).mkpath("cmd.dat");
        }
        return path;
    };
    const QString singlePath = plant(single.path());
    const QString pairPath = plant(pair.path());
    const QByteArray fresh("new content\n");
    const auto fileAccess = SavedFile::Access(access);

    QString singleError;
    const bool singleWritten = SavedFile::write(singlePath, fresh, fileAccess, QIODevice::NotOpen, &singleError);
    QString pairError;
    const bool pairWritten = SavedFile::writeTogether(
        {{pair.filePath("cmd.txt"), "sms\n", SavedFile::OwnerOnly}, {pairPath, fresh, fileAccess}}, &pairError);

    QCOMPARE(pairWritten, singleWritten);
    QCOMPARE(pairError.isEmpty(), singleError.isEmpty());
    QCOMPARE(isLink(pairPath), isLink(singlePath));
    QCOMPARE(modeOf(pairPath), modeOf(singlePath));
    QCOMPARE(contents(pairPath), contents(singlePath));
    // The single save's own behaviour, which the pair now shares.
    if (there == "0640")
        QCOMPARE(modeOf(pairPath), access == SavedFile::Shared ? 0640 : 0600);
    if (there == "link" || there == "dangling link") {
        QVERIFY(isLink(pairPath));
        QCOMPARE(contents(pair.filePath("kept/target.dat")), fresh);
    }
    if (there == "folder")
        QVERIFY(!pairWritten);
    // A user other than root may not write a read-only file (root may).
    if (there == "read-only" && ::geteuid() != 0)
        QVERIFY(!pairWritten);
    // Refused, neither file of the pair changed.
    if (!pairWritten)
        QVERIFY(!QFile::exists(pair.filePath("cmd.txt")));
    // No temporary file is left beside either.
    QStringList left = entries(pair.path());
    left.removeAll("cmd.txt");
    QCOMPARE(left, entries(single.path()));
}

QTEST_GUILESS_MAIN(TestSavedFile)
#include "tst_savedfile.moc"
