/*
 * Takes the place of the program's file chooser for its lifetime: the three overrides pass through
 * answer(), which notes the question and takes the next queued path.
 */
#include "fileanswerer.h"

FileAnswerer::FileAnswerer()
{
    FileChooser::setCurrent(this);
}

FileAnswerer::~FileAnswerer()
{
    // Steps down only if it is still the current chooser, so one installed later stays in place.
    if (&FileChooser::current() == this)
        FileChooser::setCurrent(nullptr);
}

QString FileAnswerer::answer(Kind kind, QWidget *parent, const QString &caption, const QString &start,
                             const QString &filter)
{
    asked.append({kind, parent, caption, start, filter});
    // A null string stands for Cancel, as does an empty one in the queue.
    return next.isEmpty() ? QString() : next.takeFirst();
}

QString FileAnswerer::openFileName(QWidget *parent, const QString &caption, const QString &folder,
                                   const QString &filter)
{
    return answer(Open, parent, caption, folder, filter);
}

QString FileAnswerer::saveFileName(QWidget *parent, const QString &caption, const QString &path,
                                   const QString &filter)
{
    return answer(Save, parent, caption, path, filter);
}

QString FileAnswerer::existingDirectory(QWidget *parent, const QString &caption, const QString &folder)
{
    return answer(Directory, parent, caption, folder, QString());
}
