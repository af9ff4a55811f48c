// A leaked object of ours that owns an animation, as the password dialog owns
// its shake, must be reported by the leak checker under the suppressions of
// Qt's own leaks: an entry that matched anything the animation allocates
// would hide it with everything it holds (the checker counts what a
// suppressed block reaches as not leaked). Run in the sanitizer build; the
// test passes when the report names the function below.
#include <QCoreApplication>
#include <QPropertyAnimation>

namespace {

// Ours: an object with a property to animate and an animation of it, the
// animation a child of the object.
class Shaker : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int offset READ offset WRITE setOffset)

public:
    Shaker()
        : shake(new QPropertyAnimation(this, "offset", this))
    {
        shake->setDuration(500);
        shake->setStartValue(0);
        shake->setEndValue(6);
    }
    int offset() const { return at; }
    void setOffset(int value) { at = value; }

private:
    QPropertyAnimation *shake;
    int at = 0;
};

Shaker *volatile kept = nullptr;

// Makes the object and loses every pointer to it.
__attribute__((noinline)) void leakAnObjectThatOwnsAnAnimation()
{
    kept = new Shaker;
    kept = nullptr;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    leakAnObjectThatOwnsAnAnimation();
    return 0;
}

#include "leak_animationowner.moc"
